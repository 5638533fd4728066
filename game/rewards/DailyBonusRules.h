// The daily and welcome-back bonus without their popups: which popup the lobby shows on a
// calendar day of the game's clock (UTC day numbers), the ten-day reward cycle, and the
// collections that pay.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/DataGlobal.h"

namespace daily_bonus {

inline constexpr int64_t kSecondsPerDay = 86400;
inline constexpr int kCycleDays = 10;
inline constexpr uint32_t kWelcomeBackCoins = 1000000;
// Days without collecting after which the welcome-back reward replaces the daily one.
inline constexpr int64_t kWelcomeBackDays = 3;

struct Reward {
    static constexpr int kCoins = 1;
    static constexpr int kGems = 2;
    int kind = kCoins;
    int amount = 0;
};

enum class Offer { None, Daily, WelcomeBack };

inline int64_t dayNumber(int64_t epochSeconds) {
    // Whole days since 1970-01-01 UTC; floor so that a time before 1970 is not day 0.
    return epochSeconds >= 0 ? epochSeconds / kSecondsPerDay
                             : -((-epochSeconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

const std::array<Reward, kCycleDays>& rewards();
// The day of the cycle (1 to 10) for counter value n (n >= 1).
int cycleDay(int n);
// The reward of counter value n.
Reward rewardFor(int n);

// The popup the lobby shows today for the saved sign-in pair.
Offer offerFor(const DailyBonus& sign, int64_t now);
// The pair the daily popup works on: a missed day starts the streak over (nothing saved).
DailyBonus shownSign(const DailyBonus& sign, int64_t now);

// Collects the daily bonus from the popup's pair: the counter + 1 and the time are saved,
// the reward of the new counter is paid (coins reported to the stock pool). Returns it.
Reward collectDaily(const DailyBonus& shown, int64_t now);
// Pays the welcome-back coins and starts the cycle again (signDay 0, collected now).
void collectWelcomeBack(int64_t now);

}  // namespace daily_bonus
