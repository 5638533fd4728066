// The video reward offered by the slot scene's random bonus button: the reward (gems,
// experience or coins) and its amount; "yes" asks the host to play a rewarded video, whose
// callback (rewardCredits) pays.
#pragma once

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"

class LayerWatchVideo : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_random_tips.json";
    // Reward types, as the host's callback takes them.
    static constexpr int kGems = 0;
    static constexpr int kExperience = 1;
    static constexpr int kCoins = 2;

    static LayerWatchVideo* create();
    bool init() override;
    // Stores the type and builds the popup; the amount is the data center's randomBonusNum.
    void setType(int type);

    void watchVideoYesCallback(engine::Ref* sender, engine::ui::TouchEventType event, int type, int amount);
    void watchVideoNoCallback(engine::Ref* sender, engine::ui::TouchEventType event);

    int getType() const { return type; }
    int getAmount() const { return amount; }

    static ScreenContent screenContent();

  private:
    int type = kGems;
    int amount = 0;
    engine::ui::Widget* root = nullptr;
};
