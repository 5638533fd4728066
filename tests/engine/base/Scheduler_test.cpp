/*
 * Drives schedulers by hand with fixed time steps and checks when, how often and in what order
 * callbacks fire. Most tests use a private scheduler and the address of a local integer as the
 * target, since a target serves as an identity and needs no particular type. Timers are identified
 * by target plus key, while per-frame updates are identified by target and ordered by priority.
 * The node tests go through the engine fixture instead, where entering the scene, leaving it and
 * cleanup decide whether a timer runs, waits or disappears.
 */
#include "engine/core/base/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/support/EngineFixture.h"

namespace {

using engine::kRepeatForever;
using engine::Scheduler;

constexpr float kFrame = 1.0f / 60.0f;

// Frame numbers (1-based) on which a timer fired, over `frameCount` frames of `dt`.
std::vector<int> firingFrames(float interval, unsigned repeat, float delay, int frameCount,
                              float dt = kFrame) {
    Scheduler scheduler;
    int target = 0;
    int frame = 0;
    std::vector<int> fired;
    // The callback reads the frame variable when it fires, so the loop below must advance that
    // same variable instead of declaring its own.
    scheduler.schedule([&](float) { fired.push_back(frame); }, &target, interval, repeat, delay, false, "t");
    for (frame = 1; frame <= frameCount; ++frame) {
        scheduler.update(dt);
    }
    return fired;
}

struct TimingCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> expected;
};

TEST(SchedulerTest, IntervalsRepeatsAndDelaysLandOnExactFrames) {
    // The repeat value counts calls after the first, so 3 means four calls. With a delay the first
    // call comes when the delay ends, not one interval later: 0.25 s is frame 15, and each 0.5 s
    // adds 30 frames, giving 45 and 75. A zero interval means every frame, so a 0.1 s delay with
    // two repeats gives 6, 7 and 8. Adding up 1/60 in floats is inexact, yet the calls must not
    // slip by a frame.
    const TimingCase cases[] = {
        {"every half second, three repeats = four calls", 0.5f, 3, 0.0f, {30, 60, 90, 120}},
        {"first call after the delay, then every interval", 0.5f, 2, 0.25f, {15, 45, 75}},
        {"once after a delay", 0.0f, 0, 1.0f, {60}},
        {"every frame, limited repeats", 0.0f, 2, 0.0f, {1, 2, 3}},
        {"every frame after a delay", 0.0f, 2, 0.1f, {6, 7, 8}},
        {"whole-second timer over ten seconds",
         1.0f,
         kRepeatForever,
         0.0f,
         {60, 120, 180, 240, 300, 360, 420, 480, 540, 600}},
        {"awkward interval keeps no drift", 0.7f, 4, 0.0f, {42, 84, 126, 168, 210}},
    };
    for (const TimingCase& c : cases) {
        EXPECT_EQ(firingFrames(c.interval, c.repeat, c.delay, 600), c.expected) << c.name;
    }
}

TEST(SchedulerTest, LongFrameCatchesUpOneCallPerWholeIntervalWithinTheRepeatCount) {
    Scheduler scheduler;
    int target = 0;
    std::vector<float> dts;
    scheduler.schedule([&](float dt) { dts.push_back(dt); }, &target, 0.5f, kRepeatForever, 0.0f, false, "t");
    scheduler.update(1.6f);  // three whole intervals, 0.1 s carried over
    // Each catch-up call receives the interval as its time step, not the 1.6 s that actually
    // passed.
    EXPECT_EQ(dts, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    scheduler.update(0.4f);  // 0.1 + 0.4 completes the fourth
    EXPECT_EQ(dts.size(), 4u);

    std::vector<float> limited;
    // One repeat allows two calls, although ten seconds would hold twenty intervals. Once the
    // calls are used up the timer must also remove itself, which the lookup by key confirms.
    scheduler.schedule([&](float dt) { limited.push_back(dt); }, &target, 0.5f, 1, 0.0f, false, "limited");
    scheduler.update(10.0f);
    EXPECT_EQ(limited.size(), 2u) << "a long frame never exceeds repeat + 1 calls";
    EXPECT_FALSE(scheduler.isScheduled("limited", &target));
}

TEST(SchedulerTest, TimerMayUnscheduleItselfAndOthersDuringATick) {
    Scheduler scheduler;
    int a = 0, b = 0;
    int selfCalls = 0, otherCalls = 0;
    scheduler.schedule(
        [&](float) {
            ++selfCalls;
            // The timer removes itself while its own callback is running, so the callback must
            // stay valid until it returns. The other target comes later in the same tick and must
            // be skipped, not just dropped afterwards.
            scheduler.unschedule("self", &a);
            scheduler.unscheduleAllForTarget(&b);
        },
        &a, 0.0f, kRepeatForever, 0.0f, false, "self");
    scheduler.schedule([&](float) { ++otherCalls; }, &b, 0.0f, kRepeatForever, 0.0f, false, "other");
    for (int i = 0; i < 5; ++i) {
        scheduler.update(kFrame);
    }
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0) << "unscheduled before its turn in the same tick";
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST(SchedulerTest, TimerScheduledDuringATickStartsCountingNextFrame) {
    Scheduler scheduler;
    int target = 0;
    int frame = 0;
    std::vector<int> fired;
    scheduler.schedule(
        [&](float) {
            // A repeat of 0 makes both timers fire once. The starter fires in frame 1, and the new
            // timer is left out of that tick and fires in frame 2, so the list holds just that
            // number.
            scheduler.schedule([&](float) { fired.push_back(frame); }, &target, 0.0f, 0, 0.0f, false, "late");
        },
        &target, 0.0f, 0, 0.0f, false, "starter");
    for (frame = 1; frame <= 3; ++frame) {
        scheduler.update(kFrame);
    }
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST(SchedulerTest, RescheduleOfAnExistingKeyOnlyChangesTheInterval) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 1.0f, false, "t");
    // The key already exists for this target, so the new callback is discarded and only the
    // interval becomes 0.5 s. Thirty frames then complete one interval and run the first callback,
    // giving 1; a replaced callback would give 100.
    scheduler.schedule([&](float) { calls += 100; }, &target, 0.5f, false, "t");
    EXPECT_EQ(scheduler.timerCount(), 1u);
    for (int i = 0; i < 30; ++i) {
        scheduler.update(kFrame);
    }
    EXPECT_EQ(calls, 1);
}

TEST(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling) {
    Scheduler scheduler;
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    std::string order;
    // Lower numbers run first: -1 gives "b", 0 gives "d", and the two updates at 5 keep their
    // scheduling order, "a" then "c".
    scheduler.scheduleUpdate([&](float) { order += "a"; }, &t1, 5, false);
    scheduler.scheduleUpdate([&](float) { order += "b"; }, &t2, -1, false);
    scheduler.scheduleUpdate([&](float) { order += "c"; }, &t3, 5, false);
    scheduler.scheduleUpdate([&](float) { order += "d"; }, &t4, 0, false);
    scheduler.update(kFrame);
    EXPECT_EQ(order, "bdac");
}

TEST(SchedulerTest, PausedTargetKeepsItsTimeUntilResumed) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 1.0f, false, "t");
    for (int i = 0; i < 30; ++i) {
        scheduler.update(kFrame);
    }
    // Half of the one-second interval has passed by now. The 600 paused frames must neither add to
    // it nor reset it, so 30 more frames after resuming complete the interval.
    scheduler.pauseTarget(&target);
    for (int i = 0; i < 600; ++i) {
        scheduler.update(kFrame);
    }
    EXPECT_EQ(calls, 0);
    scheduler.resumeTarget(&target);
    for (int i = 0; i < 30; ++i) {
        scheduler.update(kFrame);
    }
    EXPECT_EQ(calls, 1);
}

class NodeTimerTest : public enginetest::EngineFixture {};

TEST_F(NodeTimerTest, NodeTimersPauseOutsideTheRunningSceneAndStopAtCleanup) {
    engine::Node* node = addNode();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.5f, "tick");
    frames(30);
    EXPECT_EQ(calls, 1);

    // The scene is the node's only owner by now, so without this handle the removal would free it.
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);  // paused, not stopped
    frames(120);
    EXPECT_EQ(calls, 1);
    // Entering the scene again resumes the timer. It fired exactly on frame 30 and had nothing
    // carried over, so the next call needs a full 30 frames.
    scene->addChild(node);
    frames(30);
    EXPECT_EQ(calls, 2);

    node->removeFromParent();  // with cleanup: the timer is gone
    EXPECT_FALSE(node->isScheduled("tick"));
    // Adding the node back shows that cleanup was final: entering the scene resumes paused timers
    // but does not bring back removed ones.
    scene->addChild(node);
    frames(120);
    EXPECT_EQ(calls, 2);
}

TEST_F(NodeTimerTest, TimerOfANodeNotYetInTheSceneWaitsForItsEntry) {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
    // These frames outlast the 0.5 s delay twice over, yet none of that time counts, because the
    // timer starts only when the node enters the scene.
    frames(60);
    EXPECT_EQ(calls, 0);
    scene->addChild(node.get());
    frames(30);
    EXPECT_EQ(calls, 1);
    frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTimerTest, ScheduleUpdateCallsTheVirtualUpdateEveryFrame) {
    struct Counter : engine::Node {
        void update(float dt) override {
            ++calls;
            total += dt;
        }
        int calls = 0;
        float total = 0.0f;
    };
    auto* counter = new Counter();
    // The object comes from a plain new, so its first reference must be given to the pool; after
    // the next drain the scene is the sole owner.
    counter->autorelease();
    scene->addChild(counter);
    counter->scheduleUpdate();
    frames(60);
    EXPECT_EQ(counter->calls, 60);
    EXPECT_NEAR(counter->total, 1.0f, 1e-5f);
    counter->unscheduleUpdate();
    frames(10);
    EXPECT_EQ(counter->calls, 60);
}

}  // namespace

namespace {

TEST(SchedulerReentryTest, UnscheduleAllInsideACallbackStopsEverythingAtOnce) {
    engine::Scheduler scheduler;
    int a = 0, b = 0;
    int calls = 0;
    // Per-frame updates run before keyed timers, even with a priority as high as 10, which is why
    // this one is counted before everything is stopped.
    scheduler.scheduleUpdate([&](float) { ++calls; }, &b, 10, false);
    scheduler.schedule(
        [&](float) {
            ++calls;
            scheduler.unscheduleAll();
        },
        &a, 0.0f, false, "stopper");
    scheduler.schedule([&](float) { ++calls; }, &b, 0.0f, false, "after");
    scheduler.update(1.0f / 60.0f);
    // The second tick would expose a timer or update that was only skipped once instead of
    // removed.
    scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(calls, 2) << "the update, then the stopper; nothing after it";
    EXPECT_EQ(scheduler.timerCount(), 0u);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&b));
}

}  // namespace
