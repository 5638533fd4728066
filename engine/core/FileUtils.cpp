/*
 * Turns resource names into paths and reads or rewrites whole files. Reads for callers resolve the
 * name first, then load the raw bytes, then pass them through the read hook if one is set. The
 * rewrite in encryptFile shares the resolving and the raw load but bypasses the hook. Search
 * paths, hook and scrambler live in one process-wide instance with no locking here, so they should
 * be set up before other threads read.
 */
#include "engine/core/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        // The front entry is searched first, so its files hide files of the same name in later
        // folders.
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    namespace fs = std::filesystem;
    if (filename.empty()) {
        return {};
    }
    // The error_code overloads make a failed check, such as a folder without access, count as "not
    // found" instead of throwing.
    std::error_code ec;
    if (fs::path(filename).is_absolute()) {
        return fs::is_regular_file(filename, ec) ? filename : std::string();
    }
    for (const std::string& dir : searchPaths_) {
        const fs::path candidate = fs::path(dir) / filename;
        if (fs::is_regular_file(candidate, ec)) {
            return candidate.string();
        }
    }
    // The working directory is tried only while no search path is set; after that, a relative name
    // must be found under one of the paths.
    if (searchPaths_.empty() && fs::is_regular_file(filename, ec)) {
        return filename;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

namespace {

// The whole file at a resolved path, read in binary mode.
std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    // An empty file sets failbit on the copy without being an error.
    if (in.peek() != std::ifstream::traits_type::eof()) {
        bytes << in.rdbuf();
    }
    // Checks both sides: bad() reports a failed read from the file, and the buffer's own state a
    // failed copy into memory.
    if (in.bad() || !bytes) {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

}  // namespace

std::optional<std::string> FileUtils::getDataFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> read = readWholeFile(path);
    if (!read) {
        return std::nullopt;
    }
    std::string data = std::move(*read);
    if (readHook_) {
        // The hook gets the name as the caller passed it, not the resolved path, so a hook that
        // decides by name sees "a/b.json" and not the search folder before it.
        data = readHook_(filename, std::move(data));
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    // A missing file and an empty one look the same here; callers that must tell them apart use
    // getDataFromFile.
    return getDataFromFile(filename).value_or(std::string());
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = path;
}

std::string FileUtils::defaultWritablePath(const std::string& folder, const char* overrideVariable) {
    namespace fs = std::filesystem;
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        // Unset and set-but-empty variables both become an empty string, so either one falls
        // through to the next choice.
        return std::string(value ? value : "");
    };
    if (std::string dir = overrideVariable ? variable(overrideVariable) : std::string(); !dir.empty()) {
        return dir;
    }
    if (std::string dir = variable("XDG_DATA_HOME"); !dir.empty()) {
        return (fs::path(dir) / folder).string();
    }
    if (std::string home = variable("HOME"); !home.empty()) {
        return (fs::path(home) / ".local" / "share" / folder).string();
    }
    return folder + "-data";
}

bool FileUtils::encryptFile(const std::string& filename) const {
    namespace fs = std::filesystem;
    if (filename.empty()) {
        return false;
    }
    const std::string path = fullPathForFilename(filename);
    // Reads the bytes as they lie on disk; going through getDataFromFile would scramble the output
    // of the hook instead.
    std::optional<std::string> bytes = path.empty() ? std::nullopt : readWholeFile(path);
    if (!bytes) {
        log("Get data from file(%s) failed!", filename.c_str());
        return false;
    }
    if (!scrambler_) {
        log("encryptFile(%s): no scrambler is installed; the file is left as it is", filename.c_str());
        return false;
    }
    // Changes only the copy in memory; the file on disk stays untouched until the rename.
    scrambler_(*bytes);

    // Written beside the file and renamed over it, so the file is whole at every moment.
    const std::string temporary = path + ".scrambling";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        out.close();
        // Checked after close(), because buffered bytes may fail to reach the disk only at that
        // flush.
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            log("Write data to file(%s) failed!", filename.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        log("Write data to file(%s) failed!", filename.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
