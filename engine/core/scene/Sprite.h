// A picture on screen: a whole picture file, a region of one, or a sprite frame. Its
// content size is the picture's (the frame's untrimmed size); a missing picture gives a
// log line and a sprite of size 0 that draws nothing, so play goes on.
#pragma once

#include <string>

#include "engine/core/renderer/TextureCache.h"
#include "engine/core/scene/Node.h"
#include "engine/core/scene/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
  public:
    ENGINE_CREATE_FUNC(Sprite)
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows a whole picture file; the content size follows it.
    void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The picture file's name (kept even when the picture is missing).
    const std::string& getTextureName() const { return textureName_; }

    // The region shown, in pixels of the picture (y down); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setSpriteFrame(SpriteFrame* frame);
    // Logs and keeps the current look when no frame has that name.
    void setSpriteFrame(const std::string& frameName);
    // A frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    RefPtr<Texture2D> texture_;
    std::string textureName_;
    Rect rect_;
    bool rectRotated_ = false;
    // Where the shown region sits inside the untrimmed content rectangle.
    Vec2 offsetPosition_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
