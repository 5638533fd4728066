// The mapping between the design resolution the game is laid out in and the frame (window
// or device) it is shown in, under one of the usual fit policies.
#pragma once

#include "engine/core/base/Types.h"

namespace engine {

enum class ResolutionPolicy {
    // Stretch both axes to the frame.
    EXACT_FIT,
    // Fill the frame keeping the aspect ratio; parts of the design area fall outside.
    NO_BORDER,
    // Fit the whole design area keeping the aspect ratio; bars fill the rest.
    SHOW_ALL,
    // Keep the design height; the design width becomes whatever the frame's aspect gives.
    FIXED_HEIGHT,
    // Keep the design width; the design height becomes whatever the frame's aspect gives.
    FIXED_WIDTH,
};

class View {
  public:
    View();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy: under FIXED_WIDTH the height follows the frame.
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // Frame pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design area lands in the frame, in frame pixels (y up from the bottom).
    const Rect& getViewportRect() const { return viewport_; }

    // A frame point (pixels, y down from the top, as windows report them) in design space.
    Vec2 frameToDesign(const Vec2& framePoint) const;
    // A design point in frame pixels (y down).
    Vec2 designToFrame(const Vec2& designPoint) const;

  private:
    void update();

    Size frameSize_;
    Size requestedDesignSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewport_;
};

}  // namespace engine
