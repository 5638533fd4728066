/*
 * Checks the player's saved state from first start to reload: starting values, bet table,
 * missions, unlocks and the text each group is stored as. The tests change live state through the
 * fixture's data pointer, let a call save it, then read the store back through decodeData, so a
 * change that stayed in memory is caught. The bet and mission tables are reached through the
 * class, not the instance. The last test goes the whole way round, from a save to a new instance
 * that loads it.
 */
#include "game/data/DataCenter.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "game/data/EncryptUtil.h"
#include "support/GameFixture.h"

using DataCenterTest = GameFixture;

TEST_F(DataCenterTest, FreshInstallDefaults) {
    const DataGlobal g = data->getGlobalData();
    EXPECT_EQ(g.coinNum, 20000000u);
    EXPECT_EQ(g.gemNum, 50);
    EXPECT_EQ(g.starNum, 1);
    EXPECT_EQ(g.curBetIndex, 0);
    EXPECT_EQ(g.betNum, 50);
    // This is 100 times betNum; multiplying by the 30 lines would give 1500.
    EXPECT_EQ(g.totalBetNum, 5000);
    EXPECT_EQ(g.maxBetNum, 50);
    EXPECT_EQ(g.lineNum, 30);
    EXPECT_EQ(g.maxLineNum, 30);
    EXPECT_EQ(g.curKucunValue, 30000000u);
    EXPECT_EQ(g.kucunBenchmark, 20000000u);
    // A wrong size has to end the test here, because the loop below indexes entries 1 to 11
    // without a bounds check.
    ASSERT_EQ(g.levelStatus.size(), 12u);
    EXPECT_TRUE(g.levelStatus[0]);
    for (size_t i = 1; i < 12; ++i) {
        EXPECT_FALSE(g.levelStatus[i]) << i;
    }
    EXPECT_EQ(g.bgMusicOn, 1);
    EXPECT_EQ(g.effectMusicOn, 1);
    EXPECT_EQ(g.fastSpinOn, 0);
    EXPECT_TRUE(g.isGetInviteAward);
    EXPECT_FALSE(g.gameRules.welcomeDone);
    EXPECT_EQ(g.gameRules.welcomeSpins, 4);
    EXPECT_TRUE(g.gameRules.topUpDone && g.gameRules.swingDone && g.gameRules.boostDone &&
                g.gameRules.peakDone);
    EXPECT_EQ(data->getReelsNum(), 5);
    EXPECT_EQ(data->getSelectLevelSceneID(), 1002);
    EXPECT_EQ(data->userEmail, "null");
}

TEST_F(DataCenterTest, BetLadderIsBuiltByTheConstructorRule) {
    // The bets are written out so that the constructor's rule is compared with fixed figures.
    // Neighbouring indexes may share a bet: 18 and 19 both hold 2500.
    const int expected[DataCenter::kBetCount] = {
        50,   100,  100,  150,  150,  200,  200,  250,  250,  500,  800,  800,  1000, 1000, 1500, 1500, 2000,
        2000, 2500, 2500, 3000, 3000, 3500, 3500, 4000, 4000, 4500, 4500, 5000, 5000, 5500, 5500, 5500, 5500,
        5500, 6000, 6000, 6000, 6000, 6000, 6500, 6500, 6500, 6500, 6500, 7000, 7000, 7000, 7000, 7000, 8000};
    for (int i = 0; i < DataCenter::kBetCount; ++i) {
        EXPECT_EQ(DataCenter::betParas[static_cast<size_t>(i)], expected[i]) << "index " << i;
    }
}

struct BetCase {
    int level;
    int index;
    bool anyLevel;  // getAnyBetNum instead of getBetNum
    int bet;
    // The index kept after wrapping, not the one asked for: index 20 at level 20 is stored as 0.
    int storedIndex;
};

// A level opens indexes 0 to level - 1, capped at 50, the last row. One past the top wraps to 0
// and -1 wraps to the top: at level 20, index 20 gives 50 and -1 gives 2500. getAnyBetNum wraps
// over the whole table whatever the level, so -1 gives 8000 even at level 1.
TEST_F(DataCenterTest, BetSelectionWrapsAtBothEnds) {
    const BetCase cases[] = {
        {1, 1, false, 50, 0},    {1, -1, false, 50, 0},      {20, 19, false, 2500, 19},
        {20, 20, false, 50, 0},  {20, -1, false, 2500, 19},  {51, 50, false, 8000, 50},
        {51, 51, false, 50, 0},  {160, -1, false, 8000, 50}, {1, 51, true, 50, 0},
        {1, -1, true, 8000, 50}, {1, 30, true, 5500, 30},
    };
    for (const BetCase& c : cases) {
        setLevel(c.level);
        const int bet = c.anyLevel ? data->getAnyBetNum(c.index) : data->getBetNum(c.index);
        EXPECT_EQ(bet, c.bet) << "level " << c.level << " index " << c.index;
        EXPECT_EQ(data->globalData().curBetIndex, c.storedIndex)
            << "level " << c.level << " index " << c.index;
        EXPECT_EQ(data->globalData().betNum, c.bet);
    }
}

TEST_F(DataCenterTest, LevelTwentyMaximumAndReward) {
    setLevel(20);
    EXPECT_EQ(data->getMaxBet(), 2500);
    EXPECT_EQ(data->getMaxBetIndex(), 19);
    // The reward is 200 times the level's top bet: 200 x 2500.
    EXPECT_EQ(data->getLevelUpReward(), 500000);
    EXPECT_EQ(data->globalData().totalBetNum, 250000);
    setLevel(75);
    // Counting level - 1 would give index 74, but the table ends at 50.
    EXPECT_EQ(data->getMaxBetIndex(), 50);
    EXPECT_EQ(data->getMaxBet(), 8000);
}

TEST_F(DataCenterTest, MissionCountStopsAtItsTargetAndRaisesTheAward) {
    for (int i = 0; i < 199; ++i) {
        data->addTimesToMissionTable(0);
    }
    EXPECT_FALSE(data->getIsHaveAward());
    data->addTimesToMissionTable(0);
    EXPECT_TRUE(data->getIsHaveAward());
    data->setIsHaveAward(false);
    data->addTimesToMissionTable(0);  // still uncollected: raised again
    EXPECT_TRUE(data->getIsHaveAward());
    EXPECT_EQ(DataCenter::missions[0].count, 200);
    // Collected rewards are not raised again.
    DataCenter::missions[0].isGetAward = true;
    data->setIsHaveAward(false);
    data->addTimesToMissionTable(0);
    EXPECT_FALSE(data->getIsHaveAward());
    // isGetAward was set straight in the table, so finding it in the store shows that the group
    // was saved again after that, although the count had already reached its target.
    EXPECT_NE(DataCenter::decodeData(save_keys::kMission)
                  .find("{\"MISSION_ID\":0,\"SUM\":200,\"COUNT\":200,\"ISGETAWARD\":true}"),
              std::string::npos);
}

TEST_F(DataCenterTest, UnlockSavesTheLevelGroupAndRefusesOutsideTheTable) {
    data->unlockLevel(3);
    EXPECT_TRUE(data->getLevelStatus()[3]);
    const std::string level = DataCenter::decodeData(save_keys::kLevel);
    // In the saved text, locked is 1 for an open level and 0 for a closed one.
    EXPECT_NE(level.find("{\"levelid\":3,\"locked\":1}"), std::string::npos);
    EXPECT_NE(level.find("{\"levelid\":4,\"locked\":0}"), std::string::npos);
    // Valid indexes are 0 to 11; both neighbours of that range must throw.
    EXPECT_THROW(data->unlockLevel(12), std::out_of_range);
    EXPECT_THROW(data->unlockLevel(-1), std::out_of_range);
}

TEST_F(DataCenterTest, GroupDocumentsKeepTheirMemberOrder) {
    // Above 2147483647, so a writer that passed the coins through a signed 32-bit integer would
    // show here.
    data->globalData().coinNum = 3000000000u;
    EXPECT_EQ(data->ybDocument(),
              "{\"coinNum\":3000000000,\"gemNum\":50,\"progressValue\":0.0,\"curKucunValue\":30000000,"
              "\"kucunBenchmark\":20000000}");
    EXPECT_EQ(data->gameDocument(),
              "{\"starNum\":1,\"lineNum\":30,\"maxLineNum\":30,\"betNum\":50,\"curBetIndex\":0,"
              "\"totalBetNum\":5000,"
              "\"maxBetNum\":50,\"signDay\":0,\"lastSignTime\":0,\"lastRollTime\":0,\"speedUpRollerTimes\":0,"
              "\"rollertimes\":0,\"isGetInviteAward\":true,\"luckyWheelTime\":0}");
    EXPECT_EQ(data->setDocument(),
              "{\"effectMusicOn\":1,\"bgMusicOn\":1,\"fastSpinOn\":0,\"isRateFlag\":false}");
    EXPECT_EQ(
        data->payDocument(),
        "{\"dataWin_buyTimes\":0,\"dataWin_buyCoinTimes\":0,\"dataWin_buyGEMTimes\":0,\"dataWin_buyCoins\":0,"
        "\"dataWin_buyGEMS\":0,\"dataWin_buyNums\":0.0,\"dataWin_buyfisttimes\":0,\"dataWin_buy9_99times\":0,"
        "\"dataWin_buy19_99times\":0}");
}

TEST_F(DataCenterTest, SavedGroupsAreStoredScrambled) {
    data->saveYBData();
    const std::string blob = store.getBlob(save_keys::kYB).value();
    const std::string text = data->ybDocument();
    // Scrambling keeps the length, so the stored blob is as long as the plain text.
    ASSERT_EQ(blob.size(), text.size());
    EXPECT_NE(blob, text);
    std::string unscrambled = blob;
    // decryptString works in place, hence the copy of the blob.
    EncryptUtil::decryptString(unscrambled, static_cast<char>(SLOTS_SAVE_KEY_FOR_TESTS));
    EXPECT_EQ(unscrambled, text);
    EXPECT_EQ(DataCenter::decodeData(save_keys::kYB), text);
    EXPECT_EQ(DataCenter::decodeData("NEVER_STORED"), "");
}

TEST_F(DataCenterTest, CreditsSaturateInsteadOfWrapping) {
    data->globalData().coinNum = 4294967000u;
    // The sum would be 4294968000, which wraps to 704 in 32 bits; the balance stops at the maximum
    // instead.
    data->addCoins(1000);
    EXPECT_EQ(data->globalData().coinNum, 4294967295u);
    data->addCoins(0);
    EXPECT_EQ(data->globalData().coinNum, 4294967295u);
}

TEST_F(DataCenterTest, SignDataIsSavedWithTheGameGroup) {
    // The initialiser takes the time first and the day second, while the saved text has the day
    // first.
    data->saveSignData({1700000000u, 3});
    EXPECT_EQ(data->getSignData().lastSignTime, 1700000000u);
    EXPECT_EQ(data->getSignData().signDay, 3);
    EXPECT_NE(DataCenter::decodeData(save_keys::kGAME).find("\"signDay\":3,\"lastSignTime\":1700000000"),
              std::string::npos);
}

TEST_F(DataCenterTest, ResourceLookupRefusesUnknownIds) {
    EXPECT_THROW(data->getResource(), std::out_of_range);
    // The last argument is the level ID that getResource reports; with 7 in use, asking for 8
    // still throws.
    useMachine(5, 3, 30, 7);
    EXPECT_EQ(data->getResource().getLevelID(), 7);
    EXPECT_THROW(data->getResource(8), std::out_of_range);
}

// JSON has no form for NaN or infinity, so writing either as it is would spoil the whole group,
// coins included.
TEST_F(DataCenterTest, ANonFiniteFloatStillSavesAReadableGroup) {
    engine::LogCapture log;
    data->globalData().progressValue = std::numeric_limits<float>::quiet_NaN();
    data->globalData().coinNum = 123456;
    data->saveYBData();
    data->winDataRef().buyNums = std::numeric_limits<float>::infinity();
    data->savePayData();
    EXPECT_TRUE(log.contains("\"progressValue\" is not a finite number; stored as 0"));
    // A new launch reads the coins back: the group parsed.
    resetSingletons();
    // The fixture's pointer has to be taken again after the reset, and loadData has to run before
    // the stored values can be read.
    data = DataCenter::getInstance();
    data->loadData();
    EXPECT_EQ(data->globalData().coinNum, 123456u);
    EXPECT_EQ(data->globalData().progressValue, 0.0f);
    EXPECT_EQ(data->getWinData().buyNums, 0.0f);
}
