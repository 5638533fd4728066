/*
 * Checks the notification center by registering observers that append to a string or counter
 * captured by reference, posting, and comparing what was recorded. Posts are expected to run
 * synchronously, so results are read straight after the call. The tests cover calling order and
 * sender filtering, then edits to the observer list during a post, then the lifetimes of observers
 * and senders. The center is reached through a singleton, so an expected count of zero covers
 * every registration in the process, not just those of the test.
 */
#include "engine/core/base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/support/EngineFixture.h"

namespace {

using engine::Node;
using engine::NotificationCenter;
using engine::Ref;
using engine::RefPtr;

class NotificationCenterTest : public enginetest::EngineFixture {
  protected:
    NotificationCenter& center() { return *NotificationCenter::getInstance(); }
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderAndHonoursTheSenderFilter) {
    RefPtr<Node> a(Node::create()), b(Node::create()), c(Node::create()), sender(Node::create()),
        stranger(Node::create());
    std::string calls;
    center().addObserver(
        a.get(), [&](Ref*) { calls += "a"; }, "AUTO_SPIN");
    center().addObserver(
        b.get(), [&](Ref* obj) { calls += obj == sender.get() ? "B" : "b"; }, "AUTO_SPIN", sender.get());
    center().addObserver(
        c.get(), [&](Ref*) { calls += "c"; }, "BONUS_END");
    // The same observer and name are already registered, so this call must leave the first
    // callback in place and add nothing.
    center().addObserver(
        a.get(), [&](Ref*) { calls += "duplicate"; }, "AUTO_SPIN");

    center().postNotification("AUTO_SPIN");
    center().postNotification("AUTO_SPIN", stranger.get());
    // The first two posts reach only the unfiltered observer, giving "aa"; this one also passes
    // the sender filter and appends "aB".
    center().postNotification("AUTO_SPIN", sender.get());
    EXPECT_EQ(calls, "aaaB");
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAndOneAddedWaits) {
    RefPtr<Node> first(Node::create()), second(Node::create()), late(Node::create());
    std::string calls;
    center().addObserver(
        first.get(),
        [&](Ref*) {
            calls += "1";
            // The observer removed here is next in line, so the removal must act on the post
            // already running. In the second post the late observer is already registered, so
            // adding it again has no effect and the post yields "1" then "L".
            center().removeObserver(second.get(), "N");
            center().addObserver(
                late.get(), [&](Ref*) { calls += "L"; }, "N");
        },
        "N");
    center().addObserver(
        second.get(), [&](Ref*) { calls += "2"; }, "N");
    center().postNotification("N");
    EXPECT_EQ(calls, "1");
    center().postNotification("N");
    EXPECT_EQ(calls, "11L");
}

TEST_F(NotificationCenterTest, ObserverMayRemoveAndDestroyItselfInsideItsCallback) {
    Node* observer = addNode();
    frames(1);  // only the scene holds it now
    bool called = false;
    center().addObserver(
        observer,
        [&, observer](Ref*) {
            center().removeAllObservers(observer);
            observer->removeFromParent();                 // last reference gone: freed after the callback
            // The scene has let go, so the single reference left is the one that protects the
            // observer while its callback runs.
            called = observer->getReferenceCount() == 1;  // still alive here
        },
        "REFRESH_COIN_GEM_NOTIFY");
    center().postNotification("REFRESH_COIN_GEM_NOTIFY");
    EXPECT_TRUE(called);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(center().observerCount(), 0u);
}

TEST_F(NotificationCenterTest, DestroyedObserverIsDroppedWithoutRemoval) {
    int calls = 0;
    {
        RefPtr<Node> observer(Node::create());
        center().addObserver(
            observer.get(), [&](Ref*) { ++calls; }, "N");
        // Running a frame drains the creation reference, leaving the local handle as sole owner,
        // so the node dies at the closing brace.
        frames(1);
    }
    EXPECT_EQ(center().observerCount(), 0u);
    center().postNotification("N");
    EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, SenderDestroyedByTheFirstObserverStaysAliveForTheRest) {
    Node* poster = addNode();
    frames(1);
    RefPtr<Node> o1(Node::create()), o2(Node::create());
    int seen = 0;
    // This drops the scene's reference to the sender, so the next observer can use its argument
    // only because the post itself keeps one.
    center().addObserver(
        o1.get(), [&](Ref*) { poster->removeFromParent(); }, "N");
    center().addObserver(
        o2.get(), [&](Ref* obj) { seen = static_cast<int>(obj->getReferenceCount()); }, "N");
    center().postNotification("N", poster);
    EXPECT_EQ(seen, 1) << "the post holds the sender while observers run";
}

}  // namespace
