// Changes that touch several saved groups are stored in one transaction.
#include "game/data/SaveBatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/data/LevelManager.h"
#include "game/rewards/DailyBonusRules.h"
#include "game/rewards/MissionRules.h"
#include "game/rewards/RollerRules.h"
#include "game/social/SocialLogin.h"
#include "game/store/MarketPurchaseCallback.h"
#include "game/store/PurchaseCatalogue.h"
#include "support/GameFixture.h"
#include "support/RecordingStore.h"

namespace {

// Runs the game's own saves against a store that keeps a set of key names for each commit in
// writes. The tests change the data center, let the batches close, then compare the number of
// commits and the keys in them. A batch commits when its scope ends, so the braces in the tests
// decide what may already be stored.
class SaveBatchTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Comes after the base SetUp, so the recording store is the one in use when the test body
        // starts.
        engine::setUserDefault(&recording);
    }
    RecordingStore recording;
    engine::LogCapture quiet;
};

}  // namespace

TEST_F(SaveBatchTest, SavesWaitForTheOutermostBatchAndReadAsTheyWillBeStored) {
    data->globalData().coinNum = 1234;
    {
        SaveBatch outer;
        data->saveYBData();
        {
            SaveBatch inner;
            data->savePayData();
            data->saveYBData();  // written once, with its last value
        }
        // The inner scope has ended here but the outer one is still open, so nothing may have
        // reached the store.
        EXPECT_TRUE(recording.writes.empty()) << "the inner batch committed on its own";
        // The store itself has no such group yet, while decodeData two lines down already finds
        // the pending one.
        EXPECT_FALSE(recording.getBlob(save_keys::kYB).has_value());
        // The data center reads its own pending save.
        EXPECT_NE(DataCenter::decodeData(save_keys::kYB).find("\"coinNum\":1234"), std::string::npos);
        // Changed after the group was saved twice in this batch. The commit must hold 99, the
        // value at the last save, and not 1234.
        data->globalData().coinNum = 99;
        data->saveYBData();
    }
    ASSERT_EQ(recording.writes.size(), 1u);
    // Three saves inside the outer batch and one after the inner one end as a single commit naming
    // two keys.
    EXPECT_EQ(recording.writes[0], (std::set<std::string>{save_keys::kYB, save_keys::kPay}));
    EXPECT_NE(DataCenter::decodeData(save_keys::kYB).find("\"coinNum\":99"), std::string::npos);
    // Outside a batch every save is its own write again.
    data->saveSetData();
    EXPECT_EQ(recording.writes.back(), std::set<std::string>{save_keys::kSet});
}

TEST_F(SaveBatchTest, EveryChangeOfSeveralGroupsIsOneCommit) {
    struct Case {
        const char* name;
        std::function<void(DataCenter*)> change;
        // Compared for equality, so a key too many fails a case just as a missing one does.
        std::set<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"coin pack",
         [](DataCenter*) {
             MarketPurchaseCallback::purchaseSuccessCallback(purchase_catalogue::productId("credit200000"));
         },
         {save_keys::kYB, save_keys::kPay}},
        {"first-purchase offer",
         [](DataCenter*) {
             MarketPurchaseCallback::purchaseSuccessCallback(purchase_catalogue::productId("firstpurchase"));
         },
         {save_keys::kYB, save_keys::kPay}},
        {"level-up with its reward (unlocks machine 1)",
         [](DataCenter* data) {
             data->globalData().starNum = 4;
             data->refreshDataValue();
             LevelManager::getInstance()->levelUpAndPay();
         },
         {save_keys::kYB, save_keys::kGAME, save_keys::kLevel, LevelManager::kOwedRewardKey}},
        {"level-up whose reward waits for its animation",
         [](DataCenter* data) {
             data->globalData().starNum = 4;
             data->refreshDataValue();
             LevelManager::getInstance()->levelUp();
         },
         {save_keys::kYB, save_keys::kGAME, save_keys::kLevel, LevelManager::kOwedRewardKey}},
        {"invitation reward",
         [](DataCenter* data) {
             data->globalData().isGetInviteAward = true;
             ASSERT_TRUE(SocialLogin::payInviteReward(nullptr));
         },
         {save_keys::kYB, save_keys::kGAME}},
        {"login reward catching up a level",
         [](DataCenter*) { SocialLogin::onLogInFbCallback(25, false); },
         {save_keys::kYB, save_keys::kGAME, save_keys::kLevel}},
        {"mission claim",
         [](DataCenter*) {
             // A count equal to its sum makes the mission complete, which claim needs to succeed.
             DataCenter::missions[0].count = DataCenter::missions[0].sum;
             ASSERT_TRUE(daily_missions::claim(0));
         },
         {save_keys::kYB, save_keys::kMission}},
        {"daily bonus",
         [](DataCenter*) { daily_bonus::collectDaily(DailyBonus{}, 1700000000); },
         {save_keys::kYB, save_keys::kGAME}},
        {"welcome-back bonus",
         [](DataCenter*) { daily_bonus::collectWelcomeBack(1700000000); },
         {save_keys::kYB, save_keys::kGAME}},
        {"roller prize",
         [](DataCenter*) {
             RollerGame roller;
             // Three equal symbols must pay something. A failed ASSERT leaves just this lambda, so
             // the checks in the loop below still run.
             const auto [coins, gems] = roller.settle(7, 7, 7);
             ASSERT_GT(coins + gems, 0);
         },
         {save_keys::kYB, save_keys::kGAME, save_keys::kMission, RollerGame::kOwedRollKey}},
        {"paid roll started",
         [](DataCenter*) {
             RollerGame roller;
             ASSERT_TRUE(roller.payAndStart(nullptr, 1700000000));
         },
         {save_keys::kYB, save_keys::kGAME, RollerGame::kOwedRollKey}},
        {"unlock for gems",
         [](DataCenter* data) {
             // consumeGEM and unlockLevel each save on their own, so the caller has to open the
             // batch. It closes when the lambda returns, before the loop counts the commits.
             SaveBatch batch;
             ASSERT_TRUE(data->consumeGEM(10, nullptr));
             data->unlockLevel(5);
         },
         {save_keys::kYB, save_keys::kLevel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new data center. The pointer has to be fetched again after the
        // reset, and the writes are cleared last so that only those of the change count.
        resetSingletons();
        data = DataCenter::getInstance();
        recording.writes.clear();
        c.change(data);
        // An ASSERT, because the next line reads writes[0] and there may be none.
        ASSERT_EQ(recording.writes.size(), 1u);
        EXPECT_EQ(recording.writes[0], c.keys);
    }
}
