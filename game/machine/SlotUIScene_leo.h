// The desert machine (id 8): the poker-guessing bonus, the desert music and, every 3 s, a
// cloud drifting across the upper half of the sky.
#pragma once

#include "game/machine/SlotUIScene.h"

class SlotUIScene_leo : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_leo";
    static constexpr const char* kMusic = "leo_desert";
    static constexpr const char* kCloudSheet = "common_particle.plist";
    static constexpr const char* kCloudFrame = "particle_cloud.png";
    static constexpr float kCloudSeconds = 3.0f;
    // A cloud starts this far left of the screen and leaves it as far right.
    static constexpr float kCloudMargin = 400.0f;

    static SlotUIScene_leo* create();

    // The theme's own files, for the content check.
    static ScreenContent screenContent();

    bool initSlotUIScene() override;
    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_LEO"; }
    void playThemeMusic() override;

    // One cloud: from x = -400 at a height in the upper half, across in 10 to 29 s.
    void cloud(float dt);
};
