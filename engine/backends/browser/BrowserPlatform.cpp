/*
 * Runs the inherited step() from the page's main loop callback, times it, and turns the end of the
 * run into a single report. The loop callback is static and gets the object through its argument.
 * Both ways to finish, a step() that returns false and stopFromPage(), meet in ended().
 */
#include "engine/backends/browser/BrowserPlatform.h"

#include <emscripten.h>

#include <algorithm>

namespace engine::browser {

namespace {

sdl::SdlOptions paced(sdl::SdlOptions options) {
    options.externalPacing = true;
    return options;
}

}  // namespace

BrowserPlatform::BrowserPlatform(sdl::SdlOptions options) : SdlPlatform(paced(std::move(options))) {}

BrowserPlatform::~BrowserPlatform() {
    // The loop holds a raw pointer to this object, so it must be cancelled before the object goes.
    if (looping_) {
        emscripten_cancel_main_loop();
    }
}

void BrowserPlatform::runFrames() {
    if (looping_) {
        return;
    }
    looping_ = true;
    // 0 frames a second: the browser's animation frame sets the pace (the display's rate).
    emscripten_set_main_loop_arg(&BrowserPlatform::turn, this, 0, false);
}

void BrowserPlatform::turn(void* self) {
    auto* platform = static_cast<BrowserPlatform*>(self);
    if (platform->held_) {
        return;
    }
    const double startedAt = emscripten_get_now();
    const bool goesOn = platform->step();
    platform->lastTurnMs_ = emscripten_get_now() - startedAt;
    platform->slowestTurnMs_ = std::max(platform->slowestTurnMs_, platform->lastTurnMs_);
    platform->totalTurnMs_ += platform->lastTurnMs_;
    ++platform->turns_;
    if (!goesOn) {
        platform->ended();
        return;
    }
    if (platform->turnHook_) {
        platform->turnHook_();
    }
}

// The last turn's time stays; with turns_ at 0 the mean reads 0 until another turn is timed.
void BrowserPlatform::resetTurnTimes() {
    slowestTurnMs_ = 0.0;
    totalTurnMs_ = 0.0;
    turns_ = 0;
}

void BrowserPlatform::hold() {
    held_ = true;
}

void BrowserPlatform::resume() {
    held_ = false;
}

void BrowserPlatform::stopFromPage() {
    stop();
    ended();
}

void BrowserPlatform::ended() {
    if (looping_) {
        emscripten_cancel_main_loop();
        looping_ = false;
    }
    if (!endReported_) {
        // Set before the hook is called, so a hook that calls stopFromPage() doesn't run itself
        // again.
        endReported_ = true;
        if (endHook_) {
            endHook_();
        }
    }
}

}  // namespace engine::browser
