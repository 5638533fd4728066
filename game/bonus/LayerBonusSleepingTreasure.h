// The sleeping-treasure bonus screen: the door in "Panel_wall", the two key buttons, the
// eight-row win table "Panel_winTable" (row 1 at the bottom). The door opens and closes
// with the "bonus_missing_treasure" armature. The rules are SleepingTreasureGame's.
#pragma once

#include <memory>

#include "game/bonus/BonusChoice.h"
#include "game/bonus/BonusLayer.h"
#include "game/bonus/SleepingTreasureGame.h"
#include "game/content/ScreenContent.h"

namespace engine {
class Armature;
}
namespace engine::ui {
class Button;
class ImageView;
}  // namespace engine::ui

class LayerBonusSleepingTreasure : public BonusLayer {
  public:
    static constexpr const char* kLayoutFile = "bonus_sleeping_treasure.json";
    static constexpr const char* kArmatureFile = "bonus_missing_treasure.ExportJson";
    static constexpr const char* kArmature = "bonus_missing_treasure";
    static constexpr const char* kSnow = "common/newparticle/slots/gemini_bg_snow.plist";
    static constexpr const char* kTwinkle = "common/newparticle/slots/bonus_treasure_twinkle.plist";
    static constexpr const char* kSmoke = "common/newparticle/slots/bonus_treasure_smoke.plist";
    static constexpr const char* kMoneyRain = "common/newparticle/slots/bonus_treasure_money_rain.plist";
    static constexpr const char* kTreasureRoom = "bonus_treasure_wall_treasure.jpg";
    static constexpr const char* kEmptyRoom = "bonus_treasure_wall_empty.jpg";
    static constexpr const char* kRowChosen = "bonus_treasure_wintable_line_choosed.png";

    ENGINE_CREATE_FUNC(LayerBonusSleepingTreasure)

    void initBonusValue();
    void initLayout();
    void randKey();
    void buttonBlink(float dt);
    void buttonCallback(int side);
    void openDoor();
    void closeDoor();
    void doorOpenOrCloseComplete(const std::string& event);
    // The door's end on the next frame when its armature has no such movement.
    void doorWithoutMovement(const char* movement, const std::string& event);
    void showResult();
    void moneyrain();
    void ghost();
    void showGameOver();
    void setGameStatus(Game_Treasure_Status status);

    // Null until initBonusValue has run.
    const SleepingTreasureGame* game() const { return rules.get(); }
    static ScreenContent screenContent();

  protected:
    static constexpr Screen kScreen{bonus_choice::kSleepingTreasure, kLayoutFile};
    Screen screen() const override { return kScreen; }
    // initBonusValue, initLayout, the keys' blink every second.
    void initGame() override;

  private:
    // Returns the armature in `slot`, creating it on the first call; null if the layout has no
    // door.
    engine::Armature* doorArmature(engine::Armature*& slot, const char* name);

    std::unique_ptr<SleepingTreasureGame> rules;
    // Index 0 is the left button and 1 the right, the same numbers as `side` in buttonCallback.
    engine::ui::Button* buttons[2] = {};
    // rows[0] belongs to the first right key; an entry may be null, and showResult checks for it.
    engine::ui::ImageView* rows[SleepingTreasureGame::kRows] = {};
    engine::ui::ImageView* wall = nullptr;
    engine::ui::ImageView* door = nullptr;
    // Gets the room's picture at each opening and is the parent of the round's particle effects.
    engine::ui::ImageView* behindDoor = nullptr;
    // Both stay null until first played. They are children of the door's parent, and these
    // pointers don't own them.
    engine::Armature* opening = nullptr;
    engine::Armature* closing = nullptr;
    // The button to pulse next, 0 or 1.
    int blinkTurn = 0;
};
