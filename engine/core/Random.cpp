/*
 * Holds each thread's generator; reseeding affects the calling thread alone.
 */
#include "engine/core/Random.h"

#include "engine/core/Clock.h"

namespace engine {

thread_local Rand48 threadRand48;

void reseedFromClock() {
    threadRand48.seed(static_cast<long>(clock().epochSeconds()));
}

}  // namespace engine
