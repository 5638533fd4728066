// The guess-the-animal bonus screen: the fog "Image_fog" drifting over the hidden animal
// "Image_book", the two head buttons and the eight-row win table (row 1 at the bottom).
// The rules are GuessAnimalGame's.
#pragma once

#include <memory>

#include "game/bonus/BonusChoice.h"
#include "game/bonus/BonusLayer.h"
#include "game/bonus/GuessAnimalGame.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class Button;
class ImageView;
}  // namespace engine::ui

class LayerBonusGuessAnimal : public BonusLayer {
  public:
    static constexpr const char* kLayoutFile = "bonus_guess_animal.json";
    static constexpr const char* kRowLine = "bonus_animal_wintable_line.jpg";

    ENGINE_CREATE_FUNC(LayerBonusGuessAnimal)

    void initBonusValue();
    void initLayout();
    void randAnimal();
    void fogMe();
    void fogMove(float dt);
    void buttonBlink(float dt);
    void buttonCallback(int side, engine::ui::Widget::TouchEventType type);
    void clearFog();
    void playBeastEffect();
    void showResult();
    void showGameOver();
    void setGameStatus(Guess_Animal_Status status);
    void setFogMoving(int moving) { fogMoving = moving != 0; }
    void update(float dt) override { fogMove(dt); }

    const GuessAnimalGame* game() const { return rules.get(); }
    static ScreenContent screenContent();

  protected:
    static constexpr Screen kScreen{bonus_choice::kGuessAnimal, kLayoutFile};
    Screen screen() const override { return kScreen; }
    // initBonusValue, initLayout, the heads' blink every second, the fog's drift every frame.
    void initGame() override;

  private:
    std::unique_ptr<GuessAnimalGame> rules;
    engine::ui::Button* buttons[2] = {};
    engine::ui::ImageView* rows[GuessAnimalGame::kRows] = {};
    engine::ui::Widget* fog = nullptr;
    engine::ui::Widget* panel = nullptr;
    bool fogMoving = false;
    int blinkTurn = 0;
};
