// A region of a picture that a sprite shows: a whole picture file or one frame of a
// sprite sheet (possibly stored turned 90 degrees and trimmed of transparent borders).
// The sprite-frame cache that loads sheets registers its lookup here, so that
// Sprite::createWithSpriteFrameName finds frames without knowing the cache.
#pragma once

#include <functional>
#include <string>

#include "engine/core/base/Ref.h"
#include "engine/core/base/Types.h"
#include "engine/core/renderer/TextureCache.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // The whole picture.
    static SpriteFrame* create(const std::string& textureName);
    // `rect` in pixels of the picture, y down from its top.
    static SpriteFrame* create(const std::string& textureName, const Rect& rect);
    static SpriteFrame* create(const std::string& textureName, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);

    bool init(const std::string& textureName, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    const std::string& getTextureName() const { return textureName_; }
    // nullptr when the picture is missing.
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // Offset of the trimmed region's centre from the untrimmed picture's centre (y up).
    const Vec2& getOffset() const { return offset_; }
    // The untrimmed size: the content size of a sprite showing this frame.
    const Size& getOriginalSize() const { return originalSize_; }

    SpriteFrame* clone() const;

    using Lookup = std::function<SpriteFrame*(const std::string& frameName)>;
    // Installed by the sprite-frame cache; nullptr removes it.
    static void setLookup(Lookup lookup);
    // The frame of that name, or nullptr (with a log line) when none is known.
    static SpriteFrame* findByName(const std::string& frameName);

  private:
    std::string textureName_;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
