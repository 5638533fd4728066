#include "engine/core/Random.h"

#include "engine/core/Clock.h"

namespace engine {

void Rand48::seed(long seedValue) {
    const uint64_t high = static_cast<uint64_t>(seedValue) & 0xFFFFFFFFULL;
    state_ = (high << 16) | 0x330EULL;
}

long Rand48::next() {
    state_ = (kMultiplier * state_ + kIncrement) & kMask;
    return static_cast<long>(state_ >> 17);
}

Rand48& rand48() {
    thread_local Rand48 generator;
    return generator;
}

void srand48(long seedValue) {
    rand48().seed(seedValue);
}

long lrand48() {
    return rand48().next();
}

void reseedFromClock() {
    rand48().seed(static_cast<long>(clock().epochSeconds()));
}

}  // namespace engine
