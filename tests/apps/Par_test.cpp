#include "Par.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameSession.h"
#include "SimLog.h"
#include "engine/core/Random.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"

namespace {

// The designers' reference figures per table: 5 x 3 and 5 x 4 line wins, 3 x 3 line win,
// 5 x 3 chances of 3+ free-spin and 3+ bonus symbols, each as printed. A value is checked to
// its printed precision; a printed 0 must be exactly 0.
struct ReferenceRow {
    int id;
    const char* values[5];
};
const ReferenceRow kReference[] = {
    {0, {"0", "0", "0.055", "0", "0.012"}},
    {1, {"0.18", "0.31", "0.21", "0", "0.012"}},
    {2, {"0.26", "0.43", "0.39", "0.012", "0"}},
    {3, {"1.33", "2.22", "0.52", "0", "0.041"}},
    // The exact 5 x 3 figures of tables 4 and 8 are 0.81481 and 7.55481; older sheets showed
    // 0.82 and 7.56, rounded twice (to 0.815 and 7.555 first). Their own 5 x 4 figures, which
    // are 50/30 of the 5 x 3 ones, and an enumeration of every combination (below) agree with
    // the exact values.
    {4, {"0.81", "1.36", "1.14", "0", "0"}},
    {5, {"1.28", "2.13", "0.61", "0.041", "0.012"}},
    {6, {"1.75", "2.92", "2.16", "0", "0"}},
    {7, {"2.26", "3.77", "4.19", "0.041", "0"}},
    {8, {"7.55", "12.6", "4.05", "0", "0"}},
    {9, {"14.9", "24.9", "6.17", "0", "0"}},
    {10, {"28.5", "47.5", "98.0", "0", "0.73"}},
};

void expectAsPrinted(double actual, const std::string& printed, const std::string& what) {
    const double value = std::stod(printed);
    const size_t point = printed.find('.');
    if (point == std::string::npos) {
        EXPECT_EQ(actual, value) << what;
        return;
    }
    const int decimals = static_cast<int>(printed.size() - point - 1);
    EXPECT_NEAR(actual, value, 0.5 * std::pow(10.0, -decimals) + 1e-12) << what << " printed " << printed;
}

TEST(Par, ReproducesTheReferenceTable) {
    const std::vector<sim::TablePar> tables = sim::computePar();
    ASSERT_EQ(tables.size(), std::size(kReference));
    for (const ReferenceRow& row : kReference) {
        const sim::TablePar& t = tables[static_cast<size_t>(row.id)];
        EXPECT_EQ(t.id, row.id);
        const std::string id = "table " + std::to_string(row.id);
        expectAsPrinted(t.lineWin5x3, row.values[0], id + " 5x3");
        expectAsPrinted(t.lineWin5x4, row.values[1], id + " 5x4");
        expectAsPrinted(t.lineWin3x3, row.values[2], id + " 3x3");
        expectAsPrinted(t.freeSpin3Plus5x3, row.values[3], id + " free spins");
        expectAsPrinted(t.bonus3Plus5x3, row.values[4], id + " bonus");
    }
}

// Every combination of one cell per reel, weighted by its chance and paid through the game's
// own line evaluation and pay multipliers: the dynamic programme must agree to rounding.
TEST(Par, LineExpectationMatchesEnumerationThroughTheGameEvaluation) {
    sim::HostLogFilter quiet(std::cerr);
    for (int reels : {5, 3}) {
        sim::MachineOptions options;
        options.reels = reels;
        std::string error;
        sim::GameSession session(*sim::resolveMachine(options, error));
        const KucunTable* set = reel_tables::tableSet(reels);
        for (int id = 0; id < reel_tables::kTableCount; ++id) {
            const KucunTable& table = set[id];
            std::vector<std::vector<int>> symbols(static_cast<size_t>(reels));
            for (int r = 0; r < reels; ++r) {
                for (int s = 0; s < reel_tables::kSymbolCount; ++s) {
                    if (table.reels[r].entries[s].count > 0) {
                        symbols[static_cast<size_t>(r)].push_back(s);
                    }
                }
            }
            // Each reel's column repeats one symbol, so line 1 (the middle row) reads the combination.
            SymbolMatrix matrix(static_cast<size_t>(reels), std::vector<int>(3, 0));
            std::vector<size_t> pick(static_cast<size_t>(reels), 0);
            double expected = 0.0;
            while (true) {
                double chance = 1.0;
                for (int r = 0; r < reels; ++r) {
                    const int s = symbols[static_cast<size_t>(r)][pick[static_cast<size_t>(r)]];
                    std::fill(matrix[static_cast<size_t>(r)].begin(), matrix[static_cast<size_t>(r)].end(),
                              s);
                    chance *= table.reels[r].entries[s].count / 13.0;
                }
                const SpinResult result = SlotController::getSpinResult(matrix, reels, 3, 1);
                for (const LineResult& line : result.lineResults) {
                    expected += chance * session.rtp().getSymOdds(line.symbol, line.count);
                }
                int r = 0;
                while (r < reels &&
                       ++pick[static_cast<size_t>(r)] == symbols[static_cast<size_t>(r)].size()) {
                    pick[static_cast<size_t>(r)] = 0;
                    ++r;
                }
                if (r == reels) {
                    break;
                }
            }
            EXPECT_NEAR(sim::expectedLineMultiplier(table, reels, reel_tables::payTable(reels)), expected,
                        1e-9)
                << reels << " reels, table " << id;
        }
    }
}

TEST(Par, ScatterChanceFollowsTheWindowDraws) {
    const KucunTable& table0 = reel_tables::tableSet(5)[0];
    // One bonus cell on each of reels 3 to 5: all three windows must show it.
    EXPECT_NEAR(sim::scatterChance(table0, 5, 3, SYMBOL_BONUS, 3), std::pow(3.0 / 13.0, 3), 1e-15);
    for (int rows : {1, 3, 4}) {
        EXPECT_NEAR(sim::scatterChance(table0, 5, rows, SYMBOL_BONUS, 0), 1.0, 1e-12);
    }
    // Table 9 holds two free-spin cells on reel 5 only: the window shows both with chance
    // C(11,1) / C(13,3) and never three.
    const KucunTable& table9 = reel_tables::tableSet(5)[9];
    EXPECT_NEAR(sim::scatterChance(table9, 5, 3, SYMBOL_FREE_SPIN, 2), 11.0 / 286.0, 1e-15);
    EXPECT_EQ(sim::scatterChance(table9, 5, 3, SYMBOL_FREE_SPIN, 3), 0.0);
}

// Spins drawn by the game's own strips for a fixed table, with uniform stops, must average
// to the exact figures within a tolerance from the sample's own variance.
TEST(Par, AgreesWithASimulatedSampleOfTheGame) {
    sim::HostLogFilter quiet(std::cerr);
    sim::MachineOptions options;
    std::string error;
    sim::GameSession session(*sim::resolveMachine(options, error));
    RTPManager& rtp = session.rtp();
    const std::vector<sim::TablePar> par = sim::computePar();
    constexpr int kSpins = 40000;
    engine::srand48(20240607);
    for (int id : {3, 5, 8}) {
        double sum = 0.0;
        double sumSquares = 0.0;
        int freeSpinTriggers = 0;
        int bonusTriggers = 0;
        for (int i = 0; i < kSpins; ++i) {
            ASSERT_TRUE(rtp.loadKucunTable(id));
            const int* col = rtp.getLastColResult();
            SymbolMatrix matrix(5);
            for (int r = 0; r < 5; ++r) {
                int cell = static_cast<int>(engine::lrand48() % 12);
                for (int k = 0; k < 3; ++k, ++cell) {
                    matrix[static_cast<size_t>(r)].push_back(col[5 + 13 * r + cell % 13]);
                }
            }
            const SpinResult result = SlotController::getSpinResult(revertVector(matrix), 5, 3, 30);
            double multiplier = 0.0;
            for (const LineResult& line : result.lineResults) {
                multiplier += rtp.getSymOdds(line.symbol, line.count);
            }
            sum += multiplier;
            sumSquares += multiplier * multiplier;
            freeSpinTriggers += result.freeSpinCount >= 3 ? 1 : 0;
            bonusTriggers += result.bonusCount >= 3 ? 1 : 0;
        }
        const double mean = sum / kSpins;
        const double variance = (sumSquares - sum * mean) / (kSpins - 1);
        const sim::TablePar& exact = par[static_cast<size_t>(id)];
        EXPECT_NEAR(mean, exact.lineWin5x3, 4.5 * std::sqrt(variance / kSpins)) << "table " << id;
        for (auto [count, chance] : {std::pair{freeSpinTriggers, exact.freeSpin3Plus5x3},
                                     std::pair{bonusTriggers, exact.bonus3Plus5x3}}) {
            const double tolerance = 4.5 * std::sqrt(chance * (1 - chance) / kSpins) + 1e-12;
            EXPECT_NEAR(static_cast<double>(count) / kSpins, chance, tolerance) << "table " << id;
        }
    }
}

TEST(Par, JsonCarriesEveryTableWithFullPrecision) {
    const std::vector<sim::TablePar> tables = sim::computePar();
    std::ostringstream out;
    sim::writeParJson(out, tables);
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseFullPrecisionFlag>(out.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << out.str();
    ASSERT_TRUE(doc.IsObject());
    ASSERT_EQ(doc.MemberCount(), 1u);
    const rapidjson::Value& list = doc["tables"];
    ASSERT_EQ(list.Size(), tables.size());
    const char* keys[] = {"id",         "lineWin5x3",       "lineWin5x4",
                          "lineWin3x3", "freeSpin3Plus5x3", "bonus3Plus5x3"};
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& t = list[i];
        ASSERT_EQ(t.MemberCount(), std::size(keys));
        size_t k = 0;
        for (auto m = t.MemberBegin(); m != t.MemberEnd(); ++m, ++k) {
            EXPECT_STREQ(m->name.GetString(), keys[k]);
        }
        const sim::TablePar& p = tables[i];
        EXPECT_EQ(t["id"].GetInt(), p.id);
        // Read back bit for bit: the writer keeps every digit a double needs.
        EXPECT_EQ(t["lineWin5x3"].GetDouble(), p.lineWin5x3);
        EXPECT_EQ(t["lineWin5x4"].GetDouble(), p.lineWin5x4);
        EXPECT_EQ(t["lineWin3x3"].GetDouble(), p.lineWin3x3);
        EXPECT_EQ(t["freeSpin3Plus5x3"].GetDouble(), p.freeSpin3Plus5x3);
        EXPECT_EQ(t["bonus3Plus5x3"].GetDouble(), p.bonus3Plus5x3);
    }
}

}  // namespace
