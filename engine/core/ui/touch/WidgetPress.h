// A key that stands for a finger on a named widget: press() puts a touch down at the centre
// of the first widget of that name in the running scene that a finger there would reach
// (shown, touch-enabled, enabled, not covered by a widget that swallows the touch), and
// release() lifts it at the same point, through the touch dispatcher like any finger. So a
// key held for a second is a long press, and a key does nothing where a tap would not.
#pragma once

#include <string>

#include "engine/core/base/Types.h"

namespace engine {

class Node;
namespace ui {
class Widget;
}

class WidgetPress {
  public:
    // Touch ids far from those of real fingers and mice (0, 1, ...).
    static constexpr int kFirstTouchId = 1000;

    explicit WidgetPress(int touchId = kFirstTouchId) : touchId_(touchId) {}
    ~WidgetPress();
    WidgetPress(const WidgetPress&) = delete;
    WidgetPress& operator=(const WidgetPress&) = delete;

    // False, touching nothing, when no widget of that name can be reached. A press while
    // one is down is refused too.
    bool press(const std::string& name);
    void release();
    void cancel();
    bool isPressed() const { return pressed_; }

    // The widget of that name below `root` that a finger at its centre would reach, with that
    // centre (design space); nullptr when there is none.
    static ui::Widget* reachable(Node* root, const std::string& name, Vec2* centre = nullptr);

  private:
    int touchId_;
    bool pressed_ = false;
    Vec2 at_;
};

}  // namespace engine
