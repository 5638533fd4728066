// The touch dispatcher: backends feed it touches (began, moved, ended, cancelled) at frame
// points, and it delivers them to the widgets and node-level listeners of the running scene.
//
// Order: nodes drawn on top hear a touch first. That is the reverse of the drawing order:
// higher z-order first, among equal z-orders the later arrival first, children above their
// parent (children with a negative z-order below it). Invisible subtrees take no touch;
// neither does the part of a subtree outside a clipping ancestor. A widget takes a touch
// that begins inside it when it is touch-enabled and enabled; a node-level listener takes
// it when its onTouchBegan returns true. Whoever takes a touch hears its moves and its end;
// one that swallows keeps the touch from everything below.
//
// Lifetime: a node that took a touch is retained until the touch ends; if it leaves the
// running scene first, the rest of the touch is dropped for it without a callback. So a
// callback may remove its own widget, or its parent, safely.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/base/Ref.h"
#include "engine/core/base/Types.h"
#include "engine/core/ui/touch/EventListenerTouch.h"
#include "engine/core/ui/touch/Touch.h"

namespace engine {

class Node;
namespace ui {
class Widget;
}

class TouchDispatcher {
  public:
    // Node touch flags (Node::getTouchFlags).
    static constexpr uint8_t kFlagWidget = 1;
    static constexpr uint8_t kFlagListeners = 2;

    static TouchDispatcher* getInstance();

    // --- node-level listeners ---
    // Attaches the listener to a node (retained while attached; a listener is attached to
    // one node at most). It is dropped when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListenersForTarget(Node* node);
    std::size_t listenerCount() const;

    // --- input from a backend: frame pixels, y down from the top of the frame ---
    void handleTouchBegan(int id, const Vec2& framePoint);
    void handleTouchMoved(int id, const Vec2& framePoint);
    void handleTouchEnded(int id, const Vec2& framePoint);
    void handleTouchCancelled(int id, const Vec2& framePoint);

    // --- the same in design points (the running scene's world space) ---
    void touchBegan(int id, const Vec2& designPoint);
    void touchMoved(int id, const Vec2& designPoint);
    void touchEnded(int id, const Vec2& designPoint);
    void touchCancelled(int id, const Vec2& designPoint);
    // Cancels every touch in progress (the application going to the background).
    void cancelAllTouches();

    // The widgets a touch beginning at `designPoint` would reach, in the order they would
    // hear it, up to and including the first that swallows it: touch-enabled, enabled and
    // hit there. Node-level listeners are left out (whether they take a touch is only known
    // by asking them). Nothing is delivered.
    std::vector<ui::Widget*> widgetsAt(const Vec2& designPoint) const;

    bool isTouchActive(int id) const { return active_.count(id) > 0; }
    std::size_t activeTouchCount() const { return active_.size(); }
    // The nodes that took a touch (in the order they took it); empty when it is not active.
    std::vector<Node*> claimantsOf(int id) const;

    // Turns all input off (touches in progress end as cancelled).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Forgets every touch in progress and every listener (tests, backend restart).
    void reset();

    // Widgets mark themselves at construction.
    static void markWidget(ui::Widget* widget);

  private:
    TouchDispatcher();

    enum class Phase { Moved, Ended, Cancelled };

    struct Candidate {
        Node* node = nullptr;
        AffineTransform world;
        Rect clip;
        bool clipped = false;
    };
    struct Claim {
        RefPtr<Node> node;
        // nullptr: the widget's own handling.
        RefPtr<EventListenerTouchOneByOne> listener;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<Claim> claims;
    };

    void collectCandidates(Node* node, const AffineTransform& parentWorld, const Rect& clip, bool clipped,
                           std::vector<Candidate>& out) const;
    void deliver(int id, const Vec2& designPoint, Phase phase);
    static void nodeDestroyed(Node* node);

    std::unordered_map<Node*, std::vector<RefPtr<EventListenerTouchOneByOne>>> listeners_;
    std::unordered_map<int, ActiveTouch> active_;
    // The size of the last walk, so the next one allocates once.
    std::size_t lastCandidateCount_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
