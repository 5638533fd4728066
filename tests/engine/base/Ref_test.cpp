/*
 * Checks the reference counting that decides how long engine objects live. The first tests use a
 * class that counts its own destructions and drain the release pool by hand; the later ones run
 * whole frames through the engine fixture and compare the global count of live objects before and
 * after. An object starts with one reference, autorelease() hands that reference to the pool, and
 * the object dies when the pool and the other owners have let go.
 */
#include <gtest/gtest.h>

#include "engine/core/base/Ref.h"
#include "engine/support/EngineFixture.h"

namespace {

using engine::Node;
using engine::Ref;
using engine::RefPtr;
using engine::ReleasePool;

// Reports its destruction through a counter owned by the test, so the int must outlive the object.
class Tracked : public Ref {
  public:
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }

  private:
    int* destroyed_;
};

TEST(ReleasePoolTest, AutoreleasedObjectIsFreedWhenThePoolDrains) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    object->autorelease();
    // autorelease() leaves the count at 1, since the pool takes over the creation reference and
    // drops it later.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_TRUE(ReleasePool::current().contains(object));
    ReleasePool::current().clear();
    EXPECT_EQ(destroyed, 1);
}

TEST(ReleasePoolTest, RetainedObjectSurvivesTheDrainAndDiesWithItsLastOwner) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    object->autorelease();
    {
        RefPtr<Tracked> owner(object);
        // The owner and the pool hold one reference each here, so the drain takes the count from 2
        // to 1.
        ReleasePool::current().clear();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(object->getReferenceCount(), 1u);
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is tested
        RefPtr<Tracked> copy = owner;
        EXPECT_EQ(object->getReferenceCount(), 2u);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(ReleasePoolTest, ObjectAutoreleasedByADestructorDuringTheDrainIsDrainedToo) {
    int destroyed = 0;
    struct Chained : Ref {
        Chained(int* d, Ref* next) : destroyed(d), next(next) {}
        ~Chained() override {
            ++*destroyed;
            // Runs while clear() is working, so the pool grows during its own drain and has to go
            // on until it is empty.
            next->autorelease();
        }
        int* destroyed;
        Ref* next;
    };
    auto* last = new Tracked(&destroyed);
    (new Chained(&destroyed, last))->autorelease();
    ReleasePool::current().clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(ReleasePool::current().size(), 0u);
}

class FrameLifetimeTest : public enginetest::EngineFixture {};

TEST_F(FrameLifetimeTest, NodeCreatedAndNeverAddedIsFreedAtTheEndOfTheFrame) {
    const std::size_t before = Ref::liveCount();
    Node::create();
    Node::create()->addChild(Node::create());
    // One lone node plus a parent with its child makes three.
    EXPECT_EQ(Ref::liveCount(), before + 3);
    frames(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(FrameLifetimeTest, AddedNodeLivesOnAndIsFreedWhenRemoved) {
    const std::size_t before = Ref::liveCount();
    Node* node = addNode();
    frames(1);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(Ref::liveCount(), before + 1);
    node->removeFromParent();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(FrameLifetimeTest, ActionsAndTheirChildrenAreFreedWhenTheyFinish) {
    Node* node = addNode();
    frames(1);
    // Taken after a frame so that the node's own pool reference is gone and the node is part of
    // the baseline. The 0.1 s move needs 6 frames at 60 per second, so 10 are enough for the
    // sequence to end.
    const std::size_t before = Ref::liveCount();
    node->runAction(engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(1, 0)),
                                             engine::CallFunc::create([] {}), nullptr));
    frames(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
