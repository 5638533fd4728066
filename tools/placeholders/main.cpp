// slots-placeholders: generates readable placeholder pictures, bitmap fonts, sprite sheets
// and sounds for every name in the given lists and the level catalogue, so the built
// resource folder has every file the content names.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "lib/Generator.h"
#include "lib/PlaceholderList.h"

namespace {

// Reads in binary, so the bytes arrive unchanged. False means the file did not open; an empty file
// is a success with empty text.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

// Exits with 1 when an input cannot be read, an entry is wrong, the font session is not ok, the
// manifest cannot be written or generating reports an error, so a build step can go by the status.
int main(int argc, char** argv) {
    CLI::App app{"Generates placeholder pictures, bitmap fonts, sprite sheets and sounds"};
    std::vector<std::string> lists;
    std::vector<std::string> catalogues;
    // CLI11 fills these variables by reference while parsing, so they must live until CLI11_PARSE
    // has run.
    placeholders::GeneratorOptions options;
    bool quiet = false;
    app.add_option("--list", lists, "Plain list of files to generate (one a line, with optional hints)");
    app.add_option("--catalogue", catalogues, "Level catalogue whose pictures and symbols to generate");
    app.add_option("--out", options.outputDir, "Output folder")->required();
    app.add_flag("--keep-existing", options.keepExisting,
                 "Leave files that already exist in the output alone");
    app.add_option("--font", options.regularFont, "Regular TrueType font")->capture_default_str();
    app.add_option("--bold-font", options.boldFont, "Bold TrueType font")->capture_default_str();
    app.add_option("--display-font", options.displayFont, "Display face of titles and big numbers")
        ->capture_default_str();
    std::string manifest;
    app.add_option("--manifest", manifest,
                   "Write the pictures generated (not kept) to this file, one a line");
    app.add_flag("--quiet", quiet, "Print only problems and the summary");
    CLI11_PARSE(app, argc, argv);

    placeholders::EntryList all;
    // Lists go in before catalogues because merge keeps the first entry of a name: a list line
    // overrides the catalogue's entry for the same file.
    for (const std::string& path : lists) {
        std::string text;
        if (!readFile(path, text)) {
            std::fprintf(stderr, "slots-placeholders: cannot read the list %s\n", path.c_str());
            return 1;
        }
        placeholders::merge(all, placeholders::parseList(text, path));
    }
    for (const std::string& path : catalogues) {
        std::string text;
        if (!readFile(path, text)) {
            std::fprintf(stderr, "slots-placeholders: cannot read the catalogue %s\n", path.c_str());
            return 1;
        }
        placeholders::merge(all, placeholders::readCatalogue(text, path));
    }
    // Runs after every merge, since a label may come from an entry of any source, the last
    // catalogue included.
    placeholders::shareLabels(all);
    for (const std::string& w : all.warnings) {
        std::fprintf(stderr, "slots-placeholders: warning: %s\n", w.c_str());
    }
    // Errors stop the run before any file is generated, and all of them are printed first so that
    // one run shows them together. Warnings do not stop it.
    if (!all.errors.empty()) {
        for (const std::string& e : all.errors) {
            std::fprintf(stderr, "slots-placeholders: %s\n", e.c_str());
        }
        return 1;
    }

    // Lives until main returns, so it spans the whole generate call.
    placeholders::TtfSession ttf;
    if (!ttf.ok()) {
        return 1;
    }
    const placeholders::GeneratorReport report = placeholders::generate(all.entries, options);
    if (!quiet) {
        for (const std::string& w : report.written) {
            std::printf("  %s\n", w.c_str());
        }
    }
    for (const std::string& e : report.errors) {
        std::fprintf(stderr, "slots-placeholders: %s\n", e.c_str());
    }
    if (!manifest.empty()) {
        std::ofstream list(manifest, std::ios::trunc);
        for (const std::string& p : report.pictures) {
            list << p << '\n';
        }
        // A failed open leaves the stream in its fail state and the writes keep it there, so this
        // one test covers both.
        if (!list) {
            std::fprintf(stderr, "slots-placeholders: cannot write the manifest %s\n", manifest.c_str());
            return 1;
        }
    }
    std::printf("slots-placeholders: %zu files written, %zu existing kept, %zu errors\n",
                report.written.size(), report.kept.size(), report.errors.size());
    // A partial failure still reaches the manifest and the summary, but the status is 1.
    return report.errors.empty() ? 0 : 1;
}
