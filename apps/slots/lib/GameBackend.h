// The one place the program picks the backend the game runs on. This build has the headless
// backend (virtual time, no window); a windowed backend is added here.
#pragma once

#include <memory>

#include "SlotsOptions.h"

namespace engine {
class Application;
}

namespace slots {

class GameBackend {
  public:
    virtual ~GameBackend() = default;
    virtual const char* name() const = 0;
    // Runs the application's launch hook; false when the game refused to start.
    virtual bool launch(engine::Application& app) = 0;
    // Lets `seconds` of game time pass, frame by frame.
    virtual void advance(double seconds) = 0;
    // The end hook, then the director ends and the scenes are freed.
    virtual void terminate() = 0;
};

std::unique_ptr<GameBackend> makeBackend(const SlotsOptions& options);

}  // namespace slots
