// slots-paylines: writes the paytable's payline pictures (one sprite sheet per machine shape,
// drawn from the game's payline tables) into a content folder before it is scrambled.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "PaylinePictures.h"

int main(int argc, char** argv) {
    CLI::App app{"Draws the paytable's payline pictures from the game's payline tables"};
    std::string out;
    bool quiet = false;
    app.add_option("--out", out, "The content folder to write into")->required();
    app.add_flag("--quiet", quiet, "Say nothing when all went well");
    CLI11_PARSE(app, argc, argv);
    std::string error;
    const std::vector<std::string> written = paylines::writeSheets(out, error);
    if (written.empty()) {
        std::fprintf(stderr, "slots-paylines: %s\n", error.c_str());
        return 1;
    }
    if (!quiet) {
        std::printf("slots-paylines: %zu files written\n", written.size());
    }
    return 0;
}
