// The pharaoh-treasure bonus screen: three boxes in "Panel_level", one opened per level by
// the "OpenBoxAnim" armature (a treasure or a snake for each box), the win rolling in
// "BitmapLabel_win_num". The rules are PharaohGame's.
#pragma once

#include <string>

#include "game/bonus/BonusChoice.h"
#include "game/bonus/BonusLayer.h"
#include "game/bonus/PharaohGame.h"
#include "game/content/ScreenContent.h"

#include "engine/core/ui/armature/Armature.h"
namespace engine::ui {
class TextBMFont;
}

class LayerBonusPharaoh : public BonusLayer {
  public:
    static constexpr const char* kLayoutFile = "bonus_pharaoh_treasure.json";
    static constexpr const char* kArmatureFile = "virgo/bonus/OpenBoxAnim.ExportJson";
    static constexpr const char* kArmature = "OpenBoxAnim";

    ENGINE_CREATE_FUNC(LayerBonusPharaoh)

    void initialLayer();
    void initLevel();
    void btnClickBoxCallback(int box);
    void refreshNewLevel();
    void refreshWinNum();
    // Rolls the win label from `from` to the win in 0.2 s.
    void displayWinNum(int from);
    void gameOver();
    void OpenBoxAnimEventCallback(engine::Armature* armature, engine::MovementEventType type,
                                  const std::string& movement);
    void OpenBoxAnimFrameEventCallback(engine::Bone* bone, const std::string& event, int originFrame,
                                       int currentFrame);

    const PharaohGame& game() const { return rules; }
    bool isOpening() const { return opening; }
    static ScreenContent screenContent();
    // The movement for a box (0 left, 1 centre, 2 right) and an outcome.
    static std::string movementFor(int box, bool treasure);

  protected:
    static constexpr Screen kScreen{bonus_choice::kPharaoh, kLayoutFile};
    Screen screen() const override { return kScreen; }
    void initGame() override { initialLayer(); }

  private:
    void createOpenBoxAnim(int box, bool treasure);

    PharaohGame rules{0};
    bool opening = false;
    engine::ui::TextBMFont* winLabel = nullptr;
    engine::ui::Widget* boxes[PharaohGame::kBoxes] = {};
    engine::Armature* armature = nullptr;
};
