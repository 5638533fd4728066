// The vineyard machine (id 6): the grape-picking bonus over a glitter of light.
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUIScene_taurus : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_taurus";

    // The scene of the current machine, or none when its catalogue entry or layout is missing.
    static SlotUIScene_taurus* create();

    // The theme's own files, for the content check.
    static ScreenContent screenContent();

    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_TAURUS"; }
    void decorateBackground(engine::ui::Widget* background) override;

    static constexpr const char* kParticle = "common/newparticle/slots/taurus_bg_yhc.plist";
};
