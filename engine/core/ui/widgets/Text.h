// Plain text in a named font at a size. No font rasteriser runs in the engine core, so the
// content size is an estimate (half the font size per character, 1.25 font sizes per line)
// unless a text area size is set; backends draw the text through Renderer::drawText.
#pragma once

#include <string>

#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Text : public Widget {
  public:
    ENGINE_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    const char* getDescription() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t getStringLength() const;
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void setTextHorizontalAlignment(TextHAlignment alignment) { hAlignment_ = alignment; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlignment_; }
    void setTextVerticalAlignment(TextVAlignment alignment) { vAlignment_ = alignment; }
    TextVAlignment getTextVerticalAlignment() const { return vAlignment_; }
    // A fixed box for the text (its content size from then on); Size::ZERO goes back to
    // following the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    void relayout();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 20.0f;
    Color4B textColor_{255, 255, 255, 255};
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Size areaSize_;
};

}  // namespace engine::ui
