/*
 * Passes platform input on to the engine. A touch goes to the dispatcher call for its phase, with
 * its id and location unchanged; the back key goes to the program's handler if one is set,
 * otherwise to the key dispatcher.
 */
#include "engine/backends/sdl/DispatcherInputSink.h"

#include "engine/core/scene/Node.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/touch/TouchDispatcher.h"

namespace engine::sdl {

void DispatcherInputSink::touch(const TouchPoint& point) {
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    switch (point.phase) {
        case TouchPhase::Began:
            dispatcher->touchBegan(point.id, point.location);
            break;
        case TouchPhase::Moved:
            dispatcher->touchMoved(point.id, point.location);
            break;
        case TouchPhase::Ended:
            dispatcher->touchEnded(point.id, point.location);
            break;
        case TouchPhase::Cancelled:
            dispatcher->touchCancelled(point.id, point.location);
            break;
    }
}

void DispatcherInputSink::backKey(KeyCode key) {
    // The handler replaces the dispatcher entirely, so key listeners hear nothing while one is
    // set.
    if (backKey_) {
        backKey_();
        return;
    }
    KeyboardDispatcher::getInstance()->dispatchKeyReleased(key);
}

}  // namespace engine::sdl
