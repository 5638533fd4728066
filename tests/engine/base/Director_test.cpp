/*
 * Checks how the director runs frames and changes scenes, how the view fits a design size into a
 * frame, and how the backend calls the application's hooks. Scenes that write their hooks into a
 * journal make the order of a change comparable as a list. A scene change is only requested by the
 * call and happens during a later frame, so the tests step at least one frame before they look for
 * it. The view tests use a view on its own, without a backend.
 */
#include "engine/core/base/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"

namespace {

using engine::Director;
using engine::HeadlessBackend;
using engine::ResolutionPolicy;
using engine::Scene;

// Records its hooks into a shared journal.
class JournalScene : public Scene {
  public:
    static JournalScene* create(std::string name, std::vector<std::string>* journal) {
        // The name and the journal are set only after init has succeeded, so nothing that runs
        // during init may write to the journal.
        auto* s = engine::createWith<JournalScene>([](JournalScene& js) { return js.init(); });
        s->name_ = std::move(name);
        s->journal_ = journal;
        return s;
    }
    ~JournalScene() override {
        // The journal is null until create has filled it in.
        if (journal_) {
            journal_->push_back(name_ + ".freed");
        }
    }
    void onEnter() override {
        // The enter hooks call the base first and write afterwards, while the exit hooks write
        // first. An entry therefore marks the end of entering but the beginning of leaving.
        Scene::onEnter();
        journal_->push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal_->push_back(name_ + ".entered");
    }
    void onExitTransitionDidStart() override {
        journal_->push_back(name_ + ".exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        journal_->push_back(name_ + ".exit");
        Scene::onExit();
    }

  private:
    std::string name_;
    // Not owned. It has to outlive the scene, because the destructor still writes to it.
    std::vector<std::string>* journal_ = nullptr;
};

TEST(DirectorTest, ReplaceSceneTakesEffectAtTheNextFrameBoundary) {
    std::vector<std::string> journal;  // outlives the backend, which frees the last scene
    HeadlessBackend backend;
    Director* director = Director::getInstance();
    director->runWithScene(JournalScene::create("A", &journal));
    // The first scene is queued as well and becomes the running one only in the next frame.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    backend.stepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.entered"}));

    Scene* a = director->getRunningScene();
    int aTimerCalls = 0;
    a->schedule([&](float) { ++aTimerCalls; }, "tick");
    auto* b = JournalScene::create("B", &journal);
    director->replaceScene(b);
    EXPECT_EQ(director->getRunningScene(), a) << "nothing changes inside the call";
    // Drops the entries from the first scene's start, so that the list below holds the change
    // alone.
    journal.clear();
    backend.stepFrame();
    EXPECT_EQ(aTimerCalls, 1) << "the old scene still runs the frame in which it is replaced";
    EXPECT_EQ(director->getRunningScene(), b);
    // The old scene has left and been freed before the new one enters, so the two are never active
    // together.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A.exitStart", "A.exit", "A.freed", "B.enter", "B.entered"}));
    // Further frames must not reach the timer of the scene that is gone.
    backend.stepFrames(5);
    EXPECT_EQ(aTimerCalls, 1);
}

TEST(DirectorTest, SceneReplacingItselfFromItsOwnTimerIsSafe) {
    std::vector<std::string> journal;  // outlives the backend, which frees the last scene
    HeadlessBackend backend;
    Director* director = Director::getInstance();
    auto* a = JournalScene::create("A", &journal);
    director->runWithScene(a);
    backend.stepFrame();
    // The callback belongs to the scene it replaces. That scene stays alive until the callback has
    // returned, because the change waits for a later point in the frame.
    a->scheduleOnce([&](float) { director->replaceScene(JournalScene::create("B", &journal)); }, 0.1f,
                    "switch");
    // The old scene is freed by the change, so its pointer is only compared here and not used. The
    // limit of 1 s leaves ample room for the 0.1 s timer.
    EXPECT_TRUE(backend.runUntil([&] { return director->getRunningScene() != a; }, 1.0));
    EXPECT_EQ(journal.back(), "B.entered");
}

TEST(DirectorTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    std::vector<std::string> journal;  // outlives the backend, which frees the last scene
    HeadlessBackend backend;
    Director* director = Director::getInstance();
    auto* a = JournalScene::create("A", &journal);
    director->runWithScene(a);
    backend.stepFrame();
    int calls = 0;
    a->schedule([&](float) { ++calls; }, "tick");
    director->pushScene(JournalScene::create("B", &journal));
    // The push takes effect in the first of these frames, after the timers have run. That gives
    // the one call; the other nine frames add none.
    backend.stepFrames(10);
    EXPECT_EQ(calls, 1) << "paused while covered";
    director->popScene();
    backend.stepFrames(10);
    EXPECT_EQ(director->getRunningScene(), a);
    // Back on the first of those frames, after its timer phase: nine more calls.
    EXPECT_EQ(calls, 10) << "its timer resumed";
    // Popping gives up the covering scene, which must be freed and not kept for later.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "B.freed"), journal.end());
}

TEST(DirectorTest, StoppedAnimationRunsNoFrameAndRestartsWithTheNextOne) {
    HeadlessBackend backend;
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    backend.stepFrame();
    const uint64_t before = director->getTotalFrames();
    director->stopAnimation();
    // Ten seconds pass on the clock, yet no frame may be counted.
    backend.advance(10.0);
    EXPECT_EQ(director->getTotalFrames(), before);
    director->startAnimation();
    backend.stepFrames(3);
    EXPECT_EQ(director->getTotalFrames(), before + 3);
    // The step after a restart is an ordinary one; the stopped ten seconds must not be in it.
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60.0f);
}

TEST(DirectorTest, ClockDrivenFramesTakeTheirDeltaFromTheInstalledClock) {
    HeadlessBackend backend;
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    // Calling the main loop directly makes the director measure the step from the clock. The first
    // call has no earlier reading to compare with, so its step is 0.
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f) << "the first frame after a start";
    backend.clock().advance(0.05);
    director->mainLoop();
    EXPECT_NEAR(director->getDeltaTime(), 0.05f, 1e-6f);
    backend.clock().advance(-10.0);  // set back by hand: no negative frame
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    director->stopAnimation();
    backend.clock().advance(30.0);
    director->startAnimation();
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f) << "time spent stopped is not one long frame";
}

// A frame size and a policy, followed by the design size and the uniform scale expected for them.
struct ResolutionCase {
    float frameW, frameH;
    ResolutionPolicy policy;
    float winW, winH, scale;
};

TEST(ViewTest, DesignResolutionPolicies) {
    // Fixed width keeps 1136 and derives the height: 1080 * 1136 / 1920 = 639. Fixed height keeps
    // 640 and gets 1024 * 640 / 768 = 853.3, rounded up to 854. Show all keeps both and takes the
    // smaller of the two scales, here 0.90 against 1.2.
    const ResolutionCase cases[] = {
        {1136, 640, ResolutionPolicy::FIXED_WIDTH, 1136, 640, 1.0f},
        {1920, 1080, ResolutionPolicy::FIXED_WIDTH, 1136, 639, 1920.0f / 1136.0f},
        {1024, 768, ResolutionPolicy::FIXED_WIDTH, 1136, 852, 1024.0f / 1136.0f},
        {2272, 1280, ResolutionPolicy::FIXED_WIDTH, 1136, 640, 2.0f},
        {1024, 768, ResolutionPolicy::FIXED_HEIGHT, 854, 640, 768.0f / 640.0f},
        {1024, 768, ResolutionPolicy::SHOW_ALL, 1136, 640, 1024.0f / 1136.0f},
    };
    for (const ResolutionCase& c : cases) {
        engine::View view;
        view.setFrameSize(c.frameW, c.frameH);
        view.setDesignResolutionSize(1136, 640, c.policy);
        EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(c.winW, c.winH))
            << c.frameW << "x" << c.frameH;
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scale);
        EXPECT_EQ(view.getVisibleOrigin(), engine::Vec2::ZERO);
        EXPECT_EQ(view.getVisibleSize(), view.getDesignResolutionSize());
    }
}

TEST(ViewTest, FramePointsMapToDesignSpaceAndBack) {
    engine::View view;
    view.setFrameSize(1024, 768);
    view.setDesignResolutionSize(1136, 640, ResolutionPolicy::SHOW_ALL);  // letterboxed
    // The middle of the frame must map to the middle of the design area, whatever the bars at the
    // edges.
    const engine::Vec2 design = view.frameToDesign(engine::Vec2(512, 384));
    EXPECT_NEAR(design.x, 568.0f, 1e-3f);
    EXPECT_NEAR(design.y, 320.0f, 1e-3f);
    const engine::Vec2 back = view.designToFrame(engine::Vec2(100, 50));
    const engine::Vec2 again = view.frameToDesign(back);
    EXPECT_NEAR(again.x, 100.0f, 1e-3f);
    EXPECT_NEAR(again.y, 50.0f, 1e-3f);
    // The top-left frame corner lies above the design area's top under letterboxing.
    EXPECT_GT(view.frameToDesign(engine::Vec2(0, 0)).y, 640.0f);
}

TEST(ViewTest, NonPositiveSizesAreRefusedWithALogLine) {
    engine::LogCapture capture;
    engine::View view;
    view.setFrameSize(0, 640);
    view.setDesignResolutionSize(-1, 640, ResolutionPolicy::FIXED_WIDTH);
    // Both values are those a new view starts with, so the refused calls have changed nothing.
    EXPECT_EQ(view.getFrameSize(), engine::Size(1136, 640));
    EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(1136, 640));
    EXPECT_TRUE(capture.contains("refused"));
}

// Appends a word for each hook to one string, so a single comparison covers both the order and the
// number of calls.
class RecordingApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        calls += "launch ";
        auto* director = Director::getInstance();
        director->getView()->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_WIDTH);
        director->setAnimationInterval(1.0 / 60.0);
        director->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        calls += "background ";
        // Stopping the animation here is what keeps frames from running while the application is
        // in the background.
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls += "foreground ";
        Director::getInstance()->startAnimation();
    }
    void applicationWillTerminate() override { calls += "end "; }
    std::string calls;
};

TEST(ApplicationTest, BackendDrivesTheHooksOnceEach) {
    HeadlessBackend backend;
    RecordingApp app;
    // Constructing the application is enough to register it as the current instance.
    EXPECT_EQ(engine::Application::getInstance(), &app);
    ASSERT_TRUE(backend.launch(app));
    backend.stepFrames(2);
    backend.enterBackground();
    // The repeated call finds the application already in the background and must not run the hook
    // again; the second terminate below is treated alike.
    backend.enterBackground();
    backend.advance(3600.0);
    backend.enterForeground();
    backend.stepFrames(2);
    backend.terminate();
    backend.terminate();
    EXPECT_EQ(app.calls, "launch background foreground end ");
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    // Two frames before and two after the background stay; the hour in between adds none.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 4u);
}

TEST(ApplicationTest, DirectorEndedByTheGameRunsTheEndHook) {
    HeadlessBackend backend;
    RecordingApp app;
    backend.launch(app);
    backend.stepFrame();
    // Only asks for the end. The step that follows carries it out and leads to the application's
    // terminate hook, without a terminate call on the backend.
    Director::getInstance()->end();
    backend.stepFrame();
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(app.calls, "launch end ");
}

}  // namespace
