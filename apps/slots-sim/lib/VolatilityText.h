// The volatility figures in the text reports, beside the RTP: what a designer reads off a
// machine's feel (how often it pays, how wide its swings, how long a bankroll lasts).
#pragma once

#include <ostream>

#include "ReportJson.h"
#include "RunStats.h"

namespace sim {

// Rows for hit frequency, sd per spin and volatility index, largest win with its count, the
// free-spin and bonus frequencies and the win histogram; with survival, the share of the players
// still able to stake after 10, 50, 100, 500, 1,000 ... paid spins. indent starts every line.
void writeVolatilityText(std::ostream& out, const RunStats& s, const Survival* survival = nullptr,
                         const char* indent = "");

}  // namespace sim
