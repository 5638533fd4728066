// The one place the program picks the backend the game runs on: the SDL window (the
// default: real time, the mouse as the finger, sound, screenshots) or the headless backend
// (--headless: virtual time, no window, driven through the scene-test driver so that QA
// scripts touch the game as a finger does).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QaScript.h"
#include "SlotsOptions.h"

namespace engine {
class Application;
class Platform;
namespace testing {
class SceneDriver;
}
}  // namespace engine

namespace slots {

class GameBackend {
  public:
    virtual ~GameBackend() = default;
    // Where the game ran, as the closing line says it: "on the headless backend", "in the window".
    virtual const char* name() const = 0;
    // Runs the application's launch hook and, when it succeeded, the first frame, so the
    // first scene is on screen. False when the game could not start (launchProblem() says
    // why when it is not the game's own refusal).
    virtual bool launch(engine::Application& app) = 0;
    virtual std::string launchProblem() const { return {}; }
    // Lets `seconds` of game time pass, frame by frame; returns early when the run ended.
    virtual void advance(double seconds) = 0;
    // Game time since the launch (virtual headless, real in the window).
    virtual double secondsPlayed() const = 0;
    // How long a run without --seconds and without a script lasts; nothing: until the run
    // ends by itself (the window is closed, the screenshot written or the game ends).
    virtual std::optional<double> defaultSeconds() const = 0;
    // Hands the frame loop to the platform until the run ends by itself (in the browser
    // this returns at once and the page's animation frames run the game).
    virtual void runToEnd() {}
    // The class of the running scene, or of the last one when the run has ended.
    virtual std::string lastSceneName() = 0;
    // The end hook, then the director ends and the scenes are freed (once).
    virtual void terminate() = 0;
    // What went wrong after the launch (the screenshot could not be written); empty if nothing.
    virtual std::string failure() const { return {}; }
    // Said in the closing line after the scene (e.g. where the screenshot went); may be empty.
    virtual std::string closingNote() const { return {}; }
    // What QA scripts act on.
    virtual ScriptTarget& scriptTarget() = 0;
    // The platform the game runs on, which owns the frame loop.
    virtual engine::Platform& platform() = 0;
    // The headless backend's scene-test driver (the soak plays through it); none in the window.
    virtual engine::testing::SceneDriver* sceneDriver() { return nullptr; }
};

// The soak's virtual clock starts here unless --clock-start says otherwise, so the same soak
// gives the same ledger.
inline constexpr double kSoakStartTime = 1700000000.0;

// Made before the saved-game store and the host are installed: a backend may set up the
// engine's singletons afresh.
std::unique_ptr<GameBackend> makeBackend(const SlotsOptions& options);

// The backends, for makeBackend and the tests.
// startTime: the virtual clock's first second; nothing: the real time now.
std::unique_ptr<GameBackend> makeHeadlessBackend(std::optional<double> startTime = std::nullopt);
std::unique_ptr<GameBackend> makeWindowBackend(const SlotsOptions& options);

}  // namespace slots
