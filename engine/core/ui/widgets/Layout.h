// A panel: a rectangle that holds widgets, with an optional background (a solid or gradient
// colour, or a picture stretched or nine-sliced over it) and optional clipping of its
// children to its rectangle (touches outside the rectangle then miss the children too).
// Anchored at its bottom-left corner unless told otherwise.
#pragma once

#include <string>

#include "engine/core/ui/widgets/Picture.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class Layout : public Widget {
  public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    ENGINE_CREATE_FUNC(Layout)
    bool init() override;
    const char* getDescription() const override { return "Panel"; }

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    // A solid colour (also turns the solid background on when none was chosen).
    void setBackGroundColor(const Color3B& color);
    // A gradient from start (bottom) to end (top) along the colour vector.
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return color_; }
    const Color3B& getBackGroundStartColor() const { return color_; }
    const Color3B& getBackGroundEndColor() const { return endColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { colorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }
    void setBackGroundColorVector(const Vec2& vector) { colorVector_ = vector; }
    const Vec2& getBackGroundColorVector() const { return colorVector_; }

    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    const std::string& getBackGroundImageFile() const { return backgroundImage_.getName(); }
    const Size& getBackGroundImageTextureSize() const { return backgroundImage_.getSize(); }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return backgroundImage_.isScale9(); }
    void setBackGroundImageCapInsets(const Rect& capInsets);

    virtual void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    bool clipsChildren(const AffineTransform& world, Rect& worldClip) const override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B color_ = Color3B::WHITE;
    Color3B endColor_ = Color3B::WHITE;
    uint8_t colorOpacity_ = 255;
    Vec2 colorVector_{0.0f, -1.0f};
    Picture backgroundImage_;
    bool clippingEnabled_ = false;
};

// The name layout files and the game use for the same widget.
using Panel = Layout;

}  // namespace engine::ui
