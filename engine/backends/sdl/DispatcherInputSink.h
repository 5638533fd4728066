// The input sink the desktop platform uses unless told otherwise: touches go to the UI
// layer's touch dispatcher (which hit-tests the running scene), the back key to a handler.
// The engine core has no key events, so the back key is a plain callback here that the
// program (apps/) connects to the game's back-key behaviour.
#pragma once

#include <functional>

#include "engine/backends/sdl/SdlInput.h"

namespace engine::sdl {

class DispatcherInputSink : public InputSink {
  public:
    void touch(const TouchPoint& point) override;
    void backKey() override;

    void setBackKeyHandler(std::function<void()> handler) { backKey_ = std::move(handler); }

  private:
    std::function<void()> backKey_;
};

}  // namespace engine::sdl
