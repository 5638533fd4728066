#include "engine/core/ui/widgets/Text.h"

#include "engine/core/renderer/Renderer.h"
#include "engine/core/ui/widgets/BitmapFont.h"

namespace engine::ui {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createWith<Text>([&](Text& t) {
        if (!t.init()) {
            return false;
        }
        t.setFontName(fontName);
        t.setFontSize(fontSize);
        t.setString(text);
        return true;
    });
}

bool Text::init() {
    if (!Widget::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(true);
    return true;
}

void Text::setString(const std::string& text) {
    text_ = text;
    relayout();
}

std::size_t Text::getStringLength() const {
    return decodeUtf8(text_).size();
}

void Text::setFontSize(float size) {
    fontSize_ = size > 0.0f ? size : 1.0f;
    relayout();
}

void Text::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    if (size == Size::ZERO) {
        ignoreContentAdaptWithSize(true);
    } else {
        setContentSize(size);
    }
}

Size Text::getVirtualRendererSize() const {
    return areaSize_ == Size::ZERO ? estimatePlainTextSize(text_, fontSize_) : areaSize_;
}

void Text::relayout() {
    if (isIgnoreContentAdaptWithSize()) {
        setContentSizeFromRenderer(getVirtualRendererSize());
    }
}

void Text::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity, const Color3B& color) {
    if (text_.empty()) {
        return;
    }
    const Size& box = getContentSize();
    const Size textSize = estimatePlainTextSize(text_, fontSize_);
    float x = 0.0f;
    if (hAlignment_ == TextHAlignment::CENTER) {
        x = (box.width - textSize.width) * 0.5f;
    } else if (hAlignment_ == TextHAlignment::RIGHT) {
        x = box.width - textSize.width;
    }
    float top = box.height;
    if (vAlignment_ == TextVAlignment::CENTER) {
        top = (box.height + textSize.height) * 0.5f;
    } else if (vAlignment_ == TextVAlignment::BOTTOM) {
        top = textSize.height;
    }
    AffineTransform at;
    at.tx = x;
    at.ty = top - fontSize_;  // the first line's baseline
    const Color3B tinted(static_cast<uint8_t>(textColor_.r * color.r / 255),
                         static_cast<uint8_t>(textColor_.g * color.g / 255),
                         static_cast<uint8_t>(textColor_.b * color.b / 255));
    renderer.drawText(fontName_, text_, fontSize_, at.then(transform), tinted,
                      static_cast<uint8_t>(textColor_.a * opacity / 255));
}

}  // namespace engine::ui
