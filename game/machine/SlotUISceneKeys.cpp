// The back key in a machine (the host's back button; Escape and Backspace on the desktop).
// A player expects it to do what the screen's own back control does, one step at a time:
//   1. a popup over the machine (settings menu, paytable, store, video, new machine,
//      double-up, bonus game) is what the key speaks to: it closes through its own close
//      button, as a tap there would; a popup without one (the double-up, a bonus game, the
//      video offer, which ask for an answer) stays, and the machine below hears nothing;
//   2. in automatic play the key first stops it, as the stop button does (the spin under
//      way finishes); it never leaves the machine while automatic play runs;
//   3. while the reels run, a win, level-up or feature announcement plays, a free-spin
//      series or bonus is under way, the key waits (one log line), as leaving then would
//      lose what the player is owed;
//   4. otherwise it is the home button: back to the lobby, the experience bar kept as shown.
// Every step is a tap through the touch path, so the key never reaches a button that a
// finger could not.
#include "engine/core/Log.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/data/DataCenter.h"
#include "game/machine/SlotUIScene.h"
#include "game/ui/WidgetBinding.h"

namespace {

constexpr const char* kHomeButton = "Button_home";
constexpr const char* kAutoStopButton = "Button_auto";

}  // namespace

void SlotUIScene::initBackKey() {
    engine::KeyboardDispatcher* keys = engine::KeyboardDispatcher::getInstance();
    keys->removeListenersForTarget(this);
    keys->addKeyReleasedListener(this, [this](engine::KeyCode key) {
        if (key == engine::KeyCode::KEY_BACK || key == engine::KeyCode::KEY_ESCAPE ||
            key == engine::KeyCode::KEY_BACKSPACE) {
            btnBackKeyCallback();
        }
    });
}

bool SlotUIScene::isPopupOpen() const {
    return widget_binding::isPopupOver(this, rootLayer);
}

void SlotUIScene::btnBackKeyCallback() {
    if (!rootLayer) {
        return;
    }
    if (isPopupOpen()) {
        widget_binding::closePopupOnTop();
        return;
    }
    DataCenter* center = DataCenter::getInstance();
    if (center->getSpinMode() == 1 && autoButton && autoButton->isVisible()) {
        widget_binding::tapReachable(kAutoStopButton);
        return;
    }
    if (mustStay()) {
        engine::log("SlotUIScene: the back key waits for the spin, announcement, series or bonus under way");
        return;
    }
    widget_binding::tapReachable(kHomeButton);
}
