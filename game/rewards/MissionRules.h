// The daily missions without their board: progress, claiming (each reward once) and the
// flag that makes the lobby's mission button pulse. Features count their events with
// DataCenter::addTimesToMissionTable(id); the ids are below.
#pragma once

#include <cstdint>

#include "game/data/DataGlobal.h"

namespace daily_missions {

// Mission ids, in board order.
enum Id : int {
    kSpin = 0,        // a paid spin starts (slot scene)
    kFreeSpins = 1,   // a spin wins free spins (spin controller)
    kDoubleWin = 2,   // the double-up layer is left
    kLuckyWheel = 3,  // a lucky-wheel result is shown
    kBigWin = 4,      // a big win (spin controller)
    kMegaWin = 5,     // a mega win (spin controller)
    kBonusGame = 6,   // a spin starts a bonus game (spin controller)
    kRoller = 7,      // a roller game is settled
};

struct Reward {
    bool coins = true;  // an award above 99 is coins, 99 or less gems
    int amount = 0;
};

Reward rewardOf(const MissionItem& item);
bool isComplete(const MissionItem& item);
bool isClaimable(const MissionItem& item);

// Claims mission id: marks it claimed and saves the Mission group, then pays (coins are
// reported to the stock pool as a mission award). False, with nothing paid, for an id
// outside the table or a mission that is not claimable.
bool claim(int id, Reward* paid = nullptr);
// Some complete mission waits to be claimed.
bool anyClaimable();

// The table starts afresh when the game's day is later than the table's (a game left running
// past midnight UTC): every count 0, nothing claimed, the Mission group saved
// (DataCenter::startMissionDayAt; every count asks too). True when it started afresh.
bool startAfreshOnNewDay(int64_t now);

}  // namespace daily_missions
