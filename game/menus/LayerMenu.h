// The settings menu over the lobby or a machine: music, sound effects and fast spin, each a
// switch saved in the player's settings and applied at once, and a button to rate the game.
#pragma once

#include <string>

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

    // The music and sound-effect switches as the menu's own buttons work them: the setting
    // flipped, saved in the settings group and applied to the sound at once. A menu that is
    // open shows the new state.
    static void toggleMusic();
    static void toggleEffects();
    // A line naming the keys of the desktop build, shown at the foot of the menu; empty
    // (the default) shows nothing.
    static void setKeysHint(const std::string& text);

    engine::ui::Widget* getLayout() const { return root; }
    static ScreenContent screenContent();

  private:
    void showSwitch(engine::ui::Widget* toggle, bool on);
    void onEnter() override;
    void onExit() override;

    engine::ui::Widget* root = nullptr;  // "Panel_menu", child of this layer
    engine::ui::Widget* musicSwitch = nullptr;
    engine::ui::Widget* soundSwitch = nullptr;
    engine::ui::Widget* fastSwitch = nullptr;
    bool closing = false;
};
