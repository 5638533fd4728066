/*
 * Steps the game one frame at a time and keeps the scene stack. The scene calls change scenes_ at
 * once but only note the new top in nextScene_; setNextScene() later moves it into runningScene_,
 * which keeps the outgoing scene alive in between even when the stack has dropped it. end()
 * likewise only sets a flag, and the next mainLoop() purges everything and then refuses frames
 * until reset().
 */
#include "engine/core/base/Director.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/scene/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach the managers.
    static Director* instance = new Director();
    return instance;
}

void Director::setAnimationInterval(double seconds) {
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0)) {
        log("Director: animation interval %f refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: runWithScene with no scene ignored");
        return;
    }
    if (runningScene_ || !scenes_.empty()) {
        log("Director: runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene with no scene ignored");
        return;
    }
    if (scenes_.empty()) {
        scenes_.emplace_back(scene);
        sendCleanupToScene_ = true;
        nextScene_ = scene;
        return;
    }
    sendCleanupToScene_ = true;
    scenes_.back() = RefPtr<Scene>(scene);
    nextScene_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director: pushScene with no scene ignored");
        return;
    }
    sendCleanupToScene_ = false;
    scenes_.emplace_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (scenes_.empty()) {
        log("Director: popScene with no scene");
        return;
    }
    scenes_.pop_back();
    if (scenes_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back().get();
}

void Director::popToRootScene() {
    if (scenes_.size() <= 1) {
        return;
    }
    scenes_.resize(1);
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back().get();
}

void Director::setNextScene() {
    // The local reference holds the incoming scene while the hooks below run, and clearing
    // nextScene_ first lets a scene change requested by one of them stand for the following frame.
    RefPtr<Scene> next(nextScene_);
    nextScene_ = nullptr;
    // Pushing a scene and popping it again before the next frame ends up here with the old scene
    // still running, which then gets no exit or enter calls.
    if (next == runningScene_) {
        return;
    }
    if (RefPtr<Scene> old = runningScene_) {
        old->onExitTransitionDidStart();
        old->onExit();
        // A scene pushed over keeps its timers for when it comes back.
        if (sendCleanupToScene_) {
            old->cleanup();
        }
    }
    runningScene_ = next;
    if (runningScene_) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop() {
    const double now = clock().now();
    double dt = nextDeltaTimeZero_ ? 0.0 : now - lastFrameTime_;
    if (dt < 0.0) {
        dt = 0.0;  // the clock went back (set by hand): no negative frame
    }
    lastFrameTime_ = now;
    nextDeltaTimeZero_ = false;
    mainLoop(static_cast<float>(dt));
}

void Director::mainLoop(float dt) {
    // Checked before animating_, so end() also takes effect while the animation is stopped.
    if (purgePending_) {
        purgeScenes();
        purgePending_ = false;
        ended_ = true;
        return;
    }
    if (!animating_ || ended_) {
        return;
    }
    // Stored here too, so that a measured frame after frames with a given delta counts from the
    // last of them.
    lastFrameTime_ = clock().now();
    nextDeltaTimeZero_ = false;
    deltaTime_ = dt < 0.0f ? 0.0f : dt;
    if (!paused_) {
        // The scheduler multiplies by its time scale itself, so only the action manager needs it
        // applied here for both to run at the same speed.
        actionManager_.update(deltaTime_ * scheduler_.getTimeScale());
        scheduler_.update(deltaTime_);
    }
    // The switch comes after the timers, so a scene requested by one of their callbacks is drawn
    // in this same frame, and it happens even while paused.
    if (nextScene_) {
        setNextScene();
    }
    if (runningScene_ && renderer_) {
        renderer_->beginFrame(getWinSize());
        runningScene_->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        renderer_->endFrame();
    }
    ReleasePool::current().clear();
    ++totalFrames_;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
    nextDeltaTimeZero_ = true;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
    nextDeltaTimeZero_ = true;
}

void Director::end() {
    purgePending_ = true;
}

void Director::purgeScenes() {
    nextScene_ = nullptr;
    if (RefPtr<Scene> old = runningScene_) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    runningScene_.reset();
    scenes_.clear();
    // Done after the scene hooks, so that whatever they scheduled is cancelled as well.
    scheduler_.unscheduleAll();
    actionManager_.removeAllActions();
    ReleasePool::current().clear();
}

void Director::reset() {
    purgeScenes();
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    paused_ = false;
    ended_ = false;
    purgePending_ = false;
    nextDeltaTimeZero_ = true;
    lastFrameTime_ = 0.0;
    totalFrames_ = 0;
    deltaTime_ = 0.0f;
    sendCleanupToScene_ = false;
    scheduler_.setTimeScale(1.0f);
    view_ = View();
}

}  // namespace engine
