// slots-sim trace: one JSON object per paid spin, for checking the game spin by spin.
#pragma once

#include <ostream>

#include "GameSession.h"
#include "SimOptions.h"

namespace sim {

// One spin's line: time, tableId, stops, matrix (top row first), lines as
// [lineId, symbol, count, win], totalWin, freeSpinCount, bonusCount, drumColumn, isMegaWin,
// isBigWin, isFiveOfKind, and coins and the pool pair after the win report.
void writeTraceLine(std::ostream& out, const GameSession& session, const SpinOutcome& outcome);

// Plays timeline.spins paid spins, spin i at start + i x step; won free spins are dropped.
// Stops early, with a message on err, when the coins no longer cover the stake. Returns the
// exit status.
int runTrace(const MachineConfig& machine, const Timeline& timeline, std::ostream& out, std::ostream& err);

}  // namespace sim
