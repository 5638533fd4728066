/*
 * Checks the scene tree: drawing order, lookup, refused operations, coordinate conversion,
 * cascading colour, enter and exit hooks, and cleanup. Most tests attach nodes to the fixture's
 * running scene, change them and read the state back at once; frames are run only where drawing,
 * timers or the release pool matter. New nodes belong to the pool until the next frame, after
 * which a parent or an explicit handle must keep them alive.
 */
#include "engine/core/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/support/EngineFixture.h"

namespace {

using namespace engine;

// A node that writes its name into a shared string when drawn.
class Marker : public Node {
  public:
    static Marker* create(const std::string& name, std::string* out) {
        auto* m = createAutoreleased<Marker>();
        m->setName(name);
        m->out_ = out;
        return m;
    }
    // Leaves a trace of the drawing order in the shared string, which must outlive every frame
    // that draws this node.
    void draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) override { *out_ += getName(); }

  private:
    std::string* out_ = nullptr;
};

class NodeTest : public enginetest::EngineFixture {};

TEST_F(NodeTest, ChildrenDrawByZOrderWithEqualZInInsertionOrder) {
    std::string drawn;
    Marker* parent = Marker::create("P", &drawn);
    scene->addChild(parent);
    parent->addChild(Marker::create("a", &drawn), 1);
    parent->addChild(Marker::create("b", &drawn), -1);
    parent->addChild(Marker::create("c", &drawn), 1);
    parent->addChild(Marker::create("d", &drawn), 0);
    parent->addChild(Marker::create("e", &drawn), 1);
    parent->addChild(Marker::create("f", &drawn), -1);
    frames(1);
    // The children sort into b and f at -1, d at 0, and a, c and e at 1, with the parent drawn
    // between the negative ones and the rest.
    EXPECT_EQ(drawn, "bfPdace") << "negative z below the parent, equal z in arrival order";

    // A reordered child becomes the last among its new equals.
    parent->getChildByName("a")->setLocalZOrder(0);
    // With "a" now alone at 0, "d" joins "c" and "e" at 1 and goes behind them although it was
    // added before "e".
    parent->getChildByName("d")->setLocalZOrder(1);
    drawn.clear();
    frames(1);
    EXPECT_EQ(drawn, "bfPaced");
    std::string order;
    // The child list itself must be in sorted order after the frame, not just a copy used for
    // drawing.
    for (Node* child : parent->getChildren()) {
        order += child->getName();
    }
    EXPECT_EQ(order, "bfaced");
}

TEST_F(NodeTest, LookupByTagAndNameFindsDirectChildren) {
    Node* parent = addNode();
    Node* tagged = Node::create();
    parent->addChild(tagged, 0, 1000);
    Node* named = Node::create();
    parent->addChild(named, 2, "Panel_Bottom");
    Node* grandchild = Node::create();
    named->addChild(grandchild, 0, "Button_spin");
    EXPECT_EQ(parent->getChildByTag(1000), tagged);
    EXPECT_EQ(parent->getChildByName("Panel_Bottom"), named);
    EXPECT_EQ(parent->getChildByName("Button_spin"), nullptr);
    // Children added without a tag must not match a search for the invalid tag.
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);
    parent->removeChildByTag(1000);
    EXPECT_EQ(parent->getChildByTag(1000), nullptr);
    // Removing the tagged sibling leaves the other branch attached, so the grandchild still finds
    // its scene through its ancestors.
    EXPECT_EQ(grandchild->getScene(), scene);
}

TEST_F(NodeTest, WrongTreeOperationsAreRefusedWithALogLine) {
    LogCapture capture;
    Node* a = addNode();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(b);           // already has a parent
    // The parent of "a" is the scene, which already sits above "b", so accepting it would close a
    // loop that tree walks could never leave.
    b->addChild(a->getParent());  // would make a cycle
    a->addChild(nullptr);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(capture.contains("already has a parent"));
    EXPECT_TRUE(capture.contains("own ancestor"));
}

struct TransformCase {
    const char* name;
    Vec2 parentPos;
    float parentScale;
    float parentRotation;
    Vec2 childPos;
    Vec2 childAnchor;
    float childScaleX, childScaleY;
    float childRotation;
    float childRotationY;
};

TEST_F(NodeTest, WorldAndLocalConversionsRoundTrip) {
    const TransformCase cases[] = {
        {"identity", {0, 0}, 1, 0, {0, 0}, {0, 0}, 1, 1, 0, 0},
        {"translated", {100, 50}, 1, 0, {10, 20}, {0.5f, 0.5f}, 1, 1, 0, 0},
        {"scaled and turned", {568, 320}, 0.6055556f, 30, {-40, 75}, {0.5f, 0.5f}, 2, 0.5f, -135, 0},
        {"card half turned", {200, 300}, 1, 0, {0, 0}, {0.5f, 0.5f}, 1, 1, 0, 60},
        {"mirrored back of a card", {200, 300}, 1.5f, 10, {5, 5}, {0.5f, 0.5f}, 1, 1, 180, 200},
    };
    // The probes cover the origin, centre and far corner of the 100 by 140 box, plus one point
    // outside it, since conversion is not limited to the content area.
    const Vec2 probes[] = {{0, 0}, {50, 70}, {-13.5f, 200}, {100, 140}};
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = addNode();
        parent->setPosition(c.parentPos);
        parent->setScale(c.parentScale);
        parent->setRotation(c.parentRotation);
        Node* child = Node::create();
        child->setContentSize(Size(100, 140));
        child->setAnchorPoint(c.childAnchor);
        child->setPosition(c.childPos);
        child->setScale(c.childScaleX, c.childScaleY);
        child->setRotation(c.childRotation);
        child->setRotationY(c.childRotationY);
        parent->addChild(child);
        for (const Vec2& p : probes) {
            const Vec2 world = child->convertToWorldSpace(p);
            // The way back needs the inverse of the combined transform, which costs some float
            // precision, hence the wider tolerance than in the checks below.
            const Vec2 back = child->convertToNodeSpace(world);
            EXPECT_NEAR(back.x, p.x, 2e-3f);
            EXPECT_NEAR(back.y, p.y, 2e-3f);
            // Applies the child's own transform and then the parent's, which must agree with the
            // direct conversion. A wrong order of multiplication would show up in the cases that
            // turn and scale the parent.
            const Vec2 viaParent = parent->convertToWorldSpace(child->getNodeToParentTransform().apply(p));
            EXPECT_NEAR(viaParent.x, world.x, 1e-3f);
            EXPECT_NEAR(viaParent.y, world.y, 1e-3f);
        }
        // The anchor point lands on the position in the parent's space.
        const Vec2 anchorInParent = child->getNodeToParentTransform().apply(child->getAnchorPointInPoints());
        EXPECT_NEAR(anchorInParent.x, c.childPos.x, 1e-3f);
        EXPECT_NEAR(anchorInParent.y, c.childPos.y, 1e-3f);
        parent->removeFromParent();
    }
}

TEST_F(NodeTest, ClockwiseRotationAndBoundingBox) {
    Node* node = addNode();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    // The anchor is the centre, so the box starts half a size before the position: 200 - 50 and
    // 100 - 25.
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 75, 100, 50));
    node->setRotation(90);  // clockwise: the local +x axis points down
    const Vec2 right = node->convertToWorldSpace(Vec2(100, 25));
    // The tested point lies 50 to the right of the anchor, and the clockwise turn puts it 50
    // below, at (200, 50). The box swaps its width and height.
    EXPECT_NEAR(right.x, 200.0f, 1e-3f);
    EXPECT_NEAR(right.y, 50.0f, 1e-3f);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50.0f, 1e-3f);
    EXPECT_NEAR(box.size.height, 100.0f, 1e-3f);
    // This variant measures from the anchor instead of the lower left corner, so zero maps to the
    // node's position.
    EXPECT_EQ(node->convertToWorldSpaceAR(Vec2::ZERO), Vec2(200, 100));
}

TEST_F(NodeTest, LayersIgnoreTheirAnchorForPlacement) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getContentSize(), Size(1136, 640));
    // The layer's origin lands exactly on its position; applying a nonzero anchor would shift it
    // by a share of the 1136 by 640 size.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10, 20));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    // Switching the cascade on must update children already attached. The opacity becomes 128 *
    // 128 / 255, about 64, and white multiplied by red gives red.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(NodeTest, EnterAndExitHooksFollowTheRunningScene) {
    std::vector<std::string> journal;
    struct Hooked : Node {
        std::vector<std::string>* journal = nullptr;
        std::string name;
        void onEnter() override {
            // The base call passes the event on to the children, so recording after it puts the
            // child first. The exit hook records before its base call, which puts the parent
            // first; the expected journals depend on both placements.
            Node::onEnter();
            journal->push_back(name + ".enter");
        }
        void onEnterTransitionDidFinish() override {
            Node::onEnterTransitionDidFinish();
            journal->push_back(name + ".entered");
        }
        void onExit() override {
            journal->push_back(name + ".exit");
            Node::onExit();
        }
    };
    auto make = [&](const char* name) {
        auto* h = createAutoreleased<Hooked>();
        h->journal = &journal;
        h->name = name;
        return h;
    };
    Hooked* parent = make("parent");
    Hooked* child = make("child");
    parent->addChild(child);
    EXPECT_TRUE(journal.empty()) << "not in a running scene yet";
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // The whole subtree finishes entering before the first "entered" event is sent.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"child.enter", "parent.enter", "child.entered", "parent.entered"}));
    journal.clear();
    parent->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"parent.exit", "child.exit"}));
    // No frame has run since the nodes were created, so the pool still holds them and reading the
    // child after the removal is valid.
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, NodeRemovingItselfOrItsParentInsideItsOwnTimerIsSafe) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    int calls = 0;
    child->schedule(
        [&, child](float) {
            ++calls;
            child->getParent()->removeFromParent();  // frees the parent now, the child after the call
            child->setPosition(1, 1);                // still alive
        },
        0.1f, "remove");
    Node* self = addNode();
    self->scheduleOnce([self](float) { self->removeFromParent(); }, 0.05f, "bye");
    // Half a second would allow five calls at 0.1 s, so a count of 1 shows that removing the
    // parent also stopped the child's timer.
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemoveAllChildrenCleansUpEveryChild) {
    Node* parent = addNode();
    // These handles keep the children alive after removal so that their state can be inspected.
    std::vector<RefPtr<Node>> kept;
    for (int i = 0; i < 3; ++i) {
        Node* child = Node::create();
        parent->addChild(child);
        child->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
        child->schedule([](float) {}, "t");
        kept.emplace_back(child);
    }
    // No frame has run, so each child's action and timer are still active here and their absence
    // below is due to this call.
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    for (const auto& child : kept) {
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
        EXPECT_FALSE(child->isScheduled("t"));
        EXPECT_FALSE(child->isRunning());
    }
}

TEST_F(NodeTest, UserObjectIsRetainedByTheNode) {
    Node* node = addNode();
    Node* payload = Node::create();
    node->setUserObject(payload);
    // The frame drains the payload's creation reference, so the one left belongs to the node.
    frames(1);
    EXPECT_EQ(payload->getReferenceCount(), 1u);
    EXPECT_EQ(node->getUserObject(), payload);
}

}  // namespace
