// The snow machine (id 2): the sleeping-treasure bonus under falling snow.
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUIScene_gemini : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_gemini";

    // The scene of the current machine, or none when its catalogue entry or layout is missing.
    static SlotUIScene_gemini* create();

    // The theme's own files, for the content check.
    static ScreenContent screenContent();

    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_GEMINI"; }
    void decorateBackground(engine::ui::Widget* background) override;

    static constexpr const char* kParticle = "common/newparticle/slots/gemini_bg_snow2.plist";
};
