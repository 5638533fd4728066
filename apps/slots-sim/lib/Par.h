// Exact expected line wins and scatter chances of the reel tables, computed from the
// strip compositions and the line rules rather than simulated.
#pragma once

#include <ostream>
#include <vector>

#include "game/slot/ReelTables.h"

namespace sim {

// One reel table's figures: line wins in multiples of the total bet per spin, chances per spin.
struct TablePar {
    int id = 0;
    double lineWin5x3 = 0.0;        // 5 reels x 3 rows, 30 lines
    double lineWin5x4 = 0.0;        // 5 reels x 4 rows, 50 lines
    double lineWin3x3 = 0.0;        // 3 reels x 3 rows, 25 lines
    double freeSpin3Plus5x3 = 0.0;  // 3 or more free-spin symbols anywhere on 5 x 3
    double bonus3Plus5x3 = 0.0;     // 3 or more bonus symbols anywhere on 5 x 3
};

// The multiplier of a symbol run as the pay table answers it: count 3, 4, 5 take pay3, pay4,
// pay5; anything else and the "not in this set" marks pay nothing.
double payMultiplier(const PayTableRow* pays, int symbol, int count);

// Expected multiplier of one payline. A window cell of a shuffled strip holds each of its
// reel's 13 cells with equal chance and reels are independent, so every line of a shape has
// this same expectation.
double expectedLineMultiplier(const KucunTable& table, int reels, const PayTableRow* pays);

// Chance that at least atLeast cells of the window (rows cells per reel, over reels reels)
// hold symbol. Per reel the count is hypergeometric: rows distinct cells out of the 13.
double scatterChance(const KucunTable& table, int reels, int rows, int symbol, int atLeast);

// The figures of all eleven tables, by id.
std::vector<TablePar> computePar();

void writeParText(std::ostream& out, const std::vector<TablePar>& tables);
// {"tables": [{"id": 0, "lineWin5x3": ..., ...}, ...]} with full double precision.
void writeParJson(std::ostream& out, const std::vector<TablePar>& tables);

}  // namespace sim
