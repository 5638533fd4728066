// The rewards' economy, computed exactly from the reward tables rather than simulated: the
// expected coins and gems of one lucky-wheel spin per prize wheel and over a ten-spin cycle
// for each kind of player the gem guard tells apart, the roller's expected free and paid
// prize by level, and what a daily player collects over 30 days from the daily bonus, the
// missions and the roller.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sim {

struct RewardAmounts {
    double coins = 0.0;
    double gems = 0.0;
};

// A player as the wheel's gem guard sees them.
struct WheelPlayer {
    std::string name;
    int buyTimes = 0;
    int gemsAfterPaying = 0;
    std::vector<RewardAmounts> wheels;  // one spin on each prize wheel 0 to 9
    RewardAmounts cycle;                // ten spins, one per wheel, with the tenth spin's bonus
    int cycleGemsSpent = 0;
};

struct RollerLevel {
    int level = 1;
    RewardAmounts free;       // the hourly free roll
    RewardAmounts paid;       // the first paid roll after a free one (doubled)
    RewardAmounts paidAgain;  // the paid rolls after that (doubled)
};

struct FaucetDay {
    int day = 1;
    RewardAmounts dailyBonus;
    RewardAmounts missions;
    RewardAmounts roller;
};

struct RewardsConfig {
    int level = 10;       // the daily player's level (the roller's prize follows it)
    int rollsPerDay = 1;  // free rolls a day (at most one an hour)
    int days = 30;
};

struct RewardsReport {
    RewardsConfig config;
    int spinPrice = 0;
    std::vector<WheelPlayer> wheel;
    std::vector<RollerLevel> roller;
    std::vector<FaucetDay> faucet;
    RewardAmounts faucetTotal;
    RewardAmounts missionsPerDay;  // all eight claimed
};

// False with a one-line reason for a config out of range.
bool checkRewardsConfig(const RewardsConfig& config, std::string& error);
RewardsReport computeRewards(const RewardsConfig& config);

void writeRewardsText(std::ostream& out, const RewardsReport& report);
void writeRewardsJson(std::ostream& out, const RewardsReport& report);

}  // namespace sim
