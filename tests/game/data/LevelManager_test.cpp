// Experience figures, unlock levels, level-up consequences and the data side of a level-up.
#include "game/data/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/data/DataCenter.h"
#include "game/slot/RTPManager.h"
#include "support/GameFixture.h"

namespace {

// Puts a player at a level with given coins and bet in the shared DataCenter, drives LevelManager
// and compares the figures, the pool and the saved documents with worked values. computerExp
// derives the experience a level needs and a spin's share of it; addExperience fills the bar
// towards 100; levelUp raises the level, moves the bet and leaves a reward owed. payLevelUpReward
// pays that once and finishLevelUp ends the playing state, while levelUpAndPay does it all in one
// call. When the run ends before the payment, payOwedLevelUpReward makes it at the next start from
// the saved key.
class LevelManagerTest : public GameFixture {
  protected:
    LevelManager* levels() { return LevelManager::getInstance(); }
    DataGlobal& g() { return data->globalData(); }
    bool unlocked(int index) { return data->getLevelStatus().at(static_cast<size_t>(index)); }
};

// The figures at the maximum bet of each level (the bet a level-up moves to).
struct ExpCase {
    int level;
    // The level's multiplier: the number of top-bet spins that fill its bar, so 20 means 5 percent
    // a spin.
    int m;
    int maxBet;
    // Ten times the multiplier times the top bet, as at level 11: 10 x 55 x 800 = 440000.
    float levelExp;
    float percentPerSpin;
};

TEST_F(LevelManagerTest, ExperienceAtTheMaximumBet) {
    // Many rows sit on either side of a drop in the multiplier: 100 to 55 after level 10, 155 to
    // 50 after 19, 170 to 75 after 49, 120 to 50 after 59, 160 to 100 after 159. The experience
    // needed can therefore fall from one level to the next although the top bet does not.
    const ExpCase cases[] = {
        {1, 20, 50, 10000, 5},
        {2, 20, 100, 20000, 5},
        {3, 30, 100, 30000, 3.3333f},
        {10, 100, 500, 500000, 1},
        {11, 55, 800, 440000, 1.8182f},
        {19, 155, 2500, 3875000, 0.6452f},
        {20, 50, 2500, 1250000, 2},
        {29, 160, 5000, 8000000, 0.625f},
        {49, 170, 7000, 11900000, 0.5882f},
        {50, 75, 7000, 5250000, 1.3333f},
        {54, 120, 8000, 9600000, 0.8333f},
        {59, 120, 8000, 9600000, 0.8333f},
        {60, 50, 8000, 4000000, 2},
        {159, 160, 8000, 12800000, 0.625f},
        {160, 100, 8000, 8000000, 1},
    };
    for (const ExpCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        setLevel(c.level);
        EXPECT_EQ(LevelManager::levelMultiplier(c.level), c.m);
        levels()->computerExp(1);
        EXPECT_EQ(data->getMaxBet(), c.maxBet);
        EXPECT_FLOAT_EQ(levels()->getLevelExp(), c.levelExp);
        EXPECT_NEAR(levels()->getExpRatio(0), c.percentPerSpin, 1e-3);
        // Kind 1 earns three times a spin's share; the tolerance is tripled too, because the
        // rounded table figure is multiplied.
        EXPECT_NEAR(levels()->getExpRatio(1), 3 * c.percentPerSpin, 3e-3);
    }
}

TEST_F(LevelManagerTest, FreshPlayerAtTheBottomBet) {
    EXPECT_EQ(g().totalBetNum, 5000);
    EXPECT_FLOAT_EQ(levels()->getRatio(), 0.01f);
    EXPECT_FLOAT_EQ(levels()->getSpinExp(), 500.0f);
    EXPECT_FLOAT_EQ(levels()->getDiamondExp(), 1500.0f);
    // 500 of the 10000 that level 1 needs is 5 percent.
    EXPECT_FLOAT_EQ(levels()->getExpRatio(0), 5.0f);
    EXPECT_FLOAT_EQ(levels()->getExpRatio(1), 15.0f);
    // Kinds other than 0 and 1 earn nothing, negative ones included.
    EXPECT_EQ(levels()->getExpRatio(2), 0.0f);
    EXPECT_EQ(levels()->getExpRatio(-1), 0.0f);
}

TEST_F(LevelManagerTest, ALowerBetEarnsLess) {
    setLevel(20);
    data->getBetNum(0);  // 50 of a top bet of 2500
    // The total is put at the ordinary 100 times the bet before computerExp runs; times the factor
    // 0.01 it gives back the bet of 50. The share is then 2 x 50 / 2500 = 0.04 percent.
    g().totalBetNum = g().betNum * 100;
    levels()->computerExp();
    EXPECT_NEAR(levels()->getExpRatio(0), 2.0f * 50 / 2500, 1e-5);
}

TEST_F(LevelManagerTest, CasinoScaleEarnsTheSameAsTheOrdinaryMachines) {
    setLevel(12);
    levels()->computerExp(1);
    const float ordinary = levels()->getExpRatio(0);
    // The total grows a hundredfold against the ordinary machines while mode 0 makes the factor a
    // hundredth, so the two cancel and the share stays the same.
    g().totalBetNum = g().betNum * 10000;
    levels()->computerExp(0);
    EXPECT_FLOAT_EQ(levels()->getRatio(), 0.0001f);
    EXPECT_NEAR(levels()->getExpRatio(0), ordinary, 1e-4);
    // Other modes keep the factor last set.
    levels()->computerExp(7);
    EXPECT_FLOAT_EQ(levels()->getRatio(), 0.0001f);
    levels()->computerExp(1);
    EXPECT_FLOAT_EQ(levels()->getRatio(), 0.01f);
}

TEST_F(LevelManagerTest, UnlockLevelsAndGemPrices) {
    const int expected[DataCenter::kLevelCount] = {0, 10, 20, 30, 40, 55, 70, 85, 100, 115, 130, 145};
    for (int index = 0; index < DataCenter::kLevelCount; ++index) {
        SCOPED_TRACE("machine " + std::to_string(index));
        EXPECT_EQ(levels()->getUnlockLevelStars(index), expected[index]);
        EXPECT_EQ(levels()->getUnlcokLevelGemes(index), 100);
        // The level-up rule unlocks each machine at exactly that level, and not one level before.
        EXPECT_EQ(LevelManager::unlockIndexForLevel(expected[index]), index);
        // Machine 0 opens at level 0, so there is no earlier machine to test below it.
        if (index > 0) {
            EXPECT_EQ(LevelManager::unlockIndexForLevel(expected[index] - 1), index - 1);
        }
    }
    // Index 12 is one past the last machine, which is how the top level comes to unlock nothing.
    EXPECT_EQ(LevelManager::unlockIndexForLevel(160), 12);
}

// managerLevel(level) with the player already at that level, from a given pool state.
struct LevelCase {
    int level;
    uint32_t coins;
    uint32_t benchmark;
    // A level opens just its own machine: level 50 gives 0 and 4, not the ones between.
    std::vector<int> unlockedAfter;
    // The second level 9 row keeps its 100000 for two reasons: the raise to the floor ends at
    // level 8, and 20000000 coins are far above 1.8 x 100000, so no step is taken down.
    uint32_t benchmarkAfter;
    // Twice the new benchmark less the coins, and 0 where that would be negative: 2 x 14400000 -
    // 20000000 = 8800000, but 2 x 750000 - 20000000 gives 0.
    uint32_t poolAfter;
    float levelExpAfter;
};

TEST_F(LevelManagerTest, ManagerLevelUnlocksAndAdjustsThePool) {
    const LevelCase cases[] = {
        // Index 0 is already open; the pool still takes the 0.8 step (2 x 16M - 20M).
        {9, 20000000, 20000000, {0}, 16000000, 12000000, 225000},
        // 0.8 then 0.9; machine 4 again (open since 40).
        {50, 20000000, 20000000, {0, 4}, 14400000, 8800000, 5250000},
        {55, 20000000, 20000000, {0, 5}, 14400000, 8800000, 8000000},
        // No machine left to unlock: only the 0.9 step.
        {160, 20000000, 20000000, {0}, 18000000, 16000000, 8000000},
        // Up to level 8 a benchmark below the level's floor (150 x 5000) is raised first.
        {5, 20000000, 100000, {0}, 750000, 0, 75000},
        {9, 20000000, 100000, {0}, 100000, 0, 225000},
        // A rich player (coins above 1.8 x benchmark) keeps the benchmark.
        {55, 50000000, 20000000, {0, 5}, 20000000, 0, 8000000},
        // A small benchmark is set to the floor 1,250,000 instead of shrinking.
        {13, 1000000, 1000000, {0, 1}, 1250000, 1500000, 650000},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " benchmark " + std::to_string(c.benchmark));
        // Unlocks last, so each row needs a fresh player: machine 4, opened by the level 50 row,
        // would otherwise still be open in the level 55 row. The data pointer is fetched again to
        // follow the new instance.
        resetSingletons();
        data = DataCenter::getInstance();
        setLevel(c.level);
        g().coinNum = c.coins;
        g().kucunBenchmark = c.benchmark;
        levels()->managerLevel(c.level);
        for (int index = 0; index < DataCenter::kLevelCount; ++index) {
            const bool expected =
                std::find(c.unlockedAfter.begin(), c.unlockedAfter.end(), index) != c.unlockedAfter.end();
            EXPECT_EQ(unlocked(index), expected) << "machine " << index;
        }
        EXPECT_EQ(g().kucunBenchmark, c.benchmarkAfter);
        EXPECT_EQ(g().curKucunValue, c.poolAfter);
        EXPECT_FLOAT_EQ(levels()->getLevelExp(), c.levelExpAfter);
        // managerLevel saves by itself, after its last change to the pool.
        EXPECT_EQ(DataCenter::decodeData(save_keys::kYB), data->ybDocument());
    }
}

TEST_F(LevelManagerTest, ManagerLevelSavesTheUnlock) {
    setLevel(70);
    levels()->managerLevel(70);
    EXPECT_TRUE(unlocked(6));
    EXPECT_EQ(DataCenter::decodeData(save_keys::kLevel), data->levelDocument());
}

struct GainCase {
    float start;
    float gain;
    // A gain that lands on 100 is stored, but one that would pass it leaves the bar as it was: 95
    // + 10 stays 95 and still reports full.
    float stored;
    bool full;
};

TEST_F(LevelManagerTest, ExperienceReachesTheBar) {
    const GainCase cases[] = {
        {0, 5, 5, false},         {40, 15, 55, false}, {95, 5, 100, true}, {95, 10, 95, true},
        {99.5f, 0.5f, 100, true}, {100, 2, 100, true}, {30, 0, 30, false},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.gain));
        g().progressValue = c.start;
        // With the store emptied, the saved document found below must come from this very call,
        // even where the bar does not move.
        store.clear();
        EXPECT_EQ(levels()->addExperience(c.gain), c.full);
        EXPECT_FLOAT_EQ(g().progressValue, c.stored);
        EXPECT_EQ(DataCenter::decodeData(save_keys::kYB), data->ybDocument());
    }
}

TEST_F(LevelManagerTest, BadExperienceGainIsRefused) {
    g().progressValue = 40;
    // NaN compares false with everything, so a plain test for a negative gain would let it
    // through.
    for (float gain :
         {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        engine::LogCapture log;
        EXPECT_FALSE(levels()->addExperience(gain));
        EXPECT_TRUE(log.contains("addExperience: gain")) << log.text();
        EXPECT_FLOAT_EQ(g().progressValue, 40.0f);
    }
}

TEST_F(LevelManagerTest, TopBetFillsTheFirstLevelInTwentySpins) {
    int spins = 0;
    bool full = false;
    // The limit of 100 ends the loop should the bar never fill.
    while (!full && spins < 100) {
        full = levels()->addExperience(levels()->getExpRatio(0));
        ++spins;
    }
    EXPECT_EQ(spins, 20);
}

TEST_F(LevelManagerTest, LevelUpMovesTheBetEmptiesTheBarAndSaves) {
    setLevel(9);
    g().progressValue = 100;
    // The bet starts at the bottom, so the 500 expected below, level 10's top bet, can only come
    // from the level-up.
    data->getBetNum(0);
    ASSERT_TRUE(levels()->levelUp());
    EXPECT_EQ(g().starNum, 10);
    EXPECT_EQ(g().curBetIndex, 9);
    EXPECT_EQ(g().betNum, 500);
    EXPECT_EQ(g().totalBetNum, 50000);
    EXPECT_EQ(g().progressValue, 0.0f);
    EXPECT_TRUE(data->getIsLevelUpPlaying());
    EXPECT_TRUE(unlocked(1));
    EXPECT_FLOAT_EQ(levels()->getLevelExp(), 500000.0f);
    // The saved groups hold the new level together with its bet.
    EXPECT_EQ(DataCenter::decodeData(save_keys::kGAME), data->gameDocument());
    EXPECT_EQ(DataCenter::decodeData(save_keys::kYB), data->ybDocument());
    EXPECT_EQ(DataCenter::decodeData(save_keys::kLevel), data->levelDocument());
}

TEST_F(LevelManagerTest, LevelUpOnTheCasinoKeepsItsBetScale) {
    data->setIsCasinoGame(true);
    levels()->computerExp(0);
    ASSERT_TRUE(levels()->levelUp());
    EXPECT_EQ(g().betNum, 100);
    // Level 2's top bet of 100 on the casino's scale of 10000, where an ordinary machine would
    // have 10000 in total.
    EXPECT_EQ(g().totalBetNum, 1000000);
    EXPECT_NEAR(levels()->getExpRatio(0), 5.0f, 1e-4);
}

TEST_F(LevelManagerTest, RewardIsPaidOncePerLevelUp) {
    setLevel(19);
    ASSERT_TRUE(levels()->levelUp());
    const uint32_t coins = g().coinNum;
    // 200 times the new level's top bet: 200 x 2500.
    EXPECT_EQ(levels()->payLevelUpReward(), 500000);
    EXPECT_EQ(g().coinNum, coins + 500000);
    // Reported to the pool, which is re-derived from the new balance.
    EXPECT_EQ(g().curKucunValue, 2 * g().kucunBenchmark - g().coinNum);
    EXPECT_EQ(DataCenter::decodeData(save_keys::kYB), data->ybDocument());
    // Paying does not end the level-up; that waits for finishLevelUp.
    EXPECT_TRUE(data->getIsLevelUpPlaying());
    EXPECT_EQ(levels()->payLevelUpReward(), 0);
    EXPECT_EQ(g().coinNum, coins + 500000);
    levels()->finishLevelUp();
    EXPECT_FALSE(data->getIsLevelUpPlaying());
}

TEST_F(LevelManagerTest, ARewardLeftUnpaidByTheEndOfTheGameIsPaidAtTheNextStartOnce) {
    setLevel(19);
    ASSERT_TRUE(levels()->levelUp());
    const uint32_t coins = g().coinNum;
    // Its animation is still playing: nothing is owed from an earlier run.
    EXPECT_EQ(levels()->payOwedLevelUpReward(), 0);
    // The game ends (or is killed) before the animation pays the reward.
    {
        engine::LogCapture quiet;
        // The singletons go without paying, so the next start knows of the reward only through the
        // store.
        LevelManager::destroyInstance();
        RTPManager::destroyInstance();
        DataCenter::Destory();
    }
    data = DataCenter::getInstance();
    data->loadData();
    EXPECT_EQ(g().starNum, 20);
    EXPECT_EQ(g().coinNum, coins);
    engine::LogCapture log;
    EXPECT_EQ(levels()->payOwedLevelUpReward(), 500000);
    EXPECT_TRUE(log.contains("The reward of the last level-up (500000 coins) was never paid; paid now"));
    EXPECT_EQ(g().coinNum, coins + 500000);
    EXPECT_EQ(DataCenter::decodeData(save_keys::kYB), data->ybDocument());
    // The first payment used up the key, so asking again pays nothing.
    EXPECT_EQ(levels()->payOwedLevelUpReward(), 0);
    // Paid in the run itself, nothing is owed afterwards.
    ASSERT_TRUE(levels()->levelUp());
    EXPECT_GT(levels()->payLevelUpReward(), 0);
    EXPECT_EQ(DataCenter::decodeData(LevelManager::kOwedRewardKey), "");
    // A damaged key pays nothing and says so.
    DataCenter::encodeSaveData(LevelManager::kOwedRewardKey, "{\"reward\":-3}");
    EXPECT_EQ(levels()->payOwedLevelUpReward(), 0);
    EXPECT_TRUE(log.contains("Saved key SLOTLEVELREWARD is damaged"));
}

// An owed reward can be no more than a level-up pays at the top of the ladder (8000 x 200).
TEST_F(LevelManagerTest, AnOwedRewardBeyondAnyLevelUpIsDamage) {
    const struct {
        const char* text;
        int paid;
    } cases[] = {
        {"{\"reward\":1600000}", 1600000},
        {"{\"reward\":1600001}", 0},
        {"{\"reward\":2147483647}", 0},
        {"{\"reward\":0}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Read anew for each row, since the first row's payment raises the balance.
        const uint32_t coins = g().coinNum;
        DataCenter::encodeSaveData(LevelManager::kOwedRewardKey, c.text);
        engine::LogCapture log;
        EXPECT_EQ(levels()->payOwedLevelUpReward(), c.paid);
        EXPECT_EQ(g().coinNum, coins + static_cast<uint32_t>(c.paid));
        // The key is emptied whether it was paid or refused, so the next start does not meet the
        // same text again.
        EXPECT_EQ(DataCenter::decodeData(LevelManager::kOwedRewardKey), "");
    }
}

TEST_F(LevelManagerTest, NoRewardWithoutALevelUp) {
    const uint32_t coins = g().coinNum;
    EXPECT_EQ(levels()->payLevelUpReward(), 0);
    EXPECT_EQ(g().coinNum, coins);
}

TEST_F(LevelManagerTest, RewardSaturatesTheBalance) {
    g().coinNum = std::numeric_limits<uint32_t>::max() - 10;
    // The full reward is returned although only ten coins fit; the balance stops at its maximum
    // and does not wrap round.
    EXPECT_EQ(levels()->levelUpAndPay(), 100 * 200);
    EXPECT_EQ(g().coinNum, std::numeric_limits<uint32_t>::max());
    EXPECT_FALSE(data->getIsLevelUpPlaying());
}

TEST_F(LevelManagerTest, LevelUpAndPayDoesTheWholeLevelUp) {
    setLevel(54);
    const uint32_t coins = g().coinNum;
    EXPECT_EQ(levels()->levelUpAndPay(), 8000 * 200);
    EXPECT_EQ(g().starNum, 55);
    EXPECT_TRUE(unlocked(5));
    EXPECT_EQ(g().coinNum, coins + 8000 * 200);
    EXPECT_FALSE(data->getIsLevelUpPlaying());
}

TEST_F(LevelManagerTest, NoLevelUpAtTheTop) {
    setLevel(160);
    g().progressValue = 100;
    store.clear();
    EXPECT_TRUE(levels()->addExperience(3));
    EXPECT_FALSE(levels()->levelUp());
    EXPECT_EQ(levels()->levelUpAndPay(), 0);
    EXPECT_EQ(levels()->payLevelUpReward(), 0);
    EXPECT_EQ(g().starNum, 160);
    EXPECT_FLOAT_EQ(g().progressValue, 100.0f);
    EXPECT_FALSE(data->getIsLevelUpPlaying());
    // The game group shows that no level-up was saved; the coin group could not, because
    // addExperience writes it even with a full bar.
    EXPECT_FALSE(store.getBlob(save_keys::kGAME).has_value());
}

}  // namespace
