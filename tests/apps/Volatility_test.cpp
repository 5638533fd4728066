// The volatility figures beside the RTP: counted exactly, merged exactly, and named in the JSON.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <iostream>
#include <string>

#include "EffectivePar.h"
#include "ReportJson.h"
#include "RunStats.h"
#include "SimLog.h"
#include "SimTestSupport.h"

namespace {

// Each win goes in twice, as the outcome of the spin and as the paid return, because the
// accumulator takes the two through separate calls. Win and stake share one unit, so a win of 4000
// on a stake of 100 is a return of 40.
sim::RunStats returnsOf(std::initializer_list<int64_t> wins, uint32_t stake) {
    sim::RunStats s;
    for (const int64_t win : wins) {
        sim::SpinOutcome spin;
        // totalWin is an int, so the 64-bit win is narrowed here. The largest win used in these
        // tests, 1,000,000, fits.
        spin.totalWin = static_cast<int>(win);
        s.addPaidSpin(spin, stake);
        s.addPaidReturn(win, stake);
    }
    return s;
}

}  // namespace

TEST(Volatility, EveryReturnFallsInItsClassAtTheBounds) {
    constexpr uint32_t stake = 100;
    // Wins sit on both sides of the class bounds. A bound belongs to the class above it: on a
    // stake of 100, a win of 99 is still class 1 and 100 is class 2, while 9999 is class 7 and
    // 10000 is class 8. Class 0 takes only a win of zero, since a win of 1 is already in class 1.
    const struct {
        int64_t win;
        size_t cls;
    } cases[] = {{0, 0},   {1, 1},    {99, 1},   {100, 2},  {199, 2},  {200, 3},  {499, 3},   {500, 4},
                 {999, 4}, {1000, 5}, {2000, 6}, {4999, 6}, {5000, 7}, {9999, 7}, {10000, 8}, {1000000, 8}};
    for (const auto& c : cases) {
        const sim::RunStats s = returnsOf({c.win}, stake);
        // Looks at every class and not just the expected one, so a win that is also counted in a
        // neighbouring class fails.
        for (size_t i = 0; i < sim::kWinClasses; ++i) {
            EXPECT_EQ(s.winHistogram[i], i == c.cls ? 1u : 0u) << c.win << " in " << sim::winClassName(i);
        }
    }
    EXPECT_STREQ(sim::winClassName(0), "0");
    EXPECT_STREQ(sim::winClassName(8), "100+");
}

// The first two parts share the largest return, 4000 / 100 = 40, so merging them must add their
// counts to 2. The third part peaks at 39.99 and must leave the count alone, and so must the empty
// accumulator that comes last.
TEST(Volatility, LargestWinAndItsCountMergeAsOneAccumulation) {
    const sim::RunStats parts[] = {returnsOf({0, 4000, 100}, 100), returnsOf({4000, 50}, 100),
                                   returnsOf({3999}, 100), sim::RunStats{}};
    sim::RunStats merged;
    for (const sim::RunStats& p : parts) {
        merged.merge(p);
    }
    // The same six wins in one accumulation give the reference for the merged one.
    const sim::RunStats whole = returnsOf({0, 4000, 100, 4000, 50, 3999}, 100);
    EXPECT_EQ(merged.maxReturn, 40.0);
    EXPECT_EQ(merged.maxReturnCount, 2u);
    EXPECT_EQ(merged.maxReturnCount, whole.maxReturnCount);
    EXPECT_EQ(merged.winHistogram, whole.winHistogram);
    // Six paid spins for two events is one in 3. Asked about no events at all, the empty
    // accumulator must answer 0, where a plain 0 / 0 would give NaN and fail the comparison.
    EXPECT_DOUBLE_EQ(merged.oneIn(2), 3.0);
    EXPECT_EQ(sim::RunStats{}.oneIn(0), 0.0);
    // All returns 0: the largest win is 0, every spin reached it.
    EXPECT_EQ(returnsOf({0, 0, 0}, 100).maxReturnCount, 3u);
}

TEST(Volatility, SurvivalIsTheShareStillAbleToStake) {
    // The spins at which three of the four players went broke. The fourth is not in the list,
    // which is why the share never drops below 0.25.
    const std::vector<uint64_t> broke = {3, 3, 10};
    const struct {
        uint64_t spins;
        double share;
    } cases[] = {{1, 1.0}, {2, 1.0}, {3, 0.5}, {9, 0.5}, {10, 0.25}, {1000, 0.25}};
    // A player who breaks on spin 3 already counts as gone at 3: the share is 1.0 at spin 2 and (4
    // - 2) / 4 = 0.5 at spin 3. It stays there until the third player drops out at spin 10.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(sim::survivalShare(broke, 4, c.spins), c.share) << c.spins;
    }
    // The first hundred points reach spin 100, then the points thin out to 200, 500 and 1000. The
    // length asked for, 1234, closes the list although it is no round number.
    std::vector<uint64_t> points = sim::survivalPoints(1234);
    ASSERT_EQ(points.size(), 100u + 4u);
    EXPECT_EQ(points[99], 100u);
    EXPECT_EQ((std::vector<uint64_t>(points.begin() + 100, points.end())),
              (std::vector<uint64_t>{200, 500, 1000, 1234}));
    EXPECT_EQ(sim::survivalPoints(58).back(), 58u) << "every spin of a short life";
}

TEST(Volatility, RunAndRunLevelsCarryTheMembersInTheirJson) {
    const sim::HostLogFilter quiet(std::cerr);
    // Member names that both kinds of run must write, the plain run once for the whole and the
    // levels run again for each band.
    const char* const members[] = {"hitFrequency", "sdPerSpin",      "volatilityIndex", "largestWin",
                                   "winHistogram", "freeSpinsOneIn", "bonusOneIn"};
    const SimCall run = callSim({"run", "--level", "30", "--spins", "5000", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(run.out.c_str()).HasParseError());
    // Refers into doc, so it is good only until doc is parsed again further down.
    const rapidjson::Value& v = doc["volatility"];
    for (const char* m : members) {
        EXPECT_TRUE(v.HasMember(m)) << m;
    }
    // The index is the deviation times 1.645. EXPECT_DOUBLE_EQ allows four units in the last
    // place, so the JSON has to carry both numbers with nearly all their digits.
    EXPECT_DOUBLE_EQ(v["volatilityIndex"].GetDouble(), 1.645 * v["sdPerSpin"].GetDouble());
    EXPECT_DOUBLE_EQ(v["hitFrequency"].GetDouble(), doc["hitFrequency"].GetDouble());
    // Each paid spin belongs to exactly one class, so the class counts must add up to the 5000
    // spins asked for.
    uint64_t counted = 0;
    for (const auto& c : v["winHistogram"].GetArray()) {
        counted += c["count"].GetUint64();
    }
    EXPECT_EQ(counted, 5000u);

    const SimCall levels = callSim({"run", "--levels", "--to-level", "12", "--players", "6", "--machine",
                                    "2001", "--no-refill", "--spins", "3000", "--json"});
    ASSERT_EQ(levels.status, 0) << levels.err;
    // Parsing into the same document replaces its contents. From here on v, taken from the first
    // run, must not be used.
    ASSERT_FALSE(doc.Parse(levels.out.c_str()).HasParseError());
    const rapidjson::Value& survival = doc["volatility"]["bankrollSurvival"];
    EXPECT_EQ(survival["players"].GetUint64(), 6u);
    const auto& shares = survival["shares"].GetArray();
    // Entries 0 and 1 are read next, so the test has to stop here if there are fewer than two.
    ASSERT_GT(shares.Size(), 1u);
    // Each entry is a pair of a spin number and the share of players left at that spin.
    EXPECT_EQ(shares[0][0].GetUint64(), 1u);
    EXPECT_EQ(shares[1][0].GetUint64(), 2u) << "sampled on every paid spin";
    // With six players, any value below 1.0 means at least one of them went broke before the last
    // sample.
    EXPECT_LT(shares[shares.Size() - 1][1].GetDouble(), 1.0) << "the casino's players go broke";
    for (const auto& band : doc["bands"].GetArray()) {
        for (const char* m : members) {
            EXPECT_TRUE(band["volatility"].HasMember(m)) << m;
        }
    }
}

// With no coins and no refill the stake total stays zero, so return over stake has no value. The
// text report shows a dash for it and the JSON a null, as JSON has no way to write NaN.
TEST(Volatility, ARunThatStakedNothingHasNoRtp) {
    const sim::HostLogFilter quiet(std::cerr);
    const SimCall text = callSim({"run", "--coins", "0", "--no-refill", "--spins", "10"});
    // The padding is part of the searched text, so changing the width of the label column means
    // changing this string too.
    EXPECT_NE(text.out.find("RTP                                       -"), std::string::npos) << text.out;
    const SimCall json = callSim({"run", "--coins", "0", "--no-refill", "--spins", "10", "--json"});
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.out.c_str()).HasParseError()) << json.out;
    EXPECT_TRUE(doc["rtp"].IsNull());
    EXPECT_TRUE(doc["volatility"]["sdPerSpin"].IsNull());
    const SimCall levels = callSim({"run", "--levels", "--coins", "0", "--no-refill", "--players", "2"});
    EXPECT_NE(levels.out.find("RTP                  - (nothing staked)"), std::string::npos) << levels.out;
    const SimCall levelsJson =
        callSim({"run", "--levels", "--coins", "0", "--no-refill", "--players", "2", "--json"});
    ASSERT_FALSE(doc.Parse(levelsJson.out.c_str()).HasParseError()) << levelsJson.out;
    EXPECT_TRUE(doc["rtp"].IsNull());
}

// The effective par plays each second through the game's draw: the same whatever the threads,
// every second counted once, and over a day no table strays from its uniform par by more than the
// day's sampling could explain many times over (a window or a pay read wrongly would).
TEST(Volatility, EffectiveParIsExactAndIndependentOfTheThreads) {
    const sim::HostLogFilter quiet(std::cerr);
    const sim::EffectivePar fewer = sim::computeEffectivePar(sim::kDefaultStart, 2);
    const sim::EffectivePar more = sim::computeEffectivePar(sim::kDefaultStart, 5);
    ASSERT_EQ(fewer.shapes.size(), 3u);
    for (size_t s = 0; s < fewer.shapes.size(); ++s) {
        for (size_t id = 0; id < fewer.shapes[s].tables.size(); ++id) {
            const sim::RunStats& a = fewer.shapes[s].tables[id];
            // Indexes the second result by the shapes and tables of the first, so both calls must
            // return them in the same order and number.
            const sim::RunStats& b = more.shapes[s].tables[id];
            EXPECT_EQ(a.paidSpins, static_cast<uint64_t>(sim::kDaySeconds));
            // Compared for equality, without a tolerance: how the seconds are shared out among
            // threads and merged again must not show in the totals.
            EXPECT_EQ(a.won, b.won);
            EXPECT_EQ(a.winHistogram, b.winHistogram);
            const double uniform = fewer.shapes[s].uniform[id];
            // 8 standard errors of a day's mean: the reseeding moves a table by a few at most.
            const double se = a.returnStdDev() / std::sqrt(static_cast<double>(sim::kDaySeconds));
            // The square root of 86400 is about 294, so a table with a deviation of 5 has a
            // standard error near 0.017 and may stray by about 0.136. The added 1e-6 leaves some
            // room for a table whose deviation is zero.
            EXPECT_NEAR(a.rtp(), uniform, 8.0 * se + 1e-6)
                << fewer.shapes[s].reels << "x" << fewer.shapes[s].rows << " table " << id;
        }
    }
    const SimCall json = callSim({"par", "--effective", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.out.c_str()).HasParseError());
    EXPECT_EQ(doc["effective"]["seconds"].GetUint64(), 86400u);
    EXPECT_EQ(doc["effective"]["shapes"][0]["tables"].Size(), 11u);
    EXPECT_TRUE(doc["effective"]["shapes"][0]["tables"][3]["volatility"].HasMember("sdPerSpin"));
}

TEST(Volatility, TheUniformWindowsPlayedOneByOneMeetTheParExactly) {
    // The par sheet counts cells per strip; playing every window of the strips through the
    // game's own line evaluation must give the same mean, table by table.
    const sim::HostLogFilter quiet(std::cerr);
    const std::vector<sim::ShapeDay> shapes = sim::computeUniformVolatility(6);
    ASSERT_EQ(shapes.size(), 3u);
    for (const sim::ShapeDay& day : shapes) {
        // Every shape without five reels is taken to have three: 13^5 = 371293 and 13^3 = 2197.
        const uint64_t windows = day.reels == 5 ? 371293u : 2197u;  // 13^reels
        for (size_t id = 0; id < day.tables.size(); ++id) {
            const sim::RunStats& s = day.tables[id];
            EXPECT_EQ(s.paidSpins, windows);
            // The game pays whole coins: a line's multiplier times 1,000,000 truncated may fall a
            // coin short in floating point, never over; a wrong window is off by far more.
            EXPECT_LE(s.rtp(), day.uniform[id] + 1e-12) << day.reels << "x" << day.rows << " table " << id;
            // One coin missing per 1,000,000 staked lowers the return by 1e-6, which is all the
            // shortfall allowed. The 1e-12 on the upper side covers only the rounding of the
            // division.
            EXPECT_GE(s.rtp(), day.uniform[id] - 1e-6) << day.reels << "x" << day.rows << " table " << id;
            EXPECT_LE(s.hits, s.paidSpins);
        }
    }
    const SimCall json = callSim({"par", "--volatility", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.out.c_str()).HasParseError());
    // The last shape has three reels, hence the 2197 windows that divide its hits below.
    const auto& table = doc["uniformVolatility"][2]["tables"][10];
    EXPECT_EQ(doc["uniformVolatility"][2]["reels"].GetUint64(), 3u);
    EXPECT_NEAR(table["par"].GetDouble(), shapes[2].uniform[10], 1e-12);
    EXPECT_NEAR(table["volatility"]["hitFrequency"].GetDouble(),
                static_cast<double>(shapes[2].tables[10].hits) / 2197.0, 1e-12);
    // The two reports cannot be asked for together; the command must end with a nonzero status.
    const SimCall both = callSim({"par", "--volatility", "--effective"});
    EXPECT_NE(both.status, 0);
}
