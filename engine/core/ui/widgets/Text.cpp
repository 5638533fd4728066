/*
 * Turns a string into lines and draws them one by one, with all widths taken from measureLine so
 * that wrapping, content size and alignment agree. Lines are not stored: getLines breaks the text
 * again for each size query and each draw. A new string or font size passes through relayout,
 * which resizes the widget only while its size still follows the text.
 */
#include "engine/core/ui/widgets/Text.h"

#include <algorithm>

#include "engine/core/renderer/Renderer.h"
#include "engine/core/ui/widgets/BitmapFont.h"

namespace engine::ui {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createWith<Text>([&](Text& t) {
        if (!t.init()) {
            return false;
        }
        // The name goes first because setFontName only stores it; the two calls after it measure
        // with it.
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
    // Zero and negative sizes become 1, so line heights stay positive.
    fontSize_ = size > 0.0f ? size : 1.0f;
    relayout();
}

void Text::setTextAreaSize(const Size& size) {
    // Stored before the branch, since ignoreContentAdaptWithSize measures at once through
    // getVirtualRendererSize, which reads it.
    areaSize_ = size;
    if (size == Size::ZERO) {
        ignoreContentAdaptWithSize(true);
    } else {
        // Also clears the ignore flag, so later text changes leave the box as it is.
        setContentSize(size);
    }
}

namespace {

Text::LineMeasure& installedMeasure() {
    // One measure per thread, empty until a backend sets it; measureLine then falls back to the
    // estimate.
    thread_local Text::LineMeasure measure;
    return measure;
}

}  // namespace

void Text::setLineMeasure(LineMeasure measure) {
    installedMeasure() = std::move(measure);
}

float Text::measureLine(const std::string& fontName, const std::string& line, float fontSize) {
    if (const LineMeasure& measure = installedMeasure()) {
        return measure(fontName, line, fontSize);
    }
    return estimatePlainTextSize(line, fontSize).width;
}

std::vector<std::string> Text::getLines() const {
    std::vector<std::string> lines;
    const float width = areaSize_.width;
    std::size_t start = 0;
    // The <= gives empty text one empty line and keeps the empty line after a final break: "a\n"
    // yields "a" and "".
    while (start <= text_.size()) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) {
            end = text_.size();
        }
        const std::string paragraph = text_.substr(start, end - start);
        // A width of zero or less turns wrapping off, leaving only the text's own breaks.
        if (width <= 0.0f || measureLine(fontName_, paragraph, fontSize_) <= width) {
            lines.push_back(paragraph);
        } else {
            // Greedy, word by word: a line takes words while it still fits.
            std::string line;
            std::size_t at = 0;
            while (at < paragraph.size()) {
                std::size_t next = paragraph.find(' ', at);
                if (next == std::string::npos) {
                    next = paragraph.size();
                }
                const std::string word = paragraph.substr(at, next - at);
                const std::string longer = line.empty() ? word : line + " " + word;
                // With 5 points a character and a width of 50, "aaaa bbbb cccc" breaks before
                // "cccc": 9 characters take 45, 14 would take 70. The space at the break is
                // dropped. The empty check lets a word that is too wide have its own line.
                if (!line.empty() && measureLine(fontName_, longer, fontSize_) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = longer;
                }
                at = next + 1;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

Size Text::getVirtualRendererSize() const {
    if (areaSize_ != Size::ZERO) {
        return areaSize_;
    }
    // Needed because getLines returns one empty line here, which would give the widget a line's
    // height.
    if (text_.empty()) {
        return Size::ZERO;
    }
    float widest = 0.0f;
    const std::vector<std::string> lines = getLines();
    for (const std::string& line : lines) {
        widest = std::max(widest, measureLine(fontName_, line, fontSize_));
    }
    return Size(widest, static_cast<float>(lines.size()) * fontSize_ * kLineHeight);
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
    const std::vector<std::string> lines = getLines();
    const float lineHeight = fontSize_ * kLineHeight;
    const float textHeight = static_cast<float>(lines.size()) * lineHeight;
    // The upper edge of the text block, with y pointing up. For a box 100 high and text 50 high it
    // is 100 at the top, 75 centred and 50 at the bottom.
    float top = box.height;
    if (vAlignment_ == TextVAlignment::CENTER) {
        top = (box.height + textHeight) * 0.5f;
    } else if (vAlignment_ == TextVAlignment::BOTTOM) {
        top = textHeight;
    }
    const Color3B tinted(static_cast<uint8_t>(textColor_.r * color.r / 255),
                         static_cast<uint8_t>(textColor_.g * color.g / 255),
                         static_cast<uint8_t>(textColor_.b * color.b / 255));
    const uint8_t shown = static_cast<uint8_t>(textColor_.a * opacity / 255);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing, yet its index still counts below, so the gap stays.
        if (lines[i].empty()) {
            continue;
        }
        float x = 0.0f;
        if (hAlignment_ != TextHAlignment::LEFT) {
            // In a box 100 wide a line of 60 leaves 40: x is 20 when centred, 40 when
            // right-aligned. A line wider than the box gives a negative x.
            const float spare = box.width - measureLine(fontName_, lines[i], fontSize_);
            x = hAlignment_ == TextHAlignment::CENTER ? spare * 0.5f : spare;
        }
        AffineTransform at;
        at.tx = x;
        at.ty = top - fontSize_ - static_cast<float>(i) * lineHeight;  // the line's baseline
        renderer.drawText(fontName_, lines[i], fontSize_, at.then(transform), tinted, shown);
    }
}

}  // namespace engine::ui
