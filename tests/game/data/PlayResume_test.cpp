// Interrupted play kept for the next start: the record's parts, its damage handling, what
// resuming does, and a child killed at random points of a free-spin series and of a bonus
// game always leaves a record that agrees with the saved coins.
#include "game/data/PlayResume.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "engine/core/SqliteKeyValueStore.h"
#include "game/data/SaveBatch.h"
#include "support/GameFixture.h"
#include "support/KillChild.h"
#include "support/TempDir.h"

namespace {

class PlayResumeTest : public GameFixture {
  protected:
    engine::LogCapture log;
};

}  // namespace

TEST_F(PlayResumeTest, PartsAreKeptTogetherPerMachineAndClearedOneByOne) {
    EXPECT_TRUE(PlayResume::load().empty());
    PlayResume::saveFreeSpins(7, {5, 2500, 12000});
    PlayResume::saveBonus(7, {"LayerBonusPickGrape", 2, 3, 2500});
    ResumeRecord record = PlayResume::load();
    EXPECT_EQ(record.machine, 7);
    ASSERT_TRUE(record.freeSpins && record.bonus);
    EXPECT_EQ(record.freeSpins->spinsLeft, 5);
    EXPECT_EQ(record.freeSpins->totalBet, 2500);
    EXPECT_EQ(record.freeSpins->runningWin, 12000u);
    EXPECT_EQ(record.bonus->layer, "LayerBonusPickGrape");
    EXPECT_EQ(record.bonus->level, 2);
    EXPECT_EQ(record.bonus->state, 3);
    EXPECT_EQ(record.bonus->stake, 2500);
    EXPECT_FALSE(record.doubleUp);

    PlayResume::clearBonus();
    record = PlayResume::load();
    EXPECT_TRUE(record.freeSpins);
    EXPECT_FALSE(record.bonus);
    // Play on another machine starts the record over.
    PlayResume::saveDoubleUp(4, {500000000u, 2000000000u, 5});
    record = PlayResume::load();
    EXPECT_EQ(record.machine, 4);
    EXPECT_FALSE(record.freeSpins);
    ASSERT_TRUE(record.doubleUp);
    EXPECT_EQ(record.doubleUp->stake, 2000000000u);
    EXPECT_TRUE(log.contains("Interrupted play on machine 7 is dropped")) << log.text();
    PlayResume::clearDoubleUp();
    EXPECT_TRUE(PlayResume::load().empty());
    EXPECT_EQ(store.getBlob(PlayResume::kStoreKey), std::string());
}

TEST_F(PlayResumeTest, ADamagedRecordIsLoggedClearedAndReadAsEmpty) {
    const char* const damaged[] = {
        "not json",
        R"([1,2])",
        R"({"freeSpins":{"spinsLeft":3,"totalBet":100,"runningWin":0}})",  // no machine
        R"({"machine":-1})",
        R"({"machine":7,"freeSpins":{"spinsLeft":-1,"totalBet":100,"runningWin":0}})",
        R"({"machine":7,"freeSpins":{"spinsLeft":3,"totalBet":0,"runningWin":0}})",
        R"({"machine":7,"freeSpins":{"spinsLeft":3,"totalBet":100,"runningWin":-5}})",
        R"({"machine":7,"bonus":{"layer":"","level":0,"state":0,"stake":100}})",
        R"({"machine":7,"bonus":{"layer":"L","level":0,"state":0}})",
        R"({"machine":7,"doubleUp":{"openingStake":1,"stake":2,"guesses":6}})",
        R"({"machine":7,"doubleUp":{"openingStake":4294967296,"stake":2,"guesses":1}})",
        R"({"machine":7,"doubleUp":"yes"})",
        // No stake beyond what its guesses can make of the opening one (x4 each).
        R"({"machine":7,"doubleUp":{"openingStake":1000,"stake":4294967295,"guesses":5}})",
        R"({"machine":7,"doubleUp":{"openingStake":1000,"stake":16001,"guesses":2}})",
        R"({"machine":7,"doubleUp":{"openingStake":1000,"stake":1001,"guesses":0}})",
        R"({"machine":7,"doubleUp":{"openingStake":4294967295,"stake":0,"guesses":0}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":-1,"freeSpins":0,"bonus":0}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":0,"freeSpins":0,"bonus":2}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":0,"bonus":0}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":0,"freeSpins":0,"bonus":0,"mode":2}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":0,"freeSpins":0,"bonus":1,"settled":"yes"}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":0,"freeSpins":0,"bonus":0,"exp":-0.5}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":0,"freeSpins":0,"bonus":0,"exp":"lots"}})",
        R"({"machine":7,"paidSpin":{"stake":100,"win":0,"freeSpins":0,"bonus":0,"exp":1e30}})",
        R"({"machine":7,"freeSpins":{"spinsLeft":3,"totalBet":100,"runningWin":0,"stepStored":2}})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        DataCenter::encodeSaveData(PlayResume::kStoreKey, text);
        engine::LogCapture damage;
        EXPECT_TRUE(PlayResume::load().empty());
        EXPECT_TRUE(damage.contains("Saved key SLOTRESUMEDATA is damaged")) << damage.text();
        EXPECT_EQ(store.getBlob(PlayResume::kStoreKey), std::string());
    }
}

// A paid spin's result: its win paid, its series turned into the series part, its bonus
// game kept owed; each in one commit with the coins.
TEST_F(PlayResumeTest, AnInterruptedPaidSpinIsSettledOnce) {
    EXPECT_EQ(PlayResume::settlePaidSpin(*data), 0u);
    const uint32_t before = data->globalData().coinNum;
    PlayResume::savePaidSpin(3, {200, 1500, 8, true});
    EXPECT_EQ(PlayResume::settlePaidSpin(*data), 1500u);
    EXPECT_EQ(data->globalData().coinNum, before + 1500u);
    const ResumeRecord left = PlayResume::load();
    EXPECT_EQ(left.machine, 3);
    ASSERT_TRUE(left.freeSpins);
    EXPECT_EQ(left.freeSpins->spinsLeft, 8);
    EXPECT_EQ(left.freeSpins->totalBet, 200);
    ASSERT_TRUE(left.paidSpin);
    EXPECT_TRUE(left.paidSpin->bonus);
    EXPECT_TRUE(left.paidSpin->settled);
    EXPECT_EQ(left.paidSpin->win, 0u);
    // Settling again pays nothing more.
    EXPECT_EQ(PlayResume::settlePaidSpin(*data), 0u);
    EXPECT_EQ(data->globalData().coinNum, before + 1500u);
}

// The spin's mode and whether it is settled are kept; a part saved without them is a
// player's own spin not yet settled.
TEST_F(PlayResumeTest, APaidSpinKeepsItsModeAndWhetherItIsSettled) {
    PaidSpinResume automatic{300, 900, 0, false, 1, false};
    PlayResume::savePaidSpin(2, automatic);
    ResumeRecord record = PlayResume::load();
    ASSERT_TRUE(record.paidSpin);
    EXPECT_EQ(record.paidSpin->mode, 1);
    EXPECT_FALSE(record.paidSpin->settled);
    PlayResume::savePaidSpin(2, PlayResume::owedBonusOf(300, 1));
    record = PlayResume::load();
    ASSERT_TRUE(record.paidSpin);
    EXPECT_TRUE(record.paidSpin->settled);
    EXPECT_TRUE(record.paidSpin->bonus);
    EXPECT_EQ(record.paidSpin->win, 0u);
    DataCenter::encodeSaveData(PlayResume::kStoreKey,
                               R"({"machine":2,"paidSpin":{"stake":100,"win":70,"freeSpins":0,"bonus":0}})");
    record = PlayResume::load();
    ASSERT_TRUE(record.paidSpin);
    EXPECT_EQ(record.paidSpin->mode, 0);
    EXPECT_FALSE(record.paidSpin->settled);
    EXPECT_EQ(record.paidSpin->win, 70u);
}

// The gems' experience a drawn spin owes reads back as the same float, and the start-up's
// settlement stores it with the coins, once; a part saved before it was kept owes none.
TEST_F(PlayResumeTest, APaidSpinsGemExperienceIsKeptToTheFloatAndCreditedOnce) {
    data->globalData().progressValue = 12.345678f;
    for (const float exp : {0.1f, 1.0f / 3.0f, 7.123457f, 0.0f}) {
        SCOPED_TRACE(exp);
        PaidSpinResume spin{100, 40, 0, false, 0, false, exp};
        PlayResume::savePaidSpin(1, spin);
        ASSERT_TRUE(PlayResume::load().paidSpin);
        EXPECT_EQ(PlayResume::load().paidSpin->exp, exp);
        const float expected = data->globalData().progressValue + exp;
        PlayResume::settlePaidSpin(*data);
        EXPECT_EQ(data->globalData().progressValue, expected);
        PlayResume::settlePaidSpin(*data);
        EXPECT_EQ(data->globalData().progressValue, expected);
    }
    DataCenter::encodeSaveData(PlayResume::kStoreKey,
                               R"({"machine":2,"paidSpin":{"stake":100,"win":70,"freeSpins":0,"bonus":0}})");
    ASSERT_TRUE(PlayResume::load().paidSpin);
    EXPECT_EQ(PlayResume::load().paidSpin->exp, 0.0f);
    // A series' mark that its spin on the reels has its step stored is kept, and is off by
    // default.
    PlayResume::saveFreeSpins(2, {4, 750, 9000, true});
    EXPECT_TRUE(PlayResume::load().freeSpins->stepStored);
    PlayResume::saveFreeSpins(2, {3, 750, 9000});
    EXPECT_FALSE(PlayResume::load().freeSpins->stepStored);
}

TEST_F(PlayResumeTest, ASeriesIsPutBackIntoTheDataCenter) {
    EXPECT_FALSE(PlayResume::restoreFreeSpins(*data));
    PlayResume::saveFreeSpins(2, {4, 750, 9000});
    ASSERT_TRUE(PlayResume::restoreFreeSpins(*data));
    EXPECT_EQ(data->getSpinMode(), 2);
    EXPECT_EQ(data->getFreeSpinNum(), 4);
    EXPECT_EQ(data->getFspTotalbet(), 750);
    EXPECT_EQ(data->getFspWinNum(), 9000);
}

TEST_F(PlayResumeTest, AnInterruptedDoubleUpIsPaidOutAtItsLastStakeOnce) {
    struct Case {
        const char* name;
        uint32_t coins, opening, stake;
        int64_t moved;
        uint32_t coinsAfter;
    };
    const Case cases[] = {
        {"won twice", 1000, 100, 400, 300, 1300},
        {"nothing guessed", 1000, 100, 100, 0, 1000},
        {"lost", 1000, 100, 0, -100, 900},
        {"lost more than the balance", 50, 100, 0, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->globalData().coinNum = c.coins;
        PlayResume::saveDoubleUp(0, {c.opening, c.stake, 2});
        EXPECT_EQ(PlayResume::settleDoubleUp(*data), c.moved);
        EXPECT_EQ(data->globalData().coinNum, c.coinsAfter);
        EXPECT_TRUE(PlayResume::load().empty());
        // Saved with the balance: a new start finds both.
        EXPECT_NE(DataCenter::decodeData(save_keys::kYB).find("\"coinNum\":" + std::to_string(c.coinsAfter)),
                  std::string::npos);
        EXPECT_EQ(PlayResume::settleDoubleUp(*data), 0);
    }
}

namespace {

constexpr uint32_t kStartCoins = 1000000;
constexpr int kSeriesSpins = 40;
constexpr uint32_t kSpinWin = 250;
constexpr uint32_t kBonusPrize = 7000;
constexpr int kBonusPicks = 20;

// One child's play, saved as the screens are told to: each step's coins and the record in
// one batch. Resumes from whatever an earlier child left.
[[noreturn]] void playUntilKilled(const std::string& folder) {
    engine::setLogSink([](const std::string&) {});
    auto store = engine::SqliteKeyValueStore::openInFolder(folder);
    if (!store) {
        _exit(3);
    }
    engine::setUserDefault(store.get());
    DataCenter::Destory();
    DataCenter* data = DataCenter::getInstance();
    data->loadData();
    if (!DataCenter::decodeData(save_keys::kYB).size()) {
        SaveBatch batch;
        data->globalData().coinNum = kStartCoins;
        data->saveYBData();
    }
    const pid_t parent = getppid();
    while (getppid() == parent) {
        ResumeRecord record = PlayResume::load();
        if (record.freeSpins) {
            // The next free spin of the series, settled with its record.
            SaveBatch batch;
            data->addCoins(kSpinWin);
            data->saveYBData();
            FreeSpinResume series = *record.freeSpins;
            series.spinsLeft -= 1;
            series.runningWin += kSpinWin;
            if (series.spinsLeft == 0) {
                PlayResume::clearFreeSpins();
            } else {
                PlayResume::saveFreeSpins(record.machine, series);
            }
        } else if (record.bonus) {
            // Picks move the state on; the last one pays the prize and clears the part.
            BonusResume bonus = *record.bonus;
            if (bonus.state < kBonusPicks) {
                bonus.state += 1;
                PlayResume::saveBonus(record.machine, bonus);
            } else {
                SaveBatch batch;
                data->addCoins(kBonusPrize);
                data->saveYBData();
                PlayResume::clearBonus();
            }
        } else {
            // A new series, then a bonus game, on and on.
            // The spin that triggers it is settled with the new record (its 1 coin keeps
            // the two kinds alternating).
            SaveBatch batch;
            if (data->globalData().coinNum % 2 == 0) {
                PlayResume::saveFreeSpins(7, {kSeriesSpins, 100, 0});
            } else {
                PlayResume::saveBonus(7, {"LayerBonusPickGrape", 1, 0, 100});
            }
            data->addCoins(1);
            data->saveYBData();
        }
    }
    _exit(0);
}

}  // namespace

TEST(PlayResumeKill, AKillAtAnyPointLeavesARecordThatAgreesWithTheCoins) {
    TempDir dir;
    const std::string folder = dir.path().string();
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> killAfterUs(300, 15000);
    int withSeries = 0;
    int withBonus = 0;
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(killChildAfter([&folder] { playUntilKilled(folder); },
                                   std::chrono::microseconds(killAfterUs(rng))));

        engine::LogCapture log;
        auto store = engine::SqliteKeyValueStore::openInFolder(folder);
        ASSERT_TRUE(store);
        engine::setUserDefault(store.get());
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        DataCenter* data = DataCenter::getInstance();
        data->loadData();
        const ResumeRecord record = PlayResume::load();
        EXPECT_EQ(log.text(), "");
        if (record.freeSpins) {
            ++withSeries;
            // The series' total is exactly what its spins credited.
            EXPECT_EQ(record.freeSpins->runningWin, (kSeriesSpins - record.freeSpins->spinsLeft) * kSpinWin);
            EXPECT_GT(record.freeSpins->spinsLeft, 0);
        }
        if (record.bonus) {
            ++withBonus;
            EXPECT_LE(record.bonus->state, kBonusPicks);
        }
        EXPECT_FALSE(record.freeSpins && record.bonus);
        // Every completed series pays 40 x 250 + 1, every bonus 7000 + 1: the balance is
        // their sum plus what the one in progress paid so far.
        const uint32_t played = data->globalData().coinNum - kStartCoins -
                                (record.freeSpins ? record.freeSpins->runningWin + 1 : 0) -
                                (record.bonus ? 1 : 0);
        bool decomposes = false;
        for (uint32_t series = 0; series * (kSeriesSpins * kSpinWin + 1) <= played && !decomposes; ++series) {
            decomposes = (played - series * (kSeriesSpins * kSpinWin + 1)) % (kBonusPrize + 1) == 0;
        }
        EXPECT_TRUE(decomposes) << "coins " << data->globalData().coinNum;
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        engine::setUserDefault(nullptr);
    }
    // Both kinds were interrupted in progress, many times.
    EXPECT_GT(withSeries, 3);
    EXPECT_GT(withBonus, 3);
}
