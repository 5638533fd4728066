// The flower machine (id 0): the two-same bonus, no decoration.
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUIScene_pelora : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_pelora";

    // The scene of the current machine, or none when its catalogue entry or layout is missing.
    static SlotUIScene_pelora* create();

    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_PELORA"; }
};
