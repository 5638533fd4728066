/*
 * Runs the trace command through callSim and checks its exit status, its printed lines and its
 * error text. Each printed line is one spin as a JSON object, which the tests parse and compare
 * with values worked out from the case table and from the line's own matrix. The first two tests
 * share that table and build their arguments with the same helper; the last two pass their
 * arguments directly. Coin balances are carried from one line to the next, so the lines have to be
 * checked in printed order.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Par.h"
#include "SimTestSupport.h"
#include "game/slot/ReelTables.h"
#include "game/slot/SlotController.h"

namespace {

struct TraceCase {
    const char* name;
    std::vector<std::string> args;
    // Seconds between two spins. It is kept out of args because traceArgs passes it, and 0 gives
    // every spin the same time.
    int64_t step;
    int reels;
    int rows;
    int lines;
    int totalBet;
    bool casino;
    // Needs the unsigned range: the casino case starts with 4000000000 coins, more than a signed
    // 32-bit integer holds.
    uint32_t coins;
};

// Level 12 at its top bet plays 800 x 100; level 25 at its top plays 4000 x 10,000 on the
// casino; level 3 at index 1 plays 100 x 100, every spin in the same second.
const TraceCase kCases[] = {
    {"5x3 level 12", {"--level", "12", "--spins", "60"}, 7, 5, 3, 30, 80000, false, 20000000},
    {"5x4 level 25 casino",
     {"--rows", "4", "--level", "25", "--casino", "--coins", "4000000000", "--spins", "40"},
     3,
     5,
     4,
     50,
     40000000,
     true,
     4000000000u},
    {"3x3 level 3 bet 1",
     {"--reels", "3", "--level", "3", "--bet-index", "1", "--lines", "9", "--spins", "40"},
     0,
     3,
     3,
     9,
     10000,
     false,
     20000000},
};

// The start time is fixed so that the time of spin i can be computed as 1650000000 + i * step. The
// case's own options follow the shared ones.
std::vector<std::string> traceArgs(const TraceCase& c) {
    std::vector<std::string> args{"trace", "--start", "1650000000", "--step", std::to_string(c.step)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    return args;
}

TEST(Trace, IdenticalCallsPrintIdenticalOutput) {
    for (const TraceCase& c : kCases) {
        // Both calls get equal arguments, so a difference can only come from something outside
        // them, such as the wall clock or state left over from the first call.
        const SimCall first = callSim(traceArgs(c));
        const SimCall second = callSim(traceArgs(c));
        ASSERT_EQ(first.status, 0) << c.name << first.err;
        EXPECT_FALSE(first.out.empty()) << c.name;
        EXPECT_EQ(first.out, second.out) << c.name;
        EXPECT_EQ(first.err, "") << c.name;
    }
}

// Each line is re-checked against the game's rules: the keys, the timeline, the matrix
// re-evaluated, the wins from the pay table, the coin arithmetic and the pool invariant.
TEST(Trace, KeysAndValuesAreConsistent) {
    // Names are compared by position, so this list fixes the order of the keys as well as their
    // spelling. RapidJSON keeps members in the order they were parsed.
    const char* keys[] = {"time",     "tableId",       "stops",      "matrix",        "lines",
                          "totalWin", "freeSpinCount", "bonusCount", "drumColumn",    "isMegaWin",
                          "isBigWin", "isFiveOfKind",  "coins",      "curKucunValue", "kucunBenchmark"};
    for (const TraceCase& c : kCases) {
        const SimCall call = callSim(traceArgs(c));
        ASSERT_EQ(call.status, 0) << c.name << call.err;
        const std::vector<std::string> lines = splitLines(call.out);
        ASSERT_FALSE(lines.empty());
        const PayTableRow* pays = reel_tables::payTable(c.reels);
        // The balance before the current spin. It starts at the case's coins and takes over each
        // line's reported balance at the end of the loop.
        uint32_t coins = c.coins;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + " spin " + std::to_string(i));
            rapidjson::Document d;
            d.Parse(lines[i].c_str());
            ASSERT_FALSE(d.HasParseError()) << lines[i];
            // A hard stop, because the loop below indexes keys by member position and a longer
            // object would run past the array.
            ASSERT_EQ(d.MemberCount(), std::size(keys));
            size_t k = 0;
            for (auto m = d.MemberBegin(); m != d.MemberEnd(); ++m, ++k) {
                EXPECT_STREQ(m->name.GetString(), keys[k]);
            }
            // With a step of 7 the third line (i = 2) must read 1650000014.
            EXPECT_EQ(d["time"].GetInt64(), 1650000000 + static_cast<int64_t>(i) * c.step);
            const int tableId = d["tableId"].GetInt();
            EXPECT_TRUE(tableId >= 0 && tableId <= 10);
            ASSERT_EQ(d["stops"].Size(), static_cast<rapidjson::SizeType>(c.reels));
            for (const rapidjson::Value& stop : d["stops"].GetArray()) {
                // On the casino each stop has to be 0; elsewhere a stop lies between 0 and 11
                // inclusive.
                EXPECT_TRUE(c.casino ? stop.GetInt() == 0 : stop.GetInt() >= 0 && stop.GetInt() <= 11);
            }
            // The outer index is the reel and the inner one the row, the same layout that is
            // handed to getSpinResult below.
            SymbolMatrix matrix;
            for (const rapidjson::Value& column : d["matrix"].GetArray()) {
                matrix.emplace_back();
                for (const rapidjson::Value& symbol : column.GetArray()) {
                    matrix.back().push_back(symbol.GetInt());
                }
                ASSERT_EQ(matrix.back().size(), static_cast<size_t>(c.rows));
            }
            ASSERT_EQ(matrix.size(), static_cast<size_t>(c.reels));
            // Every column is a window of the table's strip: no symbol more often than the reel holds it.
            const KucunTable& table = reel_tables::tableSet(c.reels)[tableId];
            for (int r = 0; r < c.reels; ++r) {
                for (int s = 0; s < reel_tables::kSymbolCount; ++s) {
                    const auto seen = std::count(matrix[r].begin(), matrix[r].end(), s);
                    // A negative count in the table is treated as 0, so such a symbol may not show
                    // on that reel at all.
                    EXPECT_LE(seen, std::max(table.reels[r].entries[s].count, 0))
                        << "reel " << r << " symbol " << s;
                }
            }

            // Only the matrix is taken from the printed line; the paid lines, counts and flags are
            // worked out again from it and then compared.
            const SpinResult expected = SlotController::getSpinResult(matrix, c.reels, c.rows, c.lines);
            const rapidjson::Value& paid = d["lines"];
            ASSERT_EQ(paid.Size(), expected.lineResults.size());
            int64_t sum = 0;
            for (rapidjson::SizeType n = 0; n < paid.Size(); ++n) {
                const LineResult& e = expected.lineResults[n];
                ASSERT_EQ(paid[n].Size(), 4u);
                EXPECT_EQ(paid[n][0].GetInt(), e.lineId);
                EXPECT_EQ(paid[n][1].GetInt(), e.symbol);
                EXPECT_EQ(paid[n][2].GetInt(), e.count);
                const float odds = static_cast<float>(sim::payMultiplier(pays, e.symbol, e.count));
                // The product is formed in float and then cut to an int. A float holds whole
                // numbers exactly only up to 16777216, so integer arithmetic could give another
                // result at a stake of 40000000.
                EXPECT_EQ(paid[n][3].GetInt(), static_cast<int>(odds * static_cast<float>(c.totalBet)));
                sum += paid[n][3].GetInt();
            }
            const int totalWin = d["totalWin"].GetInt();
            EXPECT_EQ(sum, totalWin);
            EXPECT_EQ(d["freeSpinCount"].GetInt(), expected.freeSpinCount);
            EXPECT_EQ(d["bonusCount"].GetInt(), expected.bonusCount);
            EXPECT_EQ(d["drumColumn"].GetInt(), expected.drumColumn);
            EXPECT_EQ(d["isFiveOfKind"].GetBool(), expected.isFiveOfKind);
            // The ratio is an integer division. At a stake of 10000 a win of 109999 gives 10 and
            // is big, 110000 gives 11 and is mega, and 69999 gives 6 and is neither.
            EXPECT_EQ(d["isMegaWin"].GetBool(), totalWin / c.totalBet > 10);
            EXPECT_EQ(d["isBigWin"].GetBool(), totalWin / c.totalBet > 6 && totalWin / c.totalBet <= 10);

            // Worked in 64 bits so that the sum can pass the 32-bit limit before it is capped:
            // 4000000000 - 40000000 + 400000000 is 4360000000, which must be reported as
            // 4294967295.
            const uint64_t after =
                static_cast<uint64_t>(coins) - static_cast<uint64_t>(c.totalBet) + totalWin;
            EXPECT_EQ(d["coins"].GetUint(), std::min<uint64_t>(after, 4294967295u));
            coins = d["coins"].GetUint();
            const uint64_t benchmark = d["kucunBenchmark"].GetUint();
            // Coins and pool together make twice the benchmark until the coins alone reach it. A
            // benchmark of 15000000 with 20000000 coins leaves 10000000, and with 30000000 coins
            // leaves 0. Comparing first keeps the unsigned subtraction from wrapping.
            const uint64_t pool = 2 * benchmark > coins ? 2 * benchmark - coins : 0;
            EXPECT_EQ(d["curKucunValue"].GetUint(), std::min<uint64_t>(pool, 4294967295u));
        }
    }
}

TEST(Trace, StopsWhenTheCoinsNoLongerCoverTheStake) {
    // Level 1 stakes 5,000 a spin.
    const SimCall broke = callSim({"trace", "--coins", "4999", "--spins", "5"});
    // Running out of coins is a normal end: the status is 0, nothing goes to the output, and the
    // reason is a single line of error text.
    EXPECT_EQ(broke.status, 0);
    EXPECT_EQ(broke.out, "");
    EXPECT_NE(broke.err.find("4999 coins no longer cover the stake of 5000"), std::string::npos) << broke.err;
    EXPECT_EQ(splitLines(broke.err).size(), 1u);

    // A balance equal to the stake still plays: the stake takes it to 0, the win comes on top.
    const SimCall exact = callSim({"trace", "--coins", "5000", "--spins", "1"});
    ASSERT_EQ(exact.status, 0);
    rapidjson::Document d;
    d.Parse(exact.out.c_str());
    ASSERT_FALSE(d.HasParseError());
    EXPECT_EQ(d["coins"].GetInt64(), d["totalWin"].GetInt64());
}

// Free spins won by a trace spin are dropped: the next spin is again a paid normal spin.
TEST(Trace, EverySpinIsAPaidSpin) {
    // 400 stakes of 80000 come to 32000000, more than the 20000000 coins at the start, so the run
    // may end early. The loop therefore checks however many lines were printed.
    const SimCall call = callSim({"trace", "--level", "12", "--spins", "400", "--start", "1600000000"});
    ASSERT_EQ(call.status, 0);
    int64_t coins = 20000000;
    int triggers = 0;
    for (const std::string& line : splitLines(call.out)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        // A spin played for free would leave the balance 80000 higher than this, so the check
        // fails if a won free spin is ever played.
        EXPECT_EQ(d["coins"].GetInt64(),
                  std::min<int64_t>(coins - 80000 + d["totalWin"].GetInt64(), 4294967295));
        coins = d["coins"].GetInt64();
        triggers += d["freeSpinCount"].GetInt() >= 3 ? 1 : 0;
    }
    // Without a line of three or more free-spin symbols the run would show nothing about what
    // happens after a trigger.
    EXPECT_GT(triggers, 0) << "the sample should hold a free-spin trigger";
}

}  // namespace
