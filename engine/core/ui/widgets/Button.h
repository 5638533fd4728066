// A button: normal, pressed and disabled pictures and an optional title. Its look follows
// its state: disabled while not enabled or not bright, pressed while a touch is down on it
// with the finger over it, normal otherwise. A look without its own picture shows the
// normal picture (the disabled look then draws it greyed). Touch-enabled from the start.
#pragma once

#include <string>

#include "engine/core/ui/widgets/Picture.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class Button : public Widget {
  public:
    enum class Look { NORMAL, PRESSED, DISABLED };

    ENGINE_CREATE_FUNC(Button)
    static Button* create(const std::string& normal, const std::string& pressed = {},
                          const std::string& disabled = {}, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    const char* getDescription() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return normal_.getName(); }
    const std::string& getPressedFile() const { return pressed_.getName(); }
    const std::string& getDisabledFile() const { return disabled_.getName(); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return normal_.isScale9(); }
    void setCapInsets(const Rect& capInsets);

    // --- title ---
    void setTitleText(const std::string& text) { titleText_ = text; }
    const std::string& getTitleText() const { return titleText_; }
    // A font name, or a bitmap font file (".fnt").
    void setTitleFontName(const std::string& name) { titleFontName_ = name; }
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleFontSize(float size) { titleFontSize_ = size; }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }
    const Color3B& getTitleColor() const { return titleColor_; }

    // Pressed buttons draw slightly larger (visual only: hit testing keeps the real size).
    void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    Look getLook() const { return look_; }

    Size getVirtualRendererSize() const override { return normal_.getSize(); }
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  protected:
    void onPressStateChangedToNormal() override { look_ = Look::NORMAL; }
    void onPressStateChangedToPressed() override { look_ = Look::PRESSED; }
    void onPressStateChangedToDisabled() override { look_ = Look::DISABLED; }

  private:
    Picture normal_;
    Picture pressed_;
    Picture disabled_;
    std::string titleText_;
    std::string titleFontName_;
    float titleFontSize_ = 14.0f;
    Color3B titleColor_ = Color3B::WHITE;
    // The size a pressed button without the pressed action sinks to.
    static constexpr float kPressedSink = 0.94f;
    bool pressedActionEnabled_ = false;
    float zoomScale_ = 0.1f;
    Look look_ = Look::NORMAL;
};

}  // namespace engine::ui
