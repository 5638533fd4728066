// One finger on the screen, in design coordinates, and the event handed to node-level touch
// listeners.
#pragma once

#include "engine/core/base/Ref.h"
#include "engine/core/base/Types.h"

namespace engine {

class Node;

class Touch : public Ref {
  public:
    int getId() const { return id_; }
    // Where the finger is now, where it was at the previous report, and where it went down;
    // all in design space (the world space of the running scene).
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previousLocation_; }
    const Vec2& getStartLocation() const { return startLocation_; }
    Vec2 getDelta() const { return location_ - previousLocation_; }

    // Used by the dispatcher.
    void start(int id, const Vec2& location);
    void moveTo(const Vec2& location);

  private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

// What a node-level listener receives beside the touch.
class Event {
  public:
    explicit Event(Node* target) : currentTarget_(target) {}
    // The node the listener is attached to.
    Node* getCurrentTarget() const { return currentTarget_; }
    // Delivers this touch phase to no listener further down (as a swallowing listener would).
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace engine
