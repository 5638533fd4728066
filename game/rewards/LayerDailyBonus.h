// The daily bonus over the lobby: the ten days of the cycle with the days collected checked,
// and the collect button that pays today's reward once. No close button: it goes 2 s after
// collecting.
#pragma once

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"
#include "game/data/DataGlobal.h"

class LayerDailyBonus : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_dailybonus.json";
    static constexpr float kRemoveDelay = 2.0f;

    static LayerDailyBonus* create();
    bool init() override;

    void btnCollectCallback(engine::Ref* sender, engine::ui::TouchEventType type);

    const DailyBonus& getShownSign() const { return sign; }
    bool isCollected() const { return collected; }

    static ScreenContent screenContent();

  private:
    void writeDays();

    DailyBonus sign;
    bool collected = false;
    engine::ui::Widget* dayPanel = nullptr;
};

// The welcome-back bonus: 1,000,000 coins after three or more days away. Closing pays
// nothing, so it comes back the next time the lobby asks.
class LayerWelcomebackBonus : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "LayerWelcomebackAwards.json";

    static LayerWelcomebackBonus* create();
    bool init() override;

    void btnCollectCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void btnCloseCallback(engine::Ref* sender, engine::ui::TouchEventType type);

    uint32_t getAward() const { return award; }

    static ScreenContent screenContent();

  private:
    void hide();

    uint32_t award = 0;
    engine::ui::Widget* root = nullptr;
    bool collected = false;
};
