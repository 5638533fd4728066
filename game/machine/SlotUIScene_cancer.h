// The rainforest machine (id 4): the animal-guessing bonus under rain; the forest music plays
// during the bonus and the rain music two seconds after it.
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUIScene_cancer : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_cancer";
    static constexpr const char* kRainCircle = "common/newparticle/slots/cancer_bg_rain_circle.plist";
    static constexpr const char* kRain = "common/newparticle/slots/cancer_bg_rain.plist";
    static constexpr const char* kRainCircleBlack =
        "common/newparticle/slots/cancer_bg_rain_circle_black.plist";
    static constexpr const char* kBonusMusic = "cancer_forest";
    static constexpr const char* kRainMusic = "cancer_rainning";
    static constexpr float kRainMusicDelay = 2.0f;

    static SlotUIScene_cancer* create();

    // The theme's own files, for the content check.
    static ScreenContent screenContent();

    void launchBonusGame() override;
    void stopBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_CANCER"; }
    void decorateBackground(engine::ui::Widget* background) override;

    // The rain music, looping.
    void playBgMusic();
};
