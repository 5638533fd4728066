#include "engine/core/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
    if (searchPaths_.empty() && fs::is_regular_file(filename, ec)) {
        return filename;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

std::optional<std::string> FileUtils::getDataFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    std::string data = bytes.str();
    if (readHook_) {
        data = readHook_(filename, std::move(data));
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    return getDataFromFile(filename).value_or(std::string());
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = path;
}

}  // namespace engine
