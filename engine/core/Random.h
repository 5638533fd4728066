// The game's random facade: the drand48 family, bit-identical to POSIX
// srand48/lrand48, with reseeding from the installed clock.
#pragma once

#include <cstdint>

namespace engine {

// One 48-bit linear congruential generator state.
class Rand48 {
  public:
    // srand48: the high 32 bits of the state take the low 32 bits of the seed.
    void seed(long seedValue) {
        state_ = ((static_cast<uint64_t>(seedValue) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
    }
    // lrand48: a non-negative 31-bit value.
    long next() {
        state_ = (kMultiplier * state_ + kIncrement) & kMask;
        return static_cast<long>(state_ >> 17);
    }
    uint64_t state() const { return state_; }
    void setState(uint64_t state) { state_ = state & kMask; }

  private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kIncrement = 0xBULL;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    uint64_t state_ = 0;  // glibc's state before any srand48
};

// The generator of this thread (each simulator worker has its own). Inline: the spin
// path draws about seventy times per spin.
extern thread_local Rand48 threadRand48;

inline Rand48& rand48() {
    return threadRand48;
}

// srand48(seed) and lrand48() on this thread's generator.
inline void srand48(long seedValue) {
    threadRand48.seed(seedValue);
}
inline long lrand48() {
    return threadRand48.next();
}
// srand48(time(NULL)) with the time read from the installed clock.
void reseedFromClock();

}  // namespace engine
