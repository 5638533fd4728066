/*
 * Provides a window-sized container node and a variant that fills its own rectangle with one
 * colour. LayerColor keeps no colour of its own: it splits the given one into the node's colour
 * and opacity, so the usual tinting and fading reach the fill through the values passed to draw().
 */
#include "engine/core/scene/Layer.h"

#include "engine/core/base/Director.h"
#include "engine/core/renderer/Renderer.h"

namespace engine {

Layer::Layer() {
    // Position then places the layer's origin corner, while scaling and rotation still turn about
    // the centre set by the 0.5 anchor.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Layer::init() {
    // The window size is copied once here; a later change of it needs a new setContentSize.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createWith<LayerColor>([&](LayerColor& l) { return l.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith<LayerColor>([&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

bool LayerColor::init() {
    // Alpha 0 becomes opacity 0, so draw() skips the fill until an opacity is set.
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {
    const Size& size = getContentSize();
    if (opacity == 0 || size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    const std::vector<Vec2> corners = {
        transform.apply(Vec2(0.0f, 0.0f)), transform.apply(Vec2(size.width, 0.0f)),
        transform.apply(Vec2(size.width, size.height)), transform.apply(Vec2(0.0f, size.height))};
    // The colour and opacity passed in already include this node's own, so they must not be
    // multiplied in again.
    renderer.drawPolygon(corners, Color4F(Color4B(color, opacity)), 0.0f, Color4F(0, 0, 0, 0));
}

}  // namespace engine
