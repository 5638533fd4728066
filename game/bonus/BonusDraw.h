// The bonus games' draw lrand48() % n.
#pragma once

#include <cstdint>

#include "engine/core/Random.h"

namespace bonus_draw {

// lrand48() % n for 0 < n < 2^31: both are below 2^31, so the remainder is taken in 32 bits,
// the same value as the long division and several times faster (the shell game draws
// hundreds of times a game).
inline long below(long n) {
    return static_cast<long>(static_cast<uint32_t>(engine::lrand48()) % static_cast<uint32_t>(n));
}

}  // namespace bonus_draw
