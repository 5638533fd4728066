/*
 * Moves an inner container behind a clipping view, by dragging, by jumps and by timed scrolls. The
 * container's bottom-left corner is the scroll position: 0 shows the left and bottom edges, and
 * negative values lead to the right and top. After setup, position changes pass through moveInner,
 * which reports them to the listener. Touches run through beginDrag, dragTo and endDrag, and a
 * release may start a timed scroll that is stepped until it arrives or is stopped. init must
 * succeed before scrolling or child calls, since they use the container unchecked.
 */
#include "engine/core/ui/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"

namespace engine::ui {

namespace {
constexpr const char* kAutoScrollKey = "ScrollView.autoScroll";
// Below this release speed (points per second) a drag stops where it is.
constexpr float kInertiaMinSpeed = 100.0f;
// A release at 400 points per second aims 100 points further on, reached in kInertiaDuration.
constexpr float kInertiaTravelSeconds = 0.25f;
constexpr float kInertiaDuration = 0.5f;
constexpr float kBounceBackDuration = 0.3f;
}  // namespace

// The inner container tells its scroll view when children leave it by any path (an item's
// own removeFromParent included).
class ScrollInnerContainer : public Layout {
  public:
    ENGINE_CREATE_FUNC(ScrollInnerContainer)
    ScrollView* owner = nullptr;

    void removeChild(Node* child, bool cleanup = true) override {
        // Checked before the base call, which detaches the child; a node of another parent is not
        // reported.
        const bool mine = child && child->getParent() == this;
        Layout::removeChild(child, cleanup);
        if (mine && owner) {
            owner->onInnerChildRemoved(child);
        }
    }
    void removeAllChildrenWithCleanup(bool cleanup) override {
        Layout::removeAllChildrenWithCleanup(cleanup);
        if (owner) {
            owner->onInnerChildrenCleared();
        }
    }
};

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
    // The container can outlive this view, and a later removal would then call a destroyed owner.
    if (inner_) {
        inner_->owner = nullptr;
    }
}

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setClippingEnabled(true);
    inner_ = ScrollInnerContainer::create();
    if (!inner_) {
        return false;
    }
    inner_->owner = this;
    inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The Node version is named because this class's addChild forwards to the container, which
    // would be added to itself.
    Node::addChild(inner_, 0);
    return true;
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    moveInner(clampPosition(inner_->getPosition()));
}

Layout* ScrollView::getInnerContainer() const {
    return inner_;
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::setInnerContainerSize(const Size& requested) {
    const Size& view = getContentSize();
    // The container is kept at least as large as the view. In a view 100 high, growing it from 300
    // to 400 with y at -200 moves y to -300; both positions show the top edge.
    const Size size(std::max(requested.width, view.width), std::max(requested.height, view.height));
    const Size old = inner_->getContentSize();
    Vec2 position = inner_->getPosition();
    // Keep the content's top edge where it was.
    position.y += old.height - size.height;
    inner_->setContentSize(size);
    moveInner(clampPosition(position));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    moveInner(clampPosition(position));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (inner_) {
        setInnerContainerSize(inner_->getContentSize());
    }
}

Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    // A view 100 high over a container 300 high gives -200, where the top edges meet; content that
    // fits gives 0 and cannot scroll. The cap at 0 also keeps the lower bound from exceeding the
    // upper one, which std::clamp requires.
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampPosition(const Vec2& position) const {
    const Vec2 low = minPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

void ScrollView::fire(EventType type) {
    if (eventCallback_) {
        // The copy keeps the running function alive if the listener replaces or clears itself.
        EventCallback callback = eventCallback_;
        callback(this, type);
    }
}

void ScrollView::moveInner(const Vec2& position) {
    const Vec2 old = inner_->getPosition();
    if (old == position) {
        return;
    }
    // A listener may release the last outside reference to the view; this one holds it until the
    // end.
    RefPtr<ScrollView> keep(this);
    inner_->setPosition(position);
    fire(EventType::SCROLLING);
    fire(EventType::CONTAINER_MOVED);
    const Vec2 low = minPosition();
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    // Edge events need the old position to be short of the edge. With low.y at -200, going from
    // -150 to -200 fires, while -200 to -210 does not fire again.
    if (vertical && position.y <= low.y && old.y > low.y) {
        fire(EventType::SCROLL_TO_TOP);
    }
    if (vertical && position.y >= 0.0f && old.y < 0.0f) {
        fire(EventType::SCROLL_TO_BOTTOM);
    }
    if (horizontal && position.x >= 0.0f && old.x < 0.0f) {
        fire(EventType::SCROLL_TO_LEFT);
    }
    if (horizontal && position.x <= low.x && old.x > low.x) {
        fire(EventType::SCROLL_TO_RIGHT);
    }
}

// --- jumps and timed scrolls ---

Vec2 ScrollView::percentPosition(float horizontal, float vertical) const {
    const Vec2 low = minPosition();
    const float h = std::clamp(std::isnan(horizontal) ? 0.0f : horizontal, 0.0f, 100.0f) / 100.0f;
    const float v = std::clamp(std::isnan(vertical) ? 0.0f : vertical, 0.0f, 100.0f) / 100.0f;
    // Vertical percent counts from the top and y from the bottom, hence the inversion: with low.y
    // at -200, 25 percent gives -150. Horizontally, 25 percent of -200 is -50.
    return Vec2(low.x * h, low.y * (1.0f - v));
}

void ScrollView::jumpToTop() {
    // A running scroll would overwrite the jump on its next step. Stopping it this way sends no
    // AUTOSCROLL_ENDED. The jumps work on their axis whatever direction_ is.
    stopAutoScroll();
    moveInner(Vec2(inner_->getPositionX(), minPosition().y));
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    moveInner(Vec2(inner_->getPositionX(), 0.0f));
}

void ScrollView::scrollBy(const Vec2& delta) {
    stopAutoScroll();
    const Vec2 low = minPosition();
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    Vec2 target = inner_->getPosition();
    // Unlike the jumps, this leaves an axis alone when direction_ does not include it; with NONE
    // nothing moves.
    if (horizontal) {
        target.x = std::clamp(target.x + delta.x, std::min(low.x, 0.0f), 0.0f);
    }
    if (vertical) {
        target.y = std::clamp(target.y + delta.y, std::min(low.y, 0.0f), 0.0f);
    }
    moveInner(target);
}

void ScrollView::jumpToLeft() {
    stopAutoScroll();
    moveInner(Vec2(0.0f, inner_->getPositionY()));
}

void ScrollView::jumpToRight() {
    stopAutoScroll();
    moveInner(Vec2(minPosition().x, inner_->getPositionY()));
}

void ScrollView::jumpToTopLeft() {
    stopAutoScroll();
    moveInner(Vec2(0.0f, minPosition().y));
}

void ScrollView::jumpToTopRight() {
    stopAutoScroll();
    moveInner(minPosition());
}

void ScrollView::jumpToBottomLeft() {
    stopAutoScroll();
    moveInner(Vec2(0.0f, 0.0f));
}

void ScrollView::jumpToBottomRight() {
    stopAutoScroll();
    moveInner(Vec2(minPosition().x, 0.0f));
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    moveInner(Vec2(inner_->getPositionX(), percentPosition(0.0f, percent).y));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    moveInner(Vec2(percentPosition(percent, 0.0f).x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    moveInner(percentPosition(percent.x, percent.y));
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), minPosition().y), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), 0.0f), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll(Vec2(0.0f, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minPosition().x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), percentPosition(0.0f, percent).y), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(percentPosition(percent, 0.0f).x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    startAutoScroll(percentPosition(percent.x, percent.y), time, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    const float low = minPosition().y;
    // The inverse of percentPosition: y at -150 with low at -200 gives 25. Content that fits has
    // low at 0 and returns 0, which avoids dividing by it. While the content is pulled past an
    // edge, the result can leave the range 0 to 100.
    return low >= 0.0f ? 0.0f : (1.0f - inner_->getPositionY() / low) * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float low = minPosition().x;
    return low >= 0.0f ? 0.0f : inner_->getPositionX() / low * 100.0f;
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    stopAutoScroll();
    // The target is clamped once, so a fling past the end stops at the edge; a later size change
    // does not alter it.
    const Vec2 to = clampPosition(target);
    // Written as a negation so that NaN also takes the immediate path. The end event is still sent
    // for a listener that waits for it.
    if (!(time > 0.0f)) {
        moveInner(to);
        fire(EventType::AUTOSCROLL_ENDED);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPosition();
    autoTo_ = to;
    autoTime_ = time;
    autoElapsed_ = 0.0f;
    autoAttenuated_ = attenuated;
    schedule([this](float dt) { autoScrollStep(dt); }, kAutoScrollKey);
}

void ScrollView::stopAutoScroll() {
    if (autoScrolling_) {
        autoScrolling_ = false;
        unschedule(kAutoScrollKey);
    }
}

void ScrollView::autoScrollStep(float dt) {
    if (!autoScrolling_) {
        return;
    }
    autoElapsed_ += dt;
    const float t = std::min(1.0f, autoElapsed_ / autoTime_);
    // Attenuated scrolls start fast and slow down: at half time, t = 0.5 gives 1 - 0.125 = 0.875
    // of the way.
    const float k = autoAttenuated_ ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
    const Vec2 position = t >= 1.0f ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * k;
    RefPtr<ScrollView> keep(this);
    moveInner(position);
    // A listener run by moveInner may have stopped the scroll; then no end event follows.
    if (t >= 1.0f && autoScrolling_) {
        stopAutoScroll();
        fire(EventType::AUTOSCROLL_ENDED);
    }
}

// --- dragging ---

void ScrollView::beginDrag(const Vec2& point) {
    // A press catches moving content; otherwise the timed scroll and the finger would both set the
    // position.
    stopAutoScroll();
    pressed_ = true;
    dragging_ = false;
    dragStart_ = point;
    dragLast_ = point;
    dragLastTime_ = clock().now();
    velocity_ = Vec2::ZERO;
}

void ScrollView::dragTo(const Vec2& point, Widget* sender, Touch* touch) {
    if (!pressed_ || direction_ == Direction::NONE) {
        return;
    }
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    Vec2 delta = point - dragLast_;
    // Movement across the scroll axis must not count towards the threshold, the speed or the
    // position.
    if (!horizontal) {
        delta.x = 0.0f;
    }
    if (!vertical) {
        delta.y = 0.0f;
    }
    if (!dragging_) {
        Vec2 travel = point - dragStart_;
        if (!horizontal) {
            travel.x = 0.0f;
        }
        if (!vertical) {
            travel.y = 0.0f;
        }
        // Up to the threshold the press can still be a tap. The last point moves along meanwhile,
        // so the content does not jump by the whole travel when the drag starts.
        if (travel.length() <= kDragThreshold) {
            dragLast_ = point;
            return;
        }
        dragging_ = true;
        RefPtr<ScrollView> keep(this);
        if (sender && touch) {
            sender->stealTouch(touch);
        }
        fire(EventType::SCROLLING_BEGAN);
    }
    const double now = clock().now();
    const double dt = now - dragLastTime_;
    // Two moves at one clock reading would divide by zero. Averaging with the previous speed
    // smooths it: from rest, 10 points in 0.02 seconds is 500 per second and gives 250, and a
    // second such move gives 375.
    if (dt > 0.0) {
        const Vec2 instant = delta / static_cast<float>(dt);
        velocity_ = velocity_ * 0.5f + instant * 0.5f;
        dragLastTime_ = now;
    }
    dragLast_ = point;

    Vec2 target = inner_->getPosition() + delta;
    if (bounceEnabled_) {
        // Past the range the content follows the finger at half speed.
        const Vec2 inRange = clampPosition(target);
        // From y = 0, pulling 20 up gives 10, and another 20 gives (10 + 20) / 2 = 15, so the pull
        // grows heavier with distance.
        const Vec2 over = target - inRange;
        if (over != Vec2::ZERO) {
            target = inRange + over * 0.5f;
            const Vec2 low = minPosition();
            if (target.y < low.y) {
                fire(EventType::BOUNCE_TOP);
            } else if (target.y > 0.0f) {
                fire(EventType::BOUNCE_BOTTOM);
            }
            if (target.x > 0.0f) {
                fire(EventType::BOUNCE_LEFT);
            } else if (target.x < low.x) {
                fire(EventType::BOUNCE_RIGHT);
            }
        }
    } else {
        target = clampPosition(target);
    }
    moveInner(target);
}

void ScrollView::endDrag() {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    RefPtr<ScrollView> keep(this);
    fire(EventType::SCROLLING_ENDED);
    // Read after the event, because the listener may have moved the content. Going back into range
    // wins over inertia.
    const Vec2 position = inner_->getPosition();
    const Vec2 inRange = clampPosition(position);
    if (inRange != position) {
        startAutoScroll(inRange, kBounceBackDuration, true);
    } else if (inertiaEnabled_ && velocity_.length() > kInertiaMinSpeed) {
        startAutoScroll(position + velocity_ * kInertiaTravelSeconds, kInertiaDuration, true);
    }
}

void ScrollView::pushDownEvent() {
    beginDrag(getTouchBeganPosition());
    Layout::pushDownEvent();
}

void ScrollView::moveEvent() {
    dragTo(getTouchMovePosition(), nullptr, nullptr);
    Layout::moveEvent();
}

void ScrollView::releaseUpEvent() {
    endDrag();
    Layout::releaseUpEvent();
}

void ScrollView::cancelUpEvent() {
    endDrag();
    Layout::cancelUpEvent();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            beginDrag(touch->getLocation());
            break;
        case TouchEventType::MOVED:
            dragTo(touch->getLocation(), sender, touch);
            break;
        // A cancelled touch ends the drag like a release, so content pulled past an edge still
        // returns.
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            endDrag();
            break;
    }
    // A view that scrolls keeps its items' drags to itself.
    if (direction_ == Direction::NONE) {
        Layout::interceptTouchEvent(type, sender, touch);
    }
}

// --- children ---

void ScrollView::addChild(Node* child) {
    // Child calls go to the container, so items scroll with it and callers do not see it among the
    // children.
    inner_->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == inner_) {
        return;  // the container stays
    }
    inner_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // This reaches onInnerChildrenCleared through the container's owner pointer; the container
    // itself remains.
    inner_->removeAllChildrenWithCleanup(cleanup);
}

const std::vector<Node*>& ScrollView::getChildren() const {
    return inner_->getChildren();
}

std::size_t ScrollView::getChildrenCount() const {
    return inner_->getChildrenCount();
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}

}  // namespace engine::ui
