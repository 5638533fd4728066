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
};

class SdlPlatform {
  public:
    explicit SdlPlatform(SdlOptions options = {});
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Opens SDL, the window, its renderer (installed as the director's) and the mixer
    // (installed as the audio backend). False, with a log line, when no window opens.
    bool open();
    bool isOpen() const { return window_ != nullptr; }

    // Launches the application and runs frames until the director ends, the window
    // closes, the screenshot is written or quitAfter passes; then runs the end hook.
    // 0 on a clean end; 1 when the window did not open or launching failed; 2 when the
    // screenshot could not be written.
    int run(Application& app);

    // One turn of the loop: handle pending events, draw a frame when one is due, and
    // wait at most until the next one is. False once the run is over.
    bool step();
    // Ends the run at the next turn (as closing the window does).
    void requestQuit() { quitRequested_ = true; }

    // Where touches and the back key go: by default the UI touch dispatcher and the back-key
    // handler; another sink (not owned) replaces that, nullptr drops input.
    void setInputSink(InputSink* sink) { sink_ = sink; }
    void setBackKeyHandler(std::function<void()> handler) {
        dispatcherSink_.setBackKeyHandler(std::move(handler));
    }
    InputMapper& inputMapper() { return input_; }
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
    void syncFrameSize();
    void frame();
    void drawWithoutTicking();
    void finish();

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlAudioBackend* audio_ = nullptr;  // owned by the audio facade while installed
    bool software_ = false;
    bool sdlStarted_ = false;

    Application* app_ = nullptr;
    DispatcherInputSink dispatcherSink_;
    InputSink* sink_ = &dispatcherSink_;
    InputMapper input_;
    bool quitRequested_ = false;
    bool finished_ = false;
    int exitCode_ = 0;

    double openedAt_ = 0.0;
    double runStartedAt_ = 0.0;
    double firstFrameAt_ = -1.0;
    double nextFrameAt_ = 0.0;
    uint64_t framesShown_ = 0;
    bool screenshotRequested_ = false;
};

}  // namespace engine::sdl
