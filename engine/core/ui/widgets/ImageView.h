// A picture (a file or a sprite frame), whole or nine-sliced. Its content size follows the
// picture until a size is set explicitly; then the picture is stretched over that size.
#pragma once

#include <string>

#include "engine/core/ui/widgets/Picture.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
  public:
    ENGINE_CREATE_FUNC(ImageView)
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& file, TextureResType type);
    const char* getDescription() const override { return "ImageView"; }

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return picture_.getName(); }
    TextureResType getTextureResType() const { return picture_.getType(); }
    bool isTextureLoaded() const { return picture_.isLoaded(); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return picture_.isScale9(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return picture_.getCapInsets(); }

    Size getVirtualRendererSize() const override { return picture_.getSize(); }
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    Picture picture_;
};

}  // namespace engine::ui
