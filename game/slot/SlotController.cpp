/*
 * Turns a drawn column result into the visible symbol window, evaluates the window against the
 * paylines, then books and announces the outcome; it also picks lucky wheel segments and looks up
 * roller prizes. A spin goes from spin or windowOf to getSpinResult, which finds line runs and
 * scatter symbols without touching money, and then to compute. compute prices the lines through
 * RTPManager, credits them through creditResult, stores the result in DataCenter and calls the
 * scene listener. It credits on every call, so it must run once per result. Bets, spin mode and
 * counters live in DataCenter; the static listener pointer is the only state defined here.
 */
#include "game/slot/SlotController.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/SaveBatch.h"
#include "game/rewards/RollerRules.h"
#include "game/slot/RTPManager.h"

// Null means that no scene is attached, and compute then skips its scene calls. Otherwise it must
// point to a live listener whenever compute runs, because compute calls straight through it. Each
// thread has its own pointer, so setting it on one thread does not affect another.
thread_local SlotUISceneListener* SlotController::plistener = nullptr;

namespace {

// Rows per reel, 1 = top; the 3-reel table stores 0 for reels 4 and 5.
const PaylineRow kLines5x3[30] = {
    {1, 2, 2, 2, 2, 2},  {2, 1, 1, 1, 1, 1},  {3, 3, 3, 3, 3, 3},  {4, 1, 2, 3, 2, 1},  {5, 3, 2, 1, 2, 3},
    {6, 2, 1, 1, 1, 2},  {7, 2, 3, 3, 3, 2},  {8, 1, 1, 2, 3, 3},  {9, 3, 3, 2, 1, 1},  {10, 2, 3, 2, 1, 2},
    {11, 2, 1, 2, 3, 2}, {12, 1, 2, 2, 2, 1}, {13, 3, 2, 2, 2, 3}, {14, 1, 2, 1, 2, 1}, {15, 3, 2, 3, 2, 3},
    {16, 2, 2, 1, 2, 2}, {17, 2, 2, 3, 2, 2}, {18, 1, 1, 3, 1, 1}, {19, 3, 3, 1, 3, 3}, {20, 1, 3, 3, 3, 1},
    {21, 3, 1, 1, 1, 3}, {22, 2, 3, 1, 3, 2}, {23, 2, 1, 3, 1, 2}, {24, 1, 3, 1, 3, 1}, {25, 3, 1, 3, 1, 3},
    {26, 1, 1, 1, 2, 2}, {27, 3, 3, 3, 2, 2}, {28, 1, 1, 1, 3, 3}, {29, 3, 3, 3, 1, 1}, {30, 2, 2, 2, 1, 1},
};

// Lines 10 and 12 share a pattern; both are evaluated and paid.
const PaylineRow kLines5x4[50] = {
    {1, 1, 1, 1, 1, 1},  {2, 4, 4, 4, 4, 4},  {3, 2, 2, 2, 2, 2},  {4, 3, 3, 3, 3, 3},  {5, 1, 2, 3, 2, 1},
    {6, 4, 3, 2, 3, 4},  {7, 2, 3, 4, 3, 2},  {8, 3, 2, 1, 2, 3},  {9, 1, 2, 1, 2, 1},  {10, 4, 3, 4, 3, 4},
    {11, 2, 1, 2, 1, 2}, {12, 4, 3, 4, 3, 4}, {13, 2, 3, 2, 3, 2}, {14, 3, 2, 3, 2, 3}, {15, 1, 2, 2, 2, 1},
    {16, 4, 3, 3, 3, 4}, {17, 2, 1, 1, 1, 2}, {18, 3, 4, 4, 4, 3}, {19, 2, 3, 3, 3, 2}, {20, 3, 2, 2, 2, 3},
    {21, 1, 1, 2, 1, 1}, {22, 4, 4, 3, 4, 4}, {23, 2, 2, 1, 2, 2}, {24, 3, 3, 4, 3, 3}, {25, 2, 2, 3, 2, 2},
    {26, 3, 3, 2, 3, 3}, {27, 1, 1, 3, 1, 1}, {28, 4, 4, 2, 4, 4}, {29, 2, 2, 4, 2, 2}, {30, 3, 3, 1, 3, 3},
    {31, 1, 3, 3, 3, 1}, {32, 4, 2, 2, 2, 4}, {33, 2, 4, 4, 4, 2}, {34, 3, 1, 1, 1, 3}, {35, 2, 1, 3, 1, 2},
    {36, 3, 4, 2, 4, 3}, {37, 2, 3, 1, 3, 2}, {38, 3, 2, 4, 2, 3}, {39, 1, 3, 1, 3, 1}, {40, 4, 2, 4, 2, 4},
    {41, 2, 4, 2, 4, 2}, {42, 3, 1, 3, 1, 3}, {43, 1, 3, 2, 3, 1}, {44, 4, 2, 3, 2, 4}, {45, 2, 4, 3, 4, 2},
    {46, 3, 1, 2, 1, 3}, {47, 1, 1, 2, 3, 4}, {48, 4, 4, 3, 2, 1}, {49, 1, 2, 3, 4, 4}, {50, 4, 3, 2, 1, 1},
};

// The first number of a row is its line id and must equal the row's position plus one, since lines
// are found by index and not by searching for the id.
const PaylineRow kLines3x3[25] = {
    {1, 2, 2, 2, 0, 0},  {2, 1, 1, 1, 0, 0},  {3, 3, 3, 3, 0, 0},  {4, 1, 2, 3, 0, 0},  {5, 3, 2, 1, 0, 0},
    {6, 1, 2, 1, 0, 0},  {7, 3, 2, 3, 0, 0},  {8, 1, 1, 2, 0, 0},  {9, 3, 3, 2, 0, 0},  {10, 1, 1, 3, 0, 0},
    {11, 3, 3, 1, 0, 0}, {12, 1, 2, 2, 0, 0}, {13, 3, 2, 2, 0, 0}, {14, 1, 3, 1, 0, 0}, {15, 3, 1, 3, 0, 0},
    {16, 1, 3, 2, 0, 0}, {17, 3, 1, 2, 0, 0}, {18, 1, 3, 3, 0, 0}, {19, 3, 1, 1, 0, 0}, {20, 2, 1, 1, 0, 0},
    {21, 2, 3, 3, 0, 0}, {22, 2, 1, 2, 0, 0}, {23, 2, 3, 2, 0, 0}, {24, 2, 1, 3, 0, 0}, {25, 2, 3, 1, 0, 0},
};

// Evaluation reads the tables that are current in math_tables, not the constant arrays above;
// those leave this file only through builtinLineTables.
const PaylineTable& lineTable(int reels, int rows) {
    return math_tables::current().lineTable(reels, rows);
}

// These symbols are counted wherever they land in the window, so they never form or extend a
// payline run, and a wild does not stand in for them.
bool breaksLine(int symbol) {
    return symbol == SYMBOL_BONUS || symbol == SYMBOL_FREE_SPIN || symbol == SYMBOL_GEM;
}

}  // namespace

SymbolMatrix SlotController::spin() {
    DataCenter* data = DataCenter::getInstance();
    const int* c = data->spinNew();
    const Resource& machine = data->getResource();
    return windowOf(c, machine.getLineCount(), machine.getLineDisplayCount());
}

// The result holds the stop positions in c[0] to c[4], followed by 13 strip cells per reel, so
// reel r starts at c[5 + 13 * r]. A stop must not be negative, as only the upper end is wrapped.
// The cells are copied, so the window stays valid after the next draw overwrites the source.
SymbolMatrix SlotController::windowOf(const int* c, int reelCount, int rowCount) {
    const int reels = std::clamp(reelCount, 0, 5);
    const int rows = std::max(rowCount, 0);
    SymbolMatrix matrix(static_cast<size_t>(reels));
    for (int r = 0; r < reels; ++r) {
        std::vector<int>& column = matrix[static_cast<size_t>(r)];
        column.reserve(static_cast<size_t>(rows));
        int i = c[r];
        for (int k = 0; k < rows; ++k) {
            // The strip is circular: stop 11 with three rows shows cells 11, 12 and 0. For reel 2
            // these are c[42], c[43] and c[31].
            if (i > 12) {
                i = 0;
            }
            column.push_back(c[5 + 13 * r + i]);
            ++i;
        }
    }
    return matrix;
}

// Works on its own copy and flips each column top to bottom; the reel order and the caller's
// matrix stay as they were.
SymbolMatrix revertVector(SymbolMatrix matrix) {
    for (std::vector<int>& column : matrix) {
        std::reverse(column.begin(), column.end());
    }
    return matrix;
}

int SlotController::getLineTableSize(int reels, int rows) {
    return static_cast<int>(lineTable(reels, rows).lines.size());
}

// Line ids count from 1, so id 1 is index 0. An id outside the current table throws instead of
// reading past its end.
PaylineRow SlotController::getSingleLineByID(int lineId, int reels, int rows) {
    const PaylineTable& table = lineTable(reels, rows);
    if (lineId < 1 || lineId > static_cast<int>(table.lines.size())) {
        throw std::out_of_range("getSingleLineByID: line " + std::to_string(lineId));
    }
    return table.lines[static_cast<size_t>(lineId - 1)];
}

std::vector<PaylineTable> SlotController::builtinLineTables() {
    return {PaylineTable{5, 3, std::vector<PaylineRow>(std::begin(kLines5x3), std::end(kLines5x3))},
            PaylineTable{5, 4, std::vector<PaylineRow>(std::begin(kLines5x4), std::end(kLines5x4))},
            PaylineTable{3, 3, std::vector<PaylineRow>(std::begin(kLines3x3), std::end(kLines3x3))}};
}

// Pure evaluation: the line results leave with a win of 0, which compute fills in once the bet is
// known. Lines are judged from the leftmost reel only, and scatter symbols are counted separately
// over the visible rows.
SpinResult SlotController::getSpinResult(const SymbolMatrix& matrix, int reels, int rows, int lineCount) {
    SpinResult result;
    // The reel count bounds every index into the matrix and the cell copy below, so it may exceed
    // neither the five copied reels nor the columns really present.
    reels = std::clamp<int>(reels, 0, std::min<int>(5, static_cast<int>(matrix.size())));
    // The lines as a local pointer: the results written below cannot then make the
    // compiler reload the table's vector on every line.
    const PaylineTable& table = lineTable(reels, rows);
    const PaylineRow* lines = table.lines.data();
    // The first lineCount lines of the table are the ones in play. A larger request is cut to the
    // table, and zero or less evaluates no line.
    lineCount = std::min(lineCount, static_cast<int>(table.lines.size()));

    // The cells the paylines can name (rows 1 to 4), copied flat; a cell outside the matrix
    // (an unsupported shape) reads as a breaker and ends the line.
    constexpr int kMaxRows = 4;
    int cells[5][kMaxRows + 1];
    for (int r = 0; r < reels; ++r) {
        const std::vector<int>& column = matrix[static_cast<size_t>(r)];
        cells[r][0] = SYMBOL_BONUS;
        for (int p = 1; p <= kMaxRows; ++p) {
            cells[r][p] =
                p <= static_cast<int>(column.size()) ? column[static_cast<size_t>(p - 1)] : SYMBOL_BONUS;
        }
    }
    auto cell = [&cells](int reel, int row) {
        return (row >= 0 && row <= kMaxRows) ? cells[reel][row] : SYMBOL_BONUS;
    };

    // Without reels the cell copy is never filled, so the loop must not read even the first cell.
    for (int n = 1; n <= lineCount && reels > 0; ++n) {
        const PaylineRow& line = lines[n - 1];
        // Index 0 of a line row is its id, so reel r finds its row at index r + 1.
        int first = cell(0, line[1]);
        bool dead = breaksLine(first);
        int count = 1;
        for (int r = 1; r < reels && !dead; ++r) {
            const int s = cell(r, line[static_cast<size_t>(r + 1)]);
            // A breaker and a mismatch both end the line, as separate steps of the rule.
            if (breaksLine(s)) {  // NOLINT(bugprone-branch-clone)
                dead = true;
            } else if (s == first || s == SYMBOL_WILD) {
                count += 1;
            } else if (first == SYMBOL_WILD) {
                count += 1;
                // Leading wilds adopt the first ordinary symbol they meet, and later reels must
                // match that one. For example wild, wild, A, wild, B ends as four of A, because B
                // no longer matches.
                first = s;
            } else {
                dead = true;
            }
        }
        if (count == 5) {
            result.isFiveOfKind = true;
        }
        // A run of wilds alone never adopts a paying symbol, so it adds no line result whatever
        // its length. The reported id is the table position n.
        if (count >= 3 && first != SYMBOL_WILD) {
            result.lineResults.push_back({n, first, count, 0});
        }
    }

    result.drumReels.reserve(static_cast<size_t>(reels));
    for (int r = 0; r < reels; ++r) {
        const std::vector<int>& column = matrix[static_cast<size_t>(r)];
        // Only the rows shown to the player count for gems, bonus and free spins. The positions
        // stored below are zero-based reel and row, unlike the payline rows, which start at 1.
        const int visible = std::min<int>(rows, static_cast<int>(column.size()));
        bool drum = false;
        for (int k = 0; k < visible; ++k) {
            const int s = column[static_cast<size_t>(k)];
            if (s == SYMBOL_GEM) {
                result.gemPos.push_back({r, k});
            } else if (s == SYMBOL_BONUS) {
                result.bonusCount += 1;
                result.bonusPos.push_back({r, k});
                drum = true;
            } else if (s == SYMBOL_FREE_SPIN) {
                result.freeSpinCount += 1;
                result.freeSpinPos.push_back({r, k});
                drum = true;
            }
            // Records the reel where the second bonus or second free spin symbol lands, and keeps
            // the first such reel. With bonus symbols on reels 0 and 2 the value is 2.
            if (result.drumColumn == -1 && (result.freeSpinCount == 2 || result.bonusCount == 2)) {
                result.drumColumn = r;
            }
        }
        result.drumReels.push_back(drum);
    }
    result.isBonus = result.bonusCount > 2;
    return result;
}

namespace {

// The product is cut to whole coins for each line, not for the sum: odds of 0.5 at a bet of 25 pay
// 12, and two such lines pay 24, not 25.
int lineWin(const LineResult& line, int bet) {
    return static_cast<int>(RTPManager::getInstance()->getSymOdds(line.symbol, line.count) *
                            static_cast<float>(bet));
}

}  // namespace

// Adds in 64 bits so that the sum cannot overflow before it is capped: 2147483637 plus 25 gives
// INT_MAX. Negative inputs count as 0, so the total never shrinks.
int SlotController::addToSeriesTotal(int total, int win) {
    const int64_t sum = int64_t{std::max(total, 0)} + std::max(win, 0);
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Uses the same per-line rounding as compute, so both reach the same total for the same result and
// bet.
int SlotController::totalWinOf(const SpinResult& result, int bet) {
    int total = 0;
    for (const LineResult& line : result.lineResults) {
        total += lineWin(line, bet);
    }
    return total;
}

// For the free spin symbol the pay table's odds are the number of spins awarded, not a multiplier
// of the bet. Fewer than three symbols award none.
int SlotController::freeSpinsOf(const SpinResult& result) {
    return result.freeSpinCount > 2 ? static_cast<int>(RTPManager::getInstance()->getSymOdds(
                                          SYMBOL_FREE_SPIN, result.freeSpinCount))
                                    : 0;
}

// Experience depends on the number of visible gems and the level manager's ratio, not on the bet.
float SlotController::gemExpOf(const SpinResult& result) {
    if (result.gemPos.empty()) {
        return 0.0f;
    }
    return LevelManager::getInstance()->getExpRatio(1) * static_cast<float>(result.gemPos.size());
}

// Takes the result by value and completes its own copy with wins and win class; that copy goes to
// DataCenter before any listener call, so a scene reading it there sees the finished result. Mode
// 2 is the free spin mode: it pays at the bet saved when the series was won and cannot start
// another series.
void SlotController::compute(SpinResult result) {
    // The win (YB) and the missions it counts (Mission) are stored together; a caller that
    // took the stake in an outer batch has the stake stored with its result.
    SaveBatch batch;
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& g = data->globalData();
    const int mode = data->getSpinMode();
    // A paid spin is paid at the bet it was staked with: the spin's own experience may raise
    // the level, and with it the bet, while its reels still run.
    const int staked = data->getStakedBet();
    const int paidBet = staked > 0 ? staked : g.totalBetNum;
    // Clearing the stake makes it good for one result only; a later result without a new stake
    // falls back to the current total bet.
    data->setStakedBet(0);
    const int bet = mode == 2 ? data->getFspTotalbet() : paidBet;

    result.totalWin = 0;
    for (LineResult& line : result.lineResults) {
        line.win = lineWin(line, bet);
        result.totalWin += line.win;
    }
    g.curWinNum = result.totalWin;
    SlotUISceneListener* listener = plistener;
    // The gems' experience is stored with the coins for a machine's scene, whose bar shows it
    // afterwards. Headless play without a scene (the simulator) books a spin's experience
    // itself, through LevelManager::addExperience, and must not get the gems twice.
    const float gemExp = listener ? gemExpOf(result) : 0.0f;
    const WinClass size = creditResult(
        {result.totalWin, paidBet, result.freeSpinCount > 2 && mode != 2, result.isBonus, gemExp});
    result.isMegaWin = size == WinClass::Mega;
    result.isBigWin = size == WinClass::Big;
    data->setSpinResult(result);

    if (!result.lineResults.empty() && mode != 2 && listener) {
        listener->showDoubleWin();
    }
    // The bet is frozen together with the spin count, so the whole series pays at the bet that won
    // it even if the player's bet changes meanwhile.
    if (result.freeSpinCount > 2 && mode != 2) {
        data->setFreeSpinNum(freeSpinsOf(result));
        data->setFspTotalbet(paidBet);
        data->setIsShowFspAnim(true);
    }
    if (result.isBonus && mode != 2) {
        data->setIsShowBonusAnim(true);
    }

    // Only one popup is chosen per result, the first that applies: mega win, big win, five of a
    // kind, bonus, then free spins. The codes are not in priority order, since bonus is 5 and free
    // spins are 4.
    int popup = 0;
    if (result.isMegaWin) {
        popup = 1;
    } else if (result.isBigWin) {
        popup = 2;
    } else if (result.isFiveOfKind) {
        popup = 3;
    } else if (result.isBonus) {
        popup = 5;
    } else if (data->getIsShowFspAnim()) {
        popup = 4;
    }
    if (popup != 0) {
        // While a level-up is playing, the popup code is kept in DataCenter instead of being shown
        // over it.
        if (data->getIsLevelUpPlaying()) {
            data->setPopupAnimID(popup);
        } else if (listener) {
            switch (popup) {
                case 1:
                    listener->showMegaWinAnim();
                    break;
                case 2:
                    listener->showBigWinAnim();
                    break;
                case 3:
                    listener->showFiveofkindAnim();
                    break;
                case 5:
                    listener->showBonusAnim();
                    break;
                default:
                    listener->showFreeSpinAnim();
                    break;
            }
        }
    }

    if (listener) {
        if (mode == 0) {
            listener->showSpinResult();
        } else if (mode == 1) {
            listener->showAutoSpin();
        } else if (mode == 2) {
            listener->showFreeSpin();
        }
    }
}

// Integer division sets the limits: at a bet of 30, a win of 209 gives 6 and is plain, 210 gives 7
// and is big, 329 gives 10 and is still big, and 330 gives 11 and is mega. A bet of zero or less
// is always plain.
SlotController::WinClass SlotController::winClassOf(int win, int totalBet) {
    const int q = totalBet > 0 ? win / totalBet : 0;
    return q > 10 ? WinClass::Mega : q > 6 ? WinClass::Big : WinClass::Plain;
}

// Coins and experience are both added before saveYBData, so that one save covers them. The mission
// counters follow: 1 for a free spin series won, 4 for a big win, 5 for a mega win and 6 for a
// bonus.
SlotController::WinClass SlotController::creditResult(const Tally& tally) {
    DataCenter* data = DataCenter::getInstance();
    // A negative win must be cut to 0 first, as the unsigned cast would turn it into an enormous
    // credit.
    data->addCoins(static_cast<uint64_t>(std::max(tally.win, 0)));
    if (tally.exp != 0.0f) {  // a damaged figure reaches storeGain's refusal and its log line
        LevelManager::getInstance()->storeGain(tally.exp);
    }
    data->saveYBData();
    if (tally.seriesWon) {
        data->addTimesToMissionTable(1);
    }
    const WinClass size = winClassOf(tally.win, tally.totalBet);
    if (size == WinClass::Big) {
        data->addTimesToMissionTable(4);
    }
    if (size == WinClass::Mega) {
        data->addTimesToMissionTable(5);
    }
    if (tally.bonus) {
        data->addTimesToMissionTable(6);
    }
    return size;
}

// Only mode 0 reports here, as payout kind 6 of computeKucun; a win of zero or less is reported as
// 0.
void SlotController::reportSpinWin(int mode, int win) {
    if (mode == 0) {
        RTPManager::getInstance()->computeKucun(6, static_cast<unsigned long>(std::max(win, 0)));
    }
}

// The counter lives in the player record only: a second in-memory copy could drift from a
// record loaded or reset after it was first read.
int SlotController::getLuckyWheelLevel() {
    return DataCenter::getInstance()->getGlobalData().luckyWheelTime;
}

// Returns an index into the wheel as passed in, so the caller must pass the same shuffled order it
// displays. The spin is counted and saved before the draw, which moves getNextLuckyWheel on to the
// next level.
int SlotController::luckyWheelSpin(const lucky_wheel::Wheel& prizes) {
    DataCenter* data = DataCenter::getInstance();
    data->globalData().luckyWheelTime += 1;
    data->saveGAMEData();
    const int buyTimes = data->getWinData().buyTimes;
    const int gems = data->getGlobalData().gemNum;
    // Checked up front because the redraw loop below ends only if at least one segment can be
    // accepted. Redrawing leaves the reachable segments equally likely among themselves.
    const bool anyInReach = std::any_of(prizes.begin(), prizes.end(), [&](const LuckyWheelPrize& prize) {
        return !lucky_wheel::isOutOfReach(prize, buyTimes, gems);
    });
    int index = static_cast<int>(engine::lrand48() % lucky_wheel::kSegments);
    // A wheel of nothing but excluded prizes (never one of the tables) keeps its first draw.
    while (anyInReach && lucky_wheel::isOutOfReach(prizes[static_cast<size_t>(index)], buyTimes, gems)) {
        index = static_cast<int>(engine::lrand48() % lucky_wheel::kSegments);
    }
    return index;
}

// Shuffles a copy of the row for the current level, so the prize table keeps its order.
lucky_wheel::Wheel SlotController::getNextLuckyWheel() {
    lucky_wheel::Wheel prizes = lucky_wheel::wheelRow(getLuckyWheelLevel());
    engine::reseedFromClock();
    for (int i = 0; i < lucky_wheel::kSegments; ++i) {
        // Draws from the places not yet fixed, i to the last, so every prize stays on the wheel
        // exactly once. Drawing from the whole wheel at each step would favour some orders.
        const int j = i + static_cast<int>(engine::lrand48() % (lucky_wheel::kSegments - i));
        if (j != i) {
            std::swap(prizes[static_cast<size_t>(i)], prizes[static_cast<size_t>(j)]);
        }
    }
    return prizes;
}

// The star count comes from the player record at the time of the call, so the same three dice can
// give another prize after it changes.
std::pair<int, int> SlotController::getRollerPrize(int d1, int d2, int d3) {
    return roller_rules::prize(d1, d2, d3, DataCenter::getInstance()->getGlobalData().starNum);
}
