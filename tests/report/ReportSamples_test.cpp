// The report's samples are taken beside the play: taking them must not change a single figure
// of the run, and they must line up with what was played.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "Progression.h"
#include "Run.h"
#include "SimLog.h"
#include "apps/SimTestSupport.h"

namespace {

using sim_test::machineAt;

}  // namespace

// Plays the same configuration twice, with sampleEvery as the only difference, so a differing
// total means that sampling disturbed the play.
TEST(ReportSamples, SamplingARunChangesNoFigureAndSamplesEveryStep) {
    for (const int level : {5, 23, 40}) {
        SCOPED_TRACE(level);
        sim::RunConfig config;
        config.machine = machineAt(level);
        config.timeline.spins = 6000;
        config.workers = 3;
        const sim::RunReport plain = sim::runSimulation(config);
        config.sampleEvery = 70;
        const sim::RunReport sampled = sim::runSimulation(config);
        EXPECT_EQ(sampled.total.won, plain.total.won);
        EXPECT_EQ(sampled.total.paidTables, plain.total.paidTables);
        EXPECT_EQ(sampled.total.freeSpins, plain.total.freeSpins);
        uint64_t held = 0;
        for (const sim::WorkerReport& w : sampled.workers) {
            // One sample per 70 full paid spins, remainder dropped: a worker with 2000 paid spins
            // holds 28.
            EXPECT_EQ(w.poolRates.size(), w.stats.paidSpins / 70);
            for (const sim::StreakHold& h : w.streakHolds) {
                EXPECT_LE(h.longest, h.spins);
                EXPECT_LE(h.holds, h.spins);
                EXPECT_LE(h.spins, w.stats.paidSpins);
                held += h.spins;
            }
        }
        EXPECT_GT(held, 0u) << "6000 paid spins meet a streak of 10";
        // The unsampled run must leave the sample fields empty, not merely unused.
        for (const sim::WorkerReport& w : plain.workers) {
            EXPECT_TRUE(w.poolRates.empty());
            EXPECT_EQ(w.streakHolds[0].holds, 0u);
        }
    }
}

// The same comparison for whole player lifetimes, followed by checks that each sample sits at the
// right spin.
TEST(ReportSamples, SamplingALifetimeChangesNoFigureAndRecordsEveryLevelReached) {
    const sim::HostLogFilter quiet(std::cerr);
    sim::ProgressionConfig config;
    config.machine = machineAt(1);
    config.timeline.spins = 3000;
    config.toLevel = 30;
    config.players = 3;
    config.refill = false;
    const sim::ProgressionReport plain = sim::runProgression(config);
    config.sampleEvery = 25;
    const sim::ProgressionReport sampled = sim::runProgression(config);
    ASSERT_EQ(sampled.players.size(), plain.players.size());
    for (size_t i = 0; i < sampled.players.size(); ++i) {
        const sim::PlayerReport& p = sampled.players[i];
        EXPECT_EQ(p.paidSpins, plain.players[i].paidSpins);
        EXPECT_EQ(p.coins, plain.players[i].coins);
        EXPECT_EQ(p.reachedLevel, plain.players[i].reachedLevel);
        // Every paid spin up to the dense limit, then every 25th.
        const uint64_t dense = std::min<uint64_t>(p.paidSpins, sim::kDenseBalanceSpins);
        // Counts the multiples of 25 above the dense limit by taking away those already inside it.
        // With a limit of 100 and 160 paid spins it is 6 - 4 = 2, for spins 125 and 150.
        const uint64_t sparse =
            p.paidSpins > sim::kDenseBalanceSpins ? p.paidSpins / 25 - sim::kDenseBalanceSpins / 25 : 0;
        EXPECT_EQ(p.balances.size(), dense + sparse);
        if (!p.balances.empty()) {
            // The last index must map back to the last sampled spin: the highest multiple of 25
            // when there are sparse samples, otherwise the last paid spin.
            EXPECT_EQ(sim::balanceSampleSpin(p.balances.size() - 1, 25),
                      dense + sparse > dense ? (p.paidSpins / 25) * 25 : dense);
        }
        // Level 1 is where a player starts and has no entry, so reaching level 4 gives three.
        ASSERT_EQ(p.reachedAt.size(), static_cast<size_t>(p.reachedLevel - 1));
        for (size_t l = 1; l < p.reachedAt.size(); ++l) {
            // Equal neighbours are allowed, as one spin may raise a player several levels.
            EXPECT_LE(p.reachedAt[l - 1], p.reachedAt[l]);
        }
        if (!p.reachedAt.empty()) {
            EXPECT_LE(p.reachedAt.back(), p.paidSpins);
        }
        // Past the dense limit the final spin is sampled only when it is a multiple of 25; only
        // then must the last balance be the final one.
        if (!p.balances.empty() && p.paidSpins % 25 == 0) {
            EXPECT_EQ(p.balances.back(), p.coins) << "the last spin was sampled";
        }
    }
    // The array is indexed by the level itself, so the loop starts at 1 and includes kMaxLevel.
    for (int level = 1; level <= sim::kMaxLevel; ++level) {
        EXPECT_EQ(sampled.levels[static_cast<size_t>(level)].spins.won,
                  plain.levels[static_cast<size_t>(level)].spins.won);
    }
}
