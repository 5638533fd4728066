// The slots command line.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace slots {

// Exit statuses of the program.
inline constexpr int kExitDone = 0;
// The game did not start, or a script step failed.
inline constexpr int kExitFailed = 1;
// A bad option, a missing resource folder or an unreadable script or log file.
inline constexpr int kExitBadSetup = 2;

// The environment variable naming the writable folder when --data-dir is not given.
inline constexpr const char* kDataDirVariable = "SLOTS_DATA_DIR";

// The longest run --seconds and --after accept: a week. Longer would be a soak nobody
// waits for (and 1e308 would never end).
inline constexpr double kMaxSeconds = 7 * 24 * 3600.0;

// How long a headless run without --seconds and without a script lasts.
inline constexpr double kDefaultHeadlessSeconds = 5.0;

struct SlotsOptions {
    std::string dataDir;    // the player's writable folder
    std::string resources;  // the resource folder the build made
    bool headless = false;  // the headless backend (virtual time) instead of the window
    // Seconds to run (virtual headless, real in the window), then the game ends.
    std::optional<double> seconds;
    std::string script;   // a QA script; empty for none
    std::string logFile;  // empty: the engine log goes to standard error
    // Window only: a PNG of the window this many seconds after the start, then the end.
    std::string screenshot;
    double screenshotAfter = 0.0;
    bool software = false;  // window only: the software renderer even where a GPU is
    // The soak: this many paid spins of automatic play through the real scene (headless).
    long autoplay = 0;
    int machine = 0;           // the machine the soak opens
    std::optional<int> level;  // the player's level for the soak; nothing: as saved
    bool json = false;         // the soak's ledger as one JSON object
    // The soak's double-up: "none", "colour" or "suit" (SoakGamble.h).
    std::string gamble = "none";
    // A soak without --data-dir plays a fresh player in a folder of its own, so the saved
    // game is never touched.
    bool dataDirGiven = false;
    // Epoch seconds the game's clock starts at (default: the real time); QA scripts move
    // it on with advance-clock, so the daily rules can be tried without waiting.
    std::optional<int64_t> clockStart;
};

struct ParsedOptions {
    std::optional<SlotsOptions> options;  // nothing when the program should end now
    int exitStatus = kExitDone;           // for that case: 0 after --help, 2 for an error
};

// The resource folder next to the program: the build's "resources" folder found relative
// to the executable's folder, else "resources" in the working folder.
std::string defaultResourceFolder();

// Parses argv; help goes to out, one line naming the problem to err.
ParsedOptions parseSlotsOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace slots
