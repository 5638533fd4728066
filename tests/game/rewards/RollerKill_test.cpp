// A roll stored with what it cost: a child pays for rolls and settles them on a store on
// disk and is killed at random moments; after every kill the next start finds the gems it
// spent and the roll they bought agreeing, and pays an owed roll once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "engine/core/SqliteKeyValueStore.h"
#include "game/rewards/RollerRules.h"
#include "support/GameFixture.h"
#include "support/KillChild.h"
#include "support/TempDir.h"

namespace {

constexpr int kStartGems = 1000000;
constexpr int64_t kNoon = 1700000000 / 86400 * 86400 + 43200;

// Paid rolls one after another, as fast as the store takes them, until killed.
[[noreturn]] void rollUntilKilled(const std::string& folder) {
    engine::ManualClock clock(static_cast<double>(kNoon));
    engine::setClock(&clock);
    auto store = engine::SqliteKeyValueStore::openInFolder(folder);
    engine::setUserDefault(store.get());
    DataCenter* data = DataCenter::getInstance();
    data->loadData();
    data->globalData().starNum = 25;
    for (;;) {
        clock.advance(1.0);
        RollerGame roller;
        roller.payAndStart(nullptr, clock.epochSeconds());
        roller.settle(roller.digitFor(1, roller_rules::kStepsPerReel - 1),
                      roller.digitFor(2, roller_rules::kStepsPerReel - 1),
                      roller.digitFor(3, roller_rules::kStepsPerReel - 1));
    }
}

}  // namespace

TEST(RollerKill, GemsSpentAlwaysComeWithTheirRollAndAnOwedRollPaysOnce) {
    TempDir dir;
    const std::string folder = dir.path().string();
    {
        auto store = engine::SqliteKeyValueStore::openInFolder(folder);
        ASSERT_TRUE(store);
        engine::setUserDefault(store.get());
        DataCenter* data = DataCenter::getInstance();
        data->globalData().gemNum = kStartGems;
        data->saveYBData();
        engine::LogCapture quiet;
        DataCenter::Destory();
        engine::setUserDefault(nullptr);
    }
    std::mt19937 rng(27);
    std::uniform_int_distribution<int> killAfterUs(300, 20000);
    int owed = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(killChildAfter([&folder] { rollUntilKilled(folder); },
                                   std::chrono::microseconds(killAfterUs(rng))));
        engine::ManualClock clock(static_cast<double>(kNoon + 100000));
        engine::setClock(&clock);
        auto store = engine::SqliteKeyValueStore::openInFolder(folder);
        ASSERT_TRUE(store);
        engine::setUserDefault(store.get());
        DataCenter* data = DataCenter::getInstance();
        data->loadData();
        // Every paid roll counted (speedUpRollerTimes, with the gems) is settled or owed.
        const bool isOwed = !DataCenter::decodeData(RollerGame::kOwedRollKey).empty();
        const int paidRolls = data->speedUpRollerTimes;
        {
            engine::LogCapture log;
            const std::pair<int, int> paid = RollerGame::settleOwedRoll();
            EXPECT_EQ(log.contains("The interrupted roll"), isOwed) << log.text();
            EXPECT_EQ(paid.first > 0, isOwed);
        }
        owed += isOwed ? 1 : 0;
        EXPECT_TRUE(DataCenter::decodeData(RollerGame::kOwedRollKey).empty());
        EXPECT_EQ(RollerGame::settleOwedRoll(), (std::pair<int, int>{0, 0}));
        // Every gem spent bought a roll that is paid now: the balance is what 2 gems a roll
        // and the rows of equal digits (5 or 10 gems, doubled) make.
        const int spent = kStartGems - data->getGlobalData().gemNum;
        EXPECT_GE(2 * paidRolls, spent);
        EXPECT_EQ((2 * paidRolls - spent) % 10, 0) << "paid rolls " << paidRolls << ", gems spent " << spent;
        EXPECT_EQ(data->getGlobalData().rollertimes, paidRolls);
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        engine::setUserDefault(nullptr);
        engine::setClock(nullptr);
    }
    // The kills fall inside a roll now and then.
    EXPECT_GT(owed, 0);
}
