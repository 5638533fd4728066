/*
 * Turns SDL mouse and key events into single-finger touches and back-key presses for an InputSink.
 * A press sets pressed_, and moves and releases count just while it is set, so the sink sees a
 * Began before any Moved or Ended. Positions pass from window points to frame pixels to design
 * space, using the scale and offset the owner must keep current.
 */
#include "engine/backends/sdl/SdlInput.h"

#include <cmath>

namespace engine::sdl {

Vec2 InputMapper::toDesign(int windowX, int windowY, const View& view) const {
    // The pixel's centre, so a click maps to the middle of the design area it covers.
    const Vec2 frame((static_cast<float>(windowX) + 0.5f) * pixelsPerPointX_ - offsetX_,
                     (static_cast<float>(windowY) + 0.5f) * pixelsPerPointY_ - offsetY_);
    return view.frameToDesign(frame);
}

SDL_Point InputMapper::toWindow(const Vec2& design, const View& view) const {
    const Vec2 frame = view.designToFrame(design);
    // Reverses toDesign: frame 21 at scale 2 gives 10.5, floored to 10 again. Flooring, unlike a
    // cast alone, sends -0.5 to -1, so a point left of the window does not land on its first
    // column.
    return SDL_Point{static_cast<int>(std::floor((frame.x + offsetX_) / pixelsPerPointX_)),
                     static_cast<int>(std::floor((frame.y + offsetY_) / pixelsPerPointY_))};
}

std::optional<KeyCode> InputMapper::backKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return KeyCode::KEY_ESCAPE;
        case SDLK_BACKSPACE:
            return KeyCode::KEY_BACKSPACE;
        case SDLK_AC_BACK:
            return KeyCode::KEY_BACK;
        default:
            return std::nullopt;
    }
}

bool InputMapper::handle(const SDL_Event& event, const View& view, InputSink& sink) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            if (pressed_) {
                // A second press without a release (events lost): end the first one.
                sink.touch({TouchPhase::Cancelled, 0, last_});
            }
            pressed_ = true;
            last_ = toDesign(event.button.x, event.button.y, view);
            sink.touch({TouchPhase::Began, 0, last_});
            return true;
        case SDL_MOUSEMOTION:
            if (!pressed_) {
                return false;  // hovering is no touch
            }
            last_ = toDesign(event.motion.x, event.motion.y, view);
            sink.touch({TouchPhase::Moved, 0, last_});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !pressed_) {
                return false;
            }
            // Cleared before the sink is told, so isPressed() is already false inside the
            // callback.
            pressed_ = false;
            last_ = toDesign(event.button.x, event.button.y, view);
            sink.touch({TouchPhase::Ended, 0, last_});
            return true;
        case SDL_KEYUP:
            // On release, like a phone's back key; auto-repeat gives no extra presses.
            if (const std::optional<KeyCode> key = backKeyOf(event.key.keysym.sym)) {
                sink.backKey(*key);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void InputMapper::cancel(InputSink& sink) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    // No event brings a position here, so the last one known is sent.
    sink.touch({TouchPhase::Cancelled, 0, last_});
}

}  // namespace engine::sdl
