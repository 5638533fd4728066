// A scroll view: a clipped window onto an inner container that is at least as large as the
// window. Children added to the scroll view go into the inner container (getChildren and
// friends answer for the inner container's children, as callers expect). The container
// moves by dragging (along the allowed direction), by jumps and by timed scrolls; it never
// leaves its range unless bounce is on, and then only while dragged.
//
// Positions: the inner container is anchored at its bottom-left corner. Horizontal percent
// 0 shows its left edge, 100 its right edge; vertical percent 0 shows its top, 100 its
// bottom. A drag that begins on an item (a button in the list) becomes a scroll once the
// finger has moved more than kDragThreshold points: the item then hears CANCELED.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ui/widgets/Layout.h"

namespace engine::ui {

class ScrollInnerContainer;

class ScrollView : public Layout {
  public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    // Finger travel (design points) before a press on an item becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    ENGINE_CREATE_FUNC(ScrollView)
    ScrollView();
    ~ScrollView() override;
    bool init() override;
    const char* getDescription() const override { return "ScrollView"; }

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const;
    // At least the view's size in each direction.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Kept within the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    // Moves the content by `delta` along the scroll direction, stopping at its ends, as a
    // drag that far would (scroll events fire; no bounce, no inertia). A mouse wheel uses it.
    void scrollBy(const Vec2& delta);
    const Vec2& getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    // Percentages are clamped to [0, 100].
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // Timed scrolls on the frame clock; `attenuated` slows down towards the end. A time of
    // 0 or less jumps.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoScrolling_; }
    bool isDragging() const { return dragging_; }

    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // --- children live in the inner container ---
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

  protected:
    friend class ScrollInnerContainer;
    // A child left the inner container (the pointer may no longer be valid to use).
    virtual void onInnerChildRemoved(Node* child) { (void)child; }
    virtual void onInnerChildrenCleared() {}

    void onSizeChanged() override;
    void pushDownEvent() override;
    void moveEvent() override;
    void releaseUpEvent() override;
    void cancelUpEvent() override;

    // The lowest container position (x, y), both <= 0; the highest is (0, 0).
    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    void moveInner(const Vec2& position);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void fire(EventType type);

  private:
    void beginDrag(const Vec2& point);
    void dragTo(const Vec2& point, Widget* sender, Touch* touch);
    void endDrag();
    void autoScrollStep(float dt);
    Vec2 percentPosition(float horizontal, float vertical) const;

    ScrollInnerContainer* inner_ = nullptr;  // a child of this view
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    bool inertiaEnabled_ = true;
    EventCallback eventCallback_;

    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 dragStart_;
    Vec2 dragLast_;
    double dragLastTime_ = 0.0;
    Vec2 velocity_;

    bool autoScrolling_ = false;
    Vec2 autoFrom_;
    Vec2 autoTo_;
    float autoTime_ = 0.0f;
    float autoElapsed_ = 0.0f;
    bool autoAttenuated_ = false;
};

}  // namespace engine::ui
