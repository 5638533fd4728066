// The new-machine popup a level-up opens: the machine's thumbnail, name and description,
// and a play button that starts it (once) or a close button.
#pragma once

#include <string>

#include "engine/core/scene/Layer.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class ImageView;
class Widget;
}  // namespace engine::ui

class LayerNewSlot : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_new_slot.json";
    static constexpr const char* kThumbSheet = "slot_thumb.plist";
    static constexpr const char* kThumbTexture = "slot_thumb.png";

    ENGINE_CREATE_FUNC(LayerNewSlot)
    bool init() override;

    // The machine advertised, by catalogue id; its thumbnail, name and description show.
    void setResourceID(int id);
    int getResourceID() const { return resourceID; }

    void btnCloseCallback();
    void btnPlayCallback();

    engine::ui::Widget* getLayout() const { return root; }
    const std::string& getThumb() const { return thumb; }
    const std::string& getBonusThumb() const { return bonusThumb; }
    static ScreenContent screenContent();

  private:
    engine::ui::Widget* root = nullptr;  // child of this layer
    engine::ui::ImageView* preview = nullptr;
    int resourceID = -1;
    std::string thumb;
    std::string bonusThumb;
    bool played = false;
    bool closing = false;
};
