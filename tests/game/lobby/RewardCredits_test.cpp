// The host's reward callback after a rewarded video: what each reward type pays, what it
// tells the screens, and that a bad amount or type pays nothing but still removes the offer.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/NativeBridge.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/base/Ref.h"
#include "game/lobby/LobbyHostCallbacks.h"
#include "game/services/HostCallbacks.h"
#include "game/slot/RTPManager.h"
#include "support/GameFixture.h"

namespace {

// Records the notifications the callback posts, in order.
class Observer : public engine::Ref {
  public:
    // Each callback keeps its own copy of the name, because the vector passed in may be a
    // temporary that is gone before anything is posted. All names append to the one list, so it
    // records order across different notifications as well as counts.
    void listen(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            engine::NotificationCenter::getInstance()->addObserver(
                this, [this, name](engine::Ref*) { heard.push_back(name); }, name);
        }
    }
    // The registered callbacks hold a raw pointer to this object, so they have to go before it
    // does; a later post would otherwise write into freed memory.
    ~Observer() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    std::vector<std::string> heard;
};

// One row of the table, filled by position, so field order matters. The coin, gem and experience
// fields are totals after the call, while poolPaid is a difference: with 50 gems at the start, a
// reward of 10 expects 60.
struct RewardCase {
    const char* what;
    int type;
    int amount;
    uint32_t coinsAfter;
    int gemsAfter;
    int expAfter;
    uint32_t poolPaid;  // taken from the stock pool
    std::vector<std::string> posted;
    bool saved;  // the YB group was written
};

// GameFixture is already a gtest fixture, so only the parameter interface is added. Every row runs
// on a newly built fixture, which is why rows can state absolute balances.
class RewardCreditsTest : public GameFixture, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardCreditsTest, PaysTheRewardAndAlwaysRemovesTheBonusButtonLast) {
    const RewardCase c = GetParam();
    engine::RefPtr<Observer> observer(new Observer());
    // The RefPtr holds its own reference, so the one from new is given up here and the observer
    // dies, unregistering itself, when the test ends.
    observer->release();
    observer->listen({"ADD_EXP_NOTIFY", "REFRESH_COIN_GEM_NOTIFY", "DEL_RANDOM_BONUS_BUTTON"});
    // The stock pool as it stands once its manager has read it.
    RTPManager::getInstance()->computeKucun(8, 0);
    const std::string ybBefore = data->ybDocument();
    // Read after the pool has been computed, so that the later difference is the reward's payment
    // alone.
    const uint32_t poolBefore = data->getGlobalData().curKucunValue;
    // Empties the store so that a YB blob found afterwards can only come from the callback.
    store.clear();

    engine::LogCapture log;
    // As the host delivers it.
    LobbyHostCallbacks::install();
    Java_com_vedrix_slots_SlotsActivity_rewardCredits(nullptr, nullptr, c.type, c.amount);

    const DataGlobal after = data->getGlobalData();
    EXPECT_EQ(after.coinNum, c.coinsAfter);
    EXPECT_EQ(after.gemNum, c.gemsAfter);
    EXPECT_EQ(data->getAddExpNum(), c.expAfter);
    EXPECT_EQ(after.curKucunValue, poolBefore - c.poolPaid);
    // Comparing whole lists checks the order and also catches a duplicate or an unexpected one of
    // the three notifications.
    EXPECT_EQ(observer->heard, c.posted);
    EXPECT_EQ(store.getBlob(save_keys::kYB).has_value(), c.saved);
    // Zero gems does not enter here: that row also expects a refresh and a save, so it counts as
    // accepted.
    if (c.posted == std::vector<std::string>{"DEL_RANDOM_BONUS_BUTTON"}) {
        // Nothing paid: the record is as it was, and the log says why.
        EXPECT_EQ(data->ybDocument(), ybBefore);
        EXPECT_TRUE(log.contains("rewardCredits: ")) << log.text();
    }
}

const std::vector<std::string> kRefreshed{"REFRESH_COIN_GEM_NOTIFY", "DEL_RANDOM_BONUS_BUTTON"};
const std::vector<std::string> kOnlyRemoved{"DEL_RANDOM_BONUS_BUTTON"};

INSTANTIATE_TEST_SUITE_P(
    Rewards, RewardCreditsTest,
    ::testing::Values(RewardCase{"gems", 0, 10, 20000000, 60, 0, 0, kRefreshed, true},
                      RewardCase{"coins, reported to the stock pool", 2, 50000, 20050000, 50, 0, 50000,
                                 kRefreshed, true},
                      RewardCase{"experience, for the slot scene",
                                 1,
                                 300,
                                 20000000,
                                 50,
                                 300,
                                 0,
                                 {"ADD_EXP_NOTIFY", "DEL_RANDOM_BONUS_BUTTON"},
                                 false},
                      RewardCase{"zero gems still refresh", 0, 0, 20000000, 50, 0, 0, kRefreshed, true},
                      RewardCase{"negative gems", 0, -10, 20000000, 50, 0, 0, kOnlyRemoved, false},
                      RewardCase{"negative coins", 2, -5000, 20000000, 50, 0, 0, kOnlyRemoved, false},
                      RewardCase{"negative experience", 1, -1, 20000000, 50, 0, 0, kOnlyRemoved, false},
                      RewardCase{"an unknown type", 7, 100, 20000000, 50, 0, 0, kOnlyRemoved, false}),
    [](const ::testing::TestParamInfo<RewardCase>& info) {
        // gtest allows only letters, digits and underscores in these names and needs them unique,
        // so two descriptions must not differ in punctuation alone. The comma and space in the
        // coins row become two underscores.
        std::string name = info.param.what;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

using RewardCallbackTest = GameFixture;

// Both balances start 5 below their limit and receive 100. Unchecked, the coins would wrap round
// to 94 and the signed gem sum would overflow, which is undefined behaviour.
TEST_F(RewardCallbackTest, RewardsSaturateInsteadOfWrapping) {
    data->globalData().gemNum = INT_MAX - 5;
    data->globalData().coinNum = UINT32_MAX - 5;
    LobbyHostCallbacks::rewardCredits(LobbyHostCallbacks::kRewardGems, 100);
    LobbyHostCallbacks::rewardCredits(LobbyHostCallbacks::kRewardCoins, 100);
    EXPECT_EQ(data->getGlobalData().gemNum, INT_MAX);
    EXPECT_EQ(data->getGlobalData().coinNum, UINT32_MAX);
}

TEST_F(RewardCallbackTest, AfterRateRefreshRemembersTheRatingUntilTheNextSettingsSave) {
    ASSERT_FALSE(data->getGlobalData().isRateFlag);
    LobbyHostCallbacks::install();
    // Without this, a Set blob written during setup could be mistaken for one written by the
    // callback.
    store.clear();
    Java_com_vedrix_slots_SlotsActivity_afterRateRefresh(nullptr, nullptr);
    EXPECT_TRUE(data->getGlobalData().isRateFlag);
    // In memory only; the Set group carries it at its next save.
    EXPECT_FALSE(store.getBlob(save_keys::kSet).has_value());
    data->saveSetData();
    EXPECT_TRUE(store.getBlob(save_keys::kSet).has_value());
}

}  // namespace
