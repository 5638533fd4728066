// What a run counts, in a form that workers fill on their own and merge at the end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "GameSession.h"
#include "game/slot/ReelTables.h"

namespace sim {

// Two-sided 99 % quantile of the normal distribution.
inline constexpr double kZ99 = 2.5758293035489004;

__extension__ typedef unsigned __int128 Uint128;

// The exact sums of the paid spins' returns staked at one stake: the return of a paid spin
// is its win (with its free spins) over its stake, so integer sums per stake hold everything
// the mean and the variance need, and add up the same in any order (workers, shards).
struct ReturnSums {
    uint32_t stake = 0;
    uint64_t count = 0;
    int64_t wins = 0;
    Uint128 squares = 0;  // sum of wins squared
};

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
    // Half width of the 99 % interval of the RTP, assuming independent paid spins.
    double rtpHalfWidth99() const;
    double perPaidSpin(uint64_t count) const;
};

}  // namespace sim
