// The lucky wheel (scene 2003): 2 gems a spin on a wheel of twelve prizes from ten prize
// wheels in sequence, nine dots counting the spins of a cycle, a special bonus on every
// tenth spin, lamps and the money rain. The outcome is SlotController's (LuckyWheelRules).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"
#include "game/rewards/LuckyWheelRules.h"
#include "game/store/PurchaseListener.h"

namespace engine::ui {
class ImageView;
class TextBMFont;
}  // namespace engine::ui

struct LuckWheelLight {
    engine::ui::ImageView* view = nullptr;
    bool on = false;
};

enum LuckyWheelLightBlinkType : int {
    LIGHT_ALTERNATE = 0,
    LIGHT_ALTERNATE_TOO = 1,
    LIGHT_ALL_PULSE = 2,
    LIGHT_ALL_OFF = 3,
    LIGHT_HOLD = 4,
};

class LayerLuckyWheel : public engine::Layer, public PurchaseListener {
  public:
    static constexpr const char* kLayoutFile = "slots_luckywheel.json";
    static constexpr int kLamps = 36;
    static constexpr int kDots = 9;
    static constexpr float kLampInterval = 0.5f;
    static constexpr float kNextWheelDelay = 3.0f;

    enum State { kBuilt = 1, kReady = 2, kSpinning = 3, kShowingResult = 4 };

    // The plain scene of id 2003 holding one wheel layer.
    static engine::Scene* createScene();
    static LayerLuckyWheel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setLightBlinkType(int type);

    void btnSpinCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void btnBackCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void btnBuyCallback(engine::Ref* sender, engine::ui::TouchEventType type);

    void buySuccess() override;
    void buyFail() override { buyFlag = false; }
    void buyCancel() override { buyFlag = false; }
    std::string getPurchageListerName() override { return "LUCKY_WHEEL"; }

    // --- state, for tests ---
    int getState() const { return state; }
    int getWinIndex() const { return winIndex; }
    float getSpinAngle() const { return spinAngle; }
    const lucky_wheel::Wheel& getPrizes() const { return prizes; }
    int getLightBlinkType() const { return lightBlinkType; }
    const std::vector<engine::ui::Widget*>& getSegments() const { return segments; }
    engine::ui::Widget* getDisc() const { return disc; }
    bool isBuying() const { return buyFlag; }

    static ScreenContent screenContent();

  private:
    // Charges the spin and starts it; false when the gems were short (the store opened).
    bool startSpin(const char* event);
    void creditOutcome();
    void playSpinAnimation();
    void showResult();
    void runSpecialBonus();
    void loadNextWheel();
    void refreshStep(int step);
    void writeSegment(int index);
    void showDots(bool pulseNewest);
    void refreshBalances();
    void rollCoins(uint32_t to, float seconds);
    void rollGems(int to, float seconds);
    void lampTick();
    void pulseSpinButton();
    void stopLoop(int& id);

    int state = kBuilt;
    bool buyFlag = false;
    int winIndex = 0;
    float spinAngle = 0.0f;
    int adCounter = 0;
    lucky_wheel::Wheel prizes{};
    std::vector<engine::ui::Widget*> segments;
    std::vector<engine::ui::Widget*> dots;
    std::vector<LuckWheelLight> lights;
    int lightBlinkType = LIGHT_ALTERNATE;
    int lampTicks = 0;
    uint32_t shownCoins = 0;
    int shownGems = 0;
    int rollSound = -1;

    engine::ui::Widget* root = nullptr;
    engine::ui::Widget* wheelPanel = nullptr;
    engine::ui::Widget* spinButton = nullptr;
    engine::ui::Widget* disc = nullptr;
    engine::ui::Widget* pointer = nullptr;
    engine::ui::Widget* boxPanel = nullptr;
    engine::ui::Widget* specialBox = nullptr;
    engine::ui::Widget* upBox = nullptr;
    engine::ui::TextBMFont* coinLabel = nullptr;
    engine::ui::TextBMFont* gemLabel = nullptr;
};
