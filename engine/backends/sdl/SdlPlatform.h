// The desktop platform: one SDL window showing the director's scenes. It sizes the view's
// frame to the window (the game's design resolution and policy then map design points to
// pixels), paces frames at the director's interval on the installed clock (the real one
// unless a test installs another), feeds mouse and keys to an input sink, runs the
// application's background and foreground hooks on focus changes, plays sound through
// SDL_mixer, and can write a PNG of the window after some seconds and end.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/DispatcherInputSink.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/Platform.h"

namespace engine {
class Application;
}

namespace engine::sdl {

class SdlAudioBackend;

struct SdlOptions {
    std::string title = "My Game";
    // Window size in screen points; shrunk to fit a smaller display, keeping the aspect.
    int width = 1136;
    int height = 640;
    bool resizable = true;
    // Use the software renderer even where an accelerated one exists (it is also chosen
    // on the offscreen video driver and when no accelerated renderer opens).
    bool software = false;
    bool audio = true;
    // When set, the window is written as a PNG this many seconds after the run starts,
    // and the run then ends.
    std::string screenshotPath;
    double screenshotAfter = 0.0;
    // When positive, the run ends by itself after this many seconds (tests, demos).
    double quitAfter = 0.0;
    // When SDL finds no display and no video driver was chosen (SDL_VIDEODRIVER), draw on
    // SDL's offscreen driver instead of failing: for screenshots, which need no display.
    bool offscreenWithoutDisplay = false;
    // When positive, the game is drawn in the largest area of this width-to-height ratio
    // centred in the window, and `barColor` fills the rest (the view's frame is that area,
    // so the design resolution's policy still applies inside it). 0: the whole window.
    double gameAspect = 0.0;
    SDL_Color barColor{0, 0, 0, 255};
    // When set, the window's size and full-screen state are read from this file when the
    // window opens and written back when the run stops.
    std::string stateFile;
    // A picture (read through the file layer once the application has launched, so its
    // search paths apply) shown as the window's icon.
    std::string iconFile;
    // A hand cursor over a button that a click would press.
    bool handCursor = true;
    // Whoever calls step() paces the frames (the page's animation frame): every step runs a
    // frame and none waits, since the browser needs the thread back between frames.
    bool externalPacing = false;
};

class SdlPlatform : public Platform {
  public:
    explicit SdlPlatform(SdlOptions options = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Opens SDL, the window, its renderer (installed as the director's) and the mixer
    // (installed as the audio backend; without a sound device, SDL's dummy audio driver).
    // False, with a log line and openError(), when no window opens.
    bool open();
    bool isOpen() const { return window_ != nullptr; }
    // Why open() failed (SDL's words); empty when it did not.
    const std::string& openError() const { return openError_; }
    // Whether the window is on SDL's offscreen driver (no display).
    bool isOffscreen() const;

    // start(), then step() until the run is over. 0 on a clean end; 1 when the window did
    // not open or launching failed; 2 when the screenshot could not be written.
    int run(Application& app);

    // Opens the window unless open and launches the application. False when either failed
    // (exitCode() is then 1); the first frame comes with the first step().
    bool start(Application& app) override;
    // One turn of the loop: handle pending events, draw a frame when one is due, and
    // wait at most until the next one is. False once the run is over: the director ended,
    // the window closed, the screenshot was written or quitAfter passed (the end hook has
    // then run, see stop()).
    bool step() override;
    // Steps for `seconds` on the installed clock, or until the run is over; false when it is.
    bool runFor(double seconds);
    // Ends the run at the next turn (as closing the window does).
    void requestQuit() { quit(EndReason::Stopped); }
    // Ends the run now, once: a touch in progress is cancelled, the end hook runs, the
    // director ends (scenes leave and are freed) and the sound stops.
    void stop() override;
    bool isRunning() const { return app_ != nullptr && !finished_; }
    // The status run() returns, so far.
    int exitCode() const { return exitCode_; }
    // What ended (or is ending) the run; None while it goes on.
    enum class EndReason {
        None,
        DirectorEnded,
        WindowClosed,
        ScreenshotWritten,
        ScreenshotFailed,
        TimeUp,
        Stopped,
        LaunchFailed
    };
    EndReason endReason() const { return endReason_; }
    // Runs at the start of stop(), while the last scene is still the running one.
    void setStopHook(std::function<void()> hook) { stopHook_ = std::move(hook); }
    // Runs after every turn that ran a frame (the director's frame may have changed scenes).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
    // Seconds on the installed clock since start(), until stop().
    double secondsRunning() const override;
    // The installed clock was moved forward by `seconds` on purpose (a QA script's day
    // jump): the run's own stamps move with it, so run time, frame pacing and a due
    // screenshot are unchanged, and the next frame runs with a zero delta.
    void shiftTimeline(double seconds);

    // Where touches and the back key go: by default the UI touch dispatcher and the back-key
    // handler; another sink (not owned) replaces that, nullptr drops input.
    void setInputSink(InputSink* sink) { sink_ = sink; }
    void setBackKeyHandler(std::function<void()> handler) {
        dispatcherSink_.setBackKeyHandler(std::move(handler));
    }
    InputMapper& inputMapper() { return input_; }
    // Sees every key event before the input mapper (which handles the back key); true when it
    // used the event. Key repeats arrive too (event.repeat).
    void setKeyHandler(std::function<bool(const SDL_KeyboardEvent&)> handler) {
        keyHandler_ = std::move(handler);
    }
    // Switches between a window and the desktop's full screen.
    void toggleFullscreen();
    bool isFullscreen() const;
    // Where the game is drawn in the window, in renderer pixels.
    const SDL_Rect& gameArea() const { return gameArea_; }
    // Feeds an SDL event through the same path as the event queue (tests).
    void handleEvent(const SDL_Event& event);

    SDL_Window* window() const { return window_; }
    SdlRenderer* renderer() const { return renderer_.get(); }
    // nullptr when no sound device opened.
    SdlAudioBackend* audio() const { return audio_; }
    bool isSoftwareRenderer() const { return software_; }

    // Seconds from the start of open() to the end of the first frame shown, on the
    // installed clock; negative until a frame was shown.
    double startupSeconds() const;
    uint64_t framesShown() const { return framesShown_; }

  private:
    bool initVideo();
    void quit(EndReason reason);
    void openAudio();
    void syncFrameSize();
    void frame();
    void drawWithoutTicking();
    void scrollWithWheel(const SDL_MouseWheelEvent& wheel);
    void updateCursor(int windowX, int windowY);
    void loadWindowState(int& width, int& height, bool& fullscreen) const;
    void saveWindowState() const;
    void applyIcon();

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlAudioBackend* audio_ = nullptr;  // owned by the audio facade while installed
    bool software_ = false;
    bool sdlStarted_ = false;
    std::string openError_;

    Application* app_ = nullptr;
    DispatcherInputSink dispatcherSink_;
    InputSink* sink_ = &dispatcherSink_;
    InputMapper input_;
    bool quitRequested_ = false;
    EndReason endReason_ = EndReason::None;
    std::function<void()> stopHook_;
    std::function<void()> frameHook_;
    std::function<bool(const SDL_KeyboardEvent&)> keyHandler_;
    SDL_Rect gameArea_{0, 0, 0, 0};
    // The window's size the last time it was not full screen, for the state file.
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    SDL_Cursor* handCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    bool handShown_ = false;
    bool finished_ = false;
    int exitCode_ = 0;

    double openedAt_ = 0.0;
    double runStartedAt_ = 0.0;
    double stoppedAt_ = 0.0;
    double firstFrameAt_ = -1.0;
    double nextFrameAt_ = 0.0;
    uint64_t framesShown_ = 0;
    bool screenshotRequested_ = false;
};

}  // namespace engine::sdl
