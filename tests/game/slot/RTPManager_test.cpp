/*
 * Checks the pool arithmetic, the pays, the strips and the table choice of the slot machine. The
 * arithmetic tests write coins, pool and benchmark with setPool, call the manager and compare
 * exact numbers. The draw tests set a level or mode, spin through the data center and read back
 * the table id or cells, checking random choices by range, by set or by frequency. Spins are
 * seeded from the clock, so the helper moves it on a second each time. Tests of the level bands
 * first play one spin to use up the first-spin rule.
 */
#include "game/slot/RTPManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "support/GameFixture.h"

class RTPManagerTest : public GameFixture {
  protected:
    // Looked up on every call, so it still fits after resetSingletons has rebuilt the instance.
    RTPManager* rtp() { return RTPManager::getInstance(); }

    void setPool(uint32_t coins, uint32_t pool, uint32_t benchmark) {
        DataGlobal& g = data->globalData();
        g.coinNum = coins;
        g.curKucunValue = pool;
        g.kucunBenchmark = benchmark;
        rtp()->initKucunData();
    }

    // Plays one draw at the next second and returns its table id.
    int nextTableId() {
        clock.advance(1.0);
        data->spinNew();
        return rtp()->getLastTableId();
    }

    // Every phase finished, so only the level band and the streak choose the id.
    void finishPhases() {
        // Only the welcome phase is closed here. The others keep their state, so a test that spins
        // many times at a rate-driven level must reset the rules as well.
        GameRules* rules = data->getGameRulesData();
        rules->welcomeDone = true;
        rules->welcomeSpins = 0;
    }
};

// The cases cover truncation (500,000 of 5,250,000 is 9.52 and gives 9), a zero benchmark, which
// gives 0, and a ratio too large for an int, which stops at 2147483647.
TEST_F(RTPManagerTest, PoolRateIsTruncatedSinglePrecision) {
    struct Case {
        uint32_t pool, benchmark;
        int rate;
    } cases[] = {{20000000, 20000000, 100},
                 {0, 20000000, 0},
                 {40000000, 20000000, 200},
                 {500000, 5250000, 9},
                 {1, 0, 0},
                 {30000000, 20000000, 150},
                 {19999999, 20000000, 100} /* single precision rounds the ratio to 1 */,
                 {19999000, 20000000, 99},
                 {4294967295u, 1, 2147483647}};
    for (const Case& c : cases) {
        const int rate = RTPManager::poolRate(c.pool, c.benchmark);
        EXPECT_EQ(rate, c.rate) << c.pool << "/" << c.benchmark;
    }
}

TEST_F(RTPManagerTest, FirstReportOfAFreshInstallSetsThePoolToTheBenchmark) {
    rtp()->computeKucun(7, 5000);
    EXPECT_EQ(data->globalData().curKucunValue, 20000000u);
    EXPECT_EQ(data->globalData().kucunBenchmark, 20000000u);
    // Reads the saved record back, so the new pool must have been stored and not just set in
    // memory.
    EXPECT_NE(DataCenter::decodeData(save_keys::kYB).find("\"curKucunValue\":20000000"), std::string::npos);
}

// The payout of 3,000,000 exceeds the pool of 1,000,000. The benchmark becomes the coins plus 5 %,
// halved: 10,500,000 / 2 = 5,250,000. The pool is twice that less the coins, 500,000.
TEST_F(RTPManagerTest, PayoutAboveThePoolRebasesTheBenchmark) {
    setPool(10000000, 1000000, 20000000);
    rtp()->computeKucun(6, 3000000);
    EXPECT_EQ(data->globalData().kucunBenchmark, 5250000u);
    EXPECT_EQ(data->globalData().curKucunValue, 500000u);
    EXPECT_EQ(RTPManager::poolRate(500000, 5250000), 9);

    // With no coins both values come out as 0, which the rate must accept as a benchmark.
    setPool(0, 10, 20000000);
    rtp()->computeKucun(2, 100);
    EXPECT_EQ(data->globalData().kucunBenchmark, 0u);
    EXPECT_EQ(data->globalData().curKucunValue, 0u);
}

TEST_F(RTPManagerTest, RebaseNearTheTopBalanceDoesNotWrap) {
    // The largest 32-bit balance: with 5 % added it is 4,509,715,659, more than 32 bits can hold.
    setPool(4294967295u, 0, 20000000);
    rtp()->computeKucun(6, 1000);
    EXPECT_EQ(data->globalData().kucunBenchmark, 2254857829u);  // (coins + 5 %) / 2
    EXPECT_EQ(data->globalData().curKucunValue, 214748363u);    // 2 x benchmark - coins, in 64 bits
}

// Payouts below the pool leave the benchmark alone, and the pool becomes twice the benchmark less
// the coins: 40,000,000 - 15,000,000 = 25,000,000, whatever the kind, the amount or the old pool.
TEST_F(RTPManagerTest, PoolFollowsTheBalanceAfterEveryReport) {
    struct Case {
        int kind;
        unsigned long amount;
    } cases[] = {{7, 5000}, {6, 100}, {11, 999}, {0, 5}, {9, 1}};
    for (const Case& c : cases) {
        setPool(15000000, 9000000, 20000000);
        rtp()->computeKucun(c.kind, c.amount);
        EXPECT_EQ(data->globalData().curKucunValue, 25000000u) << "kind " << c.kind;
    }
    // Coins above twice the benchmark would make the pool -5,000,000, so it stops at 0.
    setPool(45000000, 9000000, 20000000);
    rtp()->computeKucun(7, 1);
    EXPECT_EQ(data->globalData().curKucunValue, 0u);
}

// In all three cases the new pool is twice the new benchmark less the coins. In the second,
// 10,000,000 x 0.8 = 8,000,000, and 16,000,000 - 15,000,000 leaves 1,000,000.
TEST_F(RTPManagerTest, LevelUpAdjustments) {
    struct Case {
        uint32_t benchmark, coins;
        uint32_t newBenchmark, newPool;
    } cases[] = {
        {1000000, 1500000, 1250000, 1000000},     // raised to the floor
        {10000000, 15000000, 8000000, 1000000},   // lowered by the factor
        {10000000, 19000000, 10000000, 1000000},  // balance above 1.8 x benchmark: only re-derived
    };
    for (const Case& c : cases) {
        setPool(c.coins, 0, c.benchmark);
        rtp()->adjustKucunAndBenchMark(0.8f);
        EXPECT_EQ(data->globalData().kucunBenchmark, c.newBenchmark) << c.benchmark << "/" << c.coins;
        EXPECT_EQ(data->globalData().curKucunValue, c.newPool) << c.benchmark << "/" << c.coins;
    }

    setPool(100000, 0, 100000);
    rtp()->adjustKucunBenchMark();  // level 1 floor: 50 x 5000
    EXPECT_EQ(data->globalData().kucunBenchmark, 250000u);
    EXPECT_EQ(data->globalData().curKucunValue, 400000u);
    setLevel(8);
    // The odd pool of 7 shows whether anything was written: a fresh calculation would give
    // 3,900,000.
    setPool(100000, 7, 2000000);
    rtp()->adjustKucunBenchMark();  // above the 1,250,000 floor: nothing stored
    EXPECT_EQ(data->globalData().kucunBenchmark, 2000000u);
    EXPECT_EQ(data->globalData().curKucunValue, 7u);
}

TEST_F(RTPManagerTest, RateToTableBands) {
    // Pairs on both sides of the steps, plus a negative rate and one far above the last step.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},   {19, 0},  {20, 1},   {39, 1},
                                         {40, 2}, {100, 5}, {199, 9}, {200, 10}, {5000, 10}};
    for (auto [rate, id] : cases) {
        EXPECT_EQ(RTPManager::getKucunIdTable(rate), id) << rate;
    }
}

TEST_F(RTPManagerTest, PayMultipliers) {
    // The same symbol can pay differently by reel count: three of symbol 4 pay 0.8 on five reels
    // and 8 on three. Symbols or counts outside the table pay 0 and must not read past its end.
    struct Case {
        int reels, symbol, count;
        float odds;
    } cases[] = {{5, 2, 3, 7},     {5, 2, 4, 10}, {5, 2, 5, 15}, {3, 2, 3, 7}, {3, 2, 4, 10}, {3, 2, 5, 15},
                 {5, 4, 3, 0.8f},  {3, 4, 3, 8},  {5, 4, 6, 0},  {5, 4, 2, 0}, {5, 13, 5, 0}, {5, -1, 3, 0},
                 {5, 12, 5, 1.6f}, {3, 11, 3, 0}, {3, 4, 5, 0},  {5, 1, 5, 12}};
    for (const Case& c : cases) {
        data->setReelsNum(c.reels);
        EXPECT_FLOAT_EQ(rtp()->getSymOdds(c.symbol, c.count), c.odds)
            << c.reels << " reels, symbol " << c.symbol << " x" << c.count;
    }
}

// Order on a strip is random, so only the number of each symbol is compared with the table.
TEST_F(RTPManagerTest, StripsArePermutationsOfTheChosenTable) {
    for (int reels : {3, 5}) {
        data->setReelsNum(reels);
        for (int id = 0; id < reel_tables::kTableCount; ++id) {
            rtp()->loadKucunTable(id);
            const int* c = rtp()->getLastColResult();
            // All five reels are checked even on a three-reel machine, where the two spare ones
            // must hold 13 zeros.
            for (int r = 0; r < 5; ++r) {
                std::array<int, 13> counts{};
                for (int k = 0; k < 13; ++k) {
                    counts[static_cast<size_t>(c[5 + 13 * r + k])] += 1;
                }
                for (int s = 0; s < 13; ++s) {
                    // A negative count stands for no cells, hence the lower limit of 0.
                    const int expected =
                        r < reels ? std::max(0, reel_tables::tableSet(reels)[id].reels[r].entries[s].count)
                                  : 0;
                    EXPECT_EQ(counts[static_cast<size_t>(s)], r < reels ? expected : (s == 0 ? 13 : 0))
                        << reels << " reels, table " << id << ", reel " << r << ", symbol " << s;
                }
            }
        }
    }
}

TEST_F(RTPManagerTest, FirstSpinUsesALowTableAndTheWelcomeLastsFourSpins) {
    setLevel(40);
    // Fifty fresh starts, each at a later second, so the low first table is not the luck of one
    // seed.
    for (int run = 0; run < 50; ++run) {
        resetSingletons();
        data = DataCenter::getInstance();
        setLevel(40);
        clock.advance(1.0);
        const int first = nextTableId();
        EXPECT_LE(first, 5);
        EXPECT_FALSE(rtp()->isFirstSpinPending());
    }
    // The last run above has already used one welcome spin. The flag is therefore still open
    // before each of these four spins, and the last one, the fifth in all, closes it.
    for (int spin = 1; spin <= 4; ++spin) {
        EXPECT_FALSE(data->getGameRulesData()->welcomeDone) << spin;
        nextTableId();
    }
    EXPECT_TRUE(data->getGameRulesData()->welcomeDone);
}

TEST_F(RTPManagerTest, LowLevelsDrawTablesThreeToEight) {
    for (int level : {1, 2}) {
        setLevel(level);
        nextTableId();  // the first spin's own rule
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            // Tables 3 and 4 lengthen the streak. Left alone it would pass 100 and force table 8
            // or 9, whatever the band drew.
            rtp()->setLowTableStreak(0);
            seen.insert(nextTableId());
        }
        // The set is sorted, so its first and last elements are the lowest and highest table seen.
        EXPECT_EQ(*seen.begin(), 3) << level;
        EXPECT_EQ(*seen.rbegin(), 8) << level;
    }
}

TEST_F(RTPManagerTest, FreeSpinsUseTablesZeroFourAndSix) {
    setLevel(30);
    nextTableId();
    data->setSpinMode(2);
    std::map<int, int> histogram;
    const int draws = 14000;
    for (int i = 0; i < draws; ++i) {
        histogram[nextTableId()] += 1;
    }
    // Checked before the loop below, because looking up a missing id in the map would add it.
    ASSERT_EQ(histogram.size(), 3u);
    // Binomial tolerance: 5 standard deviations.
    const std::pair<int, double> expected[] = {{0, 1.0 / 7}, {4, 4.0 / 7}, {6, 2.0 / 7}};
    for (auto [id, p] : expected) {
        // For table 0 that is 2000 expected draws with a deviation of about 41, so about 207
        // either way is accepted.
        const double sd = std::sqrt(draws * p * (1 - p));
        EXPECT_NEAR(histogram[id], draws * p, 5 * sd) << "table " << id;
    }
}

TEST_F(RTPManagerTest, StreakOfThirtyKeepsDrawingFiveToSeven) {
    setLevel(13);  // a band that checks the streak
    nextTableId();
    finishPhases();
    rtp()->setLowTableStreak(30);
    // Tables 5 to 7 are not low, so the streak never leaves 30 and the rule repeats on each spin.
    for (int i = 0; i < 300; ++i) {
        const int id = nextTableId();
        ASSERT_GE(id, 5);
        ASSERT_LE(id, 7);
        ASSERT_EQ(rtp()->getLowTableStreak(), 30);
    }
}

TEST_F(RTPManagerTest, StreakAboveOneHundredEndsWithAGenerousTable) {
    setLevel(1);
    nextTableId();
    for (int i = 0; i < 200; ++i) {
        // 101 is the first value above the limit. The spin must end the streak at 0, so it is set
        // again every time.
        rtp()->setLowTableStreak(101);
        const int id = nextTableId();
        ASSERT_TRUE(id == 8 || id == 9) << id;
        ASSERT_EQ(rtp()->getLowTableStreak(), 0);
    }
}

TEST_F(RTPManagerTest, PoolAtZeroGivesTableZeroAtLevelTen) {
    setLevel(10);
    nextTableId();
    finishPhases();
    // Pool 0 gives rate 0, and at level 10 a rate up to 119 chooses the table without a draw.
    setPool(50000000, 0, 20000000);
    for (int i = 0; i < 200; ++i) {
        // Any spin may open a new phase, whose rate would replace the pool's, so the rules start
        // afresh each time.
        GameRules* rules = data->getGameRulesData();
        *rules = GameRules{};
        finishPhases();
        rtp()->setLowTableStreak(0);
        ASSERT_EQ(nextTableId(), 0);
    }
}

TEST_F(RTPManagerTest, CasinoReelsStartAtStopZero) {
    data->setIsCasinoGame(true);
    data->setReelsNum(3);
    for (int i = 0; i < 100; ++i) {
        const int id = nextTableId();
        const int* c = rtp()->getLastColResult();
        ASSERT_TRUE(std::all_of(c, c + 5, [](int stop) { return stop == 0; }));
        ASSERT_LE(id, 7);
    }
    EXPECT_TRUE(rtp()->isFirstSpinPending());  // the casino does not consume the first-spin rule
}

TEST_F(RTPManagerTest, SameSecondAndSameStateGiveTheSameSpin) {
    // Rebuilds the game and replays 30 spins at fixed times. Earlier generator use must not show,
    // so both runs have to match cell for cell.
    auto play = [this]() {
        resetSingletons();
        data = DataCenter::getInstance();
        setLevel(27);
        std::vector<int> cells;
        for (int i = 0; i < 30; ++i) {
            // Whole-number division: spins 0, 1 and 2 share a second and so a seed, and differ
            // only through the state carried between them.
            clock.set(1700000000.0 + (i / 3));  // three spins per second
            const int* c = data->spinNew();
            cells.insert(cells.end(), c, c + RTPManager::kColResultSize);
        }
        return cells;
    };
    EXPECT_EQ(play(), play());
}
