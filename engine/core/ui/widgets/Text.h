// Plain text in a named font at a size. No font rasteriser runs in the engine core, so line
// widths come from a measure a drawing backend installs (its font's own widths), else from an
// estimate (half the font size per character); lines are 1.25 font sizes apart. The content
// size follows the text unless a text area size is set; within a text area the text breaks
// between words to fit its width. Backends draw each line through Renderer::drawText.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

    // The lines drawn: the text's own line breaks, and within a text area, breaks between
    // words so that each line fits its width (a word wider than the area keeps a line).
    std::vector<std::string> getLines() const;

    // How wide one line of text is in design points, for a font at a size. nullptr puts the
    // estimate back. Installed by a backend that draws text (one per thread, like the
    // engine's other singletons).
    using LineMeasure =
        std::function<float(const std::string& fontName, const std::string& line, float fontSize)>;
    static void setLineMeasure(LineMeasure measure);
    static float measureLine(const std::string& fontName, const std::string& line, float fontSize);
    static constexpr float kLineHeight = 1.25f;  // in font sizes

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
