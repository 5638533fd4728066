// slots-sim diff: a changed pay moves the par sheet by exactly its analytic amount, the same
// tables give no difference at all, and pairing the players (common random numbers) gives a
// narrower band than two unrelated runs would.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Diff.h"
#include "SimLog.h"
#include "SimTestSupport.h"
#include "TablesFile.h"
#include "game/slot/SpinResult.h"
#include "support/TempDir.h"

namespace {

constexpr size_t kFiveReels = 1;  // index of the 5-reel set and pay table

std::shared_ptr<const MathTables> builtinCopy() {
    return std::make_shared<MathTables>(math_tables::builtin());
}

// The built-in tables with one 5-reel pay changed.
std::shared_ptr<const MathTables> withPay(int symbol, float PayTableRow::*pay, float value) {
    auto tables = std::make_shared<MathTables>(math_tables::builtin());
    tables->payTables[kFiveReels][static_cast<size_t>(symbol)].*pay = value;
    return tables;
}

sim::DiffConfig smallDiff(std::shared_ptr<const MathTables> a, std::shared_ptr<const MathTables> b,
                          int toLevel, int players) {
    sim::DiffConfig config;
    config.a = {std::move(a), "A"};
    config.b = {std::move(b), "B"};
    sim::MachineOptions options;
    std::string error;
    config.progression.machine = *sim::resolveMachine(options, error);
    config.progression.timeline.spins = 1000000;
    config.progression.toLevel = toLevel;
    config.progression.players = players;
    config.progression.workers = 4;
    return config;
}

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

class Diff : public ::testing::Test {
  protected:
    sim::HostLogFilter quiet{std::cerr};
};

}  // namespace

// Five of symbol 4 on a line: every reel shows a 4 or a wild, and not all of them wilds (a run
// of wilds alone pays nothing). Raising its pay5 by 3 adds 3 x that chance per line.
TEST_F(Diff, ARaisedPayMovesTheParSheetByExactlyItsAnalyticAmount) {
    const sim::DiffReport report =
        sim::runDiff(smallDiff(withPay(4, &PayTableRow::pay5, 15.0f), builtinCopy(), 2, 2));
    ASSERT_EQ(report.changes.size(), 1u);
    EXPECT_EQ(report.changes[0].where, "5-reel pay table, symbol 4, pay5");
    EXPECT_EQ(report.changes[0].before, "12");
    EXPECT_EQ(report.changes[0].after, "15");
    ASSERT_EQ(report.parA.size(), static_cast<size_t>(reel_tables::kTableCount));
    for (int id = 0; id < reel_tables::kTableCount; ++id) {
        SCOPED_TRACE(id);
        const KucunTable& table = math_tables::builtin().reelSets[kFiveReels][static_cast<size_t>(id)];
        double fourOrWild = 1.0;
        double wild = 1.0;
        for (const ReelCol& reel : table.reels) {
            const int fours = std::max(reel.entries[4].count, 0);
            const int wilds = std::max(reel.entries[SYMBOL_WILD].count, 0);
            fourOrWild *= (fours + wilds) / 13.0;
            wild *= wilds / 13.0;
        }
        const double perLine = 3.0 * (fourOrWild - wild);
        const sim::TablePar& a = report.parA[static_cast<size_t>(id)];
        const sim::TablePar& b = report.parB[static_cast<size_t>(id)];
        EXPECT_NEAR(a.lineWin5x3 - b.lineWin5x3, 30 * perLine, 1e-12);
        EXPECT_NEAR(a.lineWin5x4 - b.lineWin5x4, 50 * perLine, 1e-12);
        // The 3-reel pay table and the scatters are untouched.
        EXPECT_EQ(a.lineWin3x3, b.lineWin3x3);
        EXPECT_EQ(a.freeSpin3Plus5x3, b.freeSpin3Plus5x3);
        EXPECT_EQ(a.bonus3Plus5x3, b.bonus3Plus5x3);
    }
    // Some table has a five of 4 at all, so the change shows.
    EXPECT_GT(report.parA[10].lineWin5x3, report.parB[10].lineWin5x3);
}

// Every kind of entry a designer may change is named, with its value before and after.
TEST(DiffChanges, EachChangedEntryIsNamedWithBothValues) {
    const struct {
        const char* name;
        void (*change)(MathTables&);
        const char* where;
        const char* before;
        const char* after;
    } cases[] = {
        {"a strip", [](MathTables& t) { t.reelSets[0][4].reels[1].entries[6].count = 3; },
         "3-reel reel table 4, reels[1], symbol 6 cells", "2", "3"},
        {"a pay", [](MathTables& t) { t.payTables[0][5].pay3 = 6.5f; }, "3-reel pay table, symbol 5, pay3",
         "6", "6.5"},
        {"a payline", [](MathTables& t) { t.lineTables[0].lines[1][2] = 3; },
         "paylines of 5 x 3, line 2 rows", "1 1 1 1 1", "1 3 1 1 1"},
        {"a band's rule number", [](MathTables& t) { t.pool.bands[5].rateAtMost = 130; },
         "pool band 6 (levels 10-14, last digits 0), rateAtMost", "119", "130"},
        {"the streak",
         [](MathTables& t) {
             t.pool.streak.lockIds = {5, 8};
         },
         "pool streak, lockIds", "5-7", "5-8"},
        {"the free-spin tables",
         [](MathTables& t) {
             t.pool.freeSpinTables = {4, 6};
         },
         "pool freeSpinTables", "0 4 4 4 4 6 6", "4 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MathTables changed = math_tables::builtin();
        c.change(changed);
        const std::vector<sim::TableChange> changes = sim::tableChanges(changed, math_tables::builtin());
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].where, c.where);
        EXPECT_EQ(changes[0].before, c.before);
        EXPECT_EQ(changes[0].after, c.after);
    }
}

TEST_F(Diff, TheSameTablesGiveNoDifferenceAndABandHoldingZero) {
    const sim::DiffReport report = sim::runDiff(smallDiff(builtinCopy(), builtinCopy(), 16, 6));
    EXPECT_FALSE(report.failed());
    EXPECT_TRUE(report.changes.empty());
    for (size_t id = 0; id < report.parA.size(); ++id) {
        EXPECT_EQ(report.parA[id].lineWin5x3, report.parB[id].lineWin5x3);
    }
    ASSERT_GE(report.bands.size(), 3u) << "levels 1-2, 3-9 and 10-14 at least";
    for (const sim::BandDiff& band : report.bands) {
        SCOPED_TRACE(band.band.from);
        EXPECT_EQ(band.a.spins.paidSpins, band.b.spins.paidSpins);
        EXPECT_EQ(band.a.spins.totalWon(), band.b.spins.totalWon());
        EXPECT_EQ(band.difference, 0.0);
        EXPECT_EQ(band.halfWidth99, 0.0);
        EXPECT_GT(band.unpairedHalfWidth99, 0.0);
        EXPECT_FALSE(band.significant());
    }
    EXPECT_EQ(report.all.difference, 0.0);
    EXPECT_FALSE(report.all.significant());
}

// Doubling the most common 3-of-a-kind pay: the same players under both sets move together,
// so the paired band is far narrower than the two sets' bands combined, and the rise shows.
TEST_F(Diff, PairedPlayersGiveANarrowerBandThanUnpairedOnes) {
    const sim::DiffReport report =
        sim::runDiff(smallDiff(withPay(9, &PayTableRow::pay3, 0.4f), builtinCopy(), 20, 12));
    EXPECT_FALSE(report.failed());
    size_t narrower = 0;
    for (const sim::BandDiff& band : report.bands) {
        SCOPED_TRACE(band.band.from);
        ASSERT_TRUE(std::isfinite(band.halfWidth99));
        narrower += band.halfWidth99 < band.unpairedHalfWidth99 ? 1 : 0;
    }
    EXPECT_EQ(narrower, report.bands.size());
    EXPECT_LT(report.all.halfWidth99, 0.5 * report.all.unpairedHalfWidth99);
    EXPECT_GT(report.all.difference, 0.0);
    EXPECT_TRUE(report.all.significant());
}

TEST(DiffBand, PairedEstimateOfHandWorkedCases) {
    // Two players staking 100 each under both sets. A wins 110 and 90: RTP 1.0, errors over
    // the 200 staked +0.05 and -0.05. B wins 100 and 80: RTP 0.9, errors +0.05 and -0.05 too.
    std::vector<sim::PairedSums> pairs = {{100, 110, 100, 100}, {100, 90, 100, 80}};
    sim::BandDiff band;
    sim::estimateDifference(pairs, band);
    EXPECT_EQ(band.players, 2u);
    EXPECT_DOUBLE_EQ(band.rtpA, 1.0);
    EXPECT_DOUBLE_EQ(band.rtpB, 0.9);
    EXPECT_DOUBLE_EQ(band.difference, 0.1);
    // The errors cancel pair by pair; unpaired they add: 2 / 1 x 4 x 0.05^2.
    EXPECT_NEAR(band.halfWidth99, 0.0, 1e-15);
    EXPECT_NEAR(band.unpairedHalfWidth99, sim::studentT99(1) * std::sqrt(2.0 * 4 * 0.05 * 0.05), 1e-12);
    EXPECT_TRUE(band.significant());
    // B wins 100 and 90: RTP 0.95, errors +0.025 and -0.025; the pairs differ by 0.025 each.
    sim::estimateDifference({{100, 110, 100, 100}, {100, 90, 100, 90}}, band);
    EXPECT_NEAR(band.difference, 0.05, 1e-12);
    EXPECT_NEAR(band.halfWidth99, sim::studentT99(1) * std::sqrt(2.0 * 2 * 0.025 * 0.025), 1e-12);
    EXPECT_FALSE(band.significant()) << "63.66 x 0.05 holds 0";
    // A player who staked under neither set is no pair; one pair has no spread.
    pairs.push_back({0, 0, 0, 0});
    sim::estimateDifference(pairs, band);
    EXPECT_EQ(band.players, 2u);
    sim::estimateDifference({{100, 120, 100, 90}}, band);
    EXPECT_FALSE(std::isfinite(band.halfWidth99));
    EXPECT_FALSE(band.significant());
}

TEST(DiffBand, StudentQuantilesMatchTheTables) {
    const struct {
        int64_t dof;
        double t;
    } cases[] = {{1, 63.656741}, {2, 9.924843},   {5, 4.032143},       {10, 3.169273},
                 {29, 2.756386}, {100, 2.625891}, {10000000, 2.575829}};
    for (const auto& c : cases) {
        EXPECT_NEAR(sim::studentT99(c.dof), c.t, 2e-6) << c.dof;
    }
}

// As a new user: export the tables, raise one pay in the file, diff it.
TEST_F(Diff, AFileWithARaisedPayShowsTheChangeOnTheCommandLine) {
    TempDir dir;
    const std::string file = dir.file("raised.json");
    {
        std::ofstream out(file, std::ios::binary);
        sim::writeTablesFile(out, *withPay(9, &PayTableRow::pay3, 0.4f));
    }
    const SimCall call =
        callSim({"diff", "--tables", file, "--players", "6", "--to-level", "12", "--workers", "3"});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_NE(call.out.find("5-reel pay table, symbol 9, pay3: 0.2 -> 0.4"), std::string::npos) << call.out;
    EXPECT_NE(
        call.out.find("3x3, 25 lines: expected line win per spin, in total bets: the same under A and B"),
        std::string::npos)
        << call.out;
    EXPECT_NE(call.out.find("changed"), std::string::npos);

    const SimCall json = callSim({"diff", "--tables", file, "--players", "6", "--to-level", "12", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const rapidjson::Document d = parse(json.out);
    EXPECT_STREQ(d["config"]["a"].GetString(), file.c_str());
    EXPECT_STREQ(d["config"]["b"].GetString(), "built-in");
    const rapidjson::Value& all = d["all"];
    EXPECT_GT(all["difference"].GetDouble(), 0.0);
    EXPECT_EQ(all["significant"].GetBool(), all["difference"].GetDouble() > all["halfWidth99"].GetDouble());
    // The text and the JSON are the same run, whatever the workers.
    EXPECT_NE(call.out.find("all"), std::string::npos);
    const rapidjson::Value& par = d["par"];
    ASSERT_EQ(par.Size(), 11u);
    EXPECT_GT(par[3]["lineWin5x3"]["difference"].GetDouble(), 0.0) << "table 3 has nines on every reel";
    EXPECT_EQ(par[3]["lineWin3x3"]["difference"].GetDouble(), 0.0);
}

TEST(DiffCli, BadOptionsAreRefusedWithOneLine) {
    TempDir dir;
    const std::string good = dir.file("same.json");
    {
        std::ofstream out(good, std::ios::binary);
        sim::writeTablesFile(out, math_tables::builtin());
    }
    std::ofstream(dir.file("broken.json")) << "{\"reelSets\": 3";
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"diff"}, "--tables"},
        {{"diff", "--tables", dir.file("missing.json")}, "missing.json"},
        {{"diff", "--tables", dir.file("broken.json")}, "broken.json"},
        {{"diff", "--tables", good, "--against", dir.file("missing.json")}, "missing.json"},
        {{"diff", "--tables", good, "--players", "1"}, "players must be at least 2"},
        {{"diff", "--tables", good, "--workers", "0"}, "workers must be from 1"},
        {{"diff", "--tables", good, "--to-level", "1"}, "to-level must be from 2"},
        {{"diff", "--tables", good, "--level", "160"}, "leaves no level to climb to"},
        {{"diff", "--tables", good, "--reels", "4"}, "reels must be 3 or 5"},
        {{"diff", "--tables", good, "--machine", "0", "--rows", "4"}, "leave out --rows"},
        {{"diff", "--tables", good, "--spins", "0"}, "spins must be at least 1"},
        {{"report", "--against", dir.file("missing.json"), "--out", dir.file("r")}, "missing.json"},
        {{"report", "--against", good, "--workers", "2", "--shard", "0/2"}, "does not split into shards"},
        {{"report", "--against", good, "--against-players", "1", "--out", dir.file("r")},
         "--against-players"},
        {{"report", "--against-players", "5", "--out", dir.file("r")}, "--against"},
    };
    for (const auto& c : cases) {
        expectRefused(c.args, c.says);
    }
}
