// The 99 % bands of the RTP: the ratio estimator over independent units (Bands.h), run's
// batches of paid spins and run --levels' players, against spins that are not independent.
#include "Bands.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "Progression.h"
#include "RunStats.h"
#include "SimLog.h"
#include "SimTestSupport.h"

namespace {

// The band straight from its definition: the units' linearised errors, summed squared.
double directHalfWidth(const std::vector<sim::StakeWon>& units) {
    double staked = 0.0;
    double won = 0.0;
    uint64_t n = 0;
    for (const sim::StakeWon& u : units) {
        if (u.staked > 0) {
            staked += static_cast<double>(u.staked);
            won += static_cast<double>(u.won);
            n += 1;
        }
    }
    double squares = 0.0;
    for (const sim::StakeWon& u : units) {
        if (u.staked > 0) {
            const double e = sim::ratioError(static_cast<double>(u.staked), static_cast<double>(u.won),
                                             won / staked, staked);
            squares += e * e;
        }
    }
    return sim::bandHalfWidth99(squares, n);
}

TEST(RatioBand, SmallCasesOfKnownVariance) {
    const double t1 = sim::studentT99(1);
    const double t2 = sim::studentT99(2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<sim::StakeWon> units;
        double ratio;
        double halfWidth;  // NaN: no band
    };
    const Case cases[] = {
        // R = 2, errors -10/20 and +10/20: Var = 2 / 1 x 0.5 = 1.
        {"two units around 2", {{10, 10}, {10, 30}}, 2.0, t1 * 1.0},
        {"every unit at the same ratio", {{100, 150}, {200, 300}, {50, 75}}, 1.5, 0.0},
        // R = 60 / 40 = 1.5; errors (0 - 15) / 40, (60 - 45) / 40: Var = 2 x 2 x (15/40)^2.
        {"unequal stakes weigh their errors", {{10, 0}, {30, 60}}, 1.5, t1 * std::sqrt(4.0) * 15.0 / 40.0},
        // R = 1; errors -1/3, 0, +1/3: Var = 3 / 2 x 2 / 9 = 1 / 3.
        {"three units", {{1, 0}, {1, 1}, {1, 2}}, 1.0, t2 * std::sqrt(1.0 / 3.0)},
        {"nothing staked is no unit", {{10, 10}, {0, 0}, {10, 30}, {0, 0}}, 2.0, t1 * 1.0},
        {"one unit tells nothing of the spread", {{10, 25}}, 2.5, nan},
        {"no unit", {}, nan, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RatioSums sums;
        for (const sim::StakeWon& u : c.units) {
            sums.add(u.staked, u.won);
        }
        const sim::RatioBand band = sums.band();
        if (std::isnan(c.ratio)) {
            EXPECT_TRUE(std::isnan(band.ratio));
        } else {
            EXPECT_NEAR(band.ratio, c.ratio, 1e-15);
        }
        if (std::isnan(c.halfWidth)) {
            EXPECT_FALSE(band.hasBand());
            EXPECT_TRUE(std::isnan(directHalfWidth(c.units)));
        } else {
            EXPECT_NEAR(band.halfWidth99, c.halfWidth, 1e-9 * (1.0 + c.halfWidth));
            EXPECT_NEAR(directHalfWidth(c.units), c.halfWidth, 1e-9 * (1.0 + c.halfWidth));
        }
    }
}

// A deterministic stream of a slot-like return: nothing 70 % of the time, else 0.5, 1, 2, 5
// or 20 stakes, one in five each. Mean 0.3 x 28.5 / 5 = 1.71 stakes.
class Returns {
  public:
    explicit Returns(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    static constexpr double kMean = 0.3 * (0.5 + 1.0 + 2.0 + 5.0 + 20.0) / 5.0;
    // A win in coins at a stake of 100.
    uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        const uint64_t roll = (state_ >> 11) % 100;
        if (roll < 70) {
            return 0;
        }
        static const uint64_t kWins[] = {50, 100, 200, 500, 2000};
        return kWins[(roll - 70) / 6];
    }

  private:
    uint64_t state_;
};

constexpr uint32_t kStake = 100;
constexpr int kBlock = 100;  // identical outcomes in a row: the fixture's correlation

// One player's spins, in blocks of kBlock identical outcomes, into its run figures and batches.
void playBlocks(Returns& returns, int blocks, sim::RunStats& stats) {
    sim::SpinBatches batches;
    for (int b = 0; b < blocks; ++b) {
        const uint64_t win = returns.next();
        for (int i = 0; i < kBlock; ++i) {
            sim::SpinOutcome spin;
            spin.totalWin = static_cast<int>(win);
            stats.addPaidSpin(spin, kStake);
            stats.addPaidReturn(static_cast<int64_t>(win), kStake);
            batches.add(kStake, static_cast<int64_t>(win));
        }
    }
    batches.finish(stats.batches);
}

// Over many independent fixtures (seeds), how often each band holds the true mean.
struct Coverage {
    int runs = 0;
    int iidHolds = 0;
    int bandHolds = 0;
    double widthRatio = 0.0;  // mean of band / iid half width
};

TEST(RatioBand, BatchMeansCoverCorrelatedSpinsWhereTheIidBandDoesNot) {
    // One player, 20 batches of 1,000 spins, 200 independent blocks of 100 identical spins:
    // the iid band counts 20,000 independent spins, 100 times the information there is, so
    // it is about 10 times too narrow; the batches (each 10 whole blocks) are independent.
    static_assert(sim::kBatchSpins % kBlock == 0, "a block never straddles two batches");
    const int blocks = static_cast<int>(20 * sim::kBatchSpins / kBlock);
    Coverage c;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Returns returns(seed);
        sim::RunStats stats;
        playBlocks(returns, blocks, stats);
        const sim::RatioBand band = stats.batches.band();
        ASSERT_EQ(band.units, 20u);
        ASSERT_NEAR(band.ratio, stats.rtp(), 1e-12);
        c.runs += 1;
        c.iidHolds += std::fabs(stats.rtp() - Returns::kMean) <= stats.iidHalfWidth99() ? 1 : 0;
        c.bandHolds += std::fabs(stats.rtp() - Returns::kMean) <= band.halfWidth99 ? 1 : 0;
        c.widthRatio += band.halfWidth99 / stats.iidHalfWidth99() / 200.0;
    }
    // The iid band holds the mean about P(|Z| < 2.576 / 10) = 20 % of the time; the batch
    // band 99 % (t over 19; the skew of the wins costs a little): 198 of 200 expected, with
    // a binomial spread of 1.4.
    EXPECT_LT(c.iidHolds, 80) << "the iid band is far too narrow";
    EXPECT_GE(c.bandHolds, 192);
    // sqrt(100) times wider, times t(19) / z = 1.11, within the spread of 20 batches' variance.
    EXPECT_GT(c.widthRatio, 8.5);
    EXPECT_LT(c.widthRatio, 13.5);
}

TEST(RatioBand, PlayersCoverCorrelatedSpinsWhereTheIidBandDoesNot) {
    // 30 players of 20 blocks each (2,000 spins, a player's spins correlated): the band over
    // the players against the iid band of all their spins.
    Coverage c;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Returns returns(1000 + seed);
        sim::RunStats all;
        sim::RatioSums players;
        for (int p = 0; p < 30; ++p) {
            sim::RunStats mine;
            playBlocks(returns, 20, mine);
            players.add(mine.staked, mine.totalWon());
            all.merge(mine);
        }
        const sim::RatioBand band = players.band();
        ASSERT_EQ(band.units, 30u);
        ASSERT_NEAR(band.ratio, all.rtp(), 1e-12);
        c.iidHolds += std::fabs(all.rtp() - Returns::kMean) <= all.iidHalfWidth99() ? 1 : 0;
        c.bandHolds += std::fabs(all.rtp() - Returns::kMean) <= band.halfWidth99 ? 1 : 0;
    }
    EXPECT_LT(c.iidHolds, 80);
    EXPECT_GE(c.bandHolds, 192);
}

TEST(SpinBatches, WholeBatchesAndTheRestJoiningTheLast) {
    const uint64_t b = sim::kBatchSpins;
    struct Case {
        uint64_t spins;
        uint64_t units;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{b - 1, 1}, Case{b, 1}, Case{b + 1, 1},
                          Case{2 * b - 1, 1}, Case{2 * b, 2}, Case{5 * b / 2, 2}, Case{10 * b, 10}}) {
        SCOPED_TRACE(c.spins);
        sim::SpinBatches batches;
        sim::RatioSums sums;
        for (uint64_t i = 0; i < c.spins; ++i) {
            batches.add(kStake, static_cast<int64_t>(i % 7) * 50);
        }
        batches.finish(sums);
        EXPECT_EQ(sums.units, c.units);
        EXPECT_EQ(static_cast<uint64_t>(sums.staked), c.spins * kStake) << "every spin is in a batch";
        // The batches are emptied: a second finish adds nothing.
        batches.finish(sums);
        EXPECT_EQ(sums.units, c.units);
    }
}

TEST(RatioSums, MergedInAnyOrderEqualsOneAccumulation) {
    Returns returns(7);
    sim::RatioSums whole;
    sim::RatioSums parts[3];
    for (int i = 0; i < 40; ++i) {
        const uint64_t staked = 1000 + 37 * static_cast<uint64_t>(i);
        const uint64_t won = returns.next() * 20;
        whole.add(staked, won);
        parts[i % 3].add(staked, won);
    }
    sim::RatioSums forward;
    sim::RatioSums backward;
    for (int i = 0; i < 3; ++i) {
        forward.merge(parts[i]);
        backward.merge(parts[2 - i]);
    }
    EXPECT_TRUE(forward == whole);
    EXPECT_TRUE(backward == whole);
    EXPECT_EQ(forward.band().halfWidth99, whole.band().halfWidth99);
}

class LevelsBands : public ::testing::Test {
  protected:
    sim::HostLogFilter quiet{std::cerr};
};

// run --levels: each band's interval is taken over its players' sums in that band.
TEST_F(LevelsBands, TheBandOfALevelBandIsOverItsPlayers) {
    sim::MachineOptions options;
    std::string error;
    sim::ProgressionConfig config;
    config.machine = *sim::resolveMachine(options, error);
    config.timeline.spins = 100000;
    config.toLevel = 16;
    config.players = 5;
    config.workers = 2;
    const sim::ProgressionReport report = sim::runProgression(config);
    const std::vector<sim::LevelBand>& bands = sim::levelBands();
    std::vector<sim::StakeWon> everything(report.players.size());
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(sim::bandName(bands[i]));
        const sim::LevelFigures f = sim::bandFigures(report.levels, bands[i]);
        std::vector<sim::StakeWon> units;
        sim::StakeWon sum;
        for (size_t p = 0; p < report.players.size(); ++p) {
            const sim::StakeWon& mine = report.players[p].bands.at(i);
            units.push_back(mine);
            sum.staked += mine.staked;
            sum.won += mine.won;
            everything[p].staked += mine.staked;
            everything[p].won += mine.won;
        }
        EXPECT_EQ(sum.staked, f.spins.staked) << "the players' sums split the band's";
        EXPECT_EQ(sum.won, f.spins.totalWon());
        const sim::RatioBand band = report.bandPlayers(i).band();
        if (f.spins.staked == 0) {
            EXPECT_EQ(band.units, 0u);
            continue;
        }
        EXPECT_EQ(band.units, 5u);
        EXPECT_NEAR(band.halfWidth99, directHalfWidth(units), 1e-12);
        EXPECT_GT(band.halfWidth99, f.spins.iidHalfWidth99()) << "a player's spins are correlated";
    }
    const sim::RatioBand all = report.bandPlayers(bands.size()).band();
    EXPECT_EQ(all.units, 5u);
    EXPECT_NEAR(all.halfWidth99, directHalfWidth(everything), 1e-12);
    // A single level's players.
    const sim::RatioBand twelve = report.levels[12].playerSums.band();
    EXPECT_EQ(twelve.units, 5u);
    EXPECT_NEAR(twelve.ratio, report.levels[12].spins.rtp(), 1e-12);
}

TEST(Bands, TooFewUnitsShowADashAndNull) {
    const SimCall one = callSim({"run", "--spins", "500"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("99 % interval - from batch means: 1 batch of 1,000 paid spins over 1 player"),
              std::string::npos)
        << one.out;
    rapidjson::Document d;
    d.Parse(callSim({"run", "--spins", "500", "--json"}).out.c_str());
    EXPECT_TRUE(d["rtpCi99"].IsNull());
    EXPECT_EQ(d["rtpCi99Units"].GetUint64(), 1u);

    const SimCall many = callSim({"run", "--spins", "4500", "--workers", "2", "--json"});
    d.Parse(many.out.c_str());
    EXPECT_EQ(d["rtpCi99Units"].GetUint64(), 4u) << "2,250 spins a player: two batches each";
    EXPECT_LT(d["rtpCi99"][0].GetDouble(), d["rtp"].GetDouble());

    const SimCall alone = callSim({"run", "--levels", "--to-level", "5", "--players", "1", "--json"});
    d.Parse(alone.out.c_str());
    EXPECT_TRUE(d["rtpCi99"].IsNull());
    EXPECT_EQ(d["rtpCi99Units"].GetUint64(), 1u);
    for (const rapidjson::Value& band : d["bands"].GetArray()) {
        EXPECT_TRUE(band["rtpCi99"].IsNull());
    }
    const SimCall text = callSim({"run", "--levels", "--to-level", "5", "--players", "1"});
    EXPECT_NE(text.out.find("99 % interval -;"), std::string::npos) << text.out;
}

}  // namespace
