/*
 * Turns SDL keyboard events into presses on named buttons, music and effects switches, and
 * full-screen changes. The first switch takes the keys whose release matters or must also be
 * consumed; whatever is left goes on to the second switch on key down only. The spin press is a
 * member because it spans two events, while a tap begins and ends inside one call.
 */
#include "DesktopKeys.h"

#include "engine/backends/sdl/SdlPlatform.h"
#include "game/menus/LayerMenu.h"

namespace slots {

void DesktopKeys::tap(const char* name) {
    // A touch id of its own keeps a tap apart from the spin press, which may still be held under
    // kFirstTouchId.
    engine::WidgetPress press(engine::WidgetPress::kFirstTouchId + 1);
    if (press.press(name)) {
        press.release();
    }
}

bool DesktopKeys::handle(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (alt) {
                if (down && !key.repeat) {
                    platform_.toggleFullscreen();
                }
                return true;
            }
            // Enter without Alt acts exactly like Space.
            [[fallthrough]];
        case SDLK_SPACE:
            // The finger stays down while the key is; repeats are the same press.
            if (down && !key.repeat) {
                // The stop button is tried only when the spin button did not take the press.
                if (!spin_.press(kSpinButton)) {
                    spin_.press(kAutoStopButton);
                }
            } else if (!down) {
                spin_.release();
            }
            return true;
        case SDLK_F11:
            if (down && !key.repeat) {
                platform_.toggleFullscreen();
            }
            return true;
        default:
            break;
    }
    if (!down) {
        return false;
    }
    switch (key.keysym.sym) {
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            // Repeats are let through here, unlike the keys below, so holding the key keeps
            // changing the bet.
            tap(kRaiseBetButton);
            return true;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            tap(kLowerBetButton);
            return true;
        case SDLK_p:
            if (!key.repeat) {
                tap(kPaytableButton);
            }
            return true;
        case SDLK_m:
            if (!key.repeat) {
                LayerMenu::toggleMusic();
            }
            return true;
        case SDLK_s:
            if (!key.repeat) {
                LayerMenu::toggleEffects();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace slots
