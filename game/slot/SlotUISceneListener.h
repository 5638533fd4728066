// What the spin settlement tells the slot scene, in slot order.
#pragma once

class SlotUISceneListener {
  public:
    virtual ~SlotUISceneListener() = default;
    virtual void onRefreshSlotUIScene() = 0;
    virtual void showDoubleWin() = 0;
    virtual void showSpinResult() = 0;
    virtual void showFreeSpin() = 0;
    virtual void showAutoSpin() = 0;
    virtual void showFreeSpinAnim() = 0;
    virtual void showBigWinAnim() = 0;
    virtual void showFiveofkindAnim() = 0;
    virtual void showMegaWinAnim() = 0;
    virtual void showBonusAnim() = 0;
};
