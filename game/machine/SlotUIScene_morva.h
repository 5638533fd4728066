// The butterfly machine (id 7): the find-two-of-a-kind bonus, fireflies over the meadow and,
// every 3 s, a butterfly that crosses the screen from one edge strip outside it to another.
#pragma once

#include "engine/core/base/Types.h"
#include "game/machine/SlotUIScene.h"

class SlotUIScene_morva : public SlotUIScene {
  public:
    static constexpr const char* kClassName = "SlotUIScene_morva";
    static constexpr const char* kParticle = "common/newparticle/slots/morva_bg_yht.plist";
    static constexpr const char* kButterflyFile = "morva/reels/effect/buttlefly/buttlefly.ExportJson";
    static constexpr const char* kButterfly = "buttlefly";
    static constexpr float kButterflySeconds = 3.0f;
    // Points a second a butterfly flies.
    static constexpr float kButterflySpeed = 100.0f;

    static SlotUIScene_morva* create();

    // The theme's own files, for the content check.
    static ScreenContent screenContent();

    bool initSlotUIScene() override;
    void onExit() override;
    void launchBonusGame() override;
    std::string getPurchageListerName() override { return "SLOTS_MORVA"; }
    void decorateBackground(engine::ui::Widget* background) override;
    // Starts the butterfly timer, as the build does.
    void bgAnimation(float dt) override;

    // One butterfly from one strip outside the screen to the next.
    void buttlefly(float dt);
    // A point in the strip outside the screen that the edge counter chooses next
    // (1 bottom, 2 left, 3 right, 0 top, by the counter after its step).
    engine::Vec2 getRandPos();

    // The edge choices made so far by every morva scene of this game (per thread, like the
    // game's other singletons); never reset, so consecutive scenes go on alternating.
    static int edgeChoices();

  private:
    engine::ui::Widget* background = nullptr;
    engine::Size visible;
};
