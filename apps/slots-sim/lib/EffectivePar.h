// The effective par: what each reel table pays over every second of a day. Every draw is
// reseeded from the clock's whole seconds, so a table's spins do not take each of the strips'
// windows with equal chance, as the uniform par (Par.h) has it, but the 86,400 windows the
// seconds of a day give. Each is played through the game's own draw and line evaluation, so
// the figures are exact for that day.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "Par.h"
#include "RunStats.h"

namespace sim {

inline constexpr int64_t kDaySeconds = 86400;

// One shape of the par sheet (5 x 3 with 30 lines, 5 x 4 with 50, 3 x 3 with 25).
struct ShapeDay {
    int reels = 5;
    int rows = 3;
    int lines = 30;
    // Per table id: the day's paid spins (one a second) at kDayTotalBet, as RunStats counts
    // them: line wins only (the table does not decide a free-spin series or a bonus game).
    std::array<RunStats, reel_tables::kTableCount> tables;
    std::array<double, reel_tables::kTableCount> uniform{};  // the uniform par, total bets
};

// The total bet the day's spins are paid at: large enough that the game's whole-coin line
// wins (multiplier x total bet, truncated) are the multipliers to 6 decimals.
inline constexpr uint32_t kDayTotalBet = 1000000;

struct EffectivePar {
    int64_t start = 0;  // the day's first second
    std::vector<ShapeDay> shapes;
};

// Plays every second from start to start + 86,399 on every table and shape, over threads.
EffectivePar computeEffectivePar(int64_t start, int threads);

void writeEffectiveParText(std::ostream& out, const EffectivePar& par);

// The uniform par's own model played out: each reel's first cell at each of the strip's 13
// cells, every one of the 13^reels windows once, on one table of one shape (exact).
RunStats playUniformWindows(int reels, int rows, int lines, int table);
// Every table and shape of the par sheet so, over threads (par --volatility).
std::vector<ShapeDay> computeUniformVolatility(int threads);
void writeUniformVolatilityText(std::ostream& out, const std::vector<ShapeDay>& shapes);
// {"uniformVolatility": [{"reels", "rows", "lines", "tables": [{"id", "par", "volatility"}]}]}
void writeUniformVolatilityJson(std::ostream& out, const std::vector<ShapeDay>& shapes);
// {"effective": {"start", "seconds", "totalBet", "shapes": [{"reels", "rows", "lines",
// "tables": [{"id", "par", "effective", "ratio", "volatility": {...}}]}]}}
void writeEffectiveParJson(std::ostream& out, const EffectivePar& par);

}  // namespace sim
