// The bonus games' draw lrand48() % n, and the largest total bet they are played at.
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

// The casino's top bet is 80,000,000 (the ladder's 8,000 x 10,000); the games' largest win
// (about 21 bets in the grape game) must still fit an int, so a total bet above this bound,
// which only a damaged save can bring, is played at the bound.
inline constexpr int kMostTotalBet = 100000000;

}  // namespace bonus_draw
