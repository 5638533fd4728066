// Text in a bitmap font (a ".fnt" file). The content size follows the text: the widest
// line's advance by the number of lines times the font's line height. A missing font is
// logged once and gives an empty size; the text is kept and read back as set. With a
// largest width set, a text wider than it is drawn smaller, width and height alike, so it
// stays readable whole in the room it has; the content size is what is drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ui/widgets/BitmapFont.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class TextBMFont : public Widget {
  public:
    ENGINE_CREATE_FUNC(TextBMFont)
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    const char* getDescription() const override { return "TextBMFont"; }

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters (code points), not bytes.
    std::size_t getStringLength() const;
    // Whether the font file loaded.
    bool hasFont() const { return font_ != nullptr; }
    // The largest width the text is drawn at, in the label's own units (0: no limit).
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    // How much the text is drawn smaller to fit the largest width (1: not at all).
    float getFitScale() const { return fitScale_; }

    Size getVirtualRendererSize() const override { return layout_.size; }
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    void relayout();

    std::string fntFile_;
    std::string text_;
    std::shared_ptr<const BitmapFont> font_;
    TextLayout layout_;
    float maxWidth_ = 0.0f;
    float fitScale_ = 1.0f;
    std::vector<uint32_t> reportedMissing_;
};

}  // namespace engine::ui
