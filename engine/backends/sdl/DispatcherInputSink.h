// The input sink the desktop platform uses unless told otherwise: touches go to the UI
// layer's touch dispatcher (which hit-tests the running scene), the back key to the engine's
// key dispatcher (the key listeners of the running scene's nodes, as on a phone) or, when a
// program sets one, to its own handler instead.
#pragma once

#include <functional>

#include "engine/backends/sdl/SdlInput.h"

namespace engine::sdl {

class DispatcherInputSink : public InputSink {
  public:
    void touch(const TouchPoint& point) override;
    void backKey(KeyCode key) override;

    // Replaces the key dispatcher for the back key; an empty handler gives it back.
    void setBackKeyHandler(std::function<void()> handler) { backKey_ = std::move(handler); }

  private:
    std::function<void()> backKey_;
};

}  // namespace engine::sdl
