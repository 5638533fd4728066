// The generic machine scene: every machine without a theme of its own. Three bonus symbols
// open one of four bonus games, drawn after a reseed from the clock (game/bonus/BonusChoice).
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUISceneLevels : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUISceneLevels";

    // The scene of the current machine (DataCenter::getLevelID()), or none when its
    // catalogue entry or layout is missing.
    static SlotUISceneLevels* create();

    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_LEVEL"; }
};
