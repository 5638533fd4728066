// The clock times of one player's spins. The game reseeds every draw from the clock's whole
// seconds, so when the spins happen decides what they draw: a player whose spins are a fixed,
// even number of seconds apart stays on one residue of the second and plays a biased set of
// draws. The paced clock times the spins as the machine's screen does (the reels, the win
// presentation and the announcements of game/slot/SpinTiming.h) plus the player's own pace
// between two paid spins, from a second of the player's own; the fixed clock keeps the exact
// steps of --start and --step for reproduction.
#pragma once

#include <cstdint>
#include <string>

#include "GameSession.h"
#include "SimOptions.h"
#include "engine/core/Random.h"

namespace sim {

// The spread of the players' starts on the paced clock: anywhere in about ten years from the
// timeline's start, so that no two players share their seconds.
inline constexpr int64_t kStartSpreadSeconds = int64_t{10} * 365 * 86400;

class PlayerClock {
  public:
    // Player `player` of `players` on timeline, playing machine (its reels, rows and symbol
    // height time the reels).
    PlayerClock(const Timeline& timeline, int players, int player, const MachineConfig& machine);

    // The clock time (whole seconds) of the coming spin, paid or free.
    int64_t next();
    // What the screen does after each step, in the order of a paid spin.
    void paidSettled(const SpinOutcome& spin);
    void bonusPlayed();
    void seriesStarts();
    void freeSettled(const SpinOutcome& spin);
    void seriesEnds();
    // The paid spin is over: the player takes its time before the next one.
    void paidDone();

    bool paced() const { return paced_; }
    // The first second this player's clock reads.
    int64_t start() const { return start_; }

  private:
    double pace();
    double reels(const SpinOutcome& spin) const;

    bool paced_ = false;
    Timeline timeline_;
    int players_ = 1;
    int player_ = 0;
    uint64_t played_ = 0;  // fixed clock: every spin so far, paid and free
    int64_t start_ = 0;
    double elapsed_ = 0.0;  // paced clock: seconds since start_
    engine::Rand48 pace_;
    int reelCount_ = 5;
    int rows_ = 3;
    float symbolHeight_ = 0.0f;
    bool fast_ = false;
};

// The warning a fixed timeline deserves, or empty: a player whose spins are an even number of
// seconds apart keeps the parity of its second, which fixes the table choice's parity.
std::string timelineWarning(const Timeline& timeline, int players);

}  // namespace sim
