// A slot-scene listener that only counts the refreshes it is asked for (the balance shown
// again after a gamble or a purchase); the other calls do nothing.
#pragma once

#include "game/slot/SlotUISceneListener.h"

class RefreshCounter : public SlotUISceneListener {
  public:
    void onRefreshSlotUIScene() override { ++refreshes; }
    void showDoubleWin() override {}
    void showSpinResult() override {}
    void showFreeSpin() override {}
    void showAutoSpin() override {}
    void showFreeSpinAnim() override {}
    void showBigWinAnim() override {}
    void showFiveofkindAnim() override {}
    void showMegaWinAnim() override {}
    void showBonusAnim() override {}

    int refreshes = 0;
};
