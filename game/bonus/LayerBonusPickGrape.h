// The pick-grape bonus screen: the level's bunches "card_%d" of "Panel_level_%d" swing from
// their tops; a pick turns one to its face (a prize with "credits" below it, or the insect),
// the win rolls in "wincoin" and "round" shows the level. The rules are PickGrapeGame's.
#pragma once

#include <memory>
#include <vector>

#include "game/bonus/BonusChoice.h"
#include "game/bonus/BonusLayer.h"
#include "game/bonus/PickGrapeGame.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class ImageView;
class TextBMFont;
}  // namespace engine::ui

class LayerBonusPickGrape : public BonusLayer {
  public:
    static constexpr const char* kLayoutFile = "bonus_pick_grape.json";
    static constexpr const char* kFace = "pickgrape_wincard.png";
    static constexpr const char* kBug = "pickgrape_bug.png";
    static constexpr const char* kCreditsFont = "common/newfonts/snowFont_30.fnt";
    static constexpr const char* kParticle = "common/newparticle/slots/taurus_bg_yhc.plist";

    ENGINE_CREATE_FUNC(LayerBonusPickGrape)

    void initLayout();
    void startLevel();
    void chooseCardCallback(int bunch);
    void addWinPrize(int value);
    void flipOthers();
    void shakeGrape(float dt);
    void showNext();
    void showGameOver();

    const PickGrapeGame* game() const { return rules.get(); }
    static ScreenContent screenContent();

  protected:
    static constexpr Screen kScreen{bonus_choice::kPickGrape, kLayoutFile};
    Screen screen() const override { return kScreen; }
    // initLayout, then the first level.
    void initGame() override;

  private:
    // PG_CardStruct: one bunch.
    struct BunchView {
        engine::ui::Widget* bunch = nullptr;
        engine::ui::ImageView* face = nullptr;
    };

    std::unique_ptr<PickGrapeGame> rules;
    int shownWin = 0;
    std::vector<BunchView> views;
    engine::ui::TextBMFont* wincoin = nullptr;
    engine::ui::TextBMFont* round = nullptr;
};
