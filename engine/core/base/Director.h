// The director: owns the scheduler, the action manager and the scene stack, and runs one
// frame per mainLoop() call: actions, then timers and updates, then any pending scene
// change, then the visit that draws the running scene, then the release pool.
//
// Scene changes (runWithScene, replaceScene, pushScene, popScene) take effect at the next
// frame boundary, never inside the call, so a scene may replace itself from its own
// callback. The old scene gets onExitTransitionDidStart and onExit (and cleanup unless it
// stays below on the stack); the new one onEnter and onEnterTransitionDidFinish.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/actions/ActionManager.h"
#include "engine/core/base/Ref.h"
#include "engine/core/base/Scheduler.h"
#include "engine/core/base/View.h"
#include "engine/core/renderer/Renderer.h"

namespace engine {

class Scene;

class Director {
  public:
    static Director* getInstance();

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }

    // Draw calls of each frame go here; not owned. nullptr draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    View* getView() { return &view_; }
    const View* getView() const { return &view_; }
    // The design size (after the resolution policy).
    Size getWinSize() const { return view_.getDesignResolutionSize(); }
    Size getVisibleSize() const { return view_.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }

    // Seconds per frame (default 1/60); backends pace their frames by it.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return runningScene_.get(); }
    // The scene that becomes the running one at the next frame, if any.
    Scene* getNextScene() const { return nextScene_; }
    std::size_t getSceneCount() const { return scenes_.size(); }

    // One frame, its delta read from the installed clock (the first frame after a start
    // or restart has delta 0).
    void mainLoop();
    // One frame with a given delta (the headless backend passes the frame interval).
    void mainLoop(float dt);

    // The frame loop: while stopped, mainLoop does nothing.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Pausing keeps drawing but freezes timers and actions.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Ends the game at the next frame: scenes leave and are freed, timers and actions stop.
    void end();
    bool isEnded() const { return ended_; }

    uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    // Drops every scene, timer and action, drains the release pool and clears the frame
    // counters and the view, at once: a backend starts from here and tests start clean.
    void reset();
    // The next frame runs with a zero delta (the clock was moved on purpose, e.g. by a day).
    void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }

  private:
    Director() = default;
    void setNextScene();
    void purgeScenes();

    Scheduler scheduler_;
    ActionManager actionManager_;
    View view_;
    Renderer* renderer_ = nullptr;

    std::vector<RefPtr<Scene>> scenes_;
    RefPtr<Scene> runningScene_;
    Scene* nextScene_ = nullptr;  // owned through scenes_
    bool sendCleanupToScene_ = false;

    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    bool purgePending_ = false;
    bool nextDeltaTimeZero_ = true;
    double lastFrameTime_ = 0.0;
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0.0f;
};

}  // namespace engine
