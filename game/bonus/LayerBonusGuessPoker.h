// The missing-camel bonus screen (the shell game): the level's cards face up on the places
// "card_%d" of "Panel_level_%d" for three seconds, covered by rocks that swap faster and
// faster, two rocks lifted by the player. "wincoin", "round" and "remind" tell the player
// where the game stands. The rules are GuessPokerGame's.
#pragma once

#include <vector>

#include "game/bonus/BonusChoice.h"
#include "game/bonus/BonusLayer.h"
#include "game/bonus/GuessPokerGame.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class ImageView;
class TextBMFont;
}  // namespace engine::ui

class LayerBonusGuessPoker : public BonusLayer {
  public:
    static constexpr const char* kLayoutFile = "bonus_missing_camel.json";
    static constexpr const char* kSkyStars = "common/newparticle/slots/leo_bonus_sky_star.plist";
    static constexpr const char* kCreditsFont = "common/newfonts/snowFont_20.fnt";
    static constexpr const char* kPictures[3] = {
        "bonus_missingcamel_board.png", "bonus_missingcamel_rabbit.png", "bonus_missingcamel_camel.png"};
    static constexpr const char* kRock = "bonus_missingcamel_rock.png";

    ENGINE_CREATE_FUNC(LayerBonusGuessPoker)

    void initLayout();
    void startLevel();
    void reverseCard();
    void startChangeCard();
    void changeCard(float dt);
    void chooseCardCallback(int card);
    void flipOthers();
    void addWinPrize(int value);
    void showNext();
    void showGameOver();
    void prizeNum(float dt);
    void update(float dt) override { prizeNum(dt); }

    const GuessPokerGame& game() const { return rules; }
    int shownWin() const { return winShown; }
    // Whether the rock of `card` is still on its way to another place.
    bool isMoving(int card) const;
    static ScreenContent screenContent();

  protected:
    static constexpr Screen kScreen{bonus_choice::kGuessPoker, kLayoutFile};
    Screen screen() const override { return kScreen; }
    // initLayout, the first level, the win label's roll every frame.
    void initGame() override;

  private:
    // CardStruct: one card on the board.
    struct CardView {
        bool moving = false;
        engine::ui::ImageView* rock = nullptr;
        engine::ui::ImageView* face = nullptr;
    };

    GuessPokerGame rules{0};
    int winShown = 0;
    int labelStep = 0;
    std::vector<CardView> views;
    std::vector<engine::Vec2> places;  // the level's card places, by place index
    float firstPlaceWidth = 0.0f;
    engine::ui::Widget* levelPanel = nullptr;
    engine::ui::TextBMFont* wincoin = nullptr;
    engine::ui::TextBMFont* round = nullptr;
    engine::ui::TextBMFont* remind = nullptr;
};
