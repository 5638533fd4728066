// The keys a desktop player reaches for, each sent down the road a finger or a switch
// takes: Space or Enter holds the visible spin button for as long as the key is down (held a
// second, that is the long press into automatic play; during automatic play it presses the
// stop button shown in the spin button's place), + and - tap the bet buttons, P the
// paytable button, M and S flip the music and sound switches as the settings menu does,
// F11 or Alt+Enter switch full screen. A key whose button is hidden, disabled or covered by
// a popup does nothing, as a tap there would. Escape and Backspace stay the back key.
#pragma once

#include <SDL.h>

#include "engine/core/ui/touch/WidgetPress.h"

namespace engine::sdl {
class SdlPlatform;
}

namespace slots {

class DesktopKeys {
  public:
    // One line for the settings menu and the help.
    static constexpr const char* kHint =
        "Keys: Space spin (hold: auto) · +/- bet · P paytable · M music · S sound · F11 full screen";
    static constexpr const char* kSpinButton = "Button_spin";
    // Shown instead of the spin button during automatic play: Space then stops it.
    static constexpr const char* kAutoStopButton = "Button_auto";
    static constexpr const char* kRaiseBetButton = "Button_add";
    static constexpr const char* kLowerBetButton = "Button_minus";
    static constexpr const char* kPaytableButton = "Button_paytable";

    explicit DesktopKeys(engine::sdl::SdlPlatform& platform) : platform_(platform) {}

    // True when the event was one of these keys (used, even if its button was not there).
    bool handle(const SDL_KeyboardEvent& key);

  private:
    // A press and an immediate release on the button, as a tap.
    static void tap(const char* name);

    engine::sdl::SdlPlatform& platform_;
    engine::WidgetPress spin_{engine::WidgetPress::kFirstTouchId};
};

}  // namespace slots
