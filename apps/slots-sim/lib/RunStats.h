// What a run counts, in a form that workers fill on their own and merge at the end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Bands.h"
#include "GameSession.h"
#include "game/slot/ReelTables.h"

namespace sim {

// run's batches: the paid spins of one player are grouped into batches of this many for the
// band of the RTP. The spins are correlated beyond one spin (the pool value, the streak and
// the clock-seeded draws carry over). Measured on one player's runs of 10^6 and 4 x 10^6
// paid spins at levels 1, 12 and 30 (and four other starts at level 30): the lag-1
// correlation of the batch means is -0.24 to +0.14 for batches of 10 to 100 spins, -0.02 to
// +0.04 for 1,000 (1,000 to 4,000 batches each), and swings from -0.34 to +0.14 beyond
// 10,000 with few batches. A batch's variance times its size is 1.25 to 1.43 times a
// spin's at 1,000 spins at the pool-steered levels and 1.15 to 1.8 at 10,000 to 30,000, so
// 1,000 takes in most of the correlation while a default report level (5,000 spins per
// player) still gives its players 20 batches.
inline constexpr uint64_t kBatchSpins = 1000;

// Groups one player's paid spins, in the order played, into batches of kBatchSpins; the
// spins after the last whole batch join it (a player with fewer spins is one batch).
class SpinBatches {
  public:
    void add(uint32_t stake, int64_t win);
    // Adds the batches to sums; the batches are then empty.
    void finish(RatioSums& sums);

  private:
    RatioSums done_;  // the batches before closed_
    StakeWon open_;
    uint64_t openSpins_ = 0;
    StakeWon closed_;  // the last whole batch, held back for the spins after it
    bool hasClosed_ = false;
};

// The exact sums of the paid spins' returns staked at one stake: the return of a paid spin
// is its win (with its free spins) over its stake, so integer sums per stake hold everything
// the mean and the variance need, and add up the same in any order (workers, shards).
struct ReturnSums {
    uint32_t stake = 0;
    uint64_t count = 0;
    int64_t wins = 0;
    Uint128 squares = 0;  // sum of wins squared
};

// The bounds of winHistogram's classes, in total bets: 0, (0, 1), [1, 2), [2, 5), [5, 10),
// [10, 20), [20, 50), [50, 100), 100 and more.
inline constexpr int kWinClassBounds[] = {1, 2, 5, 10, 20, 50, 100};
inline constexpr size_t kWinClasses = std::size(kWinClassBounds) + 2;
// "0", "(0, 1)", "[1, 2)", ... "100+": the classes as the texts and the JSON name them.
const char* winClassName(size_t index);

struct RunStats {
    uint64_t paidSpins = 0;
    uint64_t freeSpins = 0;
    uint64_t freeSpinSeries = 0;
    uint64_t freeSpinsAwarded = 0;  // free spins won by paid spins
    uint64_t staked = 0;
    uint64_t won = 0;  // line wins of paid and free spins
    uint64_t freeSpinWon = 0;
    uint64_t hits = 0;  // paid spins with a line win
    uint64_t bigWins = 0;
    uint64_t megaWins = 0;
    uint64_t fiveOfKinds = 0;
    uint64_t freeSpinTriggers = 0;
    uint64_t bonusTriggers = 0;
    uint64_t bonusGames = 0;  // bonus games played
    uint64_t bonusWon = 0;
    std::array<uint64_t, reel_tables::kTableCount> paidTables{};
    std::array<uint64_t, reel_tables::kTableCount> freeTables{};
    // Each paid spin's return (its own win plus the free-spin series it triggered), summed
    // per stake in integers, ordered by stake: merged figures are exact and independent of
    // how the spins were split. One entry unless the stake changed (level bands).
    std::vector<ReturnSums> returns;
    double maxReturn = 0.0;
    uint64_t maxReturnCount = 0;  // paid spins whose return was maxReturn
    // Paid spins by their whole return in total bets (kWinClassBounds).
    std::array<uint64_t, kWinClasses> winHistogram{};
    // run: one unit per batch of a player's paid spins (SpinBatches), for the band of the
    // RTP. Empty for the figures of run --levels, whose units are the players.
    RatioSums batches;

    void addPaidSpin(const SpinOutcome& spin, uint32_t stake);
    void addFreeSpin(const SpinOutcome& spin);
    void addBonusGame(int win);
    // Closes a paid spin once its free spins (if any) are played.
    void addPaidReturn(int64_t totalWin, uint32_t stake);
    void merge(const RunStats& other);

    // Line wins of paid and free spins and the bonus games' wins.
    uint64_t totalWon() const { return won + bonusWon; }
    // The return split three ways: line wins of paid spins, the free-spin series, the bonus
    // games, each over the total staked.
    double lineWinReturn() const;
    double freeSpinReturn() const;
    double bonusReturn() const;
    // The mean return of a paid spin, in stakes.
    double returnMean() const;
    // Total won / total staked (the mean return, as every paid spin stakes the same).
    double rtp() const;
    // Sample standard deviation of one paid spin's return.
    double returnStdDev() const;
    // Half width of the 99 % interval of the RTP as if the paid spins were independent, which
    // they are not: for comparison only. The bands shown come from batches.band() or the
    // players (Bands.h).
    double iidHalfWidth99() const;
    double perPaidSpin(uint64_t count) const;
    // Paid spins per occurrence (per free-spin series won, per bonus game), 0 when none.
    double oneIn(uint64_t count) const;
};

}  // namespace sim
