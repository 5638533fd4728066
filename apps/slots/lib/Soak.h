// The soak of the real flow: the game started headless, a machine opened from the scene
// manager, automatic play switched on by holding the spin button, and N paid spins played
// through the real scene on virtual time, with free-spin series, bonus games (a simulated
// player taps the bonus layer's own buttons at random), level-ups and the popups that come
// (store and video popups closed, announcements let run). At the end one ledger, built from
// the coin flows reported to the stock pool and the scene's own events (never from the end
// balance), must balance to the coin:
//   start − stakes + line wins + free-spin wins + bonus wins + level-up rewards + other credits
//     + gamble gains − gamble losses = end
// With a gamble mode the soak also takes line wins to the double-up (SoakGamble.h); the
// settlements' pool flows are the gamble's rows.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "SoakGamble.h"

namespace engine::testing {
class SceneDriver;
}

namespace slots {

struct SoakOptions {
    long spins = 0;
    int machine = 0;
    std::optional<int> level;
    GambleMode gamble = GambleMode::None;
};

// Play the start-up gave back on its machine (a free-spin series resumed, a bonus game offered
// again after the game was killed), as the soak found and played it before its first stake.
struct SoakResume {
    int machine = -1;  // -1: the start-up opened the lobby, nothing was given back
    // The series as the scene put it back (spins left, frozen bet, what it had paid).
    int freeSpinsLeft = 0;
    int freeSpinBet = 0;
    int64_t runningWin = 0;
    // What was played of it: free spins settled, their wins, the series' reported total.
    long freeSpins = 0;
    int64_t freeSpinWins = 0;
    bool seriesEnded = false;
    int64_t seriesTotal = 0;
    // Bonus games opened, the total bet when the first opened, what they paid.
    long bonusGames = 0;
    int64_t bonusStake = 0;
    int64_t bonusWins = 0;
};

struct SoakLedger {
    int machine = 0;
    int level = 0;     // at the start
    int endLevel = 0;  // at the end
    long paidSpins = 0;
    long freeSpins = 0;
    long freeSpinSeries = 0;
    long bonusGames = 0;
    long levelUps = 0;
    int64_t startCoins = 0;
    int64_t stakes = 0;
    int64_t lineWins = 0;
    int64_t freeSpinWins = 0;
    int64_t bonusWins = 0;
    int64_t levelUpRewards = 0;
    int64_t otherCredits = 0;
    GambleMode gambleMode = GambleMode::None;
    GambleTally gambles;  // gains and losses: the settlements' kinds 6 and 7
    int64_t endCoins = 0;
    // Cross-checks of the two sources: the stakes the scene took against kind 7, and the
    // wins reported as kind 6 (normal spins and the series totals) against the scene's.
    int64_t reportedStakes = 0;
    int64_t reportedWins = 0;
    int64_t expectedReportedWins = 0;
    double virtualSeconds = 0;
    double wallSeconds = 0;
    bool endedEarly = false;  // the coins no longer covered the stake
    std::string problem;      // why the soak could not finish (stuck, no machine); empty if none
    SoakResume resumed;

    int64_t expectedEnd() const {
        return startCoins - stakes + lineWins + freeSpinWins + bonusWins + levelUpRewards + otherCredits +
               gambles.gains - gambles.losses;
    }
    bool balances() const {
        return problem.empty() && expectedEnd() == endCoins && reportedStakes == stakes &&
               reportedWins == expectedReportedWins;
    }
    // Wins seen through the scene over the stakes.
    double rtp() const {
        return stakes > 0
                   ? static_cast<double>(lineWins + freeSpinWins + bonusWins) / static_cast<double>(stakes)
                   : 0.0;
    }
};

// Plays the soak on the launched game. When the start-up opened a machine to give interrupted
// play back, the soak plays on that machine (its ledger starts there, before the play given
// back) instead of opening its own. Progress lines go to `progress`.
SoakLedger runSoak(engine::testing::SceneDriver& driver, const SoakOptions& options, std::ostream& progress);

void printLedger(const SoakLedger& ledger, std::ostream& out);
void printLedgerJson(const SoakLedger& ledger, std::ostream& out);

}  // namespace slots
