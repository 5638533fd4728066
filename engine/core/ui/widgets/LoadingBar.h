// A bar that shows a percentage (0 to 100) of its picture: from the left edge (LEFT) or
// from the right edge (RIGHT).
#pragma once

#include <string>

#include "engine/core/ui/widgets/Picture.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
  public:
    enum class Direction { LEFT, RIGHT };

    ENGINE_CREATE_FUNC(LoadingBar)
    static LoadingBar* create(const std::string& texture, float percentage = 0.0f);
    static LoadingBar* create(const std::string& texture, TextureResType type, float percentage = 0.0f);
    bool init() override;
    const char* getDescription() const override { return "LoadingBar"; }

    void loadTexture(const std::string& texture, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return picture_.getName(); }

    // Clamped to [0, 100]; a value that is not a number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return picture_.isScale9(); }
    void setCapInsets(const Rect& capInsets);

    Size getVirtualRendererSize() const override { return picture_.getSize(); }
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    Picture picture_;
    float percent_ = 100.0f;
    Direction direction_ = Direction::LEFT;
};

}  // namespace engine::ui
