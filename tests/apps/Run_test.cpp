/*
 * Plays the simulator at three depths and checks its books: a bare GameSession, one worker or spin
 * loop, and the whole command line through callSim. The session tests set the player's data
 * directly and watch each spin through callbacks, while the command-line tests parse the printed
 * JSON and recompute its totals from its parts. Between them stand plain arithmetic checks of
 * RunStats merging and of how spins and seconds are shared among workers. The flow observer on
 * RTPManager is shared state, so the test that installs it also clears it.
 */
#include "Run.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <iostream>
#include <set>
#include <vector>

#include "GameSession.h"
#include "SimLog.h"
#include "SimTestSupport.h"
#include "SpinLoop.h"
#include "game/data/DataCenter.h"
#include "game/slot/RTPManager.h"

namespace {

// The result is dereferenced at once, so level and betIndex must be values resolveMachine accepts;
// its error text is dropped. Without a betIndex the choice of bet is left to resolveMachine.
sim::MachineConfig machineAt(int level, std::optional<int> betIndex = std::nullopt) {
    sim::MachineOptions options;
    options.level = level;
    options.betIndex = betIndex;
    std::string error;
    return *sim::resolveMachine(options, error);
}

// The filter on std::cerr is a member, so it is in place before each test body starts and goes
// away after the body ends.
class FreeSpinSeries : public ::testing::Test {
  protected:
    sim::HostLogFilter quiet{std::cerr};
};

// A series won at a frozen bet of twice the current total bet, with the pool at 0 so that
// the one report at the end re-bases the benchmark from the final balance.
TEST_F(FreeSpinSeries, PlaysLikeTheSlotScene) {
    sim::GameSession session(machineAt(12));
    DataCenter& data = session.data();
    DataGlobal& g = data.globalData();
    // Different from the current total bet on purpose: if line wins were worked out from
    // totalBetNum they would come to half, and the check in the spin callback would fail.
    const int frozenBet = 2 * g.totalBetNum;
    data.setFreeSpinNum(10);
    data.setFspTotalbet(frozenBet);
    data.setIsShowFspAnim(true);
    g.curKucunValue = 0;
    // A marker value. The spin callback expects it unchanged throughout the series, so a win
    // reported in the middle would show up.
    g.kucunBenchmark = 123456;
    const uint32_t coinsBefore = g.coinNum;

    int64_t clock = 1700000000;
    std::vector<int64_t> times;
    int64_t sum = 0;
    int spins = 0;
    // The first callback hands out the time, the second sees each finished spin. The clock moves
    // by one per request, so the ten consecutive seconds expected below prove that it is asked
    // exactly once per free spin.
    const int64_t total = session.playFreeSpins(
        [&]() {
            times.push_back(clock);
            return clock++;
        },
        [&](const sim::SpinOutcome& spin) {
            ++spins;
            sum += spin.totalWin;
            EXPECT_EQ(data.getSpinMode(), 2);
            // The count has already gone down when the callback runs: the first spin sees 9 left
            // and the tenth sees 0.
            EXPECT_EQ(data.getFreeSpinNum(), 10 - spins);
            EXPECT_TRUE(spin.tableId == 0 || spin.tableId == 4 || spin.tableId == 6) << spin.tableId;
            EXPECT_EQ(data.getFspWinNum(), sum) << "the running total of the series";
            // Each line pays its odds times the frozen bet, cut to a whole number. Odds of 0.5 at
            // a frozen bet of 10000 pay 5000, where the current bet of 5000 would give 2500. The
            // product is taken in float and then truncated, as a different rounding could be off
            // by one coin.
            for (const LineResult& line : session.lastResult().lineResults) {
                EXPECT_EQ(line.win, static_cast<int>(session.rtp().getSymOdds(line.symbol, line.count) *
                                                     static_cast<float>(frozenBet)));
            }
            // No benchmark change before the end: single free spins are not reported.
            EXPECT_EQ(g.kucunBenchmark, 123456u);
        });
    EXPECT_EQ(spins, 10);
    EXPECT_EQ(total, sum);
    EXPECT_EQ(times, std::vector<int64_t>({1700000000, 1700000001, 1700000002, 1700000003, 1700000004,
                                           1700000005, 1700000006, 1700000007, 1700000008, 1700000009}));
    EXPECT_EQ(g.coinNum, coinsBefore + total) << "free spins take no stake";
    // The end of the series puts back the mode, the counter and the animation flag, but the
    // series' win total stays readable.
    EXPECT_EQ(data.getSpinMode(), 0);
    EXPECT_EQ(data.getFreeSpinNum(), 0);
    EXPECT_FALSE(data.getIsShowFspAnim());
    EXPECT_EQ(data.getFspWinNum(), total);
    // A series can win nothing, and then there is no re-based benchmark to expect.
    if (total > 0) {
        // The series total, reported once against an empty pool, re-bases on the final balance.
        const uint64_t coins = g.coinNum;
        // The balance plus 5 % of it, halved: 20,000,000 coins give 21,000,000 and then
        // 10,500,000. The sum is taken in 64 bits because a balance near the 32-bit maximum would
        // wrap once the 5 % is added.
        EXPECT_EQ(g.kucunBenchmark,
                  static_cast<uint32_t>((coins + static_cast<uint64_t>(coins * 0.05)) * 0.5));
    }
}

// Counted over a whole worker: every trigger starts one series, every awarded free spin is
// played on a free-spin table, and only paid spins stake.
TEST_F(FreeSpinSeries, WorkerPlaysEveryAwardedFreeSpin) {
    sim::RunConfig config;
    config.machine = machineAt(12);
    config.timeline.spins = 6000;
    const sim::WorkerReport report = sim::playWorker(config, 0, nullptr);
    const sim::RunStats& s = report.stats;
    EXPECT_EQ(s.paidSpins, 6000u);
    // Enough triggers must occur for the equalities below to mean something; with none they would
    // hold as 0 equal to 0.
    EXPECT_GT(s.freeSpinTriggers, 20u);
    EXPECT_EQ(s.freeSpinSeries, s.freeSpinTriggers);
    EXPECT_EQ(s.freeSpins, s.freeSpinsAwarded);
    EXPECT_EQ(s.staked, 6000u * report.stake);
    uint64_t freeTables = 0;
    // Only tables 0, 4 and 6 may serve free spins. Summing all the counters as well shows that
    // each free spin was filed under exactly one table.
    for (int id = 0; id < reel_tables::kTableCount; ++id) {
        if (id != 0 && id != 4 && id != 6) {
            EXPECT_EQ(s.freeTables[static_cast<size_t>(id)], 0u) << id;
        }
        freeTables += s.freeTables[static_cast<size_t>(id)];
    }
    EXPECT_EQ(freeTables, s.freeSpins);
    // The balance moves by exactly the stakes and the wins, the bonus games' included (no
    // top-up was needed).
    ASSERT_EQ(report.topUps, 0u);
    EXPECT_GT(s.bonusGames, 0u);
    EXPECT_EQ(s.bonusGames, s.bonusTriggers);
    // Signed arithmetic, because the stakes alone may exceed the starting 20,000,000: 30,000,000
    // staked and 28,000,000 won pass through -10,000,000 and end at 18,000,000. The expected
    // balance is capped at the largest 32-bit value.
    EXPECT_EQ(
        static_cast<int64_t>(report.coins),
        std::min<int64_t>(20000000 - static_cast<int64_t>(s.staked) + static_cast<int64_t>(s.totalWon()),
                          4294967295));
}

// Ten returns are dealt in turn to three parts, so part 0 gets 0.0, 0.0, 0.2 and 0.7 and the other
// two get three each. Merging these unequal parts must give what one accumulator gives, up to
// rounding in the last digits.
TEST(RunStats, MergeEqualsOneAccumulation) {
    const double returns[] = {0.0, 0.5, 3.25, 0.0, 12.0, 1.0, 0.2, 40.0, 0.0, 0.7};
    const uint32_t stake = 1000;
    sim::RunStats whole;
    sim::RunStats parts[3];
    for (size_t i = 0; i < std::size(returns); ++i) {
        sim::SpinOutcome spin;
        spin.totalWin = static_cast<int>(returns[i] * stake);
        // With ten spins this gives tables 0 to 9 one spin each, so a counter merged into the
        // wrong table would be noticed.
        spin.tableId = static_cast<int>(i % 11);
        for (sim::RunStats* s : {&whole, &parts[i % 3]}) {
            s->addPaidSpin(spin, stake);
            // The return is recorded apart from the spin. No free spins follow here, so it is just
            // the spin's own win.
            s->addPaidReturn(spin.totalWin, stake);
        }
    }
    sim::RunStats merged;
    for (const sim::RunStats& p : parts) {
        merged.merge(p);
    }
    EXPECT_EQ(merged.paidSpins, whole.paidSpins);
    EXPECT_EQ(merged.won, whole.won);
    EXPECT_EQ(merged.paidTables, whole.paidTables);
    EXPECT_NEAR(merged.rtp(), whole.rtp(), 1e-12);
    // The mean of the single returns equals total won over total staked only because every stake
    // is the same: 57650 over 10000 is 5.765 either way.
    EXPECT_NEAR(merged.returnMean(), whole.rtp(), 1e-12);
    EXPECT_NEAR(merged.returnStdDev(), whole.returnStdDev(), 1e-12);
    EXPECT_EQ(merged.maxReturn, 40.0);
    // The sample standard deviation of the returns above.
    double mean = 0;
    for (double x : returns) {
        mean += x / std::size(returns);
    }
    double squares = 0;
    for (double x : returns) {
        squares += (x - mean) * (x - mean);
    }
    // Divided by 9, not 10: the sample form of the deviation. The half width below then divides by
    // the root of all ten spins.
    EXPECT_NEAR(whole.returnStdDev(), std::sqrt(squares / (std::size(returns) - 1)), 1e-12);
    EXPECT_NEAR(whole.iidHalfWidth99(), sim::kZ99 * whole.returnStdDev() / std::sqrt(10.0), 1e-12);
}

// A repeated second makes insert report false. Two workers with 50 spins each need 100 different
// times, and at a step of 3 from 1000 the last is 1000 + 99 * 3 = 1297, so the workers fill the
// timeline without gaps.
TEST(RunTimeline, WorkersNeverShareASecond) {
    sim::Timeline timeline;
    timeline.start = 1000;
    timeline.step = 3;
    for (int workers : {1, 2, 5}) {
        std::set<int64_t> seen;
        for (int w = 0; w < workers; ++w) {
            for (uint64_t j = 0; j < 50; ++j) {
                EXPECT_TRUE(seen.insert(sim::spinTime(timeline, workers, w, j)).second);
            }
        }
        EXPECT_EQ(*seen.begin(), 1000);
        EXPECT_EQ(*seen.rbegin(), 1000 + (50 * workers - 1) * 3);
    }
    // The remainder goes to the first workers: 10 spins over 3 workers are 4, 3 and 3.
    EXPECT_EQ(sim::workerShare(10, 3, 0), 4u);
    EXPECT_EQ(sim::workerShare(10, 3, 1), 3u);
    EXPECT_EQ(sim::workerShare(10, 3, 2), 3u);
}

TEST(Run, SameArgumentsGiveTheSameReport) {
    const std::vector<std::string> args{"run",     "--level", "17",        "--bet-index", "8",
                                        "--spins", "3000",    "--workers", "3",           "--json"};
    const SimCall first = callSim(args);
    const SimCall second = callSim(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);

    rapidjson::Document d;
    d.Parse(first.out.c_str());
    ASSERT_FALSE(d.HasParseError()) << first.out;
    EXPECT_EQ(d["paidSpins"].GetUint64(), 3000u);
    EXPECT_EQ(d["workers"].Size(), 3u);
    uint64_t perWorker = 0;
    for (const rapidjson::Value& w : d["workers"].GetArray()) {
        perWorker += w["paidSpins"].GetUint64();
        // The printed rate must follow from the two pool figures printed beside it.
        EXPECT_EQ(w["poolRate"].GetInt(),
                  RTPManager::poolRate(w["curKucunValue"].GetUint(), w["kucunBenchmark"].GetUint()));
    }
    EXPECT_EQ(perWorker, 3000u);
    uint64_t histogram = 0;
    for (const rapidjson::Value& n : d["tableIds"]["paid"].GetArray()) {
        histogram += n.GetUint64();
    }
    EXPECT_EQ(histogram, 3000u);
    const double rtp = d["rtp"].GetDouble();
    EXPECT_DOUBLE_EQ(rtp, static_cast<double>(d["totalWon"].GetUint64()) / d["totalStaked"].GetUint64());
    // Strict on both sides, so an interval of zero width fails too.
    EXPECT_LT(d["rtpCi99"][0].GetDouble(), rtp);
    EXPECT_GT(d["rtpCi99"][1].GetDouble(), rtp);
}

TEST(Run, TextReportNamesTheIntervalAndItsAssumption) {
    const SimCall call = callSim({"run", "--spins", "500"});
    ASSERT_EQ(call.status, 0) << call.err;
    for (const char* piece :
         {"paid spins", "total staked", "total won", "RTP", "99 % interval", "batch means", "hit frequency",
          "big wins", "mega wins", "five of a kind", "free-spin triggers", "bonus triggers", "table id",
          "final coins", "pool rate"}) {
        EXPECT_NE(call.out.find(piece), std::string::npos) << piece << "\n" << call.out;
    }
}

// A balance of one stake runs dry at the first spin without a win: by default it is put
// back and counted, with --no-refill the player stops with a message. (Two stakes no longer
// do here: the second spin's bonus game pays the player back into play.)
TEST(Run, EmptyWalletIsRefilledOrStops) {
    const SimCall refill = callSim({"run", "--coins", "5000", "--spins", "400", "--json"});
    ASSERT_EQ(refill.status, 0) << refill.err;
    rapidjson::Document d;
    d.Parse(refill.out.c_str());
    EXPECT_EQ(d["paidSpins"].GetUint64(), 400u);
    EXPECT_GT(d["topUps"].GetUint64(), 0u);
    EXPECT_FALSE(d["workers"][0]["stopped"].GetBool());

    const SimCall stop = callSim({"run", "--coins", "5000", "--spins", "400", "--no-refill", "--json"});
    ASSERT_EQ(stop.status, 0) << stop.err;
    rapidjson::Document s;
    s.Parse(stop.out.c_str());
    // Running dry is an early end and not an error: the status stays 0, the JSON is still written
    // to standard output, and the message goes to standard error.
    EXPECT_LT(s["paidSpins"].GetUint64(), 400u);
    EXPECT_EQ(s["topUps"].GetUint64(), 0u);
    EXPECT_TRUE(s["workers"][0]["stopped"].GetBool());
    EXPECT_NE(stop.err.find("no longer cover the stake of 5000"), std::string::npos) << stop.err;
}

}  // namespace

namespace {

// Automatic play as the slot scene plays it: every stake reported to the pool (kind 7), the
// paid spins' wins not, the free-spin series totals still (kind 6).
TEST(Run, AutomaticPlayReportsTheStakesAndOnlyTheSeriesTotals) {
    sim::HostLogFilter quiet{std::cerr};
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "auto" : "normal");
        sim::MachineConfig config = machineAt(20);
        config.autoPlay = autoPlay;
        sim::GameSession session(config);
        unsigned long staked = 0;
        unsigned long reportedWins = 0;
        // The observer holds references to this pass's counters, so it has to be cleared before
        // they go out of scope. Amounts of other kinds add nothing.
        RTPManager::setFlowObserver([&](int kind, unsigned long amount) {
            staked += kind == 7 ? amount : 0;
            reportedWins += kind == 6 ? amount : 0;
        });
        int64_t time = sim::kDefaultStart;
        sim::SpinLoop loop;
        loop.paidSpins = 400;
        loop.nextTime = [&time] { return time += 5; };
        int64_t paidWins = 0;
        int64_t seriesWins = 0;
        uint64_t expectedStakes = 0;
        sim::SpinHooks hooks;
        int lastWin = 0;
        hooks.onPaidSpin = [&](const sim::SpinOutcome& spin, uint32_t stake) {
            lastWin = spin.totalWin;
            paidWins += spin.totalWin;
            expectedStakes += stake;
        };
        // Relies on onPaidSpin having run first for the same spin. The total includes the spin's
        // own win, so a total of 9000 after a win of 2000 leaves 7000 for the series.
        hooks.onPaidReturn = [&](int64_t total, uint32_t) { seriesWins += total - lastWin; };
        sim::playSpins(session, loop, hooks);
        RTPManager::setFlowObserver({});
        EXPECT_EQ(staked, expectedStakes);
        // Without a winning series the automatic case would only compare 0 with 0.
        ASSERT_GT(seriesWins, 0);
        EXPECT_EQ(static_cast<int64_t>(reportedWins), (autoPlay ? 0 : paidWins) + seriesWins);
        EXPECT_EQ(session.data().getSpinMode(), 0);
    }
}

TEST(Run, TheModeIsNamedInTheReportAndCheckedOnTheCommandLine) {
    for (const char* mode : {"normal", "auto"}) {
        const SimCall call = callSim({"run", "--spins", "200", "--mode", mode, "--json"});
        ASSERT_EQ(call.status, 0) << call.err;
        rapidjson::Document d;
        d.Parse(call.out.c_str());
        ASSERT_FALSE(d.HasParseError()) << call.out;
        EXPECT_STREQ(d["config"]["mode"].GetString(), mode);
    }
    EXPECT_NE(callSim({"run", "--spins", "200", "--mode", "auto"}).out.find(", automatic play, "),
              std::string::npos);
    const SimCall bad = callSim({"run", "--spins", "200", "--mode", "fast"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--mode"), std::string::npos) << bad.err;
}

}  // namespace
