// The window's game clock: the system clock moved by an offset, so that --clock-start sets
// the day the game sees and a QA script's advance-clock moves it on while real time runs.
#pragma once

#include "engine/core/Clock.h"

namespace slots {

class ShiftedClock : public engine::Clock {
  public:
    double now() const override { return system_.now() + offset_; }
    // The clock reads `epochSeconds` now.
    void startAt(double epochSeconds) { offset_ = epochSeconds - system_.now(); }
    void advance(double seconds) { offset_ += seconds; }

  private:
    engine::SystemClock system_;
    double offset_ = 0.0;
};

}  // namespace slots
