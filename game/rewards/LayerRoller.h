// The roller in the lobby's bottom bar: three digits rolled for free once an hour, or at
// once for 2 gems at a doubled prize (the speed-up popup). Rules in RollerRules.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"
#include "game/rewards/RollerRules.h"
#include "game/store/PurchaseListener.h"

namespace engine::ui {
class Button;
class LoadingBar;
class TextBMFont;
}  // namespace engine::ui

class LayerRoller : public engine::Layer, public PurchaseListener {
  public:
    static constexpr const char* kLayoutFile = "slots_roller.json";
    static constexpr const char* kSpeedUpFile = "slots_roller_speedup.json";
    static constexpr const char* kFont = "common/newfonts/coolFont_roller.fnt";
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kStepPause = 0.05f;
    static constexpr float kReelDelay = 0.5f;
    // Over the lobby's popups, under the store.
    static constexpr int kSpeedUpZOrder = 55;

    static LayerRoller* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void initSpin();
    void spin();
    void startSpin(int reel);
    void spinNum(int reel);
    int getFinalNum(int reel);
    void compute();
    void updateReady(float dt);
    static int getNeedDiff() { return roller_rules::kCooldownSeconds; }
    int64_t getLastSpinTime() const { return game.getStartTime(); }
    void saveLastSpinTime();

    void gobuttonCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void continueSpin(engine::Ref* sender, engine::ui::TouchEventType type);
    void takeWinCallback(engine::Ref* sender, engine::ui::TouchEventType type);

    // What shows a settled roll's coins and gems arriving (the lobby's roller win effect,
    // installed with the factory); without one the balances are simply refreshed.
    using WinEffect = std::function<void(int coins, int gems)>;
    void setWinEffect(WinEffect effect) { winEffect = std::move(effect); }

    void buySuccess() override;
    void buyFail() override {}
    void buyCancel() override {}
    std::string getPurchageListerName() override { return "ROLLER"; }

    // --- state, for tests ---
    bool isRolling() const { return rolling; }
    bool isReady() const { return game.isReady(); }
    int digitOf(int reel) const { return reels[static_cast<size_t>(reel - 1)].digit; }
    engine::ui::Widget* getSpeedUpPopup() const { return speedUp; }

    static ScreenContent screenContent();

  private:
    struct Reel {
        int digit = -1;
        int steps = 0;
        bool active = false;
        engine::ui::Widget* view = nullptr;
    };
    // The paid roll's steps once the gems are taken and the roll started.
    void startPaidRoll();
    // The reels start turning for the roll just started (RollerGame::start).
    void beginRolling();
    void showSpeedUp();
    void hideSpeedUp();

    RollerGame game;
    WinEffect winEffect;
    std::array<Reel, roller_rules::kReels> reels{};
    int reelsRolling = 0;
    bool rolling = false;
    bool purchaseAsked = false;
    engine::ui::Widget* root = nullptr;
    engine::ui::Widget* goButton = nullptr;
    engine::ui::LoadingBar* bar = nullptr;
    engine::ui::Widget* leftTime = nullptr;
    engine::ui::Widget* readyText = nullptr;
    engine::ui::Widget* speedUp = nullptr;  // the popup's root, a child of the running scene
    engine::ui::Widget* speedUpPanel = nullptr;
};
