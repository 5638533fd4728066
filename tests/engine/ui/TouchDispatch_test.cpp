// Hit testing and delivery: which widget takes a touch, in what order, and what happens when
// callbacks change the tree under the dispatcher.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using engine::Rect;
using engine::TouchDispatcher;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::TouchEventType;
using engine::ui::Widget;
using Strings = std::vector<std::string>;

// Sends touches into the shared TouchDispatcher and compares what the widgets heard, in order,
// with an expected journal. The fixture's target() builds panels that write "name:phase" and
// "name:click" entries, so one list shows both who was reached and in which sequence. The tests
// cover the choice of widget when a touch begins, the later phases of that touch, modal listeners,
// and callbacks that remove nodes while a touch is being delivered. Where object lifetime matters,
// backend.stepFrame() drains the release pool, so a removed node is really destroyed before the
// next step.
class TouchDispatch : public uitest::UiFixture {};

// Two overlapping widgets at (100..200, 100..200) and (150..250, 150..250); the tap hits the
// overlap. Which one takes it depends on z-order, arrival and the states of the upper one.
struct OverlapCase {
    const char* what;
    // Z-orders of the two widgets among the scene's children; when they are equal, the one added
    // later is on top.
    int zFirst;
    int zSecond;
    bool secondVisible;
    bool secondEnabled;
    bool secondTouchEnabled;
    bool secondSwallows;
    // The whole journal in order, so an extra or misplaced entry fails the case as well.
    Strings expected;
};

TEST_F(TouchDispatch, OverlappingWidgetsTopMostFirst) {
    // In the last row the upper widget does not swallow, so both hear the touch. Each phase goes
    // to the upper one first, and a widget's click follows its own end before the next widget
    // hears that end.
    const OverlapCase cases[] = {
        {"later arrival is on top",
         0,
         0,
         true,
         true,
         true,
         true,
         {"second:began", "second:ended", "second:click"}},
        {"higher z-order wins over arrival",
         1,
         0,
         true,
         true,
         true,
         true,
         {"first:began", "first:ended", "first:click"}},
        {"invisible is skipped",
         0,
         0,
         false,
         true,
         true,
         true,
         {"first:began", "first:ended", "first:click"}},
        {"disabled is skipped", 0, 0, true, false, true, true, {"first:began", "first:ended", "first:click"}},
        {"untouchable is skipped",
         0,
         0,
         true,
         true,
         false,
         true,
         {"first:began", "first:ended", "first:click"}},
        {"not swallowing lets it through",
         0,
         0,
         true,
         true,
         true,
         false,
         {"second:began", "first:began", "second:ended", "second:click", "first:ended", "first:click"}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one fixture, so the widgets and entries of the previous row have to go
        // first.
        scene->removeAllChildren();
        journal.clear();
        // Added before the second widget, which is what makes the second the later arrival.
        target(scene, "first", Rect(100, 100, 100, 100), c.zFirst);
        Layout* second = target(scene, "second", Rect(150, 150, 100, 100), c.zSecond);
        second->setVisible(c.secondVisible);
        second->setEnabled(c.secondEnabled);
        second->setTouchEnabled(c.secondTouchEnabled);
        second->setSwallowTouches(c.secondSwallows);
        tap(Vec2(175, 175));
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(TouchDispatch, ChildrenAboveParentsAndNegativeZBelow) {
    Layout* parent = target(scene, "parent", Rect(0, 0, 400, 400));
    target(parent, "child", Rect(10, 10, 100, 100));
    // Covers (200..300, 200..300) but lies behind its parent because of the negative z-order, so
    // the tap at (250, 250) goes to the parent.
    target(parent, "under", Rect(200, 200, 100, 100), -1);
    tap(Vec2(50, 50));
    tap(Vec2(250, 250));
    EXPECT_EQ(journal, (Strings{"child:began", "child:ended", "child:click", "parent:began", "parent:ended",
                                "parent:click"}));
}

TEST_F(TouchDispatch, InvisibleParentHidesItsWholeSubtree) {
    Layout* parent = target(scene, "parent", Rect(0, 0, 400, 400));
    target(parent, "child", Rect(10, 10, 100, 100));
    // The child's own visible flag is still set; the hidden ancestor alone keeps the touch away.
    parent->setVisible(false);
    tap(Vec2(50, 50));
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchDispatch, HitTestFollowsWorldTransform) {
    Layout* holder = Layout::create();
    holder->setPosition(Vec2(500, 300));
    holder->setScale(2.0f);
    holder->setRotation(90.0f);  // clockwise: local +x points down
    scene->addChild(holder);
    // Scaled by 2 the widget is 100 by 20. After the clockwise quarter turn its length runs down
    // from y 300 to 200 and its height runs right from x 500 to 520.
    target(holder, "w", Rect(0, 0, 50, 10));  // world: x 500..520, y 200..300
    // In the widget's space this is x = (300 - 210) / 2 = 45 and y = (510 - 500) / 2 = 5, inside
    // 50 by 10.
    tap(Vec2(510, 210));
    // Would hit if the rotation were ignored, since the scaled widget would then cover (500..600,
    // 300..320).
    tap(Vec2(560, 305));
    EXPECT_EQ(journal, (Strings{"w:began", "w:ended", "w:click"}));
    auto* w = static_cast<Widget*>(holder->getChildByName("w"));
    // Just inside the far corner: local (49.5, 9.5). The next point has local y 10.5 and is just
    // outside.
    EXPECT_TRUE(w->hitTest(Vec2(519, 201)));
    EXPECT_FALSE(w->hitTest(Vec2(521, 250)));
}

TEST_F(TouchDispatch, EndingOutsideCancelsWithoutClick) {
    target(scene, "w", Rect(100, 100, 100, 100));
    touchDown(Vec2(150, 150));
    touchMove(Vec2(300, 300));
    auto* w = static_cast<Widget*>(scene->getChildByName("w"));
    // The highlight goes off as soon as the finger leaves, before the release decides between a
    // click and a cancel.
    EXPECT_FALSE(w->isHighlighted());
    touchUp(Vec2(300, 300));
    EXPECT_EQ(journal, (Strings{"w:began", "w:moved", "w:cancelled"}));
}

TEST_F(TouchDispatch, MovingOutAndBackInStillClicks) {
    target(scene, "w", Rect(100, 100, 100, 100));
    touchDown(Vec2(150, 150));
    touchMove(Vec2(300, 300));
    touchMove(Vec2(160, 160));
    auto* w = static_cast<Widget*>(scene->getChildByName("w"));
    // Leaving the widget does not give up the touch. Coming back lights it again, and only the
    // position of the release decides.
    EXPECT_TRUE(w->isHighlighted());
    touchUp(Vec2(160, 160));
    EXPECT_EQ(journal, (Strings{"w:began", "w:moved", "w:moved", "w:ended", "w:click"}));
}

TEST_F(TouchDispatch, ATouchStartingOnNothingReachesNoOneLater) {
    target(scene, "w", Rect(100, 100, 100, 100));
    touchDown(Vec2(10, 10));
    // The widget now lies under the finger, but who hears a touch is settled when it begins, and
    // this one began on empty space.
    touchMove(Vec2(150, 150));
    touchUp(Vec2(150, 150));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(TouchDispatcher::getInstance()->activeTouchCount(), 0u);
}

TEST_F(TouchDispatch, ClippingPanelHidesChildrenOutsideIt) {
    Layout* clip = Layout::create();
    clip->setContentSize(engine::Size(100, 100));
    clip->setPosition(Vec2(100, 100));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    // Covers (150..350, 150..350) in the scene, while the clip ends at 200.
    target(clip, "inner", Rect(50, 50, 200, 200));  // sticks out of the clip
    target(scene, "behind", Rect(0, 0, 1000, 1000), -1);
    tap(Vec2(180, 180));  // inside both
    // The clip cuts the inner widget off here, so the touch falls through to the one behind,
    // although that has the lower z-order.
    tap(Vec2(300, 300));  // inside inner, outside the clip
    EXPECT_EQ(journal, (Strings{"inner:began", "inner:ended", "inner:click", "behind:began", "behind:ended",
                                "behind:click"}));
}

TEST_F(TouchDispatch, ModalLayerSwallowsEveryTouch) {
    target(scene, "button", Rect(100, 100, 100, 100));
    auto* modal = engine::Layer::create();
    scene->addChild(modal, 10);
    int seen = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](engine::Touch*, engine::Event* event) {
        // A scene-graph listener is told which node it was registered with.
        EXPECT_EQ(event->getCurrentTarget(), modal);
        ++seen;
        return true;
    };
    TouchDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, modal);
    tap(Vec2(150, 150));
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(journal.empty());

    // Closing the popup lets touches through again.
    modal->removeFromParent();
    tap(Vec2(150, 150));
    // Still 1: a listener whose node has left the tree is not called, even though nobody
    // unregistered it.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(journal, (Strings{"button:began", "button:ended", "button:click"}));
}

TEST_F(TouchDispatch, ListenerOfADestroyedNodeIsDropped) {
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Keeps the listener alive after the dispatcher lets go of it, so that its cleared target can
    // be read below.
    engine::RefPtr<engine::EventListenerTouchOneByOne> keep(listener);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    TouchDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, layer);
    EXPECT_EQ(TouchDispatcher::getInstance()->listenerCount(), 1u);
    layer->removeFromParent();
    backend.stepFrame();  // the release pool drops the last reference: the layer is destroyed
    EXPECT_EQ(TouchDispatcher::getInstance()->listenerCount(), 0u);
    EXPECT_EQ(listener->getTarget(), nullptr);
    tap(Vec2(10, 10));  // nothing left to dangle
}

TEST_F(TouchDispatch, WidgetRemovingItselfOrItsParentInItsCallback) {
    for (bool removeParent : {false, true}) {
        SCOPED_TRACE(removeParent ? "parent" : "self");
        scene->removeAllChildren();
        // Counted after the scene is emptied, so the comparison at the end covers just the objects
        // made in this round.
        const std::size_t before = engine::Ref::liveCount();
        Layout* parent = Layout::create();
        scene->addChild(parent);
        Layout* button = target(parent, "button", Rect(0, 0, 100, 100));
        int clicks = 0;
        // Removes the button or its parent from inside the button's own callback. Whoever delivers
        // the click must hold the button until the callback returns, or the name check would read
        // freed memory.
        button->addClickEventListener([&](engine::Ref* sender) {
            ++clicks;
            Widget* self = static_cast<Widget*>(sender);
            (removeParent ? self->getParent() : static_cast<engine::Node*>(self))->removeFromParent();
            // Still alive until the callback returns.
            EXPECT_EQ(self->getName(), "button");
        });
        tap(Vec2(50, 50));
        EXPECT_EQ(clicks, 1);
        backend.stepFrame();                                                   // drains the release pool
        // When the button removes itself its parent stays in the scene, one object more than
        // before; when the parent is removed both are gone.
        EXPECT_EQ(engine::Ref::liveCount(), before + (removeParent ? 0 : 1));  // the parent may stay
    }
}

TEST_F(TouchDispatch, WidgetRemovedWhileTheFingerIsDownHearsNothingMore) {
    Layout* button = target(scene, "button", Rect(0, 0, 100, 100));
    touchDown(Vec2(50, 50));
    button->removeFromParent();
    // Drains the release pool while the finger is still down, so the button pointer must not be
    // used from here on.
    backend.stepFrame();
    touchMove(Vec2(60, 60));
    touchUp(Vec2(60, 60));
    // Not even a cancel arrives after the removal, and the touch itself is still closed by the
    // release.
    EXPECT_EQ(journal, (Strings{"button:began"}));
    EXPECT_EQ(TouchDispatcher::getInstance()->activeTouchCount(), 0u);
}

TEST_F(TouchDispatch, ACallbackRemovingAWidgetBelowDoesNotBreakTheWalk) {
    Layout* bottom = target(scene, "bottom", Rect(0, 0, 100, 100));
    Layout* top = target(scene, "top", Rect(0, 0, 100, 100));
    // Lets the touch go on to the bottom widget, which the callback below has removed by the time
    // the dispatcher gets there.
    top->setSwallowTouches(false);
    // Takes the place of the journaling touch listener set by target(), so each phase is written
    // once; the click entry still comes from the listener installed there.
    top->addTouchEventListener([&](engine::Ref*, TouchEventType type) {
        journal.push_back(std::string("top:") + uitest::phaseName(type));
        if (type == TouchEventType::BEGAN) {
            bottom->removeFromParent();  // freed now: the dispatcher must not touch it
        }
    });
    backend.stepFrame();  // nothing but the tree holds the widgets any more
    tap(Vec2(50, 50));
    EXPECT_EQ(journal, (Strings{"top:began", "top:ended", "top:click"}));
}

TEST_F(TouchDispatch, TwoFingersOnTwoWidgets) {
    target(scene, "a", Rect(0, 0, 100, 100));
    target(scene, "b", Rect(200, 0, 100, 100));
    // The last argument is the finger's id. The fingers are lifted in the reverse order, so each
    // release has to find its widget by id and not by arrival.
    touchDown(Vec2(50, 50), 1);
    touchDown(Vec2(250, 50), 2);
    touchUp(Vec2(250, 50), 2);
    touchUp(Vec2(50, 50), 1);
    EXPECT_EQ(journal, (Strings{"a:began", "b:began", "b:ended", "b:click", "a:ended", "a:click"}));
}

TEST_F(TouchDispatch, FramePointsAreConvertedToDesignSpace) {
    // A frame twice the design size: frame pixel (300, 1080) (y down) is design (150, 100).
    engine::Director::getInstance()->getView()->setFrameSize(2272, 1280);
    engine::Director::getInstance()->getView()->setDesignResolutionSize(
        1136, 640, engine::ResolutionPolicy::FIXED_WIDTH);
    // Covers (100..200, 50..150) and so holds the converted point: x = 300 / 2 = 150 and y = (1280
    // - 1080) / 2 = 100. Without turning y over it would be 540, a miss.
    target(scene, "w", Rect(100, 50, 100, 100));
    // The handle... calls take frame pixels and convert them, unlike the fixture's touchDown and
    // touchUp, which pass design points straight on.
    TouchDispatcher::getInstance()->handleTouchBegan(1, Vec2(300, 1080));
    TouchDispatcher::getInstance()->handleTouchEnded(1, Vec2(300, 1080));
    EXPECT_EQ(journal, (Strings{"w:began", "w:ended", "w:click"}));
}

TEST_F(TouchDispatch, CancelAllTouchesCancelsWhatIsDown) {
    target(scene, "w", Rect(0, 0, 100, 100));
    touchDown(Vec2(50, 50));
    TouchDispatcher::getInstance()->cancelAllTouches();
    // The touch is already closed, so this release must add nothing after the cancel.
    touchUp(Vec2(50, 50));
    EXPECT_EQ(journal, (Strings{"w:began", "w:cancelled"}));
}

TEST_F(TouchDispatch, HiddenMidTouchStillEndsByPosition) {
    // A button that hides itself on a long press still hears the release (automatic play
    // starts on that release).
    Layout* spin = target(scene, "spin", Rect(0, 0, 100, 100));
    touchDown(Vec2(50, 50));
    // Visibility counts when a touch begins. For one already held, the release is judged by
    // position alone, so it still ends in a click.
    spin->setVisible(false);
    touchUp(Vec2(50, 50));
    EXPECT_EQ(journal, (Strings{"spin:began", "spin:ended", "spin:click"}));
}

}  // namespace
