/*
 * Runs engine actions on nodes frame by frame and checks where they end, on which frame, and what
 * happens when they are stopped, reversed, paused or removed midway. Frames have a fixed length of
 * a sixtieth of a second, so durations turn into exact frame counts: 0.5 s is 30 frames. An action
 * handed to runAction first moves on the next frame, and its last frame must land on the exact
 * target, which is why many end values are compared without a tolerance. The second fixture covers
 * lifetime: reuse, freed nodes and a paused director.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/support/EngineFixture.h"

namespace {

using namespace engine;

class ActionsTest : public enginetest::EngineFixture {
  protected:
    // Frames until the node has no running action (at most `limit`).
    int framesUntilIdle(Node* node, int limit = 10000) {
        int n = 0;
        // The limit keeps an endless action from hanging the test. When it is hit the limit itself
        // is returned, which then fails the caller's comparison.
        while (node->getNumberOfRunningActions() > 0 && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

struct EndStateCase {
    const char* name;
    // A factory and not a finished action, so each action is created only when its own case runs.
    std::function<FiniteTimeAction*()> make;
    // The duration times 60. An action of no length still needs one frame to take effect, as the
    // TintTo at once case shows.
    int expectedFrames;
    std::function<void(Node*)> check;
};

TEST_F(ActionsTest, IntervalActionsEndOnExactValuesAfterExactlyTheirDuration) {
    // Every case starts from a fresh node at (10, 20), so relative actions end on sums: a move by
    // (30, 40) ends at (40, 60), and four repeats of 1.5 end at x = 16.
    const EndStateCase cases[] = {
        {"MoveTo", [] { return MoveTo::create(1.0f, Vec2(123.4f, -56.7f)); }, 60,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.4f, -56.7f)); }},
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(30, 40)); }, 30,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 60)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 1.1f); }, 18,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.1f);
             EXPECT_EQ(n->getScaleY(), 1.1f);
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 2.0f, 3.0f); }, 12,
         [](Node* n) {
             // ScaleBy multiplies the scale, and a new node has scale 1, so the factors themselves
             // are the result.
             EXPECT_EQ(n->getScaleX(), 2.0f);
             EXPECT_EQ(n->getScaleY(), 3.0f);
         }},
        {"RotateBy", [] { return RotateBy::create(1.0f, 1800.0f); }, 60,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 1800.0f); }},
        {"RotateTo the short way", [] { return RotateTo::create(0.1f, 350.0f); }, 6,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 350.0f); }},
        {"FadeOut", [] { return FadeOut::create(1.0f); }, 60, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.25f, 77); }, 15,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"TintTo", [] { return TintTo::create(0.5f, 10, 20, 30); }, 30,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 20, 30)); }},
        {"TintTo at once", [] { return TintTo::create(0.0f, 1, 2, 3); }, 1,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(1, 2, 3)); }},
        {"TintBy and its reverse",
         [] {
             // Kept in a variable because the reverse is made from the same action. The two halves
             // of 15 frames each must bring the colour back to white.
             auto* tint = TintBy::create(0.25f, -55, -100, 0);
             return Sequence::create(tint, tint->reverse(), nullptr);
         },
         30, [](Node* n) { EXPECT_EQ(n->getColor(), Color3B::WHITE); }},
        {"Blink restores visibility", [] { return Blink::create(0.5f, 3); }, 30,
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"DelayTime", [] { return DelayTime::create(2.0f); }, 120, [](Node*) {}},
        {"BezierTo",
         [] {
             // The end point comes first and the two control points after it, as the check on
             // (300, 200) shows.
             return BezierTo::create(1.0f, {Vec2(300, 200), Vec2(50, 400), Vec2(250, 500)});
         },
         60, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(300, 200)); }},
        {"BezierBy",
         [] {
             // The points are offsets from the start: (10, 20) plus (-100, 0) gives (-90, 20).
             return BezierBy::create(1.0f, {Vec2(-100, 0), Vec2(0, 300), Vec2(-50, 200)});
         },
         60, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-90, 20)); }},
        {"card turn", [] { return OrbitCamera::create(0.2f, 1, 0, 270, 90, 0, 0); }, 12,
         [](Node* n) { EXPECT_EQ(n->getRotationY(), 360.0f); }},
        {"Spawn lasts as long as its longest part",
         [] { return Spawn::create(MoveBy::create(0.5f, Vec2(5, 0)), FadeTo::create(1.0f, 10), nullptr); },
         60,
         [](Node* n) {
             // The move is over after 30 frames and must hold its place while the fade runs on to
             // frame 60.
             EXPECT_EQ(n->getPosition(), Vec2(15, 20));
             EXPECT_EQ(n->getOpacity(), 10);
         }},
        {"Repeat of a move", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(1.5f, 0)), 4); }, 60,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(16, 20)); }},
    };
    for (const EndStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setPosition(10, 20);
        node->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(node), c.expectedFrames);
        c.check(node);
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, EasingsKeepTheEndPointsAndShapeTheMiddle) {
    struct EaseCase {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        bool slowStart;  // below the straight line at the first quarter
    };
    const EaseCase cases[] = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, true},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, false},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 1.5f); }, true},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, true},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, false},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, true},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, false},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->runAction(c.wrap(MoveTo::create(1.0f, Vec2(100.0f, 0.0f))));
        // A quarter of the one-second move. Without easing the node would be at exactly 25 here,
        // the value that tells a slow start from a fast one.
        frames(15);
        const float quarter = node->getPositionX();
        EXPECT_GT(quarter, 0.0f);
        EXPECT_LT(quarter, 100.0f);
        if (c.slowStart) {
            EXPECT_LT(quarter, 25.0f);
        } else {
            EXPECT_GT(quarter, 25.0f);
        }
        // 15 frames have already run, so 45 more make the full second: easing changes the path but
        // not the duration.
        EXPECT_EQ(framesUntilIdle(node), 45);
        EXPECT_EQ(node->getPositionX(), 100.0f);
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, ABackOutEaseBouncesPastTheEndAndSettlesOnTime) {
    Node* node = addNode();
    node->runAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(100.0f, 0.0f))));
    float furthest = 0.0f;
    // Stops one frame before the end, so the peak is measured while the node is still on its way.
    for (int frame = 0; frame < 59; ++frame) {
        frames(1);
        furthest = std::max(furthest, node->getPositionX());
    }
    // The curve has to pass the target of 100 by more than 5 and less than 12 units.
    EXPECT_GT(furthest, 105.0f);
    EXPECT_LT(furthest, 112.0f);
    // The 60th frame must drop the overshoot and land on the target itself.
    frames(1);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantStepsOfASequenceFireOnTheFrameTheirTimeArrives) {
    Node* node = addNode();
    std::vector<std::pair<std::string, int>> events;
    // Declared outside the loop because the callbacks capture it by reference and record its value
    // at the moment they fire.
    int frame = 0;
    node->runAction(Sequence::create(
        CallFunc::create([&] { events.emplace_back("start", frame); }), DelayTime::create(1.0f),
        CallFunc::create([&] { events.emplace_back("after 1s", frame); }), Hide::create(),
        DelayTime::create(0.5f), Show::create(),
        CallFunc::create([&] { events.emplace_back("after 1.5s", frame); }), nullptr));
    // The call at the head of the sequence fires on frame 1 and not inside runAction, the others
    // on frame 60 (1 s) and frame 90 (1.5 s).
    for (frame = 1; frame <= 100; ++frame) {
        frames(1);
        if (frame == 60) {
            EXPECT_FALSE(node->isVisible()) << "hidden together with the call at 1 s";
        }
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"start", 1}, {"after 1s", 60}, {"after 1.5s", 90}};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, SequenceInsideARepeatRepeatsExactly) {
    Node* node = addNode();
    int calls = 0;
    std::vector<int> callFrames;
    int frame = 0;
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] {
                                                        ++calls;
                                                        callFrames.push_back(frame);
                                                    }),
                                                    nullptr),
                                   3));
    // Three rounds of 30 frames end at frame 90. The 30 frames after that would show a fourth call
    // if the repeat ran too long.
    for (frame = 1; frame <= 120; ++frame) {
        frames(1);
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(callFrames, (std::vector<int>{30, 60, 90}));
    // Three moves of 10; a round that lost or repeated part of its last step would miss this exact
    // value.
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesTimeAcrossRoundsWithoutDrift) {
    Node* node = addNode();
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++rounds; }), nullptr)));
    // 600 s in rounds of 0.5 s is 1200. If each round dropped the time left over at its end, the
    // small losses would add up and the count would fall short.
    backend.advance(600.0);  // ten minutes
    EXPECT_EQ(rounds, 1200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ReverseUndoesWhereItMakesSense) {
    Node* node = addNode();
    node->setPosition(5, 5);
    auto* moves = Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), ScaleBy::create(0.2f, 2.0f),
                                   RotateBy::create(0.2f, 45.0f), nullptr);
    // The reversed sequence has to undo the parts one by one, so move, scale and rotation all
    // return to their start without a tolerance.
    node->runAction(Sequence::create(moves, moves->reverse(), nullptr));
    framesUntilIdle(node);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getRotation(), 0.0f);

    LogCapture capture;
    // MoveTo has no reverse and returns null. One such part is enough to make the reverse of a
    // whole sequence null.
    EXPECT_EQ(MoveTo::create(1.0f, Vec2())->reverse(), nullptr);
    EXPECT_EQ(
        Sequence::create(MoveBy::create(1.0f, Vec2()), MoveTo::create(1.0f, Vec2()), nullptr)->reverse(),
        nullptr);
    EXPECT_TRUE(capture.contains("no reverse"));
}

TEST_F(ActionsTest, CardFlipTurnsEdgeOnAtNinetyDegreesAndBackToTheFront) {
    Node* card = addNode();
    card->setContentSize(Size(100, 140));
    card->setPosition(200, 200);
    card->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The turn starts at 0 and covers 90 degrees in 12 frames.
    card->runAction(OrbitCamera::create(0.2f, 1, 0, 0, 90, 0, 0));
    frames(12);
    EXPECT_EQ(card->getRotationY(), 90.0f);
    // The width shrinks with the cosine of the angle, and the cosine of 90 degrees is 0.
    EXPECT_NEAR(card->getBoundingBox().size.width, 0.0f, 1e-3f) << "edge-on";
    // Jumps from 90 to 270 degrees. The card is edge-on at both angles, so the jump cannot be
    // seen.
    card->runAction(OrbitCamera::create(0.2f, 1, 0, 270, 90, 0, 0));
    frames(6);
    // Half of the second turn: 270 + 45 = 315 degrees, whose cosine is that of 45 degrees, so the
    // width is about 70.7.
    EXPECT_NEAR(card->getBoundingBox().size.width, 100.0f * std::cos(3.14159265f / 4), 0.5f);
    frames(6);
    EXPECT_NEAR(card->getBoundingBox().size.width, 100.0f, 1e-3f);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    Node* node = addNode();
    auto* a = node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    // runAction returns the action it was given, so the tag can be set while the action is already
    // running.
    a->setTag(7);
    node->runAction(FadeOut::create(1.0f))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Stops only the action with this tag; the fade tagged 8 keeps running.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, NodeRemovingItselfFromItsOwnActionIsSafe) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    bool afterRemoval = false;
    // The callback removes the parent, so the cleanup has to travel down to the child while the
    // child's own sequence is being stepped. The second call must then never run.
    child->runAction(Sequence::create(CallFunc::create([child] { child->getParent()->removeFromParent(); }),
                                      CallFunc::create([&] { afterRemoval = true; }), nullptr));
    frames(3);
    EXPECT_FALSE(afterRemoval) << "cleanup stopped the rest of the sequence";
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    Node* self = addNode();
    self->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    // The delay of 0.1 s is over on the 6th frame, and the node must be gone in that same frame.
    frames(6);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, StopAllActionsFromInsideACallbackStopsTheCaller) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&, node] {
                                                   ++calls;
                                                   // Called from within the very action it stops. The
                                                   // endless repeat must not begin another round after
                                                   // this returns.
                                                   node->stopAllActions();
                                               }),
                                               nullptr)));
    // Runs beside the repeat and has to stop with it, although it is not the action that made the
    // call.
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(60);
    // Without the stop, the 60 frames would have had room for ten calls.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionRunFromInsideAnotherActionStartsNextFrame) {
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(Sequence::create(DelayTime::create(0.5f),
                                  CallFunc::create([b] { b->runAction(MoveBy::create(0.5f, Vec2(30, 0))); }),
                                  nullptr));
    // The callback fires on the 30th frame, and the move it starts on b must not get a step in
    // that frame.
    frames(30);
    EXPECT_EQ(b->getPositionX(), 0.0f);
    // 15 of the move's 30 frames have passed, so b is halfway to 30.
    frames(15);
    EXPECT_NEAR(b->getPositionX(), 15.0f, 1e-3f);
    frames(15);
    EXPECT_EQ(b->getPositionX(), 30.0f);
}

TEST_F(ActionsTest, ConcurrentMovesAddUp) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 20)));
    // Each move must add its own step to the current position. If it wrote its start plus its
    // offset instead, it would wipe out the other move.
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

TEST_F(ActionsTest, ActionsPauseWhileTheNodeIsOutOfTheScene) {
    Node* node = addNode();
    // Holds the node while it is out of the scene; otherwise removing it could release the last
    // reference.
    RefPtr<Node> keep(node);
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(30);
    // Passing false leaves out the cleanup, so the action stays attached and waits instead of
    // being stopped.
    node->removeFromParentAndCleanup(false);
    frames(100);
    // The 100 frames outside the scene must not count: the node is still at the halfway point
    // reached before.
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    scene->addChild(node);
    // The second half runs in the 30 frames that were left, with no jump to make up for the time
    // away.
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(ActionsTest, ActionFloatReportsEveryStepAndEndsOnTheTarget) {
    Node* node = addNode();
    std::vector<float> values;
    node->runAction(ActionFloat::create(0.1f, 0.0f, 1000.0f, [&](float v) { values.push_back(v); }));
    framesUntilIdle(node);
    // 0.1 s is 6 frames with one report on each, and the last one must be the target itself and
    // not a rounded value.
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values.back(), 1000.0f);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

TEST_F(ActionsTest, BadArgumentsAreLoggedNotFatal) {
    LogCapture capture;
    Node* node = addNode();
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.0f), nullptr);
    // A negative duration is taken as zero and logged, so the move is complete after a single
    // frame.
    auto* negative = MoveBy::create(-1.0f, Vec2(5, 0));
    EXPECT_EQ(negative->getDuration(), 0.0f);
    node->runAction(negative);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 0));
    EXPECT_TRUE(capture.contains("negative"));
}

}  // namespace

namespace {

using namespace engine;

class ActionLifetimeTest : public enginetest::EngineFixture {};

TEST_F(ActionLifetimeTest, OneActionObjectRunsOnOneNodeAtATime) {
    Node* a = addNode();
    Node* b = addNode();
    auto* move = MoveBy::create(0.5f, Vec2(10, 0));
    RefPtr<MoveBy> keep(move);  // outlives its first run
    a->runAction(move);
    LogCapture capture;
    // The action still belongs to the first node, so this call only logs and the second node gets
    // nothing.
    b->runAction(move);
    EXPECT_TRUE(capture.contains("run a clone"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    // A clone has its own target and progress, so both nodes can move at the same time.
    b->runAction(move->clone());
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(10, 0));
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
    // Once finished, the same object may be used again. It starts from where the node is now,
    // which takes x from 10 to 20.
    a->runAction(move);  // finished actions may run again
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(20, 0));
}

TEST_F(ActionLifetimeTest, NodeFreedWithPendingActionsAndTimersLeavesNothingBehind) {
    // Taken before the node exists, so the comparison at the end covers the node, its action and
    // its timer together.
    const std::size_t before = Ref::liveCount();
    {
        RefPtr<Node> loose(Node::create());  // never in the scene: its action and timer wait
        loose->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
        loose->schedule([](float) {}, 0.1f, "t");
        frames(5);
    }
    // The node was freed at the end of the block. After one more frame the object count must be
    // back where it began, with no action and no timer left.
    frames(1);
    EXPECT_EQ(Ref::liveCount(), before);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
}

TEST_F(ActionLifetimeTest, DirectorPauseFreezesActionsAndTimersButKeepsDrawing) {
    Node* node = addNode();
    int calls = 0;
    // Scheduled without an interval, so it is called once per frame and its count equals the
    // number of frames that were not paused.
    node->schedule([&](float) { ++calls; }, "every frame");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(30);
    Director::getInstance()->pause();
    // Read after the pause, so that only frames drawn while paused are compared.
    const std::size_t drawn = backend.renderer().framesDrawn();
    frames(30);
    EXPECT_EQ(calls, 30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    // Every paused frame is still drawn, while the call count and the position stand still.
    EXPECT_EQ(backend.renderer().framesDrawn(), drawn + 30);
    Director::getInstance()->resume();
    // The move goes on from 30 and needs only its remaining 30 frames; the paused time is not made
    // up.
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

}  // namespace
