/*
 * Accumulates what paid spins, free spins and bonus games stake and win, and turns the sums into
 * returns, deviations and rates. A paid spin is counted by addPaidSpin when drawn and again by
 * addPaidReturn, which takes its win with its free spins, so both must be called once per paid
 * spin for the means to match paidSpins. Returns are kept as integer sums per stake and divided
 * only when a figure is asked for, so merged workers or shards give the same result as one pass.
 * SpinBatches separately groups one player's spins, in order, for the band.
 */
#include "RunStats.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
// An id outside the tables is counted under the nearest end, so the counters are not indexed out
// of range.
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
    // A free spin's win goes into both won and freeSpinWon; lineWinReturn relies on this when it
    // subtracts one from the other.
    won += win;
    freeSpinWon += win;
    freeTables[tableIndex(spin.tableId)] += 1;
}

void RunStats::addBonusGame(int win) {
    bonusGames += 1;
    bonusWon += static_cast<uint64_t>(std::max(win, 0));
}

namespace {
// The entry of stake in the sums ordered by stake, made when missing.
ReturnSums& sumsFor(std::vector<ReturnSums>& returns, uint32_t stake) {
    if (!returns.empty() && returns.back().stake == stake) {
        return returns.back();  // the usual case: one stake for the whole run
    }
    // Inserting at the lower bound keeps the list sorted by stake with one entry per stake. An
    // insert may move the entries, so the reference returned holds only until the next new stake.
    auto it = std::lower_bound(returns.begin(), returns.end(), stake,
                               [](const ReturnSums& s, uint32_t v) { return s.stake < v; });
    if (it == returns.end() || it->stake != stake) {
        it = returns.insert(it, ReturnSums{stake, 0, 0, 0});
    }
    return *it;
}

// Sum of the returns and of their squares, in stakes, in the order of the stakes.
void returnMoments(const std::vector<ReturnSums>& returns, long double& sum, long double& squares) {
    sum = 0.0L;
    squares = 0.0L;
    for (const ReturnSums& s : returns) {
        if (s.stake == 0) {
            continue;  // a return over no stake counts as 0
        }
        const long double stake = static_cast<long double>(s.stake);
        sum += static_cast<long double>(s.wins) / stake;
        squares += static_cast<long double>(s.squares) / (stake * stake);
    }
}
}  // namespace

void RunStats::addPaidReturn(int64_t totalWin, uint32_t stake) {
    ReturnSums& s = sumsFor(returns, stake);
    s.count += 1;
    s.wins += totalWin;
    // The square is taken in 128 bits, since the square of a 64-bit win may not fit in 64.
    const Uint128 magnitude = static_cast<Uint128>(totalWin < 0 ? -totalWin : totalWin);
    s.squares += magnitude * magnitude;
    const double x = stake > 0 ? static_cast<double>(totalWin) / stake : 0.0;
    // The count of 0 marks that no return has been seen yet, so a first return of 0 or below still
    // becomes the maximum.
    if (x > maxReturn || maxReturnCount == 0) {
        maxReturn = x;
        maxReturnCount = 1;
    } else if (x == maxReturn) {
        maxReturnCount += 1;
    }
    // The class by integers, so that every split of the spins counts the same.
    size_t index = 0;
    if (totalWin > 0) {
        index = 1;
        // Multiplying the bound by the stake avoids a division. A win of 150 at stake 50 is not
        // below 50 or 100 but is below 250, so index ends at 3, the class "[2, 5)". A win past the
        // last bound leaves the loop at index 8, "100+".
        for (const int bound : kWinClassBounds) {
            if (totalWin < static_cast<int64_t>(bound) * static_cast<int64_t>(stake)) {
                break;
            }
            index += 1;
        }
    }
    winHistogram[index] += 1;
}

const char* winClassName(size_t index) {
    static const char* const kNames[kWinClasses] = {"0",        "(0, 1)",   "[1, 2)",    "[2, 5)", "[5, 10)",
                                                    "[10, 20)", "[20, 50)", "[50, 100)", "100+"};
    return index < kWinClasses ? kNames[index] : "";
}

void RunStats::merge(const RunStats& o) {
    for (const ReturnSums& theirs : o.returns) {
        ReturnSums& mine = sumsFor(returns, theirs.stake);
        mine.count += theirs.count;
        mine.wins += theirs.wins;
        mine.squares += theirs.squares;
    }
    // A side without returns has a count of 0 and its maxReturn means nothing, so it must not take
    // part in the comparison. Equal maxima add their counts.
    if (o.maxReturnCount > 0) {
        if (maxReturnCount == 0 || o.maxReturn > maxReturn) {
            maxReturn = o.maxReturn;
            maxReturnCount = o.maxReturnCount;
        } else if (o.maxReturn == maxReturn) {
            maxReturnCount += o.maxReturnCount;
        }
    }
    for (size_t i = 0; i < winHistogram.size(); ++i) {
        winHistogram[i] += o.winHistogram[i];
    }
    batches.merge(o.batches);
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

double RunStats::returnMean() const {
    if (paidSpins == 0) {
        return 0.0;
    }
    long double sum = 0.0L;
    long double squares = 0.0L;
    returnMoments(returns, sum, squares);
    return static_cast<double>(sum / static_cast<long double>(paidSpins));
}

double RunStats::returnStdDev() const {
    if (paidSpins <= 1) {
        return 0.0;
    }
    long double sum = 0.0L;
    long double squares = 0.0L;
    returnMoments(returns, sum, squares);
    const long double n = static_cast<long double>(paidSpins);
    // Returns of 0.5 and 1.5 give sum 2 and squares 2.5, so m2 is 2.5 - 4 / 2 = 0.5 and the
    // deviation is the root of 0.5 / 1, about 0.71. Rounding can push the difference just below 0
    // when all returns are alike, and the root would then be NaN.
    const long double m2 = std::max(squares - sum * sum / n, 0.0L);
    return static_cast<double>(std::sqrt(m2 / (n - 1.0L)));
}

double RunStats::iidHalfWidth99() const {
    return paidSpins > 1 ? kZ99 * returnStdDev() / std::sqrt(static_cast<double>(paidSpins)) : 0.0;
}

void SpinBatches::add(uint32_t stake, int64_t win) {
    open_.staked += stake;
    open_.won += static_cast<uint64_t>(std::max<int64_t>(win, 0));
    if (++openSpins_ < kBatchSpins) {
        return;
    }
    // Only when the next batch is full is the held one known not to be the last, so it can be
    // passed on.
    if (hasClosed_) {
        done_.add(closed_.staked, closed_.won);
    }
    closed_ = open_;
    hasClosed_ = true;
    open_ = StakeWon{};
    openSpins_ = 0;
}

void SpinBatches::finish(RatioSums& sums) {
    // After 2,500 spins done_ has the first 1,000, closed_ the second and open_ the remaining 500,
    // so the last unit covers 1,500 spins. With no spins at all nothing is added.
    if (hasClosed_) {
        done_.add(closed_.staked + open_.staked, closed_.won + open_.won);
    } else if (openSpins_ > 0) {
        done_.add(open_.staked, open_.won);
    }
    sums.merge(done_);
    *this = SpinBatches{};
}

double RunStats::oneIn(uint64_t count) const {
    return count > 0 ? static_cast<double>(paidSpins) / static_cast<double>(count) : 0.0;
}

double RunStats::perPaidSpin(uint64_t count) const {
    return paidSpins > 0 ? static_cast<double>(count) / static_cast<double>(paidSpins) : 0.0;
}

}  // namespace sim
