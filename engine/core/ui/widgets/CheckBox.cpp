/*
 * Toggles a selection on each completed click and draws a background with an optional cross over
 * it. The plain background gives the box its size; the other four pictures are stretched over the
 * same area. draw() derives the disabled state from the widget and the cross from selected_, so a
 * change of either shows at the next draw without further calls.
 */
#include "engine/core/ui/widgets/CheckBox.h"

namespace engine::ui {

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // Only background and cross are named here; draw() falls back to these two wherever a variant
    // isn't loaded.
    return create(background, {}, cross, {}, {}, type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    return createWith<CheckBox>([&](CheckBox& box) {
        if (!box.init()) {
            return false;
        }
        box.loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
        return true;
    });
}

bool CheckBox::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    // Comes before loadTextures(), since loadTextureBackGround() adopts the picture's size only
    // while this is on.
    ignoreContentAdaptWithSize(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    background_.load(file, type);
    if (isIgnoreContentAdaptWithSize()) {
        setContentSizeFromRenderer(background_.getSize());
    }
}

void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    backgroundSelected_.load(file, type);
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
    cross_.load(file, type);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    backgroundDisabled_.load(file, type);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    crossDisabled_.load(file, type);
}

void CheckBox::releaseUpEvent() {
    // The listener may remove the box from its parent and drop the last outside reference. This
    // one keeps the object alive until the base class call below has finished.
    RefPtr<CheckBox> keep(this);
    // Flipped before the listener runs, so isSelected() inside it already gives the new state.
    selected_ = !selected_;
    if (eventCallback_) {
        // Called through a copy, because the listener may call addEventListener() and so replace
        // the stored function while it is still running.
        EventCallback callback = eventCallback_;
        callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
    Widget::releaseUpEvent();
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                    const Color3B& color) {
    const Size& size = getContentSize();
    const Rect box(0.0f, 0.0f, size.width, size.height);
    const bool disabled = !isEnabled() || !isBright();
    const Picture* back = &background_;
    if (disabled && backgroundDisabled_.isLoaded()) {
        // A disabled box without a disabled background shows the plain one even when selected, as
        // the selected background requires an enabled box.
        back = &backgroundDisabled_;
    } else if (!disabled && selected_ && backgroundSelected_.isLoaded()) {
        back = &backgroundSelected_;
    }
    back->draw(renderer, transform, box, color, opacity);
    if (selected_) {
        // The disabled cross needs both conditions; otherwise the ordinary cross is drawn, also on
        // a disabled box.
        const Picture* cross = disabled && crossDisabled_.isLoaded() ? &crossDisabled_ : &cross_;
        cross->draw(renderer, transform, box, color, opacity);
    }
}

}  // namespace engine::ui
