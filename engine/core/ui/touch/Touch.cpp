/*
 * Keeps a finger's current, previous and starting points, each move shifting the current one into
 * the previous, and creates the autoreleased listener that hears touches one by one.
 */
#include "engine/core/ui/touch/Touch.h"

#include "engine/core/ui/touch/EventListenerTouch.h"

namespace engine {

void Touch::start(int id, const Vec2& location) {
    id_ = id;
    location_ = location;
    previousLocation_ = location;
    startLocation_ = location;
}

void Touch::moveTo(const Vec2& location) {
    previousLocation_ = location_;
    location_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

}  // namespace engine
