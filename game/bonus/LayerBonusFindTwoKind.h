// The find-two-of-a-kind bonus screen: three levels of face-down cards (12, 15 and 18, the
// children of "Panel_level_%d"), a tips label with the level's prizes, meteors crossing the
// background. The rules are FindTwoKindGame's; LayerBonusTwoSame is the same game with other
// pictures (resources()).
#pragma once

#include <string>
#include <vector>

#include "game/bonus/BonusLayer.h"
#include "game/bonus/FindTwoKindGame.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class ImageView;
class TextBMFont;
}  // namespace engine::ui

class LayerBonusFindTwoKind : public BonusLayer {
  public:
    // The files that tell the two screens of the game apart.
    struct Resources {
        const char* className;
        const char* layoutFile;
        const char* starEffect;
        const char* faceImage[FindTwoKindGame::kLevels];
        const char* higherImage;
    };
    static const Resources kResources;
    static constexpr const char* kValueFont = "common/newfonts/coinFont_40.fnt";
    static constexpr const char* kParticleSheet = "common/newparticle/common_particle.plist";
    static constexpr const char* kMeteor = "particle_bigmeteor.png";

    ENGINE_CREATE_FUNC(LayerBonusFindTwoKind)

    void initialLayer();
    void initLevel(int level);
    void createTipsText(int level, engine::ui::TextBMFont* label);
    void btnFlipCard(int index);
    // The value of the card being turned: card `index` of the level's table.
    void setValue(int level, int index);
    int getValue() const { return value; }
    void flipAllCard();
    void nextLevelGame();
    void clearAllCard();
    void gameOver();
    void meteor(float dt);
    std::string getImageFile(int level) const;

    const FindTwoKindGame& game() const { return rules; }
    bool isTurning() const { return turning; }
    static ScreenContent screenContent() { return contentOf(kResources); }

  protected:
    Screen screen() const override;
    void initGame() override { initialLayer(); }
    virtual const Resources& resources() const { return kResources; }
    static ScreenContent contentOf(const Resources& files);

  private:
    void creatFlipAction(int index);
    void showResult(int index);

    FindTwoKindGame rules;
    bool turning = false;
    int value = 0;  // of the card being turned
    engine::ui::Widget* levelPanel = nullptr;
    std::vector<engine::ui::Widget*> cards;
    std::vector<engine::Node*> faces;  // by card index; nullptr while face down
    engine::ui::TextBMFont* tips = nullptr;
    engine::ui::Widget* background = nullptr;
};

// The same game with the pelora machine's pictures.
class LayerBonusTwoSame : public LayerBonusFindTwoKind {
  public:
    static const Resources kTwoSameResources;
    ENGINE_CREATE_FUNC(LayerBonusTwoSame)
    static ScreenContent screenContent() { return contentOf(kTwoSameResources); }

  protected:
    const Resources& resources() const override { return kTwoSameResources; }
};
