// The base of every UI widget: a node that can take touches. States: touch-enabled (takes
// touches at all), enabled (responds; a disabled widget lets touches through), bright (the
// normal look; not bright shows the disabled look) and highlighted (pressed: a touch is down
// on it and the finger is over it).
//
// Touch phases reach the touch-event listener as BEGAN, MOVED, ENDED or CANCELED; a touch
// that ends inside the widget (and inside its clipping ancestors) is ENDED and also calls the
// click listener; one that ends outside it is CANCELED, with no click. A widget swallows the
// touches it takes unless told otherwise, so widgets below it hear nothing.
//
// A widget also passes its touches up to its widget ancestors (interceptTouchEvent), so
// that a scroll view can take over a drag that began on one of its items.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/Node.h"
#include "engine/core/ui/touch/Touch.h"

namespace engine::ui {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

// Where a picture comes from: a picture file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };

class Widget : public Node {
  public:
    using TouchEventType = ui::TouchEventType;
    using TextureResType = ui::TextureResType;
    using BrightStyle = ui::BrightStyle;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    ENGINE_CREATE_FUNC(Widget)
    Widget();
    ~Widget() override;
    bool init() override;

    // A short type name for logs and layout files ("Widget", "Button", ...).
    virtual const char* getDescription() const { return "Widget"; }

    // --- states ---
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // NORMAL or HIGHLIGHT; NONE while not bright.
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return brightStyle_; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }
    // Whether touches are passed up to widget ancestors (scroll views take drags over).
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    // --- listeners ---
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // --- hit testing, in world (design) space ---
    // Inside the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Inside every clipping ancestor's clip area (true when there is none).
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // The same test from a node-to-world transform already known (the dispatcher's walk).
    bool hitTestWithTransform(const Vec2& worldPoint, const AffineTransform& world) const;
    // Whether this widget and every ancestor are visible.
    bool isShownOnScreen() const;

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // --- size ---
    // While true (the default for pictures), the content size follows the picture shown;
    // an explicit setContentSize turns it off.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    // The natural size of what the widget shows (its picture or text).
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    // The size as laid out (the content size).
    const Size& getSize() const { return getContentSize(); }
    void setSize(const Size& size) { setContentSize(size); }

    // The nearest ancestor that is a widget.
    Widget* getWidgetParent() const;

    // --- children: for the clip walk of the touch dispatcher ---
    // Sets `worldClip` to this widget's clip area when it clips its children.
    virtual bool clipsChildren(const AffineTransform& world, Rect& worldClip) const;

    // --- touch handling; called by the touch dispatcher ---
    // Takes the touch when it may: touch-enabled, enabled, the point inside it and inside
    // its clips. `world` is this widget's node-to-world transform.
    bool dispatchTouchBegan(Touch* touch, const AffineTransform& world);
    void dispatchTouchMoved(Touch* touch);
    void dispatchTouchEnded(Touch* touch);
    void dispatchTouchCancelled(Touch* touch);
    // A widget ancestor taking over the touch this widget holds: it hears CANCELED now and
    // nothing more of this touch.
    void stealTouch(Touch* touch);
    // Hears the touches of its widget descendants; the base passes them on up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // A widget leaving the scene forgets the touch it held, without callbacks.
    void onExit() override;

  protected:
    // The look for a state; subclasses switch pictures here.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}
    // A click (touch ended inside); check boxes toggle here before the click listener.
    virtual void releaseUpEvent();
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void cancelUpEvent();
    // Refreshes the look from bright, enabled and highlighted.
    void updateLook();
    // A content size set by the widget itself from its picture (keeps ignoreSize on).
    void setContentSizeFromRenderer(const Size& size);
    void propagateTouch(TouchEventType type, Touch* touch);

  private:
    bool enabled_ = true;
    bool bright_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool ignoreSize_ = false;
    bool settingOwnSize_ = false;
    BrightStyle brightStyle_ = BrightStyle::NORMAL;
    // The touch this widget holds now (one at a time) and whether an ancestor took it.
    int touchId_ = -1;
    bool touchStolen_ = false;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
};

}  // namespace engine::ui
