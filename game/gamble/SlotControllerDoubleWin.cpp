// SlotController's share of the double-up gamble: its card rules under the controller's
// names, and the settlement into the player data, the stock pool and the slot scene.
#include <cstdint>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/gamble/DoubleWinRules.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"

namespace {

// Coin-flow kinds of the stock pool.
constexpr int kKindPaidOut = 6;
constexpr int kKindTaken = 7;

int nonNegative(int value, const char* what) {
    if (value < 0) {
        engine::log("saveDoubleWin: a negative %s (%d) counts as 0", what, value);
        return 0;
    }
    return value;
}

}  // namespace

POKER_CARD SlotController::doublewin() {
    return double_win::randomCard();
}

POKER_CARD SlotController::getPokerDoubleWin(ChooseType type, POKER_CARD_COLOR color,
                                             POKER_CARD_FIGURE figure, int leftTimes) {
    DataCenter* data = DataCenter::getInstance();
    return double_win::decide(type, color, figure, leftTimes, data->globalData().curWinNum,
                              data->getBetNum());
}

POKER_CARD_TYPE SlotController::getPokerCardType(POKER_CARD_FIGURE figure) {
    return double_win::cardType(figure);
}

std::string SlotController::getPokerCardNum(int number) {
    return double_win::cardNumberName(number);
}

void SlotController::saveDoubleWin(int finalWin, int originWin) {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& g = data->globalData();
    finalWin = nonNegative(finalWin, "final stake");
    originWin = nonNegative(originWin, "opening stake");
    g.curWinNum = finalWin;
    int kind = kKindPaidOut;
    uint64_t amount = 0;
    if (finalWin >= originWin) {
        amount = static_cast<uint64_t>(finalWin) - static_cast<uint64_t>(originWin);
        data->addCoins(amount);
    } else {
        kind = kKindTaken;
        amount = static_cast<uint64_t>(originWin) - static_cast<uint64_t>(finalWin);
        // A balance already below the loss (coins spent since the spin) stays as it is.
        if (g.coinNum >= amount) {
            g.coinNum -= static_cast<uint32_t>(amount);
        }
    }
    data->saveYBData();
    RTPManager::getInstance()->computeKucun(kind, static_cast<unsigned long>(amount));
    if (SlotUISceneListener* listener = plistener) {
        listener->onRefreshSlotUIScene();
    }
}
