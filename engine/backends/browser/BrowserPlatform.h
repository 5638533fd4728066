// The browser platform: the SDL window is the page's canvas (WebGL through SDL's renderer),
// and the frame loop belongs to the page. runFrames() hands it to the browser's animation
// frame and returns, so the program gives the thread back between frames; every animation
// frame then runs one turn (events, one frame). The run can be held between frames (while
// the page makes a save durable) and resumed; when it is over the end hook runs once.
#pragma once

#include <functional>

#include "engine/backends/sdl/SdlPlatform.h"

namespace engine::browser {

class BrowserPlatform : public sdl::SdlPlatform {
  public:
    explicit BrowserPlatform(sdl::SdlOptions options);
    ~BrowserPlatform() override;

    void runFrames() override;
    // Runs after each turn, while the run goes on (the page's own per-frame work).
    void setTurnHook(std::function<void()> hook) { turnHook_ = std::move(hook); }
    // Runs once, after the turn in which the run ended (or after stop()).
    void setEndHook(std::function<void()> hook) { endHook_ = std::move(hook); }
    // No turn runs between hold() and resume().
    void hold();
    void resume();
    bool isHeld() const { return held_; }
    // Ends the run from outside the loop (another tab took the game over).
    void stopFromPage();
    // Milliseconds the last turn took on the main thread (events, the frame, its drawing
    // calls), and the slowest and the mean since resetTurnTimes().
    double lastTurnMs() const { return lastTurnMs_; }
    double slowestTurnMs() const { return slowestTurnMs_; }
    double meanTurnMs() const { return turns_ ? totalTurnMs_ / static_cast<double>(turns_) : 0.0; }
    unsigned long turnsTimed() const { return turns_; }
    void resetTurnTimes();

  private:
    static void turn(void* self);
    void ended();

    std::function<void()> turnHook_;
    std::function<void()> endHook_;
    bool looping_ = false;
    bool held_ = false;
    bool endReported_ = false;
    double lastTurnMs_ = 0.0;
    double slowestTurnMs_ = 0.0;
    double totalTurnMs_ = 0.0;
    unsigned long turns_ = 0;
};

}  // namespace engine::browser
