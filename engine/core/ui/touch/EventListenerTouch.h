// A node-level touch listener: callbacks for one touch at a time, attached to a node with
// TouchDispatcher::addEventListenerWithSceneGraphPriority. It hears touches in the node's
// drawing order (nodes drawn on top first). onTouchBegan decides whether the listener takes
// the touch (true: it then hears the moves and the end); a swallowing listener that takes a
// touch keeps it from every node below. A layer that swallows every touch (a modal popup)
// returns true from onTouchBegan whatever the point.
#pragma once

#include <functional>

#include "engine/core/base/Ref.h"
#include "engine/core/ui/touch/Touch.h"

namespace engine {

class EventListenerTouchOneByOne : public Ref {
  public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }
    // A disabled listener hears nothing new (touches it already took still end normally).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The node it is attached to (nullptr when not attached).
    Node* getTarget() const { return target_; }

  private:
    friend class TouchDispatcher;
    bool swallowTouches_ = false;
    bool enabled_ = true;
    Node* target_ = nullptr;
};

}  // namespace engine
