/*
 * Draws a button from up to three pictures and a title, according to the look that the press-state
 * hooks store in look_. The loaders fill the pictures, and the normal one alone can set the
 * button's size. draw() then works in a fixed order: the look gives a zoom, a picture and a tint,
 * and the title is placed last with the same zoom and tint, so that it moves and darkens with the
 * button.
 */
#include "engine/core/ui/widgets/Button.h"

#include "engine/core/ui/widgets/BitmapFont.h"

namespace engine::ui {

namespace {
bool isBitmapFontFile(const std::string& name) {
    // The length test keeps size() - 4 from wrapping around on short names and requires something
    // before the suffix. The match is case-sensitive.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".fnt") == 0;
}
}  // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return createWith<Button>([&](Button& b) {
        // init() has to run before the textures load, since it turns on the size adaptation that
        // loadTextureNormal consults.
        if (!b.init()) {
            return false;
        }
        b.loadTextures(normal, pressed, disabled, type);
        return true;
    });
}

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    normal_.load(file, type);
    // The pressed and disabled loaders have no such step: their pictures are stretched to the size
    // in force, so the button does not change size with its state.
    if (isIgnoreContentAdaptWithSize()) {
        setContentSizeFromRenderer(normal_.getSize());
    }
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    pressed_.load(file, type);
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    disabled_.load(file, type);
}

void Button::setScale9Enabled(bool enabled) {
    for (Picture* p : {&normal_, &pressed_, &disabled_}) {
        // Each setter passes the other value back unchanged, so this and setCapInsets can be
        // called in either order.
        p->setScale9(enabled, p->getCapInsets());
    }
}

void Button::setCapInsets(const Rect& capInsets) {
    for (Picture* p : {&normal_, &pressed_, &disabled_}) {
        p->setScale9(p->isScale9(), capInsets);
    }
}

void Button::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                  const Color3B& color) {
    const Size& size = getContentSize();
    AffineTransform world = transform;
    if (look_ == Look::PRESSED) {
        // Grow about the centre when the layout asks for it; otherwise sink in a little, so
        // that every button shows the finger on it.
        const float k = pressedActionEnabled_ ? 1.0f + zoomScale_ : kPressedSink;
        AffineTransform zoom;
        zoom.a = k;
        zoom.d = k;
        // This shift keeps the centre in place. At width 100 and k = 0.94 it is 3, so the edges
        // land at 3 and 97; with k = 1.1 it is -5, giving -5 and 105.
        zoom.tx = size.width * 0.5f * (1.0f - k);
        zoom.ty = size.height * 0.5f * (1.0f - k);
        world = zoom.then(transform);
    }
    const Picture* picture = &normal_;
    Color3B tint = color;
    if (look_ == Look::PRESSED && pressed_.isLoaded()) {
        picture = &pressed_;
    } else if (look_ == Look::PRESSED) {
        // No pressed picture: the normal one, a shade darker.
        tint = Color3B(static_cast<uint8_t>(color.r * 4 / 5), static_cast<uint8_t>(color.g * 4 / 5),
                       static_cast<uint8_t>(color.b * 4 / 5));
    } else if (look_ == Look::DISABLED) {
        if (disabled_.isLoaded()) {
            picture = &disabled_;
        } else {
            tint = Color3B(static_cast<uint8_t>(color.r / 2), static_cast<uint8_t>(color.g / 2),
                           static_cast<uint8_t>(color.b / 2));
        }
    }
    picture->draw(renderer, world, Rect(0.0f, 0.0f, size.width, size.height), tint, opacity);

    if (!titleText_.empty()) {
        // The estimate stays in use for ordinary fonts and also when a bitmap font cannot be
        // loaded.
        Size textSize = estimatePlainTextSize(titleText_, titleFontSize_);
        float baselineDrop = titleFontSize_;
        if (isBitmapFontFile(titleFontName_)) {
            if (auto font = BitmapFontCache::get(titleFontName_)) {
                textSize = layoutBitmapText(*font, titleText_, nullptr).size;
                baselineDrop = font->base > 0.0f ? font->base : font->lineHeight;
            }
        }
        // drawText puts the first line's baseline-left at the origin: centre the text block.
        AffineTransform at;
        at.tx = (size.width - textSize.width) * 0.5f;
        // For a height of 40, text 20 high and a drop of 14, the block's top is at 30 and the
        // baseline at 16.
        at.ty = (size.height + textSize.height) * 0.5f - baselineDrop;
        // Multiplying by `tint` rather than `color` carries the darker shade over: a white title
        // at tint 204 is drawn at 204.
        const Color3B titleColor(static_cast<uint8_t>(titleColor_.r * tint.r / 255),
                                 static_cast<uint8_t>(titleColor_.g * tint.g / 255),
                                 static_cast<uint8_t>(titleColor_.b * tint.b / 255));
        renderer.drawText(titleFontName_, titleText_, titleFontSize_, at.then(world), titleColor, opacity);
    }
}

}  // namespace engine::ui
