// The math a spin is drawn and paid with: the two sets of eleven reel tables, the two pay
// tables, the payline tables and the pool's level bands and thresholds. The game always
// plays the built-in tables; the designers' simulator may make another set current on its
// thread to see what a change would do, through the same code paths.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/slot/ReelTables.h"

// A payline: its number and, per reel from the left, the row (1 = top) it passes.
using PaylineRow = std::array<int, 6>;

struct PaylineTable {
    int reels = 0;
    int rows = 0;
    std::vector<PaylineRow> lines;
    bool operator==(const PaylineTable&) const = default;
};

// Table ids from..to (inclusive) drawn as from + draw % (to - from + 1): one draw.
struct IdRange {
    int from = 0;
    int to = 0;
    bool operator==(const IdRange&) const = default;
};

// The branch of the table choice a level takes (the rule structure itself is the game's code;
// the bands say which levels take which branch and with which numbers).
enum class BandRule {
    Spread,   // id from `ids`
    Early,    // id from `ids`, then rule R (a high id is redrawn from 0-5 three times in four)
    Streak,   // the streak rules (with the streak reset), then the bet bands
    RareBet,  // a one-in-`rareOneIn` table from `rareIds`, else the streak rules, then the bet bands
    Rate,     // the table of the pool rate up to `rateAtMost`; above it one in `rateOneIn`
    RareZ,    // a one-in-`rareOneIn` table from `rareIds`, else the streak rules, then the h/X/Z steps
};

// Levels fromLevel..toLevel whose last digit is in lastDigits (empty: every one) take rule.
// Members a rule does not read keep their defaults and are not written to the file.
struct LevelBand {
    int fromLevel = 1;
    int toLevel = 1;
    std::vector<int> lastDigits;
    BandRule rule = BandRule::Spread;
    IdRange ids;                // Spread, Early
    int rareOneIn = 0;          // RareBet, RareZ: the rare table when draw % rareOneIn hits
    IdRange rareIds;            // RareBet, RareZ
    double lowBetShare = 0.0;   // Streak, RareBet, Rate, RareZ: bet <= share x the level's top bet
    double highBetShare = 0.0;  // Streak, RareBet, RareZ: bet >= share x the level's top bet
    int rateAtMost = 0;         // Rate: up to this pool rate the table is the rate's
    int rateOneIn = 0;          // Rate: above it, the rate's table one time in rateOneIn
    bool operator==(const LevelBand&) const = default;
};

// The low-table streak: spins whose table id was at most lowTable in a row (never saved).
struct StreakRules {
    int lowTable = 4;  // ids up to this one raise the streak
    int hold = 10;     // a streak of exactly this draws from holdIds
    IdRange holdIds{4, 7};
    std::vector<int> lock{30, 50};  // a streak of exactly one of these draws from lockIds
    IdRange lockIds{5, 7};
    int reset = 70;  // Streak bands: above this, resetIds and the streak restarts
    IdRange resetIds{5, 8};
    int limit = 100;  // every band: above this, limitIds and the streak restarts
    IdRange limitIds{8, 9};
    bool operator==(const StreakRules&) const = default;
};

// The game's own level bands.
std::vector<LevelBand> builtinBands();

// The pool control's level bands and thresholds; the defaults are the game's own.
struct PoolRules {
    // 1-2 spread 3-8; 3-9 early 0-8; from 10 by last digit: 3/6 streak (bets 0.2/0.8),
    // 2/5 rare one in 50 from 5-8 and 4/9 one in 70 from 6-8 (bets 0.1/0.8), 0 and 1/7/8 of
    // 10-14 rate up to 119 (one in 2 / in 3 above it; bets 0.2), 0/1/7/8 from 15 rare one in
    // 70 from 6-8 (bets 0.2/0.9).
    std::vector<LevelBand> bands = builtinBands();
    StreakRules streak;
    // The table of a pool rate: how many of these ascending cut-offs the rate reaches (below
    // the first: table 0; the last and above: table 10).
    std::array<int, 10> rateSteps{20, 40, 60, 80, 100, 120, 140, 160, 180, 200};
    // The first spin after launch (not on the casino machine) plays a table from these.
    IdRange firstSpinIds{0, 5};
    // A free spin plays freeSpinTables[draw % size].
    std::vector<int> freeSpinTables{0, 4, 4, 4, 4, 6, 6};

    // The band of a level, nullptr for none (a checked set of bands covers 1 to 160).
    const LevelBand* bandOf(int level) const;
    bool operator==(const PoolRules&) const = default;
};

struct MathTables {
    // [0]: the 3-reel set, [1]: the 5-reel set; each indexed by table id.
    std::array<std::array<KucunTable, reel_tables::kTableCount>, 2> reelSets{};
    // [0]: the 3-reel pay table, [1]: the 5-reel pay table; indexed by symbol.
    std::array<std::array<PayTableRow, reel_tables::kSymbolCount>, 2> payTables{};
    // 5 x 3, 5 x 4 and 3 x 3.
    std::vector<PaylineTable> lineTables;
    PoolRules pool;

    // The reel set and pay table of a reel count (3: the 3-reel ones, otherwise the 5-reel).
    const std::array<KucunTable, reel_tables::kTableCount>& reelSet(int reels) const {
        return reelSets[reels == 3 ? 0 : 1];
    }
    const std::array<PayTableRow, reel_tables::kSymbolCount>& payTable(int reels) const {
        return payTables[reels == 3 ? 0 : 1];
    }
    // The payline table of a shape: 5 x 3, 5 x 4, and the 3 x 3 one for every other shape.
    const PaylineTable& lineTable(int reels, int rows) const {
        return lineTables[reels == 5 && rows == 3 ? 0 : (reels == 5 && rows == 4 ? 1 : 2)];
    }
    bool operator==(const MathTables&) const = default;
};

namespace math_tables {

// The number of lines of each payline table, by its index in lineTables: the catalogue's
// machines play 30, 50 and 25 lines.
inline constexpr std::array<int, 3> kLineCounts{30, 50, 25};
inline constexpr std::array<std::array<int, 2>, 3> kLineShapes{{{5, 3}, {5, 4}, {3, 3}}};
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 160;

// The game's own tables.
const MathTables& builtin();
namespace detail {
// The set a ScopedMathTables made current on this thread, nullptr for none. Inline, so that
// the spin's reads of the current tables cost no call.
inline thread_local const MathTables* scoped = nullptr;
}  // namespace detail

// The tables spins on this thread are drawn and paid with: builtin() unless a
// ScopedMathTables is alive on this thread.
inline const MathTables& current() {
    return detail::scoped ? *detail::scoped : builtin();
}
// What tells the current set from another on this thread: nullptr for the built-in tables
// outside any scope, else the scoped set (alive while its scope is).
inline const MathTables* currentKey() {
    return detail::scoped;
}
// The same as a shared pointer (the built-in tables are never freed), so that threads a
// worker starts can make them current in turn.
std::shared_ptr<const MathTables> currentShared();

// Makes tables current on this thread for its lifetime (the simulator's workers each hold one).
class ScopedMathTables {
  public:
    explicit ScopedMathTables(std::shared_ptr<const MathTables> tables);
    ~ScopedMathTables();
    ScopedMathTables(const ScopedMathTables&) = delete;
    ScopedMathTables& operator=(const ScopedMathTables&) = delete;

  private:
    std::shared_ptr<const MathTables> previous_;
};

}  // namespace math_tables
