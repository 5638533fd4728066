/*
 * Checks that the headless backend advances the director and the engine clock in virtual time,
 * frame by frame. Each test creates a backend, may install a scene and step once so that it
 * becomes the running scene, then moves time by frames, by seconds or until a condition holds. The
 * director and clock are shared across the process, so a new backend must also reset whatever an
 * earlier one left behind.
 */
#include "engine/backends/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

using engine::Director;
using engine::HeadlessBackend;

TEST(HeadlessBackendTest, AnHourOfVirtualTimeRunsEveryFrameAndTimer) {
    HeadlessBackend backend;
    Director::getInstance()->runWithScene(engine::Scene::create());
    backend.stepFrame();
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    int seconds = 0;
    scene->schedule([&](float) { ++seconds; }, 1.0f, "second");
    const double start = backend.now();
    backend.advance(3600.0);
    EXPECT_EQ(seconds, 3600);
    EXPECT_DOUBLE_EQ(backend.now() - start, 3600.0);
    // One frame was stepped to start the scene, and 3600 s at 60 frames per second adds 216000.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u + 216000u);
    EXPECT_EQ(engine::clock().epochSeconds(), static_cast<int64_t>(start) + 3600);
}

TEST(HeadlessBackendTest, PartialFramesCarryOverAndTheClockFollows) {
    HeadlessBackend backend;
    const double start = backend.now();
    for (int i = 0; i < 100; ++i) {
        // Each step is shorter than a frame of about 0.0167 s. The first runs nothing; the second
        // brings the total to 0.02 s, runs one frame and keeps about 0.0033 s. Without that
        // carry-over no frame would ever run.
        backend.advance(0.01);
    }
    EXPECT_EQ(backend.framesStepped(), 60u);
    EXPECT_NEAR(backend.now() - start, 1.0, 1e-6);
}

TEST(HeadlessBackendTest, RunUntilStopsWhenTheConditionHoldsOrTheTimeIsUp) {
    HeadlessBackend backend;
    Director::getInstance()->runWithScene(engine::Scene::create());
    backend.stepFrame();
    bool fired = false;
    Director::getInstance()->getRunningScene()->scheduleOnce([&](float) { fired = true; }, 2.5f, "later");
    const double start = backend.now();
    EXPECT_TRUE(backend.runUntil([&] { return fired; }, 10.0));
    // The wait ends on the frame that fires the timer, not at the 10 s limit. The failed wait
    // below uses its full second, which brings the total to 3.5 s.
    EXPECT_NEAR(backend.now() - start, 2.5, 1e-6);
    EXPECT_FALSE(backend.runUntil([] { return false; }, 1.0));
    EXPECT_NEAR(backend.now() - start, 3.5, 1e-6);
    const uint64_t frames = backend.framesStepped();
    EXPECT_TRUE(backend.runUntil([] { return true; }, 1.0));
    EXPECT_EQ(backend.framesStepped(), frames) << "already true: no frame";
}

TEST(HeadlessBackendTest, ConstructionStartsFromACleanEngineAndInstallsTheClock) {
    {
        HeadlessBackend first;
        Director::getInstance()->runWithScene(engine::Scene::create());
        first.stepFrame();
        Director::getInstance()->getRunningScene()->schedule([](float) {}, "t");
    }
    // The block above leaves a scene and a timer in the shared director, so the empty state
    // checked below must come from this constructor.
    HeadlessBackend second(HeadlessBackend::Options{1000.0, 1920.0f, 1080.0f});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(engine::clock().now(), 1000.0);
    EXPECT_EQ(Director::getInstance()->getView()->getFrameSize(), engine::Size(1920, 1080));
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

TEST(HeadlessBackendTest, ClockMovedByTheTestIsWhereFramesContinue) {
    HeadlessBackend backend;
    backend.stepFrames(3);
    backend.clock().set(backend.now() + 86400.0);  // a day later (a welcome-back test)
    const double jumped = backend.now();
    backend.stepFrame();
    EXPECT_NEAR(backend.now() - jumped, 1.0 / 60.0, 1e-6);
    backend.advance(1.0);
    // The jump itself runs no frames to catch up. What counts is the single frame above plus the
    // full second.
    EXPECT_NEAR(backend.now() - jumped, 1.0 + 1.0 / 60.0, 1e-6);
}

TEST(HeadlessBackendTest, FrameIntervalFollowsTheDirector) {
    HeadlessBackend backend;
    Director::getInstance()->setAnimationInterval(1.0 / 30.0);
    // At this interval one second holds 30 frames, so the backend must read the director's setting
    // instead of assuming 60.
    backend.advance(1.0);
    EXPECT_EQ(backend.framesStepped(), 30u);
}

}  // namespace
