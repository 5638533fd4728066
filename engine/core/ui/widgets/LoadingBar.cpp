/*
 * Draws a picture cut or shrunk to a percentage of the widget's width. Loading a picture also sets
 * the widget's size while the content-adapt flag is on, and draw turns percent_ and direction_
 * into the part shown.
 */
#include "engine/core/ui/widgets/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

LoadingBar* LoadingBar::create(const std::string& texture, float percentage) {
    return create(texture, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& texture, TextureResType type, float percentage) {
    return createWith<LoadingBar>([&](LoadingBar& bar) {
        if (!bar.init()) {
            return false;
        }
        bar.loadTexture(texture, type);
        bar.setPercent(percentage);
        return true;
    });
}

bool LoadingBar::init() {
    if (!Widget::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(true);
    return true;
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType type) {
    picture_.load(texture, type);
    if (isIgnoreContentAdaptWithSize()) {
        setContentSizeFromRenderer(picture_.getSize());
    }
}

void LoadingBar::setPercent(float percent) {
    // std::clamp lets NaN through, because comparisons with it are false, so it is tested first.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::setScale9Enabled(bool enabled) {
    // Passing the current insets back keeps them when the mode is switched; setCapInsets does the
    // same for the mode.
    picture_.setScale9(enabled, picture_.getCapInsets());
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    picture_.setScale9(picture_.isScale9(), capInsets);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {
    const Size& size = getContentSize();
    const float fraction = percent_ / 100.0f;
    if (fraction <= 0.0f) {
        return;
    }
    if (picture_.isScale9()) {
        // A nine-sliced bar shrinks its rectangle rather than cutting the picture.
        const float shown = size.width * fraction;
        // At 25 percent of a bar 200 wide, 50 points show: x is 0 for LEFT and 150 for RIGHT, so
        // the bar stays on its own edge.
        const float x = direction_ == Direction::LEFT ? 0.0f : size.width - shown;
        picture_.draw(renderer, transform, Rect(x, 0.0f, shown, size.height), color, opacity);
        return;
    }
    picture_.draw(renderer, transform, Rect(0.0f, 0.0f, size.width, size.height), color, opacity, fraction,
                  direction_ == Direction::RIGHT);
}

}  // namespace engine::ui
