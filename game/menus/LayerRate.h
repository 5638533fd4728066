// The rating prompt, shown now and then after a big win: "yes" hands the player to the
// store page through the host, "no" and the close button just close it.
#pragma once

#include "engine/core/scene/Layer.h"
#include "game/app/UICallbackListener.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class Widget;
}

class LayerRate : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_rate.json";
    // Set by the screen that opens the prompt; the prompt itself does not call it.
    static UICallbackListener* plistener;

    ENGINE_CREATE_FUNC(LayerRate)
    bool init() override;

    void btnYesCallback();
    void btnCloseCallback();

    engine::ui::Widget* getLayout() const { return root; }
    static ScreenContent screenContent();

  private:
    engine::ui::Widget* root = nullptr;  // child of this layer
    bool closing = false;
};
