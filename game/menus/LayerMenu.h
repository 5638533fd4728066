// The settings menu over the lobby or a machine: music, sound effects and fast spin, each a
// switch saved in the player's settings and applied at once, and a button to rate the game.
#pragma once

#include "engine/core/scene/Layer.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class Widget;
}

class LayerMenu : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_menu.json";

    ENGINE_CREATE_FUNC(LayerMenu)
    bool init() override;

    void btnCloseCallback();
    void btnMusicCallback();
    void btnSoundCallback();
    void btnFastSpinCallback();
    void btnRateCallback();

    engine::ui::Widget* getLayout() const { return root; }
    static ScreenContent screenContent();

  private:
    void showSwitch(engine::ui::Widget* toggle, bool on);

    engine::ui::Widget* root = nullptr;  // "Panel_menu", child of this layer
    engine::ui::Widget* musicSwitch = nullptr;
    engine::ui::Widget* soundSwitch = nullptr;
    engine::ui::Widget* fastSwitch = nullptr;
    bool closing = false;
};
