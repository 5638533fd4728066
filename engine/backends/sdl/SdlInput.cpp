#include "engine/backends/sdl/SdlInput.h"

namespace engine::sdl {

Vec2 InputMapper::toDesign(int windowX, int windowY, const View& view) const {
    // The pixel's centre, so a click maps to the middle of the design area it covers.
    const Vec2 frame((static_cast<float>(windowX) + 0.5f) * pixelsPerPointX_,
                     (static_cast<float>(windowY) + 0.5f) * pixelsPerPointY_);
    return view.frameToDesign(frame);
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
            pressed_ = false;
            last_ = toDesign(event.button.x, event.button.y, view);
            sink.touch({TouchPhase::Ended, 0, last_});
            return true;
        case SDL_KEYUP:
            // On release, like a phone's back key; auto-repeat gives no extra presses.
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                event.key.keysym.sym == SDLK_AC_BACK) {
                sink.backKey();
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
    sink.touch({TouchPhase::Cancelled, 0, last_});
}

}  // namespace engine::sdl
