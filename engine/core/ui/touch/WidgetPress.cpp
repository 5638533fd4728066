/*
 * Presses a widget by name by sending the touch dispatcher a began and later an end or cancel at
 * one remembered point. reachable picks the widget with the dispatcher's own widgetsAt, and
 * pressed_ pairs each began with a single finish.
 */
#include "engine/core/ui/touch/WidgetPress.h"

#include <algorithm>
#include <functional>

#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine {

namespace {

bool isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// Depth first, a child before its own descendants, in child order; this decides which of several
// equal names is tried first.
void collectNamed(Node* node, const std::string& name, std::vector<ui::Widget*>& out) {
    for (Node* child : node->getChildren()) {
        if (child->getName() == name) {
            if (auto* widget = dynamic_cast<ui::Widget*>(child)) {
                out.push_back(widget);
            }
        }
        collectNamed(child, name, out);
    }
}

}  // namespace

WidgetPress::~WidgetPress() {
    // A press still down would otherwise stay active in the dispatcher with nobody left to finish
    // it.
    cancel();
}

ui::Widget* WidgetPress::reachable(Node* root, const std::string& name, Vec2* centre) {
    if (!root) {
        return nullptr;
    }
    std::vector<ui::Widget*> named;
    collectNamed(root, name, named);
    for (ui::Widget* widget : named) {
        if (!isShown(widget) || !widget->isTouchEnabled() || !widget->isEnabled()) {
            continue;
        }
        const Size& size = widget->getContentSize();
        const Vec2 point = widget->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        const std::vector<ui::Widget*> reached = TouchDispatcher::getInstance()->widgetsAt(point);
        // The widget may be listed without being first: widgets above it that do not swallow let
        // the touch through.
        if (std::find(reached.begin(), reached.end(), widget) != reached.end()) {
            if (centre) {
                *centre = point;
            }
            return widget;
        }
    }
    return nullptr;
}

bool WidgetPress::press(const std::string& name) {
    if (pressed_) {
        return false;
    }
    Vec2 point;
    if (!reachable(Director::getInstance()->getRunningScene(), name, &point)) {
        return false;
    }
    // Set before the dispatcher calls out, so a callback that calls press() again is refused.
    pressed_ = true;
    at_ = point;
    TouchDispatcher::getInstance()->touchBegan(touchId_, at_);
    return true;
}

void WidgetPress::release() {
    if (!pressed_) {
        return;
    }
    // Cleared first, so a callback that calls release() or cancel() sends no second finish.
    pressed_ = false;
    TouchDispatcher::getInstance()->touchEnded(touchId_, at_);
}

void WidgetPress::cancel() {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    TouchDispatcher::getInstance()->touchCancelled(touchId_, at_);
}

}  // namespace engine
