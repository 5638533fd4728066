/*
 * Opens an SDL window with its renderer and sound, and drives an Application in it turn by turn.
 * start() opens the window and launches the application; after that each step() handles the
 * waiting events, checks the reasons to end, draws a frame when one is due and waits for the next.
 * quit() only records that the run should end and why, and stop() does the ending. The director,
 * the audio engine, the texture cache and the text layout are shared objects that get hold of
 * things created here, so the destructor detaches them before it frees anything they use.
 */
#include "engine/backends/sdl/SdlPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/backends/sdl/SdlImage.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/audio/AudioEngine.h"
#include "engine/core/base/Application.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "engine/core/ui/widgets/Text.h"

namespace engine::sdl {

namespace {

// The longest single wait, so a stalled clock or a long interval still polls events.
constexpr double kMaxWaitSeconds = 0.1;

// SDL names no driver until video is initialised; that null counts as no.
bool onOffscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}

// The drivers that show nothing on a screen.
bool onHeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The GL implementation's name when an OpenGL renderer runs on a GL emulated in software
// (Mesa's llvmpipe or softpipe, ...); empty for a real GPU or another renderer.
std::string emulatedGl(SDL_Renderer* renderer) {
    // Six letters are compared, so "opengl" and "opengles2" both go on to the GL query, while a
    // name such as "software" gives an empty result.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    // Looked up at run time, so the code needs no link to a GL library. The query needs a current
    // GL context, which is why open() calls this right after creating the renderer.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) {
        return {};
    }
    std::string text(reinterpret_cast<const char*>(name));
    // Searched for anywhere in the text, since drivers add details around the name. The whole text
    // is returned for the log.
    for (const char* emulation : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (text.find(emulation) != std::string::npos) {
            return text;
        }
    }
    return {};
}

}  // namespace

// Only keeps the options; SDL is not touched before open().
SdlPlatform::SdlPlatform(SdlOptions options) : options_(std::move(options)) {}

// Takes down in the reverse order of open(). The window state comes first because it needs the
// live window to tell whether it is full screen.
SdlPlatform::~SdlPlatform() {
    saveWindowState();
    Director* director = Director::getInstance();
    // A renderer that somebody else has set in the meantime is left in place.
    if (director->getRenderer() == renderer_.get()) {
        director->setRenderer(nullptr);
    }
    // audio_ does not own the backend, the audio engine does. It has to go while SDL is still
    // running, hence before SDL_Quit().
    if (audio_) {
        AudioEngine::getInstance()->setBackend(nullptr);  // frees the mixer backend
        audio_ = nullptr;
    }
    // The measuring function holds a bare pointer to renderer_, so it is removed before that
    // object is freed.
    if (renderer_) {
        ui::Text::setLineMeasure(nullptr);
    }
    // Built on top of sdlRenderer_, so it goes while that still exists.
    renderer_.reset();
    if (handCursor_) {
        SDL_FreeCursor(handCursor_);
    }
    if (arrowCursor_) {
        SDL_FreeCursor(arrowCursor_);
    }
    if (sdlRenderer_) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    // True as soon as SDL itself started, even when the window or the renderer then failed, so a
    // half-finished open() is cleaned up as well.
    if (sdlStarted_) {
        TextureCache::getInstance()->setDecoder({});
        SDL_Quit();
    }
}

// Starts SDL's video, with the offscreen driver as a fallback only if the options allow it. A
// driver named in SDL_VIDEODRIVER is respected: it is accepted even if headless, and its failure
// is not papered over with another driver.
bool SdlPlatform::initVideo() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as no choice.
    const bool driverChosen = chosen && *chosen;
    std::string why;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        // Without a display SDL falls back to its offscreen driver by itself: a window nobody
        // can see or close, unless that is what was asked for.
        if (driverChosen || !onHeadlessDriver()) {
            return true;
        }
        if (options_.offscreenWithoutDisplay) {
            log("SdlPlatform: no display; drawing on SDL's offscreen video driver");
            return true;
        }
        why = "no display: SDL found only its offscreen driver";
        // sdlStarted_ stays false after a failure, so the destructor would not shut SDL down; it
        // has to happen here.
        SDL_Quit();
    } else {
        // Copied, because the second attempt may replace SDL's message.
        why = SDL_GetError();
        if (options_.offscreenWithoutDisplay && !driverChosen) {
            // The override priority lets the hint win over the environment variable, which may
            // exist but be empty.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
                log("SdlPlatform: no display (%s); drawing on SDL's offscreen video driver", why.c_str());
                return true;
            }
        }
    }
    openError_ = why;
    log("SdlPlatform: SDL cannot open a window: %s", why.c_str());
    return false;
}

// Tries the real sound device, then the dummy driver, then gives up. Nothing is returned, because
// the game also runs without sound.
void SdlPlatform::openAudio() {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::open(&why)) {
            // The plain pointer is taken before the move, which leaves backend null.
            audio_ = backend.get();
            AudioEngine::getInstance()->setBackend(std::move(backend));
            return;
        }
    } else {
        why = SDL_GetError();
    }
    // SDL picks an audio driver only when the subsystem starts. Left running, it would keep the
    // driver that just failed and the hint below would have no effect.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Without a sound device the mixer still runs on SDL's dummy driver, so the game's sound
    // requests take the same path and simply make no noise.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummyWhy;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::open(&dummyWhy)) {
            log("SdlPlatform: no audio device (%s); using SDL's dummy audio driver, sounds play silently",
                why.c_str());
            audio_ = backend.get();
            AudioEngine::getInstance()->setBackend(std::move(backend));
            return;
        }
    } else {
        dummyWhy = SDL_GetError();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    log("SdlPlatform: no audio (%s; dummy driver: %s); playing silently", why.c_str(), dummyWhy.c_str());
}

bool SdlPlatform::isOffscreen() const {
    return window_ && onOffscreenDriver();
}

// Does nothing when a window is already there, so start() can call it for every run. On failure
// openError_ holds the reason.
bool SdlPlatform::open() {
    if (window_) {
        return true;
    }
    // Taken before the slow work, so that startupSeconds() includes starting SDL and creating the
    // window.
    openedAt_ = clock().now();
    openError_.clear();
    if (!initVideo()) {
        return false;
    }
    sdlStarted_ = true;
    installImageDecoder();

    // At least 1 x 1, whatever the options say. These are the defaults, which loadWindowState()
    // replaces where a usable saved value exists.
    int width = std::max(1, options_.width);
    int height = std::max(1, options_.height);
    bool fullscreen = false;
    loadWindowState(width, height, fullscreen);
    // A real desktop smaller than the window shrinks it; the offscreen driver keeps the size
    // asked for, so screenshots have it.
    SDL_Rect usable;
    if (!onOffscreenDriver() && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        // The smaller ratio is used for both sides, which keeps the proportions. A 1000 x 2000
        // window on a usable 1920 x 1000 has the ratios 1.92 and 0.5, so it becomes 500 x 1000.
        const double fit =
            std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options_.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (fullscreen && !onOffscreenDriver()) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Noted before the window exists: when it opens in full screen, syncFrameSize() does not fill
    // these in, and there would be no window size to save.
    windowedWidth_ = width;
    windowedHeight_ = height;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        openError_ = SDL_GetError();
        log("SdlPlatform: no window: %s", openError_.c_str());
        return false;
    }
    software_ = options_.software || onOffscreenDriver();
    if (!software_) {
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!sdlRenderer_) {
            log("SdlPlatform: no accelerated renderer (%s); drawing in software", SDL_GetError());
            software_ = true;
        } else if (const std::string emulation = emulatedGl(sdlRenderer_); !emulation.empty()) {
            // A GL emulated on the processor (no GPU) costs several times the CPU and memory
            // of SDL's own software renderer for the same picture.
            log("SdlPlatform: the GL renderer is an emulation on the processor (%s); drawing in software",
                emulation.c_str());
            // SDL allows one renderer per window, so this one has to go before the software
            // renderer can be created.
            SDL_DestroyRenderer(sdlRenderer_);
            sdlRenderer_ = nullptr;
            software_ = true;
        }
    }
    if (software_) {
        // The software renderer draws into the window's own surface; left to itself SDL may
        // show that surface through a GL texture, which on a GPU-less machine is a slow
        // emulated GL on every frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) {
        openError_ = SDL_GetError();
        log("SdlPlatform: no renderer: %s", openError_.c_str());
        // A window left in window_ would make the next open() report success without a renderer.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    log("SdlPlatform: a %d x %d window on the %s video driver, drawn by the %s renderer", width, height,
        SDL_GetCurrentVideoDriver(), info.name ? info.name : "unknown");
    Director* director = Director::getInstance();
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, director->getView());
    director->setRenderer(renderer_.get());
    // Plain texts lay out with the widths of the font they are drawn in.
    ui::Text::setLineMeasure(
        [renderer = renderer_.get()](const std::string&, const std::string& line, float fontSize) {
            return renderer->measurePlainText(line, fontSize);
        });
    // Called directly because no size event has been handled yet; the application then launches
    // with the view already sized.
    syncFrameSize();

    if (options_.audio) {
        openAudio();
    }
    return true;
}

// Passes the window's current size on to the view, the texture choice, the renderer and the input
// mapping, which have to agree or clicks land beside what is drawn. The output size is in pixels
// and the window size in points; on high-density screens they differ.
void SdlPlatform::syncFrameSize() {
    int pixelsW = 0;
    int pixelsH = 0;
    int pointsW = 0;
    int pointsH = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &pixelsW, &pixelsH);
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    if (pixelsW <= 0 || pixelsH <= 0) {
        return;  // minimised: keep the last size
    }
    gameArea_ = SDL_Rect{0, 0, pixelsW, pixelsH};
    // Fits the largest area of the wanted aspect into the output and centres it; zero or less
    // means no fixed aspect. For an aspect of 0.5625, an output of 900 x 2000 (0.45) gives a 900 x
    // 1600 area at y 200, and one of 1600 x 900 gives 506 x 900 at x 547.
    if (options_.gameAspect > 0.0) {
        const double aspect = static_cast<double>(pixelsW) / pixelsH;
        if (aspect < options_.gameAspect) {  // taller: bars above and below
            gameArea_.h = std::max(1, static_cast<int>(std::lround(pixelsW / options_.gameAspect)));
            gameArea_.y = (pixelsH - gameArea_.h) / 2;
        } else if (aspect > options_.gameAspect) {  // wider: bars at the sides
            gameArea_.w = std::max(1, static_cast<int>(std::lround(pixelsH * options_.gameAspect)));
            gameArea_.x = (pixelsW - gameArea_.w) / 2;
        }
    }
    // The size in full screen is not remembered, so these keep the last size the window had as a
    // window.
    if (!isFullscreen() && pointsW > 0 && pointsH > 0) {
        windowedWidth_ = pointsW;
        windowedHeight_ = pointsH;
    }
    // Set before the scales are read below, so that they belong to the new frame.
    Director::getInstance()->getView()->setFrameSize(static_cast<float>(gameArea_.w),
                                                     static_cast<float>(gameArea_.h));
    // Drawn larger than its design size, the game loads the 2x pictures from then on.
    const View* view = Director::getInstance()->getView();
    TextureCache::getInstance()->setPreferDoubleScale(std::max(view->getScaleX(), view->getScaleY()) > 1.0f);
    renderer_->setGameArea(options_.gameAspect > 0.0 ? gameArea_ : SDL_Rect{0, 0, 0, 0}, options_.barColor);
    input_.setFrameOffset(static_cast<float>(gameArea_.x), static_cast<float>(gameArea_.y));
    // Skipped for an empty window, which would divide by zero; the last factors then stay. An
    // output 2880 pixels wide over 1440 points gives 2.
    if (pointsW > 0 && pointsH > 0) {
        input_.setPixelsPerWindowPoint(static_cast<float>(pixelsW) / static_cast<float>(pointsW),
                                       static_cast<float>(pixelsH) / static_cast<float>(pointsH));
    }
}

// Returns the exit code: 0 after a normal run, 1 when opening or launching failed, 2 when the
// screenshot could not be written.
int SdlPlatform::run(Application& app) {
    if (start(app)) {
        runFrames();
    }
    return exitCode_;
}

// Clears what an earlier run left behind, so the same platform can run again in the window that is
// still open. False means nothing is running.
bool SdlPlatform::start(Application& app) {
    finished_ = false;
    quitRequested_ = false;
    endReason_ = EndReason::None;
    screenshotRequested_ = false;
    exitCode_ = 0;
    if (!open()) {
        exitCode_ = 1;
        return false;
    }
    // Set before the launch, because stop() returns at once without an application and could not
    // clean up after a failed one.
    app_ = &app;
    runStartedAt_ = clock().now();
    // Makes the first frame due immediately.
    nextFrameAt_ = runStartedAt_;
    if (!app.launch()) {
        log("SdlPlatform: the application did not launch");
        exitCode_ = 1;
        // Given before stop(), which would otherwise record Stopped as the reason.
        quit(EndReason::LaunchFailed);
        stop();
        return false;
    }
    applyIcon();
    return true;
}

// Runs turns until the time has passed; false means the run ended. Zero or negative seconds run no
// turn. The last turn is not cut short, so it can go past the end by its own work and its wait of
// up to 0.1 seconds.
bool SdlPlatform::runFor(double seconds) {
    const double until = clock().now() + seconds;
    while (clock().now() < until) {
        if (!step()) {
            return false;
        }
    }
    return !finished_;
}

// Moves the recorded moments along with a jump of the clock, so that the spans between them and
// now stay the same. If the clock leaps by 60 seconds, shifting by 60 keeps secondsRunning() and
// the quitAfter limit where they were. The next delta time is zeroed so that the scenes do not
// leap either.
void SdlPlatform::shiftTimeline(double seconds) {
    openedAt_ += seconds;
    runStartedAt_ += seconds;
    nextFrameAt_ += seconds;
    // A negative value means no frame has been shown yet and has to stay negative.
    if (firstFrameAt_ >= 0.0) {
        firstFrameAt_ += seconds;
    }
    if (finished_) {
        stoppedAt_ += seconds;
    }
    Director::getInstance()->setNextDeltaTimeZero(true);
}

// Frozen at the moment of stopping once the run has ended, and 0 before an application has
// started.
double SdlPlatform::secondsRunning() const {
    if (finished_) {
        return stoppedAt_ - runStartedAt_;
    }
    return app_ ? clock().now() - runStartedAt_ : 0.0;
}

// Offers an event to its takers in a fixed order, and whoever takes it ends the search: quitting,
// window changes, the key handler, the wheel, and last the touch mapping.
void SdlPlatform::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quit(EndReason::WindowClosed);
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            // SDL sends this for every change of size, including those the program makes itself,
            // unlike SDL_WINDOWEVENT_RESIZED.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                syncFrameSize();
                break;
            // The button may be released outside the window, where no event reports it, so a press
            // is cancelled here. Minimising can send both events, so the application may be told
            // twice in a row.
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                if (sink_) {
                    input_.cancel(*sink_);
                }
                if (app_) {
                    app_->enterBackground();
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                if (app_) {
                    app_->enterForeground();
                }
                break;
            // Closing the last window also brings SDL_QUIT; the second quit() then changes
            // nothing.
            case SDL_WINDOWEVENT_CLOSE:
                quit(EndReason::WindowClosed);
                break;
            default:
                break;
        }
        return;
    }
    // Asked before the touch mapping, so a handler that returns true for Escape keeps it from
    // becoming the back key.
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && keyHandler_ && keyHandler_(event.key)) {
        return;
    }
    if (event.type == SDL_MOUSEWHEEL) {
        scrollWithWheel(event.wheel);
        return;
    }
    // During a press the cursor keeps its shape; the motion still goes on to the mapper below as a
    // drag.
    if (event.type == SDL_MOUSEMOTION && !input_.isPressed()) {
        updateCursor(event.motion.x, event.motion.y);
    }
    if (sink_) {
        input_.handle(event, *Director::getInstance()->getView(), *sink_);
    }
}

void SdlPlatform::scrollWithWheel(const SDL_MouseWheelEvent& wheel) {
    // Design points one notch of the wheel moves the content.
    constexpr float kNotch = 90.0f;
    // Where the pointer was when the wheel turned (window points).
    const Vec2 point = input_.toDesign(wheel.mouseX, wheel.mouseY, *Director::getInstance()->getView());
    const std::vector<ui::Widget*> reached = TouchDispatcher::getInstance()->widgetsAt(point);
    if (reached.empty()) {
        return;
    }
    // The scroll view the top-most widget under the pointer belongs to, as a drag there would
    // move; a popup over it covers it.
    ui::ScrollView* view = nullptr;
    // Climbs from the top-most widget through its parents to the nearest scroll view. The widgets
    // further down the list are not tried.
    for (Node* node = reached.front(); node && !view; node = node->getParent()) {
        view = dynamic_cast<ui::ScrollView*>(node);
    }
    if (!view) {
        return;
    }
    // With the direction flipped, SDL reports the amounts with the opposite sign; multiplying by
    // -1 undoes that.
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // SDL counts turning away from the user as positive y, hence the minus. One notch towards the
    // user is y = -1, so notchesDown is 1 and a vertical view gets a delta.y of 90: the content
    // moves up and shows what is below.
    const float notchesDown = -static_cast<float>(wheel.y) * flip;
    const float notchesRight = static_cast<float>(wheel.x) * flip;
    Vec2 delta;
    // Both wheel axes are added up, so an ordinary wheel can also scroll a horizontal view. One
    // notch down gives a delta.x of -90.
    if (view->getDirection() == ui::ScrollView::Direction::HORIZONTAL) {
        // Down the wheel goes forward: the content moves left.
        delta.x = -(notchesDown + notchesRight) * kNotch;
    } else {
        delta.x = -notchesRight * kNotch;
        delta.y = notchesDown * kNotch;
    }
    view->scrollBy(delta);
}

// Shows the hand when any widget under the pointer, not just the top-most, is a button that is
// bright.
void SdlPlatform::updateCursor(int windowX, int windowY) {
    if (!options_.handCursor || onOffscreenDriver()) {
        return;
    }
    const Vec2 point = input_.toDesign(windowX, windowY, *Director::getInstance()->getView());
    bool hand = false;
    for (ui::Widget* widget : TouchDispatcher::getInstance()->widgetsAt(point)) {
        if (auto* button = dynamic_cast<ui::Button*>(widget); button && button->isBright()) {
            hand = true;
            break;
        }
    }
    // Motion events come in large numbers; SDL is only called when the shape has to change.
    if (hand == handShown_) {
        return;
    }
    // Created at the first change and kept for later ones; the destructor frees them.
    if (!handCursor_) {
        handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    // Null when the system could not supply the cursor; the pointer then stays as it is.
    if (SDL_Cursor* cursor = hand ? handCursor_ : arrowCursor_) {
        SDL_SetCursor(cursor);
    }
    handShown_ = hand;
}

// SDL's constant includes the bit for ordinary full screen, so either kind counts.
bool SdlPlatform::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::toggleFullscreen() {
    if (!window_) {
        return;
    }
    const bool full = isFullscreen();
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log("SdlPlatform: cannot switch full screen: %s", SDL_GetError());
        return;
    }
    // Done at once, without waiting for the size event, so that the next frame already uses the
    // new size.
    syncFrameSize();
}

// The arguments come in holding the defaults, and each is replaced only by a valid saved value, so
// a file that is damaged in part still supplies the rest.
void SdlPlatform::loadWindowState(int& width, int& height, bool& fullscreen) const {
    if (options_.stateFile.empty()) {
        return;
    }
    std::ifstream in(options_.stateFile);
    if (!in) {
        return;  // the first run: the sizes asked for
    }
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("SdlPlatform: the window state in %s is not readable; using the default size",
            options_.stateFile.c_str());
        return;
    }
    // A size outside what any screen shows is damage, not a choice.
    constexpr int kMin = 200;
    constexpr int kMax = 16384;
    // Takes whole numbers from kMin to kMax, both included. With a width of 100 and a height of
    // 800 in the file, the width keeps its default with a log line and the height becomes 800. A
    // missing key is passed over silently.
    const auto sizeOf = [&](const char* key, int& out) {
        if (doc.HasMember(key) && doc[key].IsInt() && doc[key].GetInt() >= kMin &&
            doc[key].GetInt() <= kMax) {
            out = doc[key].GetInt();
        } else if (doc.HasMember(key)) {
            log("SdlPlatform: %s in %s is not a window size (%d to %d); keeping %d", key,
                options_.stateFile.c_str(), kMin, kMax, out);
        }
    };
    sizeOf("width", width);
    sizeOf("height", height);
    if (doc.HasMember("fullscreen") && doc["fullscreen"].IsBool()) {
        fullscreen = doc["fullscreen"].GetBool();
    }
}

// Writes the size the window has outside full screen together with the full-screen flag, so a run
// that ended in full screen still knows what window to go back to.
void SdlPlatform::saveWindowState() const {
    if (options_.stateFile.empty() || !window_ || windowedWidth_ <= 0 || windowedHeight_ <= 0) {
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("width");
    writer.Int(windowedWidth_);
    writer.Key("height");
    writer.Int(windowedHeight_);
    writer.Key("fullscreen");
    writer.Bool(isFullscreen());
    writer.EndObject();
    // Through a temporary file and a rename, so a crash never leaves half a file.
    const std::string temporary = options_.stateFile + ".tmp";
    {
        // The enclosing block closes the stream before the rename; some systems refuse to rename
        // an open file.
        std::ofstream out(temporary, std::ios::trunc);
        out << buffer.GetString() << "\n";
        if (!out) {
            log("SdlPlatform: cannot write the window state to %s", temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), options_.stateFile.c_str()) != 0) {
        log("SdlPlatform: cannot write the window state to %s", options_.stateFile.c_str());
    }
}

// An icon that cannot be read or set is only logged, and the window keeps the one it has.
void SdlPlatform::applyIcon() {
    if (options_.iconFile.empty() || !window_) {
        return;
    }
    const std::optional<std::string> bytes = FileUtils::getInstance()->getDataFromFile(options_.iconFile);
    TextureCache::DecodedImage image;
    if (!bytes || !decodeImage(options_.iconFile, *bytes, image)) {
        log("SdlPlatform: no window icon: %s cannot be read", options_.iconFile.c_str());
        return;
    }
    // The surface borrows the pixels of image, which therefore has to outlive it. The row length
    // is width * 4, as decodeImage() packs them: 256 bytes for 64 pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height,
                                                              32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("SdlPlatform: no window icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    // SDL keeps its own copy of the icon, so the surface and the pixels can go.
    SDL_FreeSurface(surface);
}

// Runs one turn: events, reasons to end, a frame if due, then a wait. False means the run is over,
// with stop() already done.
bool SdlPlatform::step() {
    if (finished_ || !app_) {
        return false;
    }
    // Two rounds: SDL stops a round at the marker of its last pump, so events pushed after
    // that (by a script or a test, between turns) only come out in a second round.
    SDL_Event event;
    for (int round = 0; round < 2; ++round) {
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
    }
    Director* director = Director::getInstance();
    const double now = clock().now();
    // A quitAfter of zero or less sets no limit.
    if (!quitRequested_ && options_.quitAfter > 0.0 && now - runStartedAt_ >= options_.quitAfter) {
        quit(EndReason::TimeUp);
    }
    if (!screenshotRequested_ && !options_.screenshotPath.empty() &&
        now - runStartedAt_ >= options_.screenshotAfter) {
        // Set before the request, so a run asks for its picture once, however many turns pass
        // until it is written.
        screenshotRequested_ = true;
        renderer_->captureNextFrame(options_.screenshotPath, [this](bool ok) {
            if (!ok) {
                exitCode_ = 2;
            }
            quit(ok ? EndReason::ScreenshotWritten : EndReason::ScreenshotFailed);
        });
        // In the background the director draws nothing, yet the picture is still due.
        if (!director->isAnimating() || director->isPaused()) {
            drawWithoutTicking();
        }
    }
    if (director->isEnded()) {
        quit(EndReason::DirectorEnded);
    }
    // Acts on what was requested so far before another frame is drawn. A quit() made during the
    // frame below is noticed here in the next turn.
    if (quitRequested_) {
        stop();
        return false;
    }
    // With external pacing every turn draws a frame and none waits, because the caller sets the
    // rhythm.
    if (options_.externalPacing || now >= nextFrameAt_) {
        frame();
        // Catch up without a burst: a late frame starts the count again from now.
        nextFrameAt_ += director->getAnimationInterval();
        // With an interval of 0.02, a frame due at 10.00 and drawn at 10.01 leaves the next at
        // 10.02, so small delays do not add up. Drawn at 10.05, the next would lie in the past and
        // is moved to 10.07.
        if (nextFrameAt_ < now) {
            nextFrameAt_ = now + director->getAnimationInterval();
        }
    }
    // The frame just run may have ended the director; checking again avoids a pointless wait.
    if (director->isEnded()) {
        quit(EndReason::DirectorEnded);
        stop();
        return false;
    }
    // The clock is read again because the frame itself took time. The wait is rounded up to whole
    // milliseconds: 0.0004 seconds becomes 1, where rounding down would give 0 and a busy loop.
    const double wait = std::min(kMaxWaitSeconds, nextFrameAt_ - clock().now());
    if (wait > 0.0 && !options_.externalPacing) {
        // Waiting for the next event or the next frame, whichever comes first.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
    }
    return true;
}

// Counts a frame only when the director's own total has moved, since a turn of its main loop need
// not draw. The hook runs either way.
void SdlPlatform::frame() {
    Director* director = Director::getInstance();
    const uint64_t before = director->getTotalFrames();
    director->mainLoop();
    if (director->getTotalFrames() != before) {
        ++framesShown_;
        if (firstFrameAt_ < 0.0) {
            firstFrameAt_ = clock().now();
        }
    }
    if (frameHook_) {
        frameHook_();
    }
}

// Draws the running scene directly, without the director's main loop, so no timer or action
// advances and framesShown_ does not count it. Without a scene an empty frame is still begun and
// ended.
void SdlPlatform::drawWithoutTicking() {
    Director* director = Director::getInstance();
    renderer_->beginFrame(director->getWinSize());
    if (Scene* scene = director->getRunningScene()) {
        scene->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    }
    renderer_->endFrame();
}

// The first reason stays and later calls change nothing. It does not stop anything itself, so
// event handlers and callbacks can call it in the middle of a turn.
void SdlPlatform::quit(EndReason reason) {
    if (!quitRequested_) {
        quitRequested_ = true;
        endReason_ = reason;
    }
}

// Ends the run once; further calls return at the top. The application is told to terminate before
// the director takes the scenes down.
void SdlPlatform::stop() {
    if (finished_ || !app_) {
        return;
    }
    // Counts only when nobody gave a reason earlier.
    quit(EndReason::Stopped);
    if (stopHook_) {
        stopHook_();
    }
    stoppedAt_ = clock().now();
    // Set after the hook, which still sees a running platform, and before the calls below, so that
    // a stop() or step() made from within them returns at once.
    finished_ = true;
    saveWindowState();
    // Cancelled while the scenes still exist to receive it.
    if (sink_) {
        input_.cancel(*sink_);
    }
    Director* director = Director::getInstance();
    if (app_) {
        app_->terminate();
    }
    if (!director->isEnded()) {
        // Scenes leave and are freed, timers and actions stop.
        director->end();
        // One turn with no time passing lets the director carry out the end just requested.
        director->mainLoop(0.0f);
    }
    AudioEngine::getInstance()->stopAllEffects();
    AudioEngine::getInstance()->stopBackgroundMusic();
    app_ = nullptr;
}

// From the beginning of open() to the first counted frame, or -1 while there has been none.
double SdlPlatform::startupSeconds() const {
    return firstFrameAt_ < 0.0 ? -1.0 : firstFrameAt_ - openedAt_;
}

}  // namespace engine::sdl
