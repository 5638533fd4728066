// The one place the program picks the backend the game runs on. This build has the headless
// backend (virtual time, no window, driven through the scene-test driver so that QA scripts
// touch the game as a finger does); a windowed backend is added here.
#pragma once

#include <memory>

#include "QaScript.h"
#include "SlotsOptions.h"

namespace engine {
class Application;
}

namespace slots {

class GameBackend {
  public:
    virtual ~GameBackend() = default;
    virtual const char* name() const = 0;
    // Runs the application's launch hook and, when it succeeded, the first frame, so the
    // first scene is on screen. False when the game refused to start.
    virtual bool launch(engine::Application& app) = 0;
    // Lets `seconds` of game time pass, frame by frame.
    virtual void advance(double seconds) = 0;
    // The end hook, then the director ends and the scenes are freed.
    virtual void terminate() = 0;
    // What QA scripts act on.
    virtual ScriptTarget& scriptTarget() = 0;
};

// Made before the saved-game store and the host are installed: a backend may set up the
// engine's singletons afresh.
std::unique_ptr<GameBackend> makeBackend(const SlotsOptions& options);

}  // namespace slots
