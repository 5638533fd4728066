#include "RunStats.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
size_t tableIndex(int id) {
    return static_cast<size_t>(std::clamp(id, 0, reel_tables::kTableCount - 1));
}
}  // namespace

void RunStats::addPaidSpin(const SpinOutcome& spin, uint32_t stake) {
    paidSpins += 1;
    staked += stake;
    won += static_cast<uint64_t>(std::max(spin.totalWin, 0));
    hits += spin.totalWin > 0 ? 1 : 0;
    bigWins += spin.isBigWin ? 1 : 0;
    megaWins += spin.isMegaWin ? 1 : 0;
    fiveOfKinds += spin.isFiveOfKind ? 1 : 0;
    freeSpinTriggers += spin.freeSpinsWon > 0 ? 1 : 0;
    freeSpinsAwarded += static_cast<uint64_t>(std::max(spin.freeSpinsWon, 0));
    bonusTriggers += spin.isBonus ? 1 : 0;
    paidTables[tableIndex(spin.tableId)] += 1;
}

void RunStats::addFreeSpin(const SpinOutcome& spin) {
    freeSpins += 1;
    const uint64_t win = static_cast<uint64_t>(std::max(spin.totalWin, 0));
    won += win;
    freeSpinWon += win;
    freeTables[tableIndex(spin.tableId)] += 1;
}

void RunStats::addBonusGame(int win) {
    bonusGames += 1;
    bonusWon += static_cast<uint64_t>(std::max(win, 0));
}

void RunStats::addPaidReturn(int64_t totalWin, uint32_t stake) {
    const double x = stake > 0 ? static_cast<double>(totalWin) / stake : 0.0;
    // Welford's update; the count is paidSpins, already raised by addPaidSpin.
    const double n = static_cast<double>(paidSpins);
    const double delta = x - returnMean;
    returnMean += delta / n;
    returnM2 += delta * (x - returnMean);
    maxReturn = std::max(maxReturn, x);
}

void RunStats::merge(const RunStats& o) {
    const double na = static_cast<double>(paidSpins);
    const double nb = static_cast<double>(o.paidSpins);
    if (nb > 0) {
        const double n = na + nb;
        const double delta = o.returnMean - returnMean;
        returnMean += delta * nb / n;
        returnM2 += o.returnM2 + delta * delta * na * nb / n;
    }
    maxReturn = std::max(maxReturn, o.maxReturn);
    paidSpins += o.paidSpins;
    freeSpins += o.freeSpins;
    freeSpinSeries += o.freeSpinSeries;
    freeSpinsAwarded += o.freeSpinsAwarded;
    staked += o.staked;
    won += o.won;
    freeSpinWon += o.freeSpinWon;
    hits += o.hits;
    bigWins += o.bigWins;
    megaWins += o.megaWins;
    fiveOfKinds += o.fiveOfKinds;
    freeSpinTriggers += o.freeSpinTriggers;
    bonusTriggers += o.bonusTriggers;
    bonusGames += o.bonusGames;
    bonusWon += o.bonusWon;
    for (size_t i = 0; i < paidTables.size(); ++i) {
        paidTables[i] += o.paidTables[i];
        freeTables[i] += o.freeTables[i];
    }
}

namespace {
double over(uint64_t amount, uint64_t staked) {
    return staked > 0 ? static_cast<double>(amount) / static_cast<double>(staked) : 0.0;
}
}  // namespace

double RunStats::lineWinReturn() const {
    return over(won - freeSpinWon, staked);
}

double RunStats::freeSpinReturn() const {
    return over(freeSpinWon, staked);
}

double RunStats::bonusReturn() const {
    return over(bonusWon, staked);
}

double RunStats::rtp() const {
    return over(totalWon(), staked);
}

double RunStats::returnStdDev() const {
    return paidSpins > 1 ? std::sqrt(returnM2 / static_cast<double>(paidSpins - 1)) : 0.0;
}

double RunStats::rtpHalfWidth99() const {
    return paidSpins > 1 ? kZ99 * returnStdDev() / std::sqrt(static_cast<double>(paidSpins)) : 0.0;
}

double RunStats::perPaidSpin(uint64_t count) const {
    return paidSpins > 0 ? static_cast<double>(count) / static_cast<double>(paidSpins) : 0.0;
}

}  // namespace sim
