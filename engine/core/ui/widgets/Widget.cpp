/*
 * Gives widgets their look, size rules, hit testing and touch handling. A touch is held by id from
 * began to ended or cancelled, and each event goes to the ancestor widgets before the widget
 * reacts itself. An ancestor may take the touch over with stealTouch: the widget then hears a
 * cancel and stops reacting, but keeps passing events up. Handlers may drop the widget or its
 * parent, so both are retained around these calls.
 */
#include "engine/core/ui/widgets/Widget.h"

#include "engine/core/scene/ClippingNode.h"
#include "engine/core/ui/touch/TouchDispatcher.h"

namespace engine::ui {

Widget::Widget() {
    // The ancestor walks below check kFlagWidget and then cast statically, so the mark must be set
    // on each widget.
    TouchDispatcher::markWidget(this);
}

Widget::~Widget() = default;

bool Widget::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// --- states ---

void Widget::setEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        updateLook();
    }
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    brightStyle_ = bright ? BrightStyle::NORMAL : BrightStyle::NONE;
    // A finger may still be down from when the widget was dimmed; brightening it then restores the
    // pressed style.
    if (bright && highlighted_) {
        brightStyle_ = BrightStyle::HIGHLIGHT;
    }
    updateLook();
}

void Widget::setBrightStyle(BrightStyle style) {
    if (!bright_) {
        return;
    }
    // A bright widget always has a style, so NONE is stored as NORMAL.
    brightStyle_ = style == BrightStyle::NONE ? BrightStyle::NORMAL : style;
    updateLook();
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    // While dimmed only the flag is recorded, and setBright picks it up later.
    if (bright_) {
        brightStyle_ = highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
    }
    updateLook();
}

void Widget::updateLook() {
    // Being dimmed or disabled wins over being pressed.
    if (!bright_ || !enabled_) {
        onPressStateChangedToDisabled();
    } else if (highlighted_) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

// --- size ---

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    if (ignore) {
        setContentSizeFromRenderer(getVirtualRendererSize());
    }
}

void Widget::setContentSize(const Size& size) {
    // A size set from outside stops the widget from following its content. Sizes from
    // setContentSizeFromRenderer raise settingOwnSize_ first, so they keep the flag.
    if (!settingOwnSize_) {
        ignoreSize_ = false;
    }
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::setContentSizeFromRenderer(const Size& size) {
    settingOwnSize_ = true;
    setContentSize(size);
    settingOwnSize_ = false;
}

Widget* Widget::getWidgetParent() const {
    // Plain nodes in between are skipped, so the result may be several levels up.
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (p->getTouchFlags() & TouchDispatcher::kFlagWidget) {
            return static_cast<Widget*>(p);
        }
    }
    return nullptr;
}

// --- hit testing ---

bool Widget::hitTestWithTransform(const Vec2& worldPoint, const AffineTransform& world) const {
    // The world point carried back into the widget's space by the inverse transform, written
    // out: the dispatcher tests every widget under a finger with it.
    const float det = world.a * world.d - world.b * world.c;
    if (det == 0.0f) {
        return false;  // scaled to nothing or turned edge-on
    }
    const float px = worldPoint.x - world.tx;
    const float py = worldPoint.y - world.ty;
    // With a and d at 2, b and c at 0 and tx at 10, a world x of 30 gives px 20 and a local x of 2
    // * 20 / 4 = 10.
    const float x = (world.d * px - world.c * py) / det;
    const float y = (world.a * py - world.b * px) / det;
    const Size& size = getContentSize();
    // Points exactly on an edge count as inside.
    return x >= 0.0f && y >= 0.0f && x <= size.width && y <= size.height;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    return hitTestWithTransform(worldPoint, getNodeToWorldTransform());
}

bool Widget::clipsChildren(const AffineTransform&, Rect&) const {
    return false;
}

// Every clipping ancestor must contain the point, not just the nearest, since nested windows cut
// each other down.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        Rect clip;
        bool clips = false;
        if (p->getTouchFlags() & TouchDispatcher::kFlagWidget) {
            clips = static_cast<const Widget*>(p)->clipsChildren(p->getNodeToWorldTransform(), clip);
        } else if (auto* clipping = dynamic_cast<const ClippingNode*>(p)) {
            // Inverted clipping nodes, and those with no stencil, content clip or rectangle, do
            // not limit the point.
            if (!clipping->isInverted() && (clipping->getStencil() || clipping->isClippingToContent() ||
                                            clipping->getClippingRect().size != Size::ZERO)) {
                clip = clipping->clipRectInWorld(p->getNodeToWorldTransform());
                clips = true;
            }
        }
        if (clips && !clip.containsPoint(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

// --- touches ---

bool Widget::dispatchTouchBegan(Touch* touch, const AffineTransform& world) {
    // An id of 0 or more means a finger already holds this widget; a second one is refused until
    // the first is let go.
    if (!touchEnabled_ || !enabled_ || touchId_ >= 0) {
        return false;
    }
    if (!hitTestWithTransform(touch->getLocation(), world)) {
        return false;
    }
    // Set before the event goes up, because stealTouch ignores a touch whose id does not match.
    touchId_ = touch->getId();
    touchStolen_ = false;
    touchBeganPosition_ = touch->getLocation();
    touchMovePosition_ = touchBeganPosition_;
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::BEGAN, touch);
    if (!touchStolen_) {
        setHighlighted(true);
        pushDownEvent();
    }
    // The touch is claimed even when an ancestor stole it at once, as its later events reach that
    // ancestor through this widget.
    return true;
}

void Widget::dispatchTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) {
        return;
    }
    RefPtr<Widget> keep(this);
    touchMovePosition_ = touch->getLocation();
    // Sent up even after a steal, so an ancestor that is dragging keeps hearing the finger.
    propagateTouch(TouchEventType::MOVED, touch);
    // The id is checked again because a handler may have taken the widget out of the scene, and
    // onExit resets it to -1.
    if (touchStolen_ || touch->getId() != touchId_) {
        return;
    }
    // The highlight goes off when the finger slides away or under a clip, and returns when the
    // finger does.
    setHighlighted(hitTest(touchMovePosition_) && isClippingParentContainsPoint(touchMovePosition_));
    moveEvent();
}

void Widget::dispatchTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) {
        return;
    }
    RefPtr<Widget> keep(this);
    touchEndPosition_ = touch->getLocation();
    propagateTouch(TouchEventType::ENDED, touch);
    // Copied so the touch can be released before the widget's own callbacks run. A stolen touch
    // ends silently here, since stealTouch already sent the cancel.
    const bool stolen = touchStolen_;
    touchId_ = -1;
    touchStolen_ = false;
    if (stolen) {
        return;
    }
    // Decided by where the finger lifts; a widget hidden or disabled meanwhile still hears it.
    const bool inside = hitTest(touchEndPosition_) && isClippingParentContainsPoint(touchEndPosition_);
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::dispatchTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) {
        return;
    }
    RefPtr<Widget> keep(this);
    touchEndPosition_ = touch->getLocation();
    propagateTouch(TouchEventType::CANCELED, touch);
    const bool stolen = touchStolen_;
    touchId_ = -1;
    touchStolen_ = false;
    if (stolen) {
        return;
    }
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::stealTouch(Touch* touch) {
    // A second steal of the same touch does nothing, so the cancel is heard once.
    if (touch->getId() != touchId_ || touchStolen_) {
        return;
    }
    RefPtr<Widget> keep(this);
    // The id is kept, so moves and the end still pass through to the ancestors.
    touchStolen_ = true;
    touchEndPosition_ = touch->getLocation();
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouch(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) {
        return;
    }
    if (Widget* parent = getWidgetParent()) {
        RefPtr<Widget> keepParent(parent);
        parent->interceptTouchEvent(type, this, touch);
    }
}

// By default an ancestor just relays the event, with the first sender unchanged, until an override
// handles it or a widget with propagation off stops it.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!propagateTouchEvents_) {
        return;
    }
    if (Widget* parent = getWidgetParent()) {
        RefPtr<Widget> keepParent(parent);
        parent->interceptTouchEvent(type, sender, touch);
    }
}

void Widget::onExit() {
    // Forgetting the id makes later events of that finger miss this widget, and a fresh touch can
    // begin once it is back in a scene.
    touchId_ = -1;
    touchStolen_ = false;
    highlighted_ = false;
    if (bright_) {
        brightStyle_ = BrightStyle::NORMAL;
    }
    updateLook();
    Node::onExit();
}

void Widget::pushDownEvent() {
    if (touchCallback_) {
        // Called through a copy, as the handler may replace touchCallback_ while it is still
        // running.
        TouchCallback callback = touchCallback_;
        callback(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;
        callback(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    // The touch handler may release the widget, and clickCallback_ is read after it, so the widget
    // must outlive both calls.
    RefPtr<Widget> keep(this);
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;
        callback(this, TouchEventType::ENDED);
    }
    if (clickCallback_) {
        ClickCallback callback = clickCallback_;
        callback(this);
    }
}

void Widget::cancelUpEvent() {
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;
        callback(this, TouchEventType::CANCELED);
    }
}

}  // namespace engine::ui
