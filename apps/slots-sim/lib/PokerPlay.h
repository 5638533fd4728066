// The return of the Jacks or Better table as a player meets it: hands played on the table's
// own rules (JacksOrBetterTable: the deal with its stake, the hold, the draw, the pay and
// the higher-card double-up), each worker an independent player with its own clock, store
// and game state, reporting the mean return per hand with its 99 % interval.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "PokerReturn.h"

namespace sim {

struct PokerPlayConfig {
    int64_t hands = 200000;
    int workers = 1;
    // How the player holds: the table's automatic hold, or the best hold of the exact
    // analysis (which needs `analyser`).
    bool bestHold = false;
    // The player gambles a paid win up to this many times while the gambles keep winning; a
    // tie ends the gambling (as the table does) and a lost win is never bought back with gems.
    int gambles = 1;
    int betIndex = 0;
    int64_t start = 1700000000;  // clock of the first worker; worker w starts w seconds later
    const PokerAnalyser* analyser = nullptr;
};

struct PokerPlayReport {
    int64_t hands = 0;
    int64_t stake = 0;         // coins per hand (the total bet)
    double meanReturn = 0.0;   // coins back per coin staked, the double-up included
    double halfWidth99 = 0.0;  // the 99 % interval is meanReturn +- halfWidth99
    double drawReturn = 0.0;   // the same before any double-up (the draw's pay alone)
    double drawHalfWidth99 = 0.0;
    std::array<int64_t, kPokerOutcomes> finalHands{};  // after the draw
    int64_t gamblesPlayed = 0;
    int64_t gamblesWon = 0;
    int64_t gamblesTied = 0;
    int64_t gamblesLost = 0;
};

PokerPlayReport playPokerHands(const PokerPlayConfig& config,
                               const std::function<void(uint64_t, uint64_t)>& progress = {});

}  // namespace sim
