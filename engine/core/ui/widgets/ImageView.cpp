/*
 * Shows a single picture as a widget: loading it sets the content size while the widget follows
 * its picture, and drawing stretches it over whatever the content size then is.
 */
#include "engine/core/ui/widgets/ImageView.h"

namespace engine::ui {

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    return createWith<ImageView>([&](ImageView& v) { return v.init(file, type); });
}

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(true);
    return true;
}

bool ImageView::init(const std::string& file, TextureResType type) {
    // Runs first because it turns on the flag that loadTexture() checks before taking over the
    // picture's size.
    if (!init()) {
        return false;
    }
    loadTexture(file, type);
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    picture_.load(file, type);
    if (isIgnoreContentAdaptWithSize()) {
        setContentSizeFromRenderer(picture_.getSize());
    }
}

void ImageView::setScale9Enabled(bool enabled) {
    // The switch and the insets are set in one call, so the current insets are passed back in to
    // survive the change.
    picture_.setScale9(enabled, picture_.getCapInsets());
}

void ImageView::setCapInsets(const Rect& capInsets) {
    picture_.setScale9(picture_.isScale9(), capInsets);
}

void ImageView::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                     const Color3B& color) {
    const Size& size = getContentSize();
    picture_.draw(renderer, transform, Rect(0.0f, 0.0f, size.width, size.height), color, opacity);
}

}  // namespace engine::ui
