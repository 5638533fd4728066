/*
 * Reads go through a per-thread pointer laid over one shared system clock, so installing a clock
 * redirects the calling thread alone.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
SystemClock systemClock;
thread_local Clock* installed = nullptr;
}  // namespace

int64_t Clock::epochSeconds() const {
    // Floor before the cast, which alone truncates toward zero: -0.5 must give -1, not 0.
    return static_cast<int64_t>(std::floor(now()));
}

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Clock& clock() {
    return installed ? *installed : systemClock;
}

void setClock(Clock* clock) {
    installed = clock;
}

}  // namespace engine
