/*
 * Gives a container widget a colour fill, a background image and optional clipping. visit()
 * brackets the whole base visit with a clip rectangle when clipping is on, and draw() paints the
 * fill first and the image over it. Both work from the content size, and the colour setters also
 * switch the fill on if there was none.
 */
#include "engine/core/ui/widgets/Layout.h"

#include <vector>

namespace engine::ui {

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    color_ = color;
    // Setting a colour is enough to make it show. A type chosen earlier stays, so on a gradient
    // this changes only the start colour.
    if (colorType_ == BackGroundColorType::NONE) {
        colorType_ = BackGroundColorType::SOLID;
    }
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    color_ = start;
    endColor_ = end;
    // A layout already set to SOLID stays so: the end colour is stored, but draw() uses it only
    // for GRADIENT.
    if (colorType_ == BackGroundColorType::NONE) {
        colorType_ = BackGroundColorType::GRADIENT;
    }
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    backgroundImage_.load(file, type);
}

void Layout::removeBackGroundImage() {
    const bool scale9 = backgroundImage_.isScale9();
    // Copied by value before clear(), then put back, so the next image is sliced with the same
    // settings whatever clear() resets.
    const Rect caps = backgroundImage_.getCapInsets();
    backgroundImage_.clear();
    backgroundImage_.setScale9(scale9, caps);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    backgroundImage_.setScale9(enabled, backgroundImage_.getCapInsets());
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    backgroundImage_.setScale9(backgroundImage_.isScale9(), capInsets);
}

bool Layout::clipsChildren(const AffineTransform& world, Rect& worldClip) const {
    // worldClip is left untouched when the result is false, so callers must check the result
    // first.
    if (!clippingEnabled_) {
        return false;
    }
    const Size& size = getContentSize();
    worldClip = world.apply(Rect(0.0f, 0.0f, size.width, size.height));
    return true;
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                   const Color3B& parentColor) {
    if (!isVisible()) {
        return;
    }
    Rect clip;
    // The clip needs this node's own transform joined to the parent's, while Widget::visit below
    // still gets the parent's alone.
    if (!clipsChildren(getNodeToParentTransform().then(parentTransform), clip)) {
        Widget::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    // The push and the pop must stay paired around the visit; both early returns happen before the
    // push.
    renderer.pushClipRect(clip);
    Widget::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popClipRect();
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                  const Color3B& color) {
    const Size& size = getContentSize();
    // An empty layout paints neither fill nor image.
    if (size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    if (colorType_ != BackGroundColorType::NONE && colorOpacity_ > 0) {
        Color3B fill = color_;
        if (colorType_ == BackGroundColorType::GRADIENT) {
            // Renderers fill polygons with one colour: the gradient's middle stands in.
            fill = Color3B(static_cast<uint8_t>((color_.r + endColor_.r) / 2),
                           static_cast<uint8_t>((color_.g + endColor_.g) / 2),
                           static_cast<uint8_t>((color_.b + endColor_.b) / 2));
        }
        // The fill's own opacity multiplies with the widget's: 128 and 128 give about 0.25. The
        // image below uses only the widget's.
        const float alpha = (colorOpacity_ / 255.0f) * (opacity / 255.0f);
        // 65025 is 255 * 255, which brings the product of two byte channels into 0 to 1: 255 * 128
        // / 65025 is about 0.5.
        const Color4F c(fill.r * color.r / 65025.0f, fill.g * color.g / 65025.0f, fill.b * color.b / 65025.0f,
                        alpha);
        // Each corner is transformed separately, so the fill follows rotation and skew.
        std::vector<Vec2> corners = {
            transform.apply(Vec2(0.0f, 0.0f)), transform.apply(Vec2(size.width, 0.0f)),
            transform.apply(Vec2(size.width, size.height)), transform.apply(Vec2(0.0f, size.height))};
        renderer.drawPolygon(corners, c, 0.0f, Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    }
    backgroundImage_.draw(renderer, transform, Rect(0.0f, 0.0f, size.width, size.height), color, opacity);
}

}  // namespace engine::ui
