/*
 * Plays the game in an SDL window and lets QA scripts act on it through the same event queue a
 * player's input uses. The backend installs the clock, builds the platform, resets the engine's
 * singletons, then launches and runs frames; when the run is over it turns the platform's end
 * reason into messages. The script target borrows the backend's platform and clock: it maps design
 * points to window points, queues SDL events and steps the platform so that they are handled
 * before the call returns. Launch comes before frames or script steps, and the engine is reset
 * again before the platform is destroyed.
 */
#include "WindowBackend.h"

#include <SDL.h>

#include <filesystem>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/renderer/TextureCache.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/BitmapFont.h"
#include "game/app/AppDelegate.h"
#include "game/menus/LayerMenu.h"

namespace slots {

namespace {

// The engine's singletons as a fresh process has them, so a run in a test process starts
// (and leaves) clean, as the headless backend does.
void resetEngine() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // In the backend's destructor this runs while the platform still owns the renderer, so the
    // director is not left holding a pointer to a destroyed one.
    director->setRenderer(nullptr);
    engine::NotificationCenter::getInstance()->purge();
    engine::TouchDispatcher::getInstance()->reset();
    engine::KeyboardDispatcher::getInstance()->reset();
    engine::ArmatureDataManager::destroyInstance();
    engine::ui::LayoutReader::destroyInstance();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::ui::BitmapFontCache::purge();
    engine::TextureCache::getInstance()->removeAllTextures();
    // Last, so that objects still waiting in the pool after the steps above go too.
    engine::ReleasePool::current().clear();
}

}  // namespace

// Real time (the system clock, whatever a test process installed before), started at
// --clock-start when given.
ShiftedClock installClock(const SlotsOptions& options) {
    // Only builds the clock. The caller installs it, because the engine keeps a pointer and so
    // needs the address of the member that will live on, not of this local.
    ShiftedClock clock;
    if (options.clockStart) {
        clock.startAt(static_cast<double>(*options.clockStart));
    }
    return clock;
}

// --- the script target ---

void WindowScriptTarget::advance(double seconds) {
    platform_.runFor(seconds);
}

// Returns an empty string once press and release have both been through a step, else the reason
// the widget cannot be pressed, in which case no event is queued.
std::string WindowScriptTarget::tap(const std::string& path, double holdSeconds) {
    const std::variant<engine::Vec2, std::string> point = tapPoint(path);
    if (const auto* why = std::get_if<std::string>(&point)) {
        return *why;
    }
    // A hold of zero or less means a plain tap of kTapSeconds.
    clickAt(std::get<engine::Vec2>(point), holdSeconds > 0 ? holdSeconds : kTapSeconds);
    return {};
}

std::string WindowScriptTarget::drag(const std::string& path, float dx, float dy) {
    const std::variant<engine::Vec2, std::string> point = tapPoint(path);
    if (const auto* why = std::get_if<std::string>(&point)) {
        return *why;
    }
    const engine::Vec2 from = std::get<engine::Vec2>(point);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, from);
    // Takes the press off the queue before the first motion, so the drag begins at the widget's
    // centre.
    platform_.step();
    engine::Vec2 at = from;
    for (int k = 1; k <= kDragMoves; ++k) {
        // Each point is measured from the start rather than added to the last one, so rounding
        // does not build up. With dx = 120, t = 0.25 gives 30 to the right, and the final move has
        // t = 1 and so the full 120.
        const float t = static_cast<float>(k) / static_cast<float>(kDragMoves);
        at = engine::Vec2(from.x + dx * t, from.y + dy * t);
        pushMouseMotion(at);
        // Spreads the moves over about kDragSeconds instead of queueing them all for one frame.
        platform_.runFor(kDragSeconds / kDragMoves);
    }
    pushMouseButton(SDL_MOUSEBUTTONUP, at);
    platform_.step();
    return {};
}

void WindowScriptTarget::clickAt(const engine::Vec2& design, double holdSeconds) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, design);
    // The frames run with the button down; the first step takes the press off the queue.
    platform_.step();
    platform_.runFor(holdSeconds);
    pushMouseButton(SDL_MOUSEBUTTONUP, design);
    platform_.step();
}

void WindowScriptTarget::pushMouseButton(uint32_t type, const engine::Vec2& design) {
    // The game may end during a hold or a drag; the events that would follow are then dropped.
    if (!platform_.isRunning()) {
        return;
    }
    const SDL_Point at =
        platform_.inputMapper().toWindow(design, *engine::Director::getInstance()->getView());
    // Zeroed, so fields not set below, such as the mouse id and the timestamp, are 0 rather than
    // stray values.
    SDL_Event event{};
    event.type = type;
    event.button.windowID = platform_.window() ? SDL_GetWindowID(platform_.window()) : 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    SDL_PushEvent(&event);
}

void WindowScriptTarget::pushMouseMotion(const engine::Vec2& design) {
    if (!platform_.isRunning()) {
        return;
    }
    const SDL_Point at =
        platform_.inputMapper().toWindow(design, *engine::Director::getInstance()->getView());
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = platform_.window() ? SDL_GetWindowID(platform_.window()) : 0;
    // Marks the left button as held, which makes this a drag. The relative fields stay 0, so only
    // the absolute position carries the movement.
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = at.x;
    event.motion.y = at.y;
    SDL_PushEvent(&event);
}

void WindowScriptTarget::backKey() {
    if (!platform_.isRunning()) {
        return;
    }
    pushEscapeReleased();
    platform_.step();
}

// Queues the event without stepping or checking that the game runs; backKey() does both. The
// browser's target calls this alone, since its frames come from the page.
void WindowScriptTarget::pushEscapeReleased() {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.windowID = platform_.window() ? SDL_GetWindowID(platform_.window()) : 0;
    event.key.state = SDL_RELEASED;
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&event);
}

std::string WindowScriptTarget::advanceClock(double seconds) {
    // Both move by the same seconds: the platform reads this clock, so a jump without the shift
    // would look to it like time spent running.
    clock_.advance(seconds);
    platform_.shiftTimeline(seconds);
    return {};
}

// Empty while the game runs. The phrases carry no capital or full stop because failure() sets them
// inside a longer sentence.
std::string WindowScriptTarget::whyOver() const {
    if (platform_.isRunning()) {
        return {};
    }
    using Reason = engine::sdl::SdlPlatform::EndReason;
    switch (platform_.endReason()) {
        case Reason::WindowClosed:
            return "the window was closed";
        case Reason::ScreenshotWritten:
            return "the run ended when the screenshot was written";
        case Reason::ScreenshotFailed:
            return "the screenshot could not be written";
        case Reason::DirectorEnded:
            return "the game ended";
        default:
            return "the run ended";
    }
}

// --- the backend ---

engine::sdl::SdlOptions WindowGameBackend::windowOptions(const SlotsOptions& options) {
    engine::sdl::SdlOptions window;
    window.title = AppDelegate::kWindowTitle;
    window.width = static_cast<int>(AppDelegate::kDesignWidth);
    window.height = static_cast<int>(AppDelegate::kDesignHeight);
    window.resizable = true;
    window.software = options.software;
    window.screenshotPath = options.screenshot;
    window.screenshotAfter = options.screenshotAfter;
    // A screenshot needs no display: without one it is drawn on SDL's offscreen driver.
    window.offscreenWithoutDisplay = !options.screenshot.empty();
    // A window of another shape shows the 1136 x 640 game centred, with bars in the lobby's
    // night blue.
    window.gameAspect = static_cast<double>(AppDelegate::kDesignWidth) / AppDelegate::kDesignHeight;
    window.barColor = SDL_Color{0x0B, 0x16, 0x30, 0xFF};
#ifndef __EMSCRIPTEN__
    // (In the page the canvas takes the tab's size: there is no window to remember.)
    if (!options.dataDir.empty()) {
        // Without a data folder the path stays unset.
        window.stateFile = (std::filesystem::path(options.dataDir) / kWindowStateFile).string();
    }
#endif
    window.iconFile = kWindowIcon;
    return window;
}

// Members are initialised in the order the header declares them, so clock_ exists when the comma
// expression installs it, and it is installed before the platform's constructor runs. Moving
// either member in the header would break this.
WindowGameBackend::WindowGameBackend(const SlotsOptions& options)
    : options_(options),
      clock_(installClock(options)),
      platform_((engine::setClock(&clock_), windowOptions(options))),
      target_(platform_, clock_) {
    resetEngine();
    // The hooks capture this, so the backend must stay at one address while the platform lives.
    platform_.setStopHook([this] { noteRunningScene(); });
    platform_.setFrameHook([this] { noteRunningScene(); });
    platform_.setKeyHandler([this](const SDL_KeyboardEvent& key) { return keys_.handle(key); });
    LayerMenu::setKeysHint(DesktopKeys::kHint);
}

void WindowGameBackend::noteRunningScene() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Named only when it changes: the class name is looked up per scene, not per frame.
    if (scene && scene != lastScenePointer_) {
        lastScene_ = target_.runningSceneName();
    }
    // Stored even when null: the name of the last scene is kept, but a later scene that happens to
    // reuse the old address is still looked up afresh.
    lastScenePointer_ = scene;
}

WindowGameBackend::~WindowGameBackend() {
    // Also reached after terminate() or without a launch, so stop() has to bear both.
    platform_.stop();
    // The scenes go first (while the caches they use still stand), then the caches; the
    // platform (window, renderer, mixer) goes last, after this body.
    resetEngine();
}

bool WindowGameBackend::launch(engine::Application& app) {
    if (!platform_.start(app)) {
        // Only a window that did not open gets a message here; after any other failed start
        // launchProblem() stays empty.
        if (!platform_.isOpen()) {
            launchProblem_ =
                "no window could be opened (" +
                (platform_.openError().empty() ? std::string("see the log") : platform_.openError()) +
                "); without a display run with --headless (virtual time, no window), or with "
                "--screenshot FILE to draw the game offscreen";
        }
        return false;
    }
    // The first frame puts the first scene on screen.
    platform_.step();
    return true;
}

void WindowGameBackend::advance(double seconds) {
    platform_.runFor(seconds);
}

void WindowGameBackend::runToEnd() {
    // On the browser platform this returns at once and the page's frames carry on, so there the
    // backend must outlive the call.
    platform_.runFrames();
}

std::string WindowGameBackend::lastSceneName() {
    // Catches a scene change since the last frame hook; after the end the remembered name is used.
    if (platform_.isRunning()) {
        noteRunningScene();
    }
    return lastScene_;
}

void WindowGameBackend::terminate() {
    platform_.stop();
}

std::string WindowGameBackend::failure() const {
    using Reason = engine::sdl::SdlPlatform::EndReason;
    // Tested first, so a screenshot that could not be written is not reported as one that never
    // came due.
    if (platform_.exitCode() == 2) {
        return "cannot write the screenshot " + options_.screenshot + " (see the log)";
    }
    // Ending early is a failure only when a screenshot was asked for. Closing the window with
    // --after 5 gives "no screenshot was written: the window was closed before it was due (--after
    // 5)". Ask after the run, as whyOver() is empty until then.
    if (!options_.screenshot.empty() && platform_.endReason() != Reason::ScreenshotWritten) {
        std::ostringstream why;
        why << "no screenshot was written: " << target_.whyOver() << " before it was due (--after "
            << options_.screenshotAfter << ")";
        return why.str();
    }
    return {};
}

std::string WindowGameBackend::closingNote() const {
    if (platform_.endReason() == engine::sdl::SdlPlatform::EndReason::ScreenshotWritten) {
        return "the screenshot is in " + options_.screenshot;
    }
    return {};
}

// Keep one backend alive at a time: constructing it replaces the process-wide clock and resets the
// engine's singletons, and destroying it does the same again.
std::unique_ptr<GameBackend> makeWindowBackend(const SlotsOptions& options) {
    return std::make_unique<WindowGameBackend>(options);
}

}  // namespace slots
