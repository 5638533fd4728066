/*
 * Derives scale, effective design size and viewport from a frame size, a requested design size and
 * a policy, then converts points between the two spaces. Both setters store their input and rerun
 * update(), which recomputes all the derived values together; the getters and conversions only
 * read them. Refusing sizes that are not positive keeps the divisions in update() and the
 * conversions away from zero.
 */
#include "engine/core/base/View.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kDefaultWidth = 1136.0f;
constexpr float kDefaultHeight = 640.0f;

// The design length that covers `frameLength` at the fixed axis' scale, rounded up to a
// whole point; computed in double so an exact ratio (1080 * 1136 / 1920 = 639) stays exact.
float coveringLength(float frameLength, float fixedDesign, float fixedFrame) {
    const double exact = static_cast<double>(frameLength) * fixedDesign / fixedFrame;
    // The small allowance keeps division noise from adding a point: 639.0000001 stays 639, while
    // 639.2 becomes 640.
    return static_cast<float>(std::ceil(exact - 1e-6));
}
}  // namespace

View::View()
    : frameSize_(kDefaultWidth, kDefaultHeight),
      requestedDesignSize_(kDefaultWidth, kDefaultHeight),
      designSize_(kDefaultWidth, kDefaultHeight) {
    update();
}

void View::setFrameSize(float width, float height) {
    // Written as a negated comparison so that NaN is refused too; the previous size stays in
    // force.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        log("View: frame size %.1f x %.1f refused", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    frameSize_ = Size(width, height);
    update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        log("View: design resolution %.1f x %.1f refused", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    requestedDesignSize_ = Size(width, height);
    policy_ = policy;
    update();
}

void View::update() {
    // Restart from the requested size, because the fixed policies overwrite one axis of
    // designSize_ and repeated frame changes would otherwise build on an earlier result.
    designSize_ = requestedDesignSize_;
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            designSize_.width =
                coveringLength(frameSize_.width, requestedDesignSize_.height, frameSize_.height);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            // A 1000 x 800 frame with design width 1136 needs 908.8 points, so the height becomes
            // 909 and the viewport is about 800.18 pixels high, slightly over the frame rather
            // than short of it.
            designSize_.height =
                coveringLength(frameSize_.height, requestedDesignSize_.width, frameSize_.width);
            break;
    }
    const float viewportW = designSize_.width * scaleX_;
    const float viewportH = designSize_.height * scaleY_;
    // Centres the viewport. For a 100 x 100 design in a 200 x 100 frame, NO_BORDER gives a 200 x
    // 200 viewport at y = -50 (cropped), and SHOW_ALL a 100 x 100 one at x = 50 (bars).
    viewport_ = Rect((frameSize_.width - viewportW) * 0.5f, (frameSize_.height - viewportH) * 0.5f, viewportW,
                     viewportH);
}

Size View::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        // In that NO_BORDER case the scale is 2, so 100 x 50 points are visible, starting at (0,
        // 25).
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    }
    return designSize_;
}

Vec2 View::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        const Size visible = getVisibleSize();
        return Vec2((designSize_.width - visible.width) * 0.5f, (designSize_.height - visible.height) * 0.5f);
    }
    return Vec2::ZERO;
}

Vec2 View::frameToDesign(const Vec2& framePoint) const {
    // Flip y first, since the viewport origin is measured from the bottom. Points in the bars come
    // out outside the design area; they are not clamped.
    const float fromBottom = frameSize_.height - framePoint.y;
    return Vec2((framePoint.x - viewport_.origin.x) / scaleX_, (fromBottom - viewport_.origin.y) / scaleY_);
}

Vec2 View::designToFrame(const Vec2& designPoint) const {
    // Undoes frameToDesign in reverse order: scale, add the viewport offset, then flip y.
    const float fromBottom = designPoint.y * scaleY_ + viewport_.origin.y;
    return Vec2(designPoint.x * scaleX_ + viewport_.origin.x, frameSize_.height - fromBottom);
}

}  // namespace engine
