/*
 * Turns a string and a bitmap font into placed glyphs, then draws one textured quad per visible
 * glyph. Changes to the font, the text or the largest width all go through relayout, which
 * rebuilds the cached layout, shrinks it to fit and updates the content size. Drawing only reads
 * that cache, so a new setter that affects glyph placement must call relayout too.
 */
#include "engine/core/ui/widgets/TextBMFont.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/renderer/Renderer.h"
#include "engine/core/renderer/TextureCache.h"

namespace engine::ui {

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return createWith<TextBMFont>([&](TextBMFont& t) {
        if (!t.init()) {
            return false;
        }
        t.setFntFile(fntFile);
        t.setString(text);
        return true;
    });
}

bool TextBMFont::init() {
    if (!Widget::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(true);
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    font_ = fntFile.empty() ? nullptr : BitmapFontCache::get(fntFile);
    reportedMissing_.clear();
    relayout();
}

void TextBMFont::setString(const std::string& text) {
    // The shortcut needs a font; without one, even the same text runs relayout again.
    if (text == text_ && font_) {
        return;
    }
    text_ = text;
    relayout();
}

void TextBMFont::setMaxWidth(float width) {
    // Zero, negative and NaN widths all fail the comparison and become 0, meaning no limit.
    const float limit = width > 0.0f ? width : 0.0f;
    if (limit == maxWidth_) {
        return;
    }
    maxWidth_ = limit;
    relayout();
}

std::size_t TextBMFont::getStringLength() const {
    return decodeUtf8(text_).size();
}

void TextBMFont::relayout() {
    if (!font_) {
        layout_ = TextLayout();
    } else {
        std::vector<uint32_t> missing;
        layout_ = layoutBitmapText(*font_, text_, &missing);
        // A relayout runs on every text change, so codes already logged are remembered until the
        // font file is set again.
        for (uint32_t code : missing) {
            if (std::find(reportedMissing_.begin(), reportedMissing_.end(), code) == reportedMissing_.end()) {
                reportedMissing_.push_back(code);
                log("TextBMFont: font \"%s\" has no glyph for character %u", fntFile_.c_str(), code);
            }
        }
    }
    fitScale_ = 1.0f;
    // A 300 by 30 layout with a largest width of 200 gets scale 2/3 and becomes 200 by 20. Scaling
    // starts from a fresh layout each time, so repeated calls don't compound it.
    if (maxWidth_ > 0.0f && layout_.size.width > maxWidth_) {
        fitScale_ = maxWidth_ / layout_.size.width;
        for (PlacedGlyph& placed : layout_.glyphs) {
            placed.local = Rect(placed.local.origin * fitScale_, placed.local.size * fitScale_);
        }
        layout_.size = Size(maxWidth_, layout_.size.height * fitScale_);
    }
    // A size set by hand clears this flag, so the widget then keeps its size whatever the text.
    if (isIgnoreContentAdaptWithSize()) {
        setContentSizeFromRenderer(layout_.size);
    }
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {
    if (!font_ || layout_.glyphs.empty()) {
        return;
    }
    // The text block is centred in the content size when a size was set by hand.
    const Size& size = getContentSize();
    // A 120-wide text in a 200-wide widget moves right by 40; text larger than the widget gets a
    // negative shift and overhangs both sides equally.
    const Vec2 shift((size.width - layout_.size.width) * 0.5f, (size.height - layout_.size.height) * 0.5f);
    for (const PlacedGlyph& placed : layout_.glyphs) {
        const BitmapGlyph& g = *placed.glyph;
        if (g.rect.size.width <= 0.0f || g.rect.size.height <= 0.0f) {
            continue;
        }
        // A negative page wraps far past the end, so one comparison keeps the index in range.
        const auto pageIndex = static_cast<std::size_t>(g.page);
        const std::string& page = pageIndex < font_->pages.size() ? font_->pages[pageIndex] : fntFile_;
        QuadDraw quad;
        quad.texture = TextureCache::getInstance()->addImage(page);
        quad.textureName = page;
        quad.sourceRect = g.rect;
        quad.localRect = Rect(placed.local.origin + shift, placed.local.size);
        quad.transform = transform;
        quad.color = color;
        quad.opacity = opacity;
        renderer.drawQuad(quad);
    }
}

}  // namespace engine::ui
