// The generic machine scene: every machine without a theme of its own. Three bonus symbols
// open one of four bonus games, drawn after a reseed from the clock.
#pragma once

#include <array>

#include "game/machine/SlotUIScene.h"

class SlotUISceneLevels : public SlotUIScene {
  public:
    // The bonus layers it draws from, position 0 first.
    static constexpr std::array<const char*, 4> kBonusLayers = {
        "LayerBonusFindTwoKind", "LayerBonusPharaoh", "LayerBonusPickGrape", "LayerBonusSleepingTreasure"};

    // The scene of the current machine (DataCenter::getLevelID()), or none when its
    // catalogue entry or layout is missing.
    static SlotUISceneLevels* create();

    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_LEVEL"; }
    // The layer launchBonusGame() opens now: reseeds from the clock, then one draw modulo 4.
    static const char* chooseBonusLayer();
};
