// Desktop input as the game expects it on a phone: the left mouse button is the finger
// (press, drag, release become touch began, moved, ended at design-space points) and
// Escape or Backspace is the back key. The mapper only translates; an InputSink (the UI
// layer's touch dispatcher behind an adapter, or a test) decides what a touch hits.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/core/base/Types.h"
#include "engine/core/base/View.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"

namespace engine::sdl {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    TouchPhase phase = TouchPhase::Began;
    int id = 0;     // the mouse is always finger 0
    Vec2 location;  // design space, y up
};

class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void touch(const TouchPoint& point) = 0;
    // The back key was released: Escape, Backspace or the Android back key, as `key` says.
    virtual void backKey(KeyCode key) = 0;
};

class InputMapper {
  public:
    // Window points to frame pixels (the renderer's output may be larger than the window
    // on high-density screens).
    void setPixelsPerWindowPoint(float sx, float sy) {
        pixelsPerPointX_ = sx;
        pixelsPerPointY_ = sy;
    }

    // Where the view's frame starts in the renderer's output (pixels), when the game is drawn
    // in part of the window.
    void setFrameOffset(float x, float y) {
        offsetX_ = x;
        offsetY_ = y;
    }

    // Feeds one SDL event; true when it was input this mapper handles.
    bool handle(const SDL_Event& event, const View& view, InputSink& sink);
    // A press in progress ends as cancelled (the window lost focus or closed).
    void cancel(InputSink& sink);
    bool isPressed() const { return pressed_; }

    // A window point (as SDL reports the mouse) in design space.
    Vec2 toDesign(int windowX, int windowY, const View& view) const;
    // The window point over a design point: where a click lands on it.
    SDL_Point toWindow(const Vec2& design, const View& view) const;
    // The back key an SDL key is, if it is one.
    static std::optional<KeyCode> backKeyOf(SDL_Keycode key);

  private:
    float pixelsPerPointX_ = 1.0f;
    float pixelsPerPointY_ = 1.0f;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
    bool pressed_ = false;
    Vec2 last_;
};

}  // namespace engine::sdl
