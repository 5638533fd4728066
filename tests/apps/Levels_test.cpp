// run --levels: players climbing the levels with the experience of their spins, and the
// experience side of a session as the slot scene plays it.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <iostream>
#include <string>
#include <vector>

#include "GameSession.h"
#include "Progression.h"
#include "SimLog.h"
#include "SimTestSupport.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"

namespace {

sim::MachineConfig machineAt(int level, std::optional<int> betIndex = std::nullopt, bool casino = false,
                             std::optional<int64_t> coins = std::nullopt) {
    sim::MachineOptions options;
    options.level = level;
    options.betIndex = betIndex;
    options.casino = casino;
    options.coins = coins;
    std::string error;
    return *sim::resolveMachine(options, error);
}

// The bet of ladder step i, as the game builds the ladder.
int ladder(int index) {
    const DataCenter center;
    return DataCenter::betParas[static_cast<size_t>(index)];
}

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

class Experience : public ::testing::Test {
  protected:
    sim::HostLogFilter quiet{std::cerr};
};

// The share of the bar a spin and a gem earn: at the top bet a spin earns 100 / m percent
// (m the level's multiplier), a gem three times that, the same on the casino's bet scale.
TEST_F(Experience, RatiosOfASpinAndAGem) {
    struct Case {
        const char* name;
        sim::MachineConfig machine;
        float spin;
        float gem;
    };
    const Case cases[] = {
        {"level 1 bottom bet", machineAt(1, 0), 5.0f, 15.0f},
        {"level 12 top bet", machineAt(12), 100.0f / 60, 300.0f / 60},
        {"level 12 bet index 5", machineAt(12, 5), 100.0f / 60 * ladder(5) / ladder(11),
         300.0f / 60 * ladder(5) / ladder(11)},
        {"level 19 top bet", machineAt(19), 100.0f / 155, 300.0f / 155},
        {"level 20 top bet", machineAt(20), 2.0f, 6.0f},
        {"casino level 20 top bet", machineAt(20, std::nullopt, true), 2.0f, 6.0f},
    };
    for (const Case& c : cases) {
        sim::GameSession session(c.machine);
        EXPECT_NEAR(LevelManager::getInstance()->getExpRatio(0), c.spin, 1e-4) << c.name;
        EXPECT_NEAR(LevelManager::getInstance()->getExpRatio(1), c.gem, 1e-4) << c.name;
    }
}

// One spin adds getExpRatio(0) + gems x getExpRatio(1) to the bar, whatever it won.
TEST_F(Experience, OneSpinAddsItsShareAndItsGems) {
    sim::GameSession session(machineAt(30));
    const float spinShare = LevelManager::getInstance()->getExpRatio(0);
    const float gemShare = LevelManager::getInstance()->getExpRatio(1);
    int withGems = 0;
    int withoutGems = 0;
    for (int i = 0; i < 60 && session.level() == 30; ++i) {
        const float before = session.progress();
        const sim::SpinOutcome spin = session.paidSpin(1700000000 + 5 * i);
        const sim::ExperienceStep step = session.addExperience(spin);
        if (!step.rewards.empty()) {
            break;
        }
        const float gain = spinShare + static_cast<float>(spin.gems) * gemShare;
        EXPECT_NEAR(session.progress() - before, gain, 1e-3) << "spin " << i << ", " << spin.gems << " gems";
        EXPECT_NEAR(step.gained, gain, 1e-4);
        EXPECT_EQ(spin.gems, static_cast<int>(session.lastResult().gemPos.size()));
        (spin.gems > 0 ? withGems : withoutGems) += 1;
        session.clearFreeSpinState();
    }
    EXPECT_GT(withGems, 0) << "the sample should hold a spin with gems";
    EXPECT_GT(withoutGems, 0);
}

// A full bar: the level rises, the bet moves to the new top, the reward (the new top bet x
// 200) is paid, machine 1 unlocks at level 10, and the bar starts again empty.
TEST_F(Experience, AFullBarRaisesTheLevelAndPaysTheReward) {
    sim::GameSession session(machineAt(9));
    DataGlobal& g = session.data().globalData();
    g.progressValue = 99.99f;
    const uint32_t before = session.coins();
    const uint32_t stake = session.stake();
    EXPECT_EQ(stake, static_cast<uint32_t>(ladder(8) * 100));
    const sim::SpinOutcome spin = session.paidSpin(1700000000);
    const sim::ExperienceStep step = session.addExperience(spin);
    ASSERT_EQ(step.rewards.size(), 1u);
    EXPECT_EQ(step.rewards[0], ladder(9) * 200);
    EXPECT_EQ(session.level(), 10);
    EXPECT_EQ(session.stake(), static_cast<uint32_t>(ladder(9) * 100));
    EXPECT_EQ(g.curBetIndex, 9);
    EXPECT_EQ(session.coins(),
              before - stake + static_cast<uint32_t>(spin.totalWin) + static_cast<uint32_t>(step.rewards[0]));
    EXPECT_TRUE(session.data().getLevelStatus()[1]);
    EXPECT_FALSE(session.data().getIsLevelUpPlaying());
    // The gems count on the new level's bar.
    EXPECT_NEAR(session.progress(),
                static_cast<float>(spin.gems) * LevelManager::getInstance()->getExpRatio(1), 1e-3);
    EXPECT_NEAR(LevelManager::getInstance()->getExpRatio(0), 1.0f, 1e-4) << "level 10: m = 100";

    // At 160 a full bar stays full and pays nothing.
    sim::GameSession top(machineAt(160));
    top.data().globalData().progressValue = 99.99f;
    const sim::ExperienceStep none = top.addExperience(top.paidSpin(1700000000));
    EXPECT_TRUE(none.rewards.empty());
    EXPECT_EQ(top.level(), 160);
    EXPECT_GE(top.progress(), 99.99f);
}

TEST_F(Experience, ATopUpCoversAtLeastOneStake) {
    sim::GameSession poor(machineAt(1, std::nullopt, false, 100));
    poor.topUp();
    EXPECT_EQ(poor.coins(), 5000u);
    EXPECT_TRUE(poor.coinsCoverStake());
    sim::GameSession usual(machineAt(1));
    usual.paidSpin(1700000000);
    usual.topUp();
    EXPECT_EQ(usual.coins(), 20000000u);
}

// Three players from level 1 to 20 on machine 0: every level on the way has its figures, and
// they add up.
TEST(RunLevels, FromLevelOneReachesTwentyWithFiguresPerLevel) {
    const std::vector<std::string> args{"run",       "--levels", "--to-level", "20", "--machine", "0",
                                        "--players", "3",        "--workers",  "2",  "--json"};
    const SimCall call = callSim(args);
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(call.err, "");
    const rapidjson::Document d = parse(call.out);
    EXPECT_EQ(d["config"]["machine"].GetInt(), 0);
    EXPECT_EQ(d["config"]["toLevel"].GetInt(), 20);

    uint64_t playerSpins = 0;
    ASSERT_EQ(d["players"].Size(), 3u);
    for (const rapidjson::Value& p : d["players"].GetArray()) {
        EXPECT_EQ(p["reachedLevel"].GetInt(), 20);
        EXPECT_STREQ(p["stop"].GetString(), "reached");
        playerSpins += p["paidSpins"].GetUint64();
    }
    EXPECT_EQ(d["paidSpins"].GetUint64(), playerSpins);

    const rapidjson::Value& levels = d["levels"];
    ASSERT_EQ(levels.Size(), 19u) << "levels 1 to 19 are played, 20 is where the players stop";
    uint64_t levelSpins = 0;
    uint64_t staked = 0;
    for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
        const rapidjson::Value& l = levels[i];
        const int level = static_cast<int>(i) + 1;
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(l["level"].GetInt(), level);
        EXPECT_EQ(l["players"].GetUint(), 3u);
        EXPECT_EQ(l["levelUps"].GetUint(), 3u);
        EXPECT_EQ(l["totalBet"].GetInt(), ladder(level - 1) * 100) << "the level's top bet";
        EXPECT_EQ(l["totalStaked"].GetUint64(), l["paidSpins"].GetUint64() * ladder(level - 1) * 100);
        EXPECT_EQ(l["rewards"].GetUint64(), 3u * ladder(level) * 200u) << "the next level's top bet x 200";
        const rapidjson::Value& toLevelUp = l["spinsToLevelUp"];
        EXPECT_DOUBLE_EQ(toLevelUp["mean"].GetDouble() * 3, static_cast<double>(l["paidSpins"].GetUint64()));
        EXPECT_LE(toLevelUp["min"].GetUint64(), toLevelUp["max"].GetUint64());
        // At the top bet one spin earns 100 / m percent, gems on top: at most m spins a level.
        EXPECT_LE(toLevelUp["max"].GetUint64(), static_cast<uint64_t>(LevelManager::levelMultiplier(level)));
        EXPECT_GE(toLevelUp["min"].GetUint64(), 1u);
        if (l["totalStaked"].GetUint64() > 0) {
            EXPECT_DOUBLE_EQ(l["rtp"].GetDouble(), static_cast<double>(l["totalWon"].GetUint64()) /
                                                       static_cast<double>(l["totalStaked"].GetUint64()));
        }
        levelSpins += l["paidSpins"].GetUint64();
        staked += l["totalStaked"].GetUint64();
    }
    EXPECT_EQ(levelSpins, playerSpins);
    EXPECT_EQ(d["totalStaked"].GetUint64(), staked);

    // The bands split the same spins.
    const int bands[][2] = {{1, 2}, {3, 9}, {10, 14}, {15, 19}};
    ASSERT_EQ(d["bands"].Size(), std::size(bands));
    for (size_t b = 0; b < std::size(bands); ++b) {
        const rapidjson::Value& band = d["bands"][static_cast<rapidjson::SizeType>(b)];
        EXPECT_EQ(band["from"].GetInt(), bands[b][0]);
        EXPECT_EQ(band["to"].GetInt(), bands[b][1]);
        uint64_t spins = 0;
        for (int level = bands[b][0]; level <= bands[b][1]; ++level) {
            spins += levels[static_cast<rapidjson::SizeType>(level - 1)]["paidSpins"].GetUint64();
        }
        EXPECT_EQ(band["paidSpins"].GetUint64(), spins);
        EXPECT_LT(band["rtpCi99"][0].GetDouble(), band["rtp"].GetDouble());
    }

    // Repeatable, and the same players whatever the number of workers.
    EXPECT_EQ(callSim(args).out, call.out);
    const SimCall alone = callSim({"run", "--levels", "--to-level", "20", "--machine", "0", "--players", "3",
                                   "--workers", "1", "--json"});
    const rapidjson::Document one = parse(alone.out);
    for (rapidjson::SizeType p = 0; p < 3; ++p) {
        for (const char* key : {"paidSpins", "freeSpins", "coins"}) {
            EXPECT_EQ(one["players"][p][key].GetUint64(), d["players"][p][key].GetUint64()) << key;
        }
    }
    EXPECT_EQ(one["totalWon"].GetUint64(), d["totalWon"].GetUint64());

    const SimCall text = callSim({"run", "--levels", "--to-level", "20", "--machine", "0"});
    ASSERT_EQ(text.status, 0);
    for (const char* piece : {"machine 0 Flower Fairy", "1 reached level 20", "spins to level up", "RTP",
                              "1-2", "15-19", "level-up rewards", "top-ups"}) {
        EXPECT_NE(text.out.find(piece), std::string::npos) << piece << "\n" << text.out;
    }
}

// The casino climbs on its own bet scale: the stake of a level is its top bet x 10,000.
TEST(RunLevels, TheCasinoClimbsAtBetTimesTenThousand) {
    const SimCall call = callSim({"run", "--levels", "--machine", "2001", "--to-level", "8", "--json"});
    ASSERT_EQ(call.status, 0) << call.err;
    const rapidjson::Document d = parse(call.out);
    EXPECT_EQ(d["players"][0]["reachedLevel"].GetInt(), 8);
    for (const rapidjson::Value& l : d["levels"].GetArray()) {
        EXPECT_EQ(l["totalBet"].GetInt(), ladder(l["level"].GetInt() - 1) * 10000);
        EXPECT_LE(l["spinsToLevelUp"]["max"].GetUint64(),
                  static_cast<uint64_t>(LevelManager::levelMultiplier(l["level"].GetInt())));
    }
}

// Coins running out: refilled and counted by default, the player stopped with --no-refill.
TEST(RunLevels, CoinsRunningOutAreToppedUpOrStopThePlayer) {
    // Level 12 stakes 80,000 a spin: a balance of one stake runs dry at the first loss.
    const SimCall refill =
        callSim({"run", "--levels", "--level", "12", "--to-level", "20", "--coins", "80000", "--json"});
    ASSERT_EQ(refill.status, 0) << refill.err;
    const rapidjson::Document r = parse(refill.out);
    EXPECT_EQ(r["players"][0]["reachedLevel"].GetInt(), 20);
    EXPECT_GT(r["topUps"].GetUint64(), 0u);
    EXPECT_EQ(r["players"][0]["topUps"].GetUint64(), r["topUps"].GetUint64());

    const SimCall stop = callSim({"run", "--levels", "--level", "12", "--to-level", "20", "--coins", "80000",
                                  "--no-refill", "--json"});
    ASSERT_EQ(stop.status, 0) << stop.err;
    const rapidjson::Document s = parse(stop.out);
    EXPECT_STREQ(s["players"][0]["stop"].GetString(), "out of coins");
    EXPECT_LT(s["players"][0]["reachedLevel"].GetInt(), 20);
    EXPECT_EQ(s["topUps"].GetUint64(), 0u);
    EXPECT_NE(stop.err.find("player 0 stopped at level"), std::string::npos) << stop.err;
    EXPECT_NE(stop.err.find("no longer cover the stake"), std::string::npos) << stop.err;

    // The spin limit stops a player too.
    const SimCall limited = callSim({"run", "--levels", "--spins", "30", "--json"});
    ASSERT_EQ(limited.status, 0);
    const rapidjson::Document l = parse(limited.out);
    EXPECT_STREQ(l["players"][0]["stop"].GetString(), "spin limit");
    EXPECT_EQ(l["players"][0]["paidSpins"].GetUint64(), 30u);
}

TEST(RunLevels, BadArgumentsGiveOneLineAndStatusTwo) {
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    const Bad cases[] = {
        {{"run", "--to-level", "5"}, "--levels"},
        {{"run", "--players", "5"}, "--levels"},
        {{"run", "--levels", "--level", "30", "--to-level", "30"}, "to-level must be from 31"},
        {{"run", "--levels", "--to-level", "161"}, "to-level"},
        {{"run", "--levels", "--level", "160"}, "to-level"},
        {{"run", "--levels", "--players", "0"}, "players"},
        {{"run", "--levels", "--workers", "0"}, "workers"},
        {{"trace", "--levels"}, "--levels"},
    };
    for (const Bad& c : cases) {
        const SimCall call = callSim(c.args);
        EXPECT_EQ(call.status, 2) << c.args[1] << call.err;
        EXPECT_EQ(call.out, "");
        EXPECT_EQ(splitLines(call.err).size(), 1u) << call.err;
        EXPECT_NE(call.err.find(c.says), std::string::npos) << call.err;
    }
}

}  // namespace
