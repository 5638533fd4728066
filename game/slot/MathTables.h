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
};

// The pool control's level bands and thresholds (filled in with the built-in values).
struct PoolRules {};

struct MathTables {
    // [0]: the 3-reel set, [1]: the 5-reel set; each indexed by table id.
    std::array<std::array<KucunTable, reel_tables::kTableCount>, 2> reelSets{};
    // [0]: the 3-reel pay table, [1]: the 5-reel pay table; indexed by symbol.
    std::array<std::array<PayTableRow, reel_tables::kSymbolCount>, 2> payTables{};
    // 5 x 3, 5 x 4 and 3 x 3.
    std::vector<PaylineTable> lineTables;
    PoolRules pool;
};

namespace math_tables {

// The game's own tables.
const MathTables& builtin();
// The tables spins on this thread are drawn and paid with: builtin() unless a
// ScopedMathTables is alive on this thread.
const MathTables& current();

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
