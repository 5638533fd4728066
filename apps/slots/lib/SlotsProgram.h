// The slots program: options, the writable folder and its saved-game store, the desktop
// host, the backend, the game, an optional QA script, and a clean end.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "QaScript.h"
#include "SlotsOptions.h"

namespace engine {
class Application;
}

namespace slots {

class GameBackend;

// One game set up from its options, ready to launch: the resource folder checked, the
// script read, the data folder created and locked, the log file open, then the backend,
// the saved-game store, the desktop host and the application, which go in the reverse
// order (the game ends, sending its backup and saving, before the host and the store go).
class GameRun {
  public:
    // Nothing, with one line on err and the exit status in `status`, when the setup is bad.
    static std::unique_ptr<GameRun> open(const SlotsOptions& options, std::ostream& err, int& status);
    virtual ~GameRun() = default;
    virtual GameBackend& backend() = 0;
    virtual engine::Application& app() = 0;
    virtual const std::vector<ScriptStep>& steps() const = 0;
    // The backend's end (the end hook, the director's end), then the application and with
    // it every game singleton.
    virtual void endGame() = 0;
};

// Runs the program; script dumps and the closing summary go to out, problems to err as one
// line each. Returns the exit status (SlotsOptions.h).
int runSlots(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace slots
