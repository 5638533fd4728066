// The casino machine (id 2001): the same ladder on a bet scale 100 times larger (the bet shown
// is the ladder value x 100, a spin takes the value x 10,000), opened at the top usable bet,
// with the casino's reel tables while it runs and its own bet buttons ("Button_add" raises,
// "Button_minus" lowers). Its bonus is one of three, drawn after the time reseed.
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUIScene_casino : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_casino";
    static constexpr int kBetScale = 100;
    static constexpr int kTotalBetScale = 10000;

    static SlotUIScene_casino* create();

    bool initSlotUIScene() override;
    // The casino flag goes first, so the base's leave handling already sees a normal game.
    void onExit() override;
    void launchBonusGame() override;
    void initLevelData(const Resource& resource) override;
    void refreshTotalBet() override;
    void initCasinoSetting();
    void btnBetPlusCallback() override;
    void btnBetMinusCallback() override;

    // The bet the casino shows: the ladder value x 100.
    int getShownBet() const { return shownBet; }

  private:
    // Steps the ladder until the shown bet changes (at most one turn of the ladder).
    void stepShownBet(int direction);

    int shownBet = 0;
    engine::ui::TextBMFont* casinoTotalBetLabel = nullptr;
};
