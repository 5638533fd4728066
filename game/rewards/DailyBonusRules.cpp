#include "game/rewards/DailyBonusRules.h"

#include <algorithm>
#include <limits>

#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/slot/RTPManager.h"

namespace daily_bonus {

namespace {

constexpr std::array<Reward, kCycleDays> kRewards{{{Reward::kCoins, 100000},
                                                   {Reward::kCoins, 150000},
                                                   {Reward::kCoins, 200000},
                                                   {Reward::kCoins, 250000},
                                                   {Reward::kCoins, 300000},
                                                   {Reward::kCoins, 400000},
                                                   {Reward::kCoins, 500000},
                                                   {Reward::kGems, 2},
                                                   {Reward::kGems, 3},
                                                   {Reward::kGems, 5}}};

// The sign-in time as saved: seconds that fit the unsigned 32-bit field.
uint32_t savedTime(int64_t now) {
    return static_cast<uint32_t>(std::clamp<int64_t>(now, 0, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

const std::array<Reward, kCycleDays>& rewards() {
    return kRewards;
}

int cycleDay(int n) {
    // A damaged counter (0 or negative) reads as day 1 rather than outside the table.
    if (n < 1) {
        return 1;
    }
    return ((n - 1) % kCycleDays) + 1;
}

Reward rewardFor(int n) {
    return kRewards[static_cast<size_t>(cycleDay(n) - 1)];
}

Offer offerFor(const DailyBonus& sign, int64_t now) {
    const int64_t lastDay = dayNumber(sign.lastSignTime);
    const int64_t today = dayNumber(now);
    if (lastDay != 0 && today >= lastDay + kWelcomeBackDays) {
        return Offer::WelcomeBack;
    }
    // Collected today, daily or welcome-back: nothing more today. (A welcome-back collection
    // leaves signDay 0; without this the daily popup would pay day 1 on the same day, while
    // the cycle is meant to start again on a later day.)
    if (sign.lastSignTime != 0 && today == lastDay) {
        return Offer::None;
    }
    return Offer::Daily;
}

DailyBonus shownSign(const DailyBonus& sign, int64_t now) {
    if (dayNumber(now) - dayNumber(sign.lastSignTime) > 1) {
        return DailyBonus{};
    }
    return sign;
}

Reward collectDaily(const DailyBonus& shown, int64_t now) {
    DataCenter* data = DataCenter::getInstance();
    // The collected day (GAME) and its reward (YB) are stored together.
    SaveBatch batch;
    DailyBonus next = shown;
    next.signDay = std::max(shown.signDay, 0) + 1;
    next.lastSignTime = savedTime(now);
    data->saveSignData(next);
    const Reward reward = rewardFor(next.signDay);
    if (reward.kind == Reward::kCoins) {
        data->addCoins(static_cast<uint64_t>(reward.amount));
        data->saveYBData();
        RTPManager::getInstance()->computeKucun(4, static_cast<unsigned long>(reward.amount));
    } else {
        int& gems = data->globalData().gemNum;
        gems = static_cast<int>(
            std::min<int64_t>(static_cast<int64_t>(gems) + reward.amount, std::numeric_limits<int>::max()));
        data->saveYBData();
    }
    return reward;
}

void collectWelcomeBack(int64_t now) {
    DataCenter* data = DataCenter::getInstance();
    SaveBatch batch;
    data->addCoins(kWelcomeBackCoins);
    data->saveYBData();
    data->saveSignData(DailyBonus{savedTime(now), 0});
}

}  // namespace daily_bonus
