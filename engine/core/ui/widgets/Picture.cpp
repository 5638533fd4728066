/*
 * Resolves a name to a texture region and submits it to the renderer as textured quads. load fills
 * the region, trim and size fields from a sprite frame or a whole texture; draw maps them onto a
 * target rectangle, as nine slices or as one quad that can be cut along x. Both paths end in
 * drawPart, and nothing is drawn until a load has succeeded.
 */
#include "engine/core/ui/widgets/Picture.h"

#include <algorithm>

#include "engine/core/ui/sprites/SpriteFrameCache.h"

namespace engine::ui {

bool Picture::load(const std::string& name, TextureResType type) {
    clear();
    name_ = name;
    type_ = type;
    if (name.empty()) {
        return false;
    }
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            return false;
        }
        texture_ = frame->getTexture();
        rect_ = frame->getRect();
        rotated_ = frame->isRotated();
        offset_ = frame->getOffset();
        originalSize_ = frame->getOriginalSize();
    } else {
        Texture2D* texture = TextureCache::getInstance()->addImage(name);
        if (!texture) {
            return false;
        }
        texture_ = texture;
        originalSize_ = texture->getContentSize();
        // A whole file has no trim or rotation, so offset_ and rotated_ keep the values clear()
        // gave them.
        rect_ = Rect(Vec2::ZERO, originalSize_);
    }
    loaded_ = true;
    return true;
}

void Picture::clear() {
    // The scale-9 mode and cap insets are left alone, so they carry over to the next picture
    // loaded.
    name_.clear();
    loaded_ = false;
    texture_.reset();
    rect_ = Rect::ZERO;
    rotated_ = false;
    offset_ = Vec2::ZERO;
    originalSize_ = Size::ZERO;
}

void Picture::setScale9(bool enabled, const Rect& capInsets) {
    scale9_ = enabled;
    capInsets_ = capInsets;
}

void Picture::drawPart(Renderer& renderer, const AffineTransform& world, const Rect& source,
                       const Rect& local, const Color3B& color, uint8_t opacity) const {
    // Empty slices end here, for example the centre column when the caps meet.
    if (source.size.width <= 0.0f || source.size.height <= 0.0f || local.size.width <= 0.0f ||
        local.size.height <= 0.0f) {
        return;
    }
    QuadDraw quad;
    quad.texture = texture_.get();
    quad.textureName = texture_ ? texture_->getName() : name_;
    quad.sourceRect = source;
    quad.sourceRotated = rotated_;
    quad.localRect = local;
    quad.transform = world;
    quad.color = color;
    quad.opacity = opacity;
    renderer.drawQuad(quad);
}

void Picture::draw(Renderer& renderer, const AffineTransform& world, const Rect& localRect,
                   const Color3B& color, uint8_t opacity, float fraction, bool fromRight) const {
    // The sizes are divisors below, so zero must not get past this point.
    if (!loaded_ || originalSize_.width <= 0.0f || originalSize_.height <= 0.0f) {
        return;
    }
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float sx = localRect.size.width / originalSize_.width;
    const float sy = localRect.size.height / originalSize_.height;

    if (scale9_ && !rotated_ && fraction >= 1.0f) {
        // Slice bounds in picture points (x right, y up) and in the node's space.
        Rect caps = capInsets_;
        if (caps.size.width <= 0.0f || caps.size.height <= 0.0f) {
            caps = Rect(originalSize_.width / 3.0f, originalSize_.height / 3.0f, originalSize_.width / 3.0f,
                        originalSize_.height / 3.0f);
        }
        const float px[4] = {0.0f, caps.getMinX(), caps.getMaxX(), originalSize_.width};
        const float py[4] = {0.0f, caps.getMinY(), caps.getMaxY(), originalSize_.height};
        const float left = px[1];
        const float right = originalSize_.width - px[2];
        const float bottom = py[1];
        const float top = originalSize_.height - py[2];
        // Corners keep their size unless the rectangle is smaller than both together.
        const float kx = std::min(1.0f, localRect.size.width / std::max(left + right, 1e-6f));
        // The tiny floor avoids dividing by zero when there is no border. A picture 30 high cut at
        // 10 and 20 puts the row edges at 0, 10, 90 and 100 in a rectangle 100 high; in one 10
        // high the factor is 0.5 and the edges are 0, 5, 5 and 10.
        const float ky = std::min(1.0f, localRect.size.height / std::max(bottom + top, 1e-6f));
        const float lx[4] = {localRect.getMinX(), localRect.getMinX() + left * kx,
                             localRect.getMaxX() - right * kx, localRect.getMaxX()};
        const float ly[4] = {localRect.getMinY(), localRect.getMinY() + bottom * ky,
                             localRect.getMaxY() - top * ky, localRect.getMaxY()};
        // Row 0 is the bottom one, while texture y grows downwards: for a picture 30 high cut at
        // 10, its source starts 20 below the top.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Source rows count from the picture's top.
                const Rect source(rect_.origin.x + px[col],
                                  rect_.origin.y + (originalSize_.height - py[row + 1]),
                                  px[col + 1] - px[col], py[row + 1] - py[row]);
                const Rect local(lx[col], ly[row], lx[col + 1] - lx[col], ly[row + 1] - ly[row]);
                drawPart(renderer, world, source, local, color, opacity);
            }
        }
        return;
    }

    // The trimmed region inside the untrimmed picture, stretched with it.
    const float trimX = (originalSize_.width - rect_.size.width) * 0.5f + offset_.x;
    // The offset runs from the picture's centre to the trimmed region's centre. With height 100,
    // trimmed height 60 and offset 5, the region starts 20 + 5 = 25 up, or 50 when stretched
    // twice.
    const float trimY = (originalSize_.height - rect_.size.height) * 0.5f + offset_.y;
    Rect local(localRect.getMinX() + trimX * sx, localRect.getMinY() + trimY * sy, rect_.size.width * sx,
               rect_.size.height * sy);
    Rect source = rect_;
    if (fraction < 1.0f && !rotated_) {
        // Source and target are cut by the same share, so the picture is cropped and not squeezed.
        // A region 80 wide at 0.25, stretched twice, shows 20 source units over 40 points; from
        // the right, the two start 60 and 120 further along.
        const float shown = rect_.size.width * fraction;
        if (fromRight) {
            source.origin.x += rect_.size.width - shown;
            local.origin.x += (rect_.size.width - shown) * sx;
        }
        source.size.width = shown;
        local.size.width = shown * sx;
    }
    drawPart(renderer, world, source, local, color, opacity);
}

}  // namespace engine::ui
