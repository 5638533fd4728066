/*
 * Keeps a texture, its name, a region and an offset in step, and draws them as one quad. The ways
 * of setting a picture all end in the three-argument setTextureRect(), which also sets the content
 * size and resets the offset, so anything that adjusts the offset has to come after it.
 * getSpriteFrame() runs the same arithmetic backwards.
 */
#include "engine/core/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/core/renderer/Renderer.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Sprite* Sprite::create(const std::string& filename) {
    return createWith<Sprite>([&](Sprite& s) { return s.initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createWith<Sprite>([&](Sprite& s) { return s.initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    // A missing frame still gives an (empty) sprite: the log line says what was missing.
    return createWith<Sprite>(
        [&](Sprite& s) { return s.initWithSpriteFrame(SpriteFrame::findByName(frameName)); });
}

bool Sprite::init() {
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    setTexture(filename);
    return true;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    textureName_ = filename;
    // Sets the texture directly, since setTexture() would first select the whole picture.
    texture_ = TextureCache::getInstance()->addImage(filename);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    setTexture(texture);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // No frame still counts as success and leaves the sprite empty. Testing here avoids a second
    // log line after findByName() has reported the missing name.
    if (frame) {
        setSpriteFrame(frame);
    }
    return true;
}

void Sprite::setTexture(const std::string& filename) {
    textureName_ = filename;
    // An empty name clears the picture without asking the cache.
    texture_ = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    const Size size = texture_ ? texture_->getContentSize() : Size::ZERO;
    setTextureRect(Rect(Vec2::ZERO, size));
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    textureName_ = texture ? texture->getName() : std::string();
    setTextureRect(Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    // Centred in the untrimmed size unless a frame offset says otherwise.
    offsetPosition_ = Vec2((untrimmedSize.width - rect.size.width) * 0.5f,
                           (untrimmedSize.height - rect.size.height) * 0.5f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: setSpriteFrame with no frame ignored");
        return;
    }
    // Keeps the frame alive until the call ends, whatever the assignments below release.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    textureName_ = frame->getTextureName();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Added last because setTextureRect() overwrites the offset. A frame offset of (5, -3) turns
    // (20, 20) into (25, 17).
    offsetPosition_ += frame->getOffset();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrame::findByName(frameName)) {
        setSpriteFrame(frame);
    }
}

SpriteFrame* Sprite::getSpriteFrame() const {
    const Size& size = getContentSize();
    // Takes the centring out again to recover the frame's own offset: (25, 17) less (20, 20) is
    // (5, -3). The result is a new frame on each call, with the node's current content size as its
    // original size.
    const Vec2 centred((size.width - rect_.size.width) * 0.5f, (size.height - rect_.size.height) * 0.5f);
    return SpriteFrame::create(textureName_, rect_, rectRotated_, offsetPosition_ - centred, size);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compared by name and region, not by pointer, so separate frames describing the same region
    // match. Rotation and offset are not looked at.
    return frame && frame->getTextureName() == textureName_ && frame->getRect() == rect_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                  const Color3B& color) {
    if (!texture_ || rect_.size.width <= 0.0f || rect_.size.height <= 0.0f) {
        return;
    }
    QuadDraw quad;
    quad.texture = texture_.get();
    quad.sourceRect = rect_;
    quad.sourceRotated = rectRotated_;
    // Only the region is covered, at its offset, so the trimmed border stays empty: in the 100 x
    // 80 example without a frame offset, from (20, 20) to (80, 60).
    quad.localRect = Rect(offsetPosition_, rect_.size);
    quad.transform = transform;
    quad.color = color;
    quad.opacity = opacity;
    quad.flippedX = flippedX_;
    quad.flippedY = flippedY_;
    renderer.drawQuad(quad);
}

}  // namespace engine
