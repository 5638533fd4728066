/*
 * Turns the command line into SlotsOptions, or into an exit code when the program should not go
 * on. Defaults are filled in first, then the options are declared with their needs and exclusions,
 * then parsed, and last come the checks that are made by hand. A result without options carries
 * kExitDone after help and kExitBadSetup after an error, whose message has then been written to
 * `err`.
 */
#include "SlotsOptions.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/FileUtils.h"
#include "game/app/AppDelegate.h"

namespace slots {

namespace {

// Reads the link Linux keeps to the running program, so the result does not depend on the working
// folder. On failure it returns an empty path, and defaultResourceFolder() then leaves out the
// places next to the program.
std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// A number of seconds from text: the whole text a finite number within [0, kMaxSeconds].
// The message names the option and repeats the text as given (never a parsed 309-digit
// number).
std::optional<double> parseSeconds(const std::string& option, const std::string& text, std::ostream& err) {
    char* end = nullptr;
    errno = 0;
    const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    // An empty text is tested first because strtod was not called for it and `end` is still null.
    // Text left over, as in "12x", is refused, and so is "nan", which strtod accepts as a number.
    if (text.empty() || end != text.c_str() + text.size() || std::isnan(value)) {
        err << "slots: " << option << ": \"" << text << "\" is not a number of seconds\n";
        return std::nullopt;
    }
    // Infinity ends up here, whether written as "inf" or reached by overflow as with "1e999". The
    // help of --seconds gives this limit as a number and must change with it.
    if (!(value >= 0.0 && value <= kMaxSeconds)) {
        err << "slots: " << option << ": " << text << " is out of range (0 to "
            << static_cast<long>(kMaxSeconds) << " seconds)\n";
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string defaultResourceFolder() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    const fs::path folder = executableFolder();
    if (!folder.empty()) {
        // Where the build puts the program relative to the resource folder it makes.
        candidates.push_back(folder / SLOTS_RESOURCES_FROM_PROGRAM);
        candidates.push_back(folder / "resources");
    }
    candidates.push_back(fs::path("resources"));
    std::error_code ec;
    for (const fs::path& candidate : candidates) {
        // The first existing folder wins; thanks to the error code, a candidate that cannot be
        // examined is passed over instead of throwing.
        if (fs::is_directory(candidate, ec)) {
            return fs::weakly_canonical(candidate, ec).string();
        }
    }
    // With no folder found the first candidate is returned unchecked, so a result is no proof that
    // the folder exists. The list holds at least the relative "resources", so front() has
    // something to return.
    return candidates.front().lexically_normal().string();
}

ParsedOptions parseSlotsOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Starts the slots game in its window (the mouse is the finger, Escape or Backspace the back "
        "key), or with --headless on virtual time without a window."};
    app.name("slots");
    app.footer(
        "Keys in the window: Space or Enter presses the spin button (held for a second: automatic play), "
        "+ and - the bet buttons, P the paytable, M music on/off, S sound effects on/off, F11 or Alt+Enter "
        "full screen, Escape or Backspace back. The mouse wheel scrolls the lobby map and the store's lists. "
        "The window's size and full-screen state are kept in the data folder (window.json).");
    // The parser writes into these variables by reference, so they must live until parse() is
    // done. The defaults have to be set before the options are declared, since
    // capture_default_str() copies the current value into the help.
    SlotsOptions options;
    options.dataDir = engine::FileUtils::defaultWritablePath(AppDelegate::kDataFolderName, kDataDirVariable);
    options.resources = defaultResourceFolder();
    // Both are taken as text and converted after the parse by parseSeconds(), which checks the
    // range and words the error.
    std::string secondsText;
    std::string afterText;

    CLI::Option* dataDirOption =
        app.add_option("--data-dir", options.dataDir,
                       "Writable folder for the saved game (also $" + std::string(kDataDirVariable) + ")")
            ->envname(kDataDirVariable)
            ->capture_default_str();
    app.add_option("--resources", options.resources, "The resource folder the build made")
        ->capture_default_str();
    CLI::Option* headlessOption =
        app.add_flag("--headless", options.headless, "Run on the headless backend (virtual time, no window)");
    CLI::Option* secondsOption =
        app.add_option("--seconds", secondsText,
                       "Seconds to run, then end the game: virtual time with --headless, real time in the "
                       "window (default: until the script ends; without a script 5 headless, until the "
                       "window is closed; at most a week, 604800)");
    app.add_option("--script", options.script,
                   "A QA script to play, headless or in the window (docs/qa-script.md)");
    app.add_option("--log", options.logFile, "Write the game's log to this file instead of standard error");
    CLI::Option* screenshotOption =
        app.add_option("--screenshot", options.screenshot,
                       "Write a PNG of the window after --after seconds, then end (no display needed)")
            ->excludes(headlessOption);
    CLI::Option* afterOption =
        app.add_option("--after", afterText, "Seconds from the start to the screenshot (default 0)")
            ->needs(screenshotOption);
    app.add_flag("--software", options.software, "Draw the window with the software renderer")
        ->excludes(headlessOption);
    // Copied to the options only when --level was given, so the 0 here never gets out.
    int level = 0;
    // Needing --headless here also binds --machine, --level, --json and --gamble to it, since each
    // of them needs --autoplay. The count must be positive, as makeBackend() takes 0 for no soak.
    CLI::Option* autoplayOption =
        app.add_option(
               "--autoplay", options.autoplay,
               "Soak: open the machine, play this many paid spins of automatic play through the real "
               "scene on virtual time, print the coin ledger; exit 0 only if it balances (needs --headless)")
            ->check(CLI::PositiveNumber)
            ->needs(headlessOption)
            ->excludes(screenshotOption);
    app.add_option("--machine", options.machine, "Soak: the machine's catalogue id (default 0)")
        ->needs(autoplayOption);
    CLI::Option* levelOption =
        app.add_option("--level", level, "Soak: the player's level (1 to 160; default: as saved)")
            ->check(CLI::Range(1, 160))
            ->needs(autoplayOption);
    app.add_flag("--json", options.json, "Soak: the ledger as one JSON object")->needs(autoplayOption);
    // The word is stored as typed, so code that reads it must take "colour" and "color" alike.
    app.add_option("--gamble", options.gamble,
                   "Soak: take each line win to the double-up with one colour or suit guess, or not (none)")
        ->check(CLI::IsMember({"none", "colour", "color", "suit"}))
        ->needs(autoplayOption);
    int64_t clockStart = 0;
    CLI::Option* clockOption =
        app.add_option("--clock-start", clockStart,
                       "Epoch seconds the game's clock starts at (default: now); scripts move it with "
                       "advance-clock")
            ->check(CLI::Range(int64_t{0}, int64_t{4294967295}));

    try {
        // Help arrives as an exception that is itself a ParseError, so it must be caught first;
        // otherwise --help would end as a bad setup.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {std::nullopt, kExitDone};
    } catch (const CLI::ParseError& error) {
        err << "slots: " << error.what() << '\n';
        return {std::nullopt, kExitBadSetup};
    }
    if (secondsOption->count() > 0) {
        options.seconds = parseSeconds("--seconds", secondsText, err);
        if (!options.seconds) {
            return {std::nullopt, kExitBadSetup};
        }
    }
    // 0 is a valid start time, so count() decides, not the value.
    if (clockOption->count() > 0) {
        options.clockStart = clockStart;
    }
    if (afterOption->count() > 0) {
        const std::optional<double> after = parseSeconds("--after", afterText, err);
        if (!after) {
            return {std::nullopt, kExitBadSetup};
        }
        options.screenshotAfter = *after;
    }
    if (screenshotOption->count() > 0 && options.screenshot.empty()) {
        err << "slots: --screenshot: an empty file name\n";
        return {std::nullopt, kExitBadSetup};
    }
    if (levelOption->count() > 0) {
        options.level = level;
    }
    options.dataDirGiven = dataDirOption->count() > 0 || std::getenv(kDataDirVariable) != nullptr;
    // No excludes() links these two options above, so the pair is refused here. An empty --script
    // counts as none.
    if (autoplayOption->count() > 0 && !options.script.empty()) {
        err << "slots: --autoplay plays by itself; it takes no --script\n";
        return {std::nullopt, kExitBadSetup};
    }
    if (options.dataDir.empty()) {
        err << "slots: --data-dir: an empty folder name\n";
        return {std::nullopt, kExitBadSetup};
    }
    return {options, kExitDone};
}

}  // namespace slots
