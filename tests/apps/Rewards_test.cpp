// The rewards' economy report: its figures against sums done by hand from the tables.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <sstream>

#include "Rewards.h"
#include "SimTestSupport.h"

namespace {

TEST(Rewards, TheWheelsExpectationLeavesOutTheSegmentsKeptOutOfReach) {
    const sim::RewardsReport report = sim::computeRewards({});
    ASSERT_EQ(report.wheel.size(), 3u);
    // Wheel 0 without purchases: eleven segments, the 5 gems excluded.
    const sim::RewardAmounts& first = report.wheel[0].wheels[0];
    EXPECT_DOUBLE_EQ(first.coins, (500000.0 + 100000 + 3 * 50000 + 3 * 10000) / 11);
    EXPECT_DOUBLE_EQ(first.gems, (2.0 + 2 + 1) / 11);
    // With purchases and few gems every segment can be won.
    EXPECT_DOUBLE_EQ(report.wheel[1].wheels[9].gems, (30.0 + 12 + 8 + 4 + 1 + 1) / 12);
    // The cycle adds the tenth spin's bonus on top of the ten wheels.
    double coins = 0.0;
    for (const sim::RewardAmounts& spin : report.wheel[2].wheels) {
        coins += spin.coins;
    }
    EXPECT_DOUBLE_EQ(report.wheel[2].cycle.coins, coins + 1000000);
    EXPECT_EQ(report.wheel[2].cycleGemsSpent, 20);
}

TEST(Rewards, TheRollersExpectationFollowsTheLevelAndThePaidDoubling) {
    const sim::RewardsReport report = sim::computeRewards({});
    for (const sim::RollerLevel& row : report.roller) {
        if (row.level > 20) {
            // Reel 1 is free of its rule: a paid roll is exactly twice a free one.
            EXPECT_DOUBLE_EQ(row.paid.coins, 2 * row.free.coins) << row.level;
            // Three equal digits: 10 of the 1000 numbers, 5 gems for 0 to 3, 10 for 4 to 9.
            EXPECT_DOUBLE_EQ(row.free.gems, (4 * 5.0 + 6 * 10) / 1000) << row.level;
        }
    }
    EXPECT_EQ(report.roller.front().level, 1);
}

TEST(Rewards, ThirtyDaysAddUpAndTheJsonSaysTheSame) {
    sim::RewardsConfig config;
    config.level = 25;
    config.rollsPerDay = 2;
    const sim::RewardsReport report = sim::computeRewards(config);
    ASSERT_EQ(report.faucet.size(), 30u);
    EXPECT_EQ(report.missionsPerDay.coins, 700000);
    EXPECT_EQ(report.missionsPerDay.gems, 4);
    // Day 1's first roll is the new player's 1 1 1.
    EXPECT_DOUBLE_EQ(report.faucet[0].roller.coins, 111000 + report.faucet[1].roller.coins / 2);
    // Three ten-day cycles of the daily bonus: 1,900,000 coins and 10 gems each.
    double bonusCoins = 0.0, bonusGems = 0.0;
    for (const sim::FaucetDay& day : report.faucet) {
        bonusCoins += day.dailyBonus.coins;
        bonusGems += day.dailyBonus.gems;
    }
    EXPECT_EQ(bonusCoins, 3 * 1900000.0);
    EXPECT_EQ(bonusGems, 3 * 10.0);

    std::ostringstream json;
    sim::writeRewardsJson(json, report);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.str().c_str()).HasParseError()) << json.str();
    EXPECT_DOUBLE_EQ(doc["faucet"]["total"]["coins"].GetDouble(), report.faucetTotal.coins);
    EXPECT_EQ(doc["wheel"]["players"].Size(), 3u);
    EXPECT_EQ(doc["config"]["rollsPerDay"].GetInt(), 2);

    const SimCall call = callSim({"rewards"});
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_NE(call.out.find("Daily faucet over 30 days"), std::string::npos);
}

}  // namespace
