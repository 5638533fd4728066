/*
 * Drives the director by hand on a virtual clock. Times are kept as offsets from startTime_: the
 * frame grid (origin, count, interval) says when frames fall, and clockOffset_ says where the
 * clock stands, which may be past the last frame. stepFrame() moves both; advance() and runUntil()
 * decide how often to call it. The engine state it resets is shared through singletons.
 */
#include "engine/backends/headless/HeadlessBackend.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/renderer/TextureCache.h"

namespace engine {

namespace {
// Time slack so that accumulated frame intervals do not lose a frame to rounding.
constexpr double kFrameEpsilon = 1e-9;

void resetEngine() {
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
    NotificationCenter::getInstance()->purge();
    TextureCache::getInstance()->removeAllTextures();
    ReleasePool::current().clear();
}
}  // namespace

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}

HeadlessBackend::HeadlessBackend(const Options& options)
    : clock_(options.startTime), startTime_(options.startTime) {
    setClock(&clock_);
    resetEngine();
    Director* director = Director::getInstance();
    director->getView()->setFrameSize(options.frameWidth, options.frameHeight);
    director->setRenderer(&renderer_);
    auto audio = std::make_unique<RecordingAudioBackend>();
    audio_ = audio.get();
    AudioEngine::getInstance()->setBackend(std::move(audio));
    originInterval_ = frameInterval();
}

// The reset comes first, while the virtual clock and the recording audio are still installed for
// whatever the teardown calls. The clock and renderer are members, so the engine must let go of
// them here.
HeadlessBackend::~HeadlessBackend() {
    resetEngine();
    AudioEngine::getInstance()->setBackend(nullptr);
    setClock(nullptr);
}

bool HeadlessBackend::launch(Application& app) {
    app_ = &app;
    const bool ok = app.launch();
    if (!ok) {
        log("HeadlessBackend: the application did not finish launching");
    }
    return ok;
}

void HeadlessBackend::enterBackground() {
    if (app_) {
        app_->enterBackground();
    }
}

void HeadlessBackend::enterForeground() {
    if (app_) {
        app_->enterForeground();
    }
}

void HeadlessBackend::terminate() {
    if (app_) {
        app_->terminate();
    }
    Director* director = Director::getInstance();
    if (!director->isEnded()) {
        director->end();
        // A pass of zero length lets the director act on end() now, without waiting for another
        // frame.
        director->mainLoop(0.0f);
    }
}

bool HeadlessBackend::step() {
    if (Director::getInstance()->isEnded()) {
        return false;
    }
    stepFrame();
    return !Director::getInstance()->isEnded();
}

double HeadlessBackend::frameInterval() const {
    return Director::getInstance()->getAnimationInterval();
}

// With origin 2.0, 30 frames and an interval of 1/60 this gives 2.5.
double HeadlessBackend::lastFrameOffset() const {
    return frameOrigin_ + static_cast<double>(framesSinceOrigin_) * originInterval_;
}

void HeadlessBackend::setClockOffset(double offset) {
    clockOffset_ = offset;
    clock_.set(startTime_ + offset);
}

void HeadlessBackend::followExternalClockChange() {
    // Exact comparison works because setClockOffset() stores this very sum; a difference means the
    // clock was set elsewhere.
    if (clock_.now() != startTime_ + clockOffset_) {
        clockOffset_ = clock_.now() - startTime_;
        frameOrigin_ = clockOffset_;
        framesSinceOrigin_ = 0;
    }
}

void HeadlessBackend::stepFrame() {
    followExternalClockChange();
    const double interval = frameInterval();
    // Frames already run keep their old spacing: after 60 frames at 1/60, a change to 1/30 puts
    // the next frame at 1 + 1/30. The origin must be computed before the count and interval are
    // overwritten.
    if (interval != originInterval_) {
        frameOrigin_ = lastFrameOffset();
        framesSinceOrigin_ = 0;
        originInterval_ = interval;
    }
    ++framesSinceOrigin_;
    const double frameOffset = lastFrameOffset();
    // The clock never moves back here: if advance() left it at 0.09 and the interval then shrinks
    // from 0.1 to 0.05, the frame at 0.05 leaves it alone.
    if (frameOffset > clockOffset_) {
        setClockOffset(frameOffset);
    }
    Director::getInstance()->mainLoop(static_cast<float>(interval));
    ++framesStepped_;
    afterFrame();
}

void HeadlessBackend::stepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        stepFrame();
    }
}

void HeadlessBackend::advance(double seconds) {
    // Written as a negation so that NaN is refused along with negative values.
    if (!(seconds >= 0.0)) {
        log("HeadlessBackend: advance by %f seconds refused", seconds);
        return;
    }
    followExternalClockChange();
    const double target = clockOffset_ + seconds;
    // From 0 with an interval of 0.1, advance(0.25) runs frames at 0.1 and 0.2 and leaves the
    // clock at 0.25; a further 0.05 then runs the frame at 0.3. The interval is read again each
    // time, as a frame may change it.
    while (lastFrameOffset() + frameInterval() <= target + kFrameEpsilon) {
        stepFrame();
    }
    if (clockOffset_ < target) {
        setClockOffset(target);
    }
}

bool HeadlessBackend::runUntil(const std::function<bool()>& done, double maxSeconds) {
    followExternalClockChange();
    const double limit = clockOffset_ + maxSeconds;
    while (!done()) {
        // Gives up before a frame that would pass the limit, and unlike advance() doesn't move the
        // clock on to it.
        if (lastFrameOffset() + frameInterval() > limit + kFrameEpsilon) {
            return false;
        }
        stepFrame();
    }
    return true;
}

void HeadlessBackend::afterFrame() {
    // The game ended the director itself: run the end hook once.
    if (app_ && Director::getInstance()->isEnded() && !app_->isTerminated()) {
        app_->terminate();
    }
}

}  // namespace engine
