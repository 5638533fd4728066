// The lucky wheel's prize tables and the rule that keeps large gem prizes out of reach of
// players who bought little or already hold gems. The outcome itself is drawn by the three
// class-wide operations of SlotController (getLuckyWheelLevel, luckyWheelSpin,
// getNextLuckyWheel), which use these.
#pragma once

#include <array>
#include <cstdint>

struct LuckyWheelPrize {
    static constexpr int kCoins = 0;
    static constexpr int kGems = 1;
    int kind = kCoins;
    int amount = 0;
    bool operator==(const LuckyWheelPrize& other) const {
        return kind == other.kind && amount == other.amount;
    }
};

namespace lucky_wheel {

inline constexpr int kSegments = 12;
inline constexpr int kWheels = 10;
inline constexpr int kSpinPrice = 2;  // gems
// Every tenth spin adds this on top of its segment.
inline constexpr uint32_t kSpecialCoins = 1000000;
inline constexpr int kSpecialGems = 5;

using Wheel = std::array<LuckyWheelPrize, kSegments>;

// Row r is shown while the spin counter modulo 10 equals r, in table order (coins, then gems).
const std::array<Wheel, kWheels>& prizeWheels();
// The row shown at spin counter `level` (its value modulo 10).
const Wheel& wheelRow(int level);

// A segment the draw refuses: players with at most one purchase never win a gem prize
// above 2; others never win one above 4 while they hold more than 4 gems (after paying).
bool isOutOfReach(const LuckyWheelPrize& prize, int buyTimes, int gemsAfterPaying);

// Whether the spin that makes the counter `counterAfterSpin` pays the special bonus.
inline bool paysSpecialBonus(int counterAfterSpin) {
    return counterAfterSpin != 0 && counterAfterSpin % kWheels == 0;
}

}  // namespace lucky_wheel
