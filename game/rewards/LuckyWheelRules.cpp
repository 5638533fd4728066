/*
 * Holds ten fixed wheels of twelve prizes and answers two questions about them: which wheel
 * belongs to a spin counter, and whether a prize must be refused. Nothing here draws a prize or
 * keeps state, so the results depend on the arguments alone.
 */
#include "game/rewards/LuckyWheelRules.h"

#include <cstddef>

namespace lucky_wheel {

namespace {

constexpr LuckyWheelPrize c(int amount) {
    return {LuckyWheelPrize::kCoins, amount};
}
constexpr LuckyWheelPrize g(int amount) {
    return {LuckyWheelPrize::kGems, amount};
}

// Each row needs all twelve entries. A missing one still compiles and becomes a prize of 0 coins,
// the default of LuckyWheelPrize.
constexpr std::array<Wheel, kWheels> kPrizeWheels{{
    {c(500000), c(100000), c(50000), c(50000), c(50000), c(10000), c(10000), c(10000), g(5), g(2), g(2),
     g(1)},
    {c(800000), c(200000), c(80000), c(50000), c(50000), c(20000), c(20000), c(20000), g(8), g(4), g(2),
     g(1)},
    {c(1000000), c(200000), c(100000), c(60000), c(60000), c(40000), c(40000), g(10), g(5), g(2), g(1), g(1)},
    {c(1200000), c(300000), c(100000), c(80000), c(80000), c(60000), c(60000), g(12), g(6), g(3), g(1), g(1)},
    {c(1400000), c(400000), c(200000), c(80000), c(80000), c(60000), c(60000), g(15), g(8), g(4), g(2), g(1)},
    {c(1500000), c(500000), c(200000), c(100000), c(80000), c(80000), c(60000), g(16), g(8), g(5), g(2),
     g(1)},
    {c(1600000), c(500000), c(300000), c(80000), c(80000), c(50000), g(18), g(10), g(6), g(2), g(1), g(1)},
    {c(1800000), c(600000), c(100000), c(80000), c(80000), c(50000), g(20), g(10), g(8), g(2), g(1), g(1)},
    {c(2000000), c(700000), c(100000), c(80000), c(80000), c(50000), g(25), g(12), g(8), g(3), g(1), g(1)},
    {c(2000000), c(800000), c(100000), c(80000), c(80000), c(50000), g(30), g(12), g(8), g(4), g(1), g(1)},
}};

}  // namespace

const std::array<Wheel, kWheels>& prizeWheels() {
    return kPrizeWheels;
}

// Counter 23 gives row 3. The second modulo handles negatives: -3 % 10 is -3, adding 10 makes 7,
// and 7 % 10 stays 7.
const Wheel& wheelRow(int level) {
    // A negative counter (damaged save) reads as its distance into the cycle.
    const int row = ((level % kWheels) + kWheels) % kWheels;
    return kPrizeWheels[static_cast<std::size_t>(row)];
}

bool isOutOfReach(const LuckyWheelPrize& prize, int buyTimes, int gemsAfterPaying) {
    if (prize.kind != LuckyWheelPrize::kGems) {
        return false;
    }
    // On row 0, a player with one purchase is refused the 5 gems but can win 2 or 1. With two
    // purchases, the 5 is refused at 5 gems left and allowed at 4.
    if (buyTimes <= 1) {
        return prize.amount > 2;
    }
    return prize.amount > 4 && gemsAfterPaying > 4;
}

}  // namespace lucky_wheel
