// The game in a desktop window on the SDL backend: "My Game", 1136 x 640 points (shrunk to
// fit a smaller desktop), resizable, the fixed-width design resolution mapping it, frames at
// the game's interval on the real clock, the mouse as the finger, Escape and Backspace as
// the back key (and the keys of DesktopKeys.h, the wheel scrolling, the window's size and
// full-screen state kept in the data folder), focus changes running the background and foreground hooks,
// SDL_mixer sound.
//
// QA scripts also play here, on real time: `wait` lets the frames run, and `tap` / `hold`
// are mouse presses at the widget's centre sent through the window's event queue, so they
// travel the player's own path (SDL event, window point, design point, touch dispatcher).
#pragma once

#include <memory>
#include <string>

#include "DesktopKeys.h"
#include "GameBackend.h"
#include "GameClock.h"
#include "RunningGame.h"
#include "engine/backends/sdl/SdlPlatform.h"
#ifdef __EMSCRIPTEN__
#include "engine/backends/browser/BrowserPlatform.h"
#endif

namespace slots {

// The window is a desktop window, or in the browser the page's canvas with the page's
// frame loop.
#ifdef __EMSCRIPTEN__
using WindowPlatform = engine::browser::BrowserPlatform;
#else
using WindowPlatform = engine::sdl::SdlPlatform;
#endif

// The window's QA-script target.
class WindowScriptTarget : public SceneScriptTarget {
  public:
    WindowScriptTarget(engine::sdl::SdlPlatform& platform, ShiftedClock& clock)
        : platform_(platform), clock_(clock) {}

    void advance(double seconds) override;
    std::string tap(const std::string& path, double holdSeconds) override;
    std::string drag(const std::string& path, float dx, float dy) override;
    // Escape, released, through the event queue.
    void backKey() override;
    std::string whyOver() const override;
    // The game's clock jumps; the window's frame pacing and run time move with it.
    std::string advanceClock(double seconds) override;

    // A left-button press and release at a design point, through the event queue, with
    // `holdSeconds` of frames between them (tests and taps).
    void clickAt(const engine::Vec2& design, double holdSeconds);

  protected:
    void pushMouseButton(uint32_t type, const engine::Vec2& design);
    void pushMouseMotion(const engine::Vec2& design);
    void pushEscapeReleased();

    engine::sdl::SdlPlatform& platform_;
    ShiftedClock& clock_;
};

class WindowGameBackend : public GameBackend {
  public:
    // In the data folder: the window's size and full-screen state across runs.
    static constexpr const char* kWindowStateFile = "window.json";
    // In the resource folder: the window's icon.
    static constexpr const char* kWindowIcon = "slots_window_icon.png";

    explicit WindowGameBackend(const SlotsOptions& options);
    ~WindowGameBackend() override;

    const char* name() const override { return "in the window"; }
    bool launch(engine::Application& app) override;
    std::string launchProblem() const override { return launchProblem_; }
    void advance(double seconds) override;
    double secondsPlayed() const override { return platform_.secondsRunning(); }
    std::optional<double> defaultSeconds() const override { return std::nullopt; }
    void runToEnd() override;
    std::string lastSceneName() override;
    void terminate() override;
    std::string failure() const override;
    std::string closingNote() const override;
    ScriptTarget& scriptTarget() override { return target_; }
    WindowPlatform& platform() override { return platform_; }

    WindowScriptTarget& target() { return target_; }
    ShiftedClock& clock() { return clock_; }

  private:
    static engine::sdl::SdlOptions windowOptions(const SlotsOptions& options);

    SlotsOptions options_;
    // Puts back the system clock once everything below is gone.
    struct ClockUninstall {
        ~ClockUninstall() { engine::setClock(nullptr); }
    } clockUninstall_;
    // Installed before the platform, which reads it from its construction on.
    ShiftedClock clock_;
    WindowPlatform platform_;
    WindowScriptTarget target_;
    DesktopKeys keys_{platform_};
    // The running scene's class, kept up to date after each frame so that it is still known
    // when the game ended its scenes itself.
    void noteRunningScene();

    std::string launchProblem_;
    const void* lastScenePointer_ = nullptr;
    std::string lastScene_;
};

}  // namespace slots
