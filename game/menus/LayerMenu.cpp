/*
 * Shows the settings popup: switches for music, effects and fast spin, a rating button and ways to
 * close. init builds the layout, turns the saved settings into switch pictures and binds the taps.
 * Each toggle flips its flag in DataCenter, saves it and updates the picture; music and effects
 * also inform AudioManager. toggleMusic and toggleEffects reach the picture through openMenu,
 * which onEnter and onExit maintain, so they also work while no menu is open.
 */
#include "game/menus/LayerMenu.h"

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/audio/AudioEngine.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Text.h"
#include "game/data/DataCenter.h"
#include "game/lobby/LobbyHostCallbacks.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::Widget;

namespace {

constexpr const char* kRoot = "Panel_menu";
constexpr const char* kItems = "Panel_menu_item";
constexpr const char* kMusicSwitch = "Image_music_switch";
constexpr const char* kSoundSwitch = "Image_sound_switch";
constexpr const char* kFastSwitch = "Image_fast_switch";
constexpr const char* kOn = "Image_on";
constexpr const char* kOff = "Image_off";
constexpr const char* kRate = "Button_rate";
constexpr const char* kClose = "Button_menu_close";
constexpr const char* kKeys = "Label_keys";

// One per thread, like the game's other singletons.
thread_local std::string keysHint;
// The menu open now, so a key that flips a switch also moves the switch shown.
thread_local LayerMenu* openMenu = nullptr;

Widget* find(Widget* root, const char* name) {
    return widget_binding::seek(root, name, "LayerMenu", LayerMenu::kLayoutFile);
}

void play(const char* name) {
    AudioManager::getInstance()->playEffectMusic(name);
}

}  // namespace

bool LayerMenu::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    widget_binding::PopupParts parts;
    parts.owner = "LayerMenu";
    parts.file = kLayoutFile;
    parts.backdrop = kRoot;
    parts.onBackdropTap = [this] { btnCloseCallback(); };
    // The board takes its own touches, so only the dimmed area around it closes the menu.
    parts.board = kItems;
    parts.boardTakesTouches = true;
    parts.entrance = widget_binding::PopupParts::Entrance::Menu;
    parts.closeButton = kClose;
    parts.onClose = [this] { btnCloseCallback(); };
    root = widget_binding::setUpPopup(this, parts).root;
    if (!root) {
        return true;  // an empty layer; the reader said why
    }

    // A copy for the first display only; the toggles read the settings afresh and write them
    // through globalData().
    const DataGlobal settings = DataCenter::getInstance()->getGlobalData();
    musicSwitch = find(root, kMusicSwitch);
    soundSwitch = find(root, kSoundSwitch);
    fastSwitch = find(root, kFastSwitch);
    // Music and effects count any nonzero value as on, fast spin only 1: a stored 2 would show the
    // first two on and the last off. The toggles test the same way, so picture and action agree.
    showSwitch(musicSwitch, settings.bgMusicOn != 0);
    showSwitch(soundSwitch, settings.effectMusicOn != 0);
    showSwitch(fastSwitch, settings.fastSpinOn == 1);
    if (auto* keys = dynamic_cast<engine::ui::Text*>(find(root, kKeys))) {
        // The hint is read once, here, so setKeysHint has to be called before the menu is built; a
        // later text shows only in the next menu.
        keys->setString(keysHint);
        keys->setVisible(!keysHint.empty());
    }
    widget_binding::onTouchEnded(musicSwitch, [this] { btnMusicCallback(); });
    widget_binding::onTouchEnded(soundSwitch, [this] { btnSoundCallback(); });
    widget_binding::onTouchEnded(fastSwitch, [this] { btnFastSpinCallback(); });
    widget_binding::onTouchEnded(find(root, kRate), [this] { btnRateCallback(); });
    return true;
}

// The two pictures get opposite visibility, so one shows at a time. A missing switch or picture is
// skipped, which lets callers pass the result of a failed lookup.
void LayerMenu::showSwitch(Widget* toggle, bool on) {
    if (!toggle) {
        return;
    }
    if (Widget* image = engine::ui::Helper::seekWidgetByName(toggle, kOn)) {
        image->setVisible(on);
    }
    if (Widget* image = engine::ui::Helper::seekWidgetByName(toggle, kOff)) {
        image->setVisible(!on);
    }
}

void LayerMenu::btnCloseCallback() {
    play("btn_click");
    // The backdrop and the close button both lead here. The flag lets the removal be scheduled
    // only once; a second tap within the 0.1 s just plays the click again.
    if (closing) {
        return;
    }
    closing = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::RemoveSelf::create()));
}

void LayerMenu::btnSoundCallback() {
    toggleEffects();
}

void LayerMenu::btnMusicCallback() {
    toggleMusic();
}

void LayerMenu::toggleEffects() {
    // Requested before the setting changes, so when effects are being switched off the sound is
    // still asked for under the old setting.
    play("switch_off_on");
    DataCenter* data = DataCenter::getInstance();
    const bool wasOn = data->getGlobalData().effectMusicOn != 0;
    data->globalData().effectMusicOn = wasOn ? 0 : 1;
    data->saveSetData();
    // Null when a key flips the setting with no menu open; the setting is saved all the same.
    if (openMenu) {
        openMenu->showSwitch(openMenu->soundSwitch, !wasOn);
    }
    AudioManager::getInstance()->setGlobalEffectSwitch(!wasOn);
}

void LayerMenu::toggleMusic() {
    play("switch_off_on");
    DataCenter* data = DataCenter::getInstance();
    AudioManager* audio = AudioManager::getInstance();
    engine::AudioEngine* engineAudio = engine::AudioEngine::getInstance();
    // This is the new state, unlike wasOn in toggleEffects: a stored 0 gives true here and is
    // saved as 1.
    const bool on = data->getGlobalData().bgMusicOn == 0;
    data->globalData().bgMusicOn = on ? 1 : 0;
    data->saveSetData();
    if (openMenu) {
        openMenu->showSwitch(openMenu->musicSwitch, on);
    }
    if (!on) {
        audio->setGlobalMusicSwitch(false);
        if (engineAudio->isBackgroundMusicPlaying()) {
            engineAudio->stopBackgroundMusic();
        }
    } else if (!engineAudio->isBackgroundMusicPlaying()) {
        // The switch goes on before playbgMusic, so that the request is made with music already
        // allowed.
        audio->setGlobalMusicSwitch(true);
        audio->playbgMusic();
    }
}

void LayerMenu::setKeysHint(const std::string& text) {
    keysHint = text;
}

void LayerMenu::onEnter() {
    engine::Layer::onEnter();
    openMenu = this;
}

void LayerMenu::onExit() {
    // If another menu has entered before this one leaves, openMenu already points to that one and
    // must stay. Otherwise it is cleared, so that a toggle does not reach into a removed menu.
    if (openMenu == this) {
        openMenu = nullptr;
    }
    engine::Layer::onExit();
}

void LayerMenu::btnFastSpinCallback() {
    play("switch_off_on");
    DataCenter* data = DataCenter::getInstance();
    // This is the state before the tap, so the switch is shown with !on; a stored value other than
    // 1 counts as off and becomes 1.
    const bool on = data->getGlobalData().fastSpinOn == 1;
    data->globalData().fastSpinOn = on ? 0 : 1;
    data->saveSetData();
    showSwitch(fastSwitch, !on);
}

void LayerMenu::btnRateCallback() {
    LobbyHostCallbacks::rateGame();
    play("spin_click");
}

ScreenContent LayerMenu::screenContent() {
    // A std::string, because the paths below are joined with +, which does not work on two plain
    // character pointers.
    const std::string item = kItems;
    return {"LayerMenu",
            {{kLayoutFile,
              {{kRoot, "Panel"},
               {item, "Panel"},
               {item + "/Panel_button1/" + kMusicSwitch + "/" + kOn, "ImageView"},
               {std::string(kMusicSwitch) + "/" + kOff, "ImageView"},
               {item + "/Panel_button2/" + kSoundSwitch + "/" + kOn, "ImageView"},
               {std::string(kSoundSwitch) + "/" + kOff, "ImageView"},
               {item + "/Panel_button3/" + kFastSwitch + "/" + kOn, "ImageView"},
               {std::string(kFastSwitch) + "/" + kOff, "ImageView"},
               {item + "/Panel_button4/" + kRate, "Button"},
               {kClose, "Button"}}}},
            {}};
}
