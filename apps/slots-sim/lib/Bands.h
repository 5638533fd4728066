// The 99 % bands of the simulator's RTPs, in one place for run, run --levels, diff and the
// report. An RTP is a ratio, R = sum won / sum staked. The paid spins it sums are not
// independent of each other (a player's pool value, streak and balance carry from spin to
// spin, and the draws are reseeded from the clock's whole seconds), so a band taken over the
// spins as if they were is too narrow. What is independent is a coarser unit: a player of
// run --levels and diff, a batch of a player's paid spins in run. The band is then taken over
// the units with the ratio linearised: unit i adds e_i = (won_i - R x staked_i) / (total
// staked) to R's error, and
//   Var(R) = n / (n - 1) x sum over the n units of e_i^2,
// the half width being Student's t with n - 1 degrees of freedom times its square root.
#pragma once

#include <cstdint>
#include <limits>

namespace sim {

// Two-sided 99 % quantile of the normal distribution.
inline constexpr double kZ99 = 2.5758293035489004;

__extension__ using Uint128 = unsigned __int128;

// Two-sided 99 % quantile of Student's t with dof degrees of freedom (the normal one for
// dof above 10^6); dof must be at least 1.
double studentT99(int64_t dof);

// Half width of the 99 % band of an estimate whose error is the sum of the errors of units
// independent units, from the sum of the squares of those errors: t(n - 1) x sqrt(n / (n - 1)
// x squares). NaN below two units: one unit tells nothing of the spread.
double bandHalfWidth99(double errorSquares, uint64_t units);

// One unit's share of a ratio's error, linearised: (won - ratio x staked) / totalStaked.
inline double ratioError(double staked, double won, double ratio, double totalStaked) {
    return (won - ratio * staked) / totalStaked;
}

// A ratio with its band. halfWidth99 is NaN when too few units exist for one.
struct RatioBand {
    double ratio = std::numeric_limits<double>::quiet_NaN();
    double halfWidth99 = std::numeric_limits<double>::quiet_NaN();
    uint64_t units = 0;
    bool hasBand() const;
};

// The exact sums over units that the band of their ratio needs: the sums of the stakes and
// the wins, of their squares and of their products, as integers (128 bits), so that workers
// and shards add up to the same figures in any order. A unit with nothing staked is no unit
// (a player who never played in the band). Ranges: a unit's stakes and wins up to 2^64 - 1
// each, their squares summed up to 2^128 - 1 (10^15 coins per unit over 10^8 units).
struct RatioSums {
    uint64_t units = 0;
    Uint128 staked = 0;
    Uint128 won = 0;
    Uint128 stakedSquares = 0;
    Uint128 wonSquares = 0;
    Uint128 products = 0;  // staked x won

    void add(uint64_t unitStaked, uint64_t unitWon);
    void merge(const RatioSums& other);
    // won / staked, with the band over the units.
    RatioBand band() const;
    bool operator==(const RatioSums& other) const;
};

// A unit's stakes and wins (a player's in a band of levels, a batch of paid spins).
struct StakeWon {
    uint64_t staked = 0;
    uint64_t won = 0;
};

}  // namespace sim
