// slots-sounds: renders the game's music loops and sound effects at build time from the
// project's own sources (tunes in ABC notation, effect recipes for sox), into the folder
// the resource build copies in. Only what changed is rendered again.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "Render.h"

namespace fs = std::filesystem;

namespace {

// Part of every effect's key: raised when the rendering steps change, so that every effect
// renders again.
constexpr const char* kRenderVersion = "render 3\n";

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, which renderEffects relies on for key files not written yet.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Renders the recipes whose text (and tunes) differ from what made the file there.
int renderEffects(const sounds::Tools& tools, const std::string& recipesFile, const std::string& abcFile,
                  const std::string& outDir, const std::string& work, unsigned jobs, bool quiet) {
    std::string error;
    const std::vector<sounds::Recipe> recipes = sounds::parseRecipes(readText(recipesFile), error);
    if (recipes.empty()) {
        std::fprintf(stderr, "slots-sounds: %s: %s\n", recipesFile.c_str(),
                     error.empty() ? "no effect" : error.c_str());
        return 1;
    }
    // Read once before the threads start; the workers share it and the recipes without a lock
    // because nobody changes them.
    const std::string tunes = readText(abcFile);
    fs::create_directories(work);
    // The next recipe to claim. Each worker takes an index with next++, so no recipe is rendered
    // twice, and a worker stops at its first index past the end.
    std::atomic<std::size_t> next{0};
    std::atomic<int> rendered{0};
    // Guards failures while the workers run; after the joins it is read without the lock.
    std::mutex failMutex;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (std::size_t i = next++; i < recipes.size(); i = next++) {
            const sounds::Recipe& recipe = recipes[i];
            const bool usesTunes = std::any_of(recipe.voices.begin(), recipe.voices.end(),
                                               [](const sounds::Voice& v) { return v.kind == "abc"; });
            // The tunes count only for recipes with an "abc" voice. An edit anywhere in the tunes
            // file therefore renders all of those again, but leaves the pure sox effects alone.
            const std::string key =
                std::string(kRenderVersion) + recipe.text + (usesTunes ? tunes : std::string());
            // Slashes become underscores so that the key file lies directly in the work folder:
            // "ui/click.wav" gives "ui_click.wav.key".
            std::string stem = recipe.file;
            std::replace(stem.begin(), stem.end(), '/', '_');
            const fs::path keyFile = fs::path(work) / (stem + ".key");
            const fs::path out = fs::path(outDir) / recipe.file;
            // Both tests are needed: a deleted output is rendered again even if its key matches,
            // and a missing key file reads as empty, which never equals a key because each starts
            // with kRenderVersion.
            if (fs::exists(out) && readText(keyFile.string()) == key) {
                continue;
            }
            std::string why;
            if (!sounds::renderEffect(tools, recipe, abcFile, out.string(), work, why)) {
                std::lock_guard<std::mutex> lock(failMutex);
                failures.push_back(recipe.file + ": " + why);
                continue;
            }
            // Written only after a successful render, so a new or changed recipe that fails keeps
            // a differing key and is tried again on the next run. The temporary stream closes at
            // the end of the statement.
            std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << key;
            ++rendered;
        }
    };
    std::vector<std::thread> threads;
    // With --jobs 0 one worker still runs.
    for (unsigned t = 0; t < std::max(1u, jobs); ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const std::string& f : failures) {
        std::fprintf(stderr, "slots-sounds: %s\n", f.c_str());
    }
    if (!quiet) {
        std::printf("slots-sounds: %d of %zu effects rendered\n", rendered.load(), recipes.size());
    }
    // One failure makes the whole run fail, though the other recipes are still rendered and keep
    // their keys.
    return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders the game's music loops and sound effects"};
    // Exactly one subcommand must be given, so below, not music means effects.
    app.require_subcommand(1);
    sounds::Tools tools;
    // This option and --quiet belong to the app itself, so they go before the subcommand's name.
    app.add_option("--soundfont", tools.soundfont, "The General MIDI soundfont")->capture_default_str();
    bool quiet = false;
    app.add_flag("--quiet", quiet, "Say nothing when all went well");

    CLI::App* music =
        app.add_subcommand("music", "One music loop from a tune in ABC notation, as Ogg Vorbis");
    std::string abc;
    std::string out;
    std::string work;
    music->add_option("--abc", abc, "The tune")->required();
    music->add_option("--out", out, "The Ogg Vorbis file to write")->required();
    music->add_option("--work", work, "A folder for the steps' files")->required();

    CLI::App* effects = app.add_subcommand("effects", "Every effect of a recipe list, as WAV");
    std::string recipes;
    std::string tunes;
    std::string outDir;
    unsigned jobs = 4;
    effects->add_option("--recipes", recipes, "The recipe list")->required();
    effects->add_option("--tunes", tunes, "The ABC tunes the recipes' \"abc\" voices play")->required();
    effects->add_option("--out", outDir, "The folder the recipes' files are written below")->required();
    effects->add_option("--work", work, "A folder for the steps' files")->required();
    effects->add_option("--jobs", jobs, "Effects rendered at once")->capture_default_str();
    // Fills the variables bound above; on a bad command line or --help it prints the message and
    // returns from main.
    CLI11_PARSE(app, argc, argv);

    if (*music) {
        std::string error;
        if (!sounds::renderMusic(tools, abc, out, work, error)) {
            std::fprintf(stderr, "slots-sounds: %s\n", error.c_str());
            return 1;
        }
        if (!quiet) {
            std::printf("slots-sounds: %s\n", out.c_str());
        }
        return 0;
    }
    return renderEffects(tools, recipes, tunes, outDir, work, jobs, quiet);
}
