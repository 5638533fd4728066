// slots-scramble: copies a content tree into a resource folder and scrambles every file
// that ships scrambled (".png", ".jpg", ".jpeg", ".txt") with the game's global key word.
// The resource folder is rebuilt whole, so files removed from the content go too.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "game/data/ResourceKeys.h"

namespace fs = std::filesystem;

namespace {

// Compares whole path components, not characters: /a/content2 is not inside /a/content, because
// "content2" differs from "content". Equal paths count as inside. Both paths should be canonical,
// since ".." is not resolved here.
bool isInside(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Copies a content tree into a resource folder, scrambling pictures and text files"};
    std::string from;
    std::string to;
    app.add_option("--from", from, "Content folder with the files in plain form")->required();
    app.add_option("--to", to, "Resource folder to build (replaced whole)")->required();
    CLI11_PARSE(app, argc, argv);

    std::error_code ec;
    const fs::path source = fs::weakly_canonical(from, ec);
    if (ec || !fs::is_directory(source)) {
        std::fprintf(stderr, "slots-scramble: content folder %s does not exist\n", from.c_str());
        return 2;
    }
    // weakly_canonical accepts a path whose last parts do not exist yet, as on a first build.
    const fs::path target = fs::weakly_canonical(fs::absolute(to), ec);
    // The target is deleted below, so it must not be a root, the source or a parent of the source.
    // A target within the source is refused too, as the walk could then meet its own output.
    if (ec || target == target.root_path() || isInside(target, source) || isInside(source, target)) {
        std::fprintf(stderr, "slots-scramble: %s cannot be the resource folder of %s\n", to.c_str(),
                     from.c_str());
        return 2;
    }

    ResourceKeys::install();
    fs::remove_all(target, ec);
    // create_directories returns false for a folder that already exists, so success here also
    // shows that the old tree is gone.
    if (ec || !fs::create_directories(target, ec)) {
        std::fprintf(stderr, "slots-scramble: cannot create %s: %s\n", target.c_str(), ec.message().c_str());
        return 1;
    }

    int copied = 0;
    int scrambled = 0;
    int failed = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // Keeps the layout: ui/a.png under the source becomes ui/a.png under the target.
        const fs::path out = target / fs::relative(entry.path(), source);
        // The result is not checked here, because copy_file sets ec anew and fails if the folder
        // is absent.
        fs::create_directories(out.parent_path(), ec);
        if (!fs::copy_file(entry.path(), out, fs::copy_options::overwrite_existing, ec)) {
            std::fprintf(stderr, "slots-scramble: cannot copy %s: %s\n", entry.path().c_str(),
                         ec.message().c_str());
            ++failed;
            continue;
        }
        ++copied;
        // Works on the copy, so the content folder keeps its plain files.
        if (ResourceKeys::isScrambled(out.filename().string())) {
            if (ResourceKeys::encryptFile(out.string())) {
                ++scrambled;
            } else {
                // Such a file counts as both copied and failed: two copies with one failed
                // scramble report 2 files and exit with 1.
                ++failed;
            }
        }
    }
    std::printf("slots-scramble: %d files into %s, %d scrambled%s\n", copied, target.c_str(), scrambled,
                failed ? ", some failed" : "");
    return failed ? 1 : 0;
}
