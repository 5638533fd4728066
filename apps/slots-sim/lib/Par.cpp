#include "Par.h"

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/slot/MathTables.h"
#include "game/slot/SpinResult.h"

namespace sim {

namespace {

// Divisor of each cell probability. The chances of a reel add up to 1 only if its symbol counts
// add up to this number.
constexpr int kCells = reel_tables::kStripCells;
constexpr int kSymbols = reel_tables::kSymbolCount;

bool breaksLine(int symbol) {
    return symbol == SYMBOL_BONUS || symbol == SYMBOL_FREE_SPIN || symbol == SYMBOL_GEM;
}

// Strip cells of a symbol on a reel; the -1 "not in this set" mark counts as none.
int cellsOf(const KucunTable& table, int reel, int symbol) {
    const int count = table.reels[reel].entries[symbol].count;
    return count > 0 ? count : 0;
}

// Binomial coefficient as a double. After step i the value is C(n-k+i, i), a whole number, so
// multiplying before dividing leaves no fraction: choose(13, 3) runs 11, 66, 286. An impossible k
// gives 0, which lets scatterChance() drop windows that cannot occur.
double choose(int n, int k) {
    if (k < 0 || k > n) {
        return 0.0;
    }
    double value = 1.0;
    for (int i = 1; i <= k; ++i) {
        value = value * (n - k + i) / i;
    }
    return value;
}

// The state of a line after some reels: the symbol it pays on (a wild while only wilds were
// seen), how many reels matched, and whether a breaker or a mismatch ended the run.
struct LineState {
    int first = 0;
    int count = 0;
    bool dead = false;
};

// Same steps as the line evaluation: a breaker ends the run, a match or a wild extends it,
// leading wilds join the first paying symbol, anything else ends it.
LineState extend(LineState state, int symbol) {
    // A breaker and a mismatch both end the line, as separate steps of the rule.
    if (breaksLine(symbol)) {  // NOLINT(bugprone-branch-clone)
        state.dead = true;
    } else if (state.dead) {
    } else if (symbol == state.first || symbol == SYMBOL_WILD) {
        state.count += 1;
    } else if (state.first == SYMBOL_WILD) {
        state.count += 1;
        state.first = symbol;
    } else {
        state.dead = true;
    }
    return state;
}

}  // namespace

double payMultiplier(const PayTableRow* pays, int symbol, int count) {
    if (symbol < 0 || symbol >= kSymbols) {
        return 0.0;
    }
    const PayTableRow& row = pays[symbol];
    float odds = 0.0f;
    if (count == 3) {
        odds = row.pay3;
    } else if (count == 4) {
        odds = row.pay4;
    } else if (count == 5) {
        odds = row.pay5;
    }
    return odds > 0.0f ? static_cast<double>(odds) : 0.0;
}

double expectedLineMultiplier(const KucunTable& table, int reels, const PayTableRow* pays) {
    // Probability of each line state, indexed [first][count][dead]; counts run 1 to 5.
    using States = std::array<std::array<std::array<double, 2>, 6>, kSymbols>;
    // The first reel seeds the states with count 1. A breaker there starts dead, so it stays at
    // count 1 and never reaches a paying length.
    States current{};
    for (int s = 0; s < kSymbols; ++s) {
        const int cells = cellsOf(table, 0, s);
        if (cells > 0) {
            current[s][1][breaksLine(s) ? 1 : 0] += static_cast<double>(cells) / kCells;
        }
    }
    for (int r = 1; r < reels; ++r) {
        States next{};
        for (int first = 0; first < kSymbols; ++first) {
            // After r reels at most r have matched, so higher counts are still empty. The array
            // holds counts up to 5, which limits reels to 5.
            for (int count = 1; count <= r; ++count) {
                for (int dead = 0; dead < 2; ++dead) {
                    const double p = current[first][count][dead];
                    if (p == 0.0) {
                        continue;
                    }
                    for (int s = 0; s < kSymbols; ++s) {
                        const int cells = cellsOf(table, r, s);
                        if (cells == 0) {
                            continue;
                        }
                        const LineState after = extend({first, count, dead != 0}, s);
                        // Different paths can end in the same state, so their probabilities are
                        // added rather than assigned.
                        next[after.first][after.count][after.dead ? 1 : 0] +=
                            p * static_cast<double>(cells) / kCells;
                    }
                }
            }
        }
        current = next;
    }
    double expected = 0.0;
    for (int first = 0; first < kSymbols; ++first) {
        if (first == SYMBOL_WILD) {
            continue;  // a run of wilds alone pays nothing
        }
        // Dead and live runs of the same length pay alike, because a mismatch ends a run without
        // cancelling it. Counts below 3 are skipped since payMultiplier() returns 0 for them.
        for (int count = 3; count <= reels; ++count) {
            const double p = current[first][count][0] + current[first][count][1];
            expected += p * payMultiplier(pays, first, count);
        }
    }
    return expected;
}

double scatterChance(const KucunTable& table, int reels, int rows, int symbol, int atLeast) {
    // Distribution of the number of symbol cells seen so far, convolved reel by reel.
    std::vector<double> seen(1, 1.0);
    // Number of equally likely sets of rows cells out of one strip, the divisor of the per-reel
    // chances.
    const double windows = choose(kCells, rows);
    for (int r = 0; r < reels; ++r) {
        const int cells = cellsOf(table, r, symbol);
        std::vector<double> next(seen.size() + static_cast<size_t>(rows), 0.0);
        for (int k = 0; k <= rows; ++k) {
            // Chance of exactly k symbol cells among the visible rows. With 2 such cells on a
            // 13-cell strip and 3 rows, k = 1 gives 2 * 55 / 286, about 0.385.
            const double pk = choose(cells, k) * choose(kCells - cells, rows - k) / windows;
            if (pk == 0.0) {
                continue;
            }
            for (size_t n = 0; n < seen.size(); ++n) {
                next[n + static_cast<size_t>(k)] += seen[n] * pk;
            }
        }
        seen = std::move(next);
    }
    double chance = 0.0;
    // A negative atLeast is taken as 0 and sums the whole distribution; one above reels * rows
    // skips the loop and gives 0.
    for (size_t n = static_cast<size_t>(std::max(atLeast, 0)); n < seen.size(); ++n) {
        chance += seen[n];
    }
    return chance;
}

std::vector<TablePar> computePar() {
    // The current tables: the built-in ones, or a what-if file's.
    const MathTables& math = math_tables::current();
    const auto& five = math.reelSet(5);
    const auto& three = math.reelSet(3);
    const PayTableRow* pays5 = math.payTable(5).data();
    const PayTableRow* pays3 = math.payTable(3).data();
    const auto lines = [&math](int reels, int rows) {
        return static_cast<double>(math.lineTable(reels, rows).lines.size());
    };
    std::vector<TablePar> tables;
    tables.reserve(reel_tables::kTableCount);
    for (int id = 0; id < reel_tables::kTableCount; ++id) {
        const size_t t = static_cast<size_t>(id);
        // One line's expectation depends on the reels and not on the rows, so the 5x3 and 5x4
        // figures share this value.
        const double line5 = expectedLineMultiplier(five[t], 5, pays5);
        TablePar par;
        par.id = id;
        // Expectations add up even when lines share cells, so multiplying by the number of lines
        // is exact and needs no independence between them.
        par.lineWin5x3 = lines(5, 3) * line5;
        par.lineWin5x4 = lines(5, 4) * line5;
        par.lineWin3x3 = lines(3, 3) * expectedLineMultiplier(three[t], 3, pays3);
        par.freeSpin3Plus5x3 = scatterChance(five[t], 5, 3, SYMBOL_FREE_SPIN, 3);
        par.bonus3Plus5x3 = scatterChance(five[t], 5, 3, SYMBOL_BONUS, 3);
        tables.push_back(par);
    }
    return tables;
}

void writeParText(std::ostream& out, const std::vector<TablePar>& tables) {
    out << "Expected line win per spin, in multiples of the total bet, and chances per spin of\n"
           "3 or more scatter symbols anywhere on 5 x 3. Exact: each visible cell holds each of\n"
           "its reel's 13 strip cells with equal chance.\n\n";
    out << "table   5x3 30 lines   5x4 50 lines   3x3 25 lines   5x3 3+ free spin   5x3 3+ bonus\n";
    // The column widths add up to 85 characters with the newline. Larger values widen a line, and
    // snprintf cuts it at the buffer's end.
    char line[160];
    for (const TablePar& t : tables) {
        std::snprintf(line, sizeof line, "%5d   %12.4f   %12.4f   %12.4f   %16.5f   %12.5f\n", t.id,
                      t.lineWin5x3, t.lineWin5x4, t.lineWin3x3, t.freeSpin3Plus5x3, t.bonus3Plus5x3);
        out << line;
    }
}

void writeParJson(std::ostream& out, const std::vector<TablePar>& tables) {
    rapidjson::OStreamWrapper stream(out);
    rapidjson::Writer<rapidjson::OStreamWrapper> w(stream);
    w.StartObject();
    w.Key("tables");
    w.StartArray();
    for (const TablePar& t : tables) {
        w.StartObject();
        w.Key("id");
        w.Int(t.id);
        w.Key("lineWin5x3");
        w.Double(t.lineWin5x3);
        w.Key("lineWin5x4");
        w.Double(t.lineWin5x4);
        w.Key("lineWin3x3");
        w.Double(t.lineWin3x3);
        w.Key("freeSpin3Plus5x3");
        w.Double(t.freeSpin3Plus5x3);
        w.Key("bonus3Plus5x3");
        w.Double(t.bonus3Plus5x3);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << '\n';
}

}  // namespace sim
