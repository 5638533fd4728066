#include "game/gamble/DoubleWinGame.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/PlayResume.h"
#include "game/data/SaveBatch.h"
#include "game/slot/SlotController.h"

namespace {

constexpr size_t kHistorySize = 5;

// The opening in the interrupted-play record: a kill pays it out at this stake at the next
// start. The stake moves no coins until the settlement, so the record stands alone.
void record(int originWin, int winNum, int leftTimes) {
    PlayResume::saveDoubleUp(DataCenter::getInstance()->getLevelID(),
                             {static_cast<uint32_t>(originWin), static_cast<uint32_t>(std::max(winNum, 0)),
                              double_win::kGuesses - leftTimes});
}

std::vector<POKER_CARD>& storedHistory() {
    return DataCenter::getInstance()->globalData().doubleWinCards;
}

}  // namespace

std::vector<POKER_CARD> DoubleWinGame::history() {
    return storedHistory();
}

void DoubleWinGame::open() {
    DataCenter* data = DataCenter::getInstance();
    const int lastWin = data->globalData().curWinNum;
    if (lastWin < 0) {
        engine::log("DoubleWinGame: a negative last win (%d) opens with a stake of 0", lastWin);
    }
    winNum = lastWinNum = originWinNum = lastWin < 0 ? 0 : lastWin;
    std::vector<POKER_CARD>& cards = storedHistory();
    if (cards.empty()) {
        for (size_t i = 0; i < kHistorySize; ++i) {
            cards.push_back(SlotController::doublewin());
        }
    }
    // The history is in memory only and always five long; anything else is topped up in
    // front (older) or cut to the newest five, so the screen's five slots always fill.
    while (cards.size() < kHistorySize) {
        cards.insert(cards.begin(), SlotController::doublewin());
    }
    if (cards.size() > kHistorySize) {
        cards.erase(cards.begin(), cards.end() - static_cast<std::ptrdiff_t>(kHistorySize));
    }
    leftTimes = double_win::kGuesses;
    recoverTimes = 1;
    recoverGems = double_win::recoverGemsForBet(data->getBetNum());
    chooseType = CHOOSE_NOTHING;
    chooseColor = RED;
    chooseFigure = DIAMOND;
    phase_ = Phase::Waiting;
    record(originWinNum, winNum, leftTimes);
}

bool DoubleWinGame::stakeAtCap() const {
    return winNum >= INT_MAX;
}

bool DoubleWinGame::guessColor(POKER_CARD_COLOR color) {
    if (!canGuess()) {
        return false;
    }
    chooseColor = color;
    chooseType = CHOOSE_COLOR;
    return guess();
}

bool DoubleWinGame::guessFigure(POKER_CARD_FIGURE figure) {
    if (!canGuess()) {
        return false;
    }
    chooseFigure = figure;
    chooseType = CHOOSE_FIGURE;
    return guess();
}

bool DoubleWinGame::guess() {
    card = SlotController::getPokerDoubleWin(chooseType, chooseColor, chooseFigure, leftTimes);
    leftTimes -= 1;
    phase_ = Phase::Turning;
    std::vector<POKER_CARD>& cards = storedHistory();
    cards.push_back(card);
    cards.erase(cards.begin());
    return true;
}

bool DoubleWinGame::reveal() {
    if (phase_ != Phase::Turning) {
        return false;
    }
    lastWinNum = winNum;
    int factor = 0;
    if (chooseType == CHOOSE_COLOR && card.color == chooseColor) {
        factor = double_win::kColorFactor;
    } else if (chooseType == CHOOSE_FIGURE && card.figure == chooseFigure) {
        factor = double_win::kFigureFactor;
    }
    if (factor == 0) {
        winNum = 0;
        phase_ = Phase::Lost;
        record(originWinNum, winNum, leftTimes);
        return false;
    }
    winNum = double_win::multiplySaturated(winNum, factor);
    recoverGems = double_win::multiplySaturated(recoverGems, factor);
    phase_ = Phase::Waiting;
    record(originWinNum, winNum, leftTimes);
    return true;
}

bool DoubleWinGame::offerRecovery() {
    if (phase_ != Phase::Lost || recoverTimes <= 0) {
        return false;
    }
    recoverTimes -= 1;
    return true;
}

bool DoubleWinGame::restore() {
    if (phase_ != Phase::Lost) {
        return false;
    }
    winNum = lastWinNum;
    phase_ = Phase::Waiting;
    record(originWinNum, winNum, leftTimes);
    return true;
}

bool DoubleWinGame::settle() {
    // A card that is turning has already decided the stake: collecting waits for it.
    if (phase_ == Phase::Closed || phase_ == Phase::Turning) {
        return false;
    }
    phase_ = Phase::Closed;
    // The settlement, its mission and the cleared record are one commit.
    SaveBatch batch;
    SlotController::saveDoubleWin(winNum, originWinNum);
    DataCenter::getInstance()->addTimesToMissionTable(2);
    PlayResume::clearDoubleUp();
    return true;
}
