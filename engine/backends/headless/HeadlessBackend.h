// The headless backend: virtual time, no window, no pixels, audio recorded. It installs a
// ManualClock, a counting renderer and a recording audio backend, and steps frames at
// the director's frame interval, advancing the clock with them. Nothing sleeps: an hour
// of game runs in well under a second.
//
// One backend at a time per thread. Construction resets the director (no scene, no
// timers, no actions), the notification centre and the texture cache; destruction
// resets them again and puts back the system clock and the silent audio backend.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/backends/headless/RecordingAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Platform.h"
#include "engine/core/base/Application.h"

namespace engine {

class HeadlessBackend : public Platform {
  public:
    struct Options {
        // Virtual epoch seconds at start (2024-01-01 00:00:00 UTC by default).
        double startTime = 1704067200.0;
        float frameWidth = 1136.0f;
        float frameHeight = 640.0f;
    };

    HeadlessBackend();
    explicit HeadlessBackend(const Options& options);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    ManualClock& clock() { return clock_; }
    double now() const { return clock_.now(); }
    HeadlessRenderer& renderer() { return renderer_; }
    RecordingAudioBackend& audio() { return *audio_; }

    // --- the application's hooks ---
    // Runs applicationDidFinishLaunching; false when the game refused to start.
    bool launch(Application& app);
    void enterBackground();
    void enterForeground();
    // Runs the end hook and ends the director (its scenes leave and are freed).
    void terminate();
    Application* application() const { return app_; }

    // --- the platform's face: launch(), a frame per step() (false once the director
    // ended), terminate(), virtual seconds since the start ---
    bool start(Application& app) override { return launch(app); }
    bool step() override;
    void stop() override { terminate(); }
    double secondsRunning() const override { return now() - startTime_; }

    // --- virtual time ---
    // One frame: the clock moves by the frame interval, then the director runs a frame.
    void stepFrame();
    void stepFrames(int count);
    // Lets `seconds` of virtual time pass, running every frame that falls within it; a
    // part of a frame is carried over to the next call (and moves the clock).
    void advance(double seconds);
    // Runs frames until `done()` holds or `maxSeconds` of virtual time have passed.
    // Returns whether it holds. Checked before each frame, so a condition already true
    // runs no frame.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);

    double frameInterval() const;
    uint64_t framesStepped() const { return framesStepped_; }

  private:
    void afterFrame();
    // Virtual seconds since the start, kept small so that sums stay exact enough.
    double lastFrameOffset() const;
    void setClockOffset(double offset);
    // A test moved the clock itself: frames continue from there.
    void followExternalClockChange();

    ManualClock clock_;
    HeadlessRenderer renderer_;
    RecordingAudioBackend* audio_ = nullptr;  // owned by the audio engine while installed
    Application* app_ = nullptr;
    double startTime_ = 0.0;
    // Frame times are origin + count * interval: no rounding piles up over long runs.
    double frameOrigin_ = 0.0;
    uint64_t framesSinceOrigin_ = 0;
    double originInterval_ = 0.0;
    double clockOffset_ = 0.0;
    uint64_t framesStepped_ = 0;
};

}  // namespace engine
