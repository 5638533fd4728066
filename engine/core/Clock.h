// The one clock behind every time read and every reseed. Tests and the simulator
// install a ManualClock; the headless backend advances it frame by frame.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the epoch, with a fraction for frame timing.
    virtual double now() const = 0;
    // Whole seconds since the epoch, as time(NULL) gives them.
    int64_t epochSeconds() const;
};

class SystemClock : public Clock {
  public:
    double now() const override;
};

class ManualClock : public Clock {
  public:
    explicit ManualClock(double start = 0.0) : current_(start) {}
    double now() const override { return current_; }
    void set(double seconds) { current_ = seconds; }
    void advance(double seconds) { current_ += seconds; }

  private:
    double current_;
};

// The installed clock of this thread (the system clock until one is installed).
// Per thread so that simulator workers keep independent time; the game uses one thread.
Clock& clock();
// Installs a clock for this thread; nullptr restores the system clock. Not owned.
void setClock(Clock* clock);

}  // namespace engine
