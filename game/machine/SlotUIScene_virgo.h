// The temple machine (id 1): the pharaoh's bonus, no decoration.
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUIScene_virgo : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_virgo";

    // The scene of the current machine, or none when its catalogue entry or layout is missing.
    static SlotUIScene_virgo* create();

    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_VIRGO"; }
};
