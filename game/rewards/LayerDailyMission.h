// The daily missions board: one panel per mission with its progress and reward; a complete
// mission's card shakes until it is claimed. Panels are written when the board is built.
#pragma once

#include <vector>

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"

class LayerDailyMission : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "Daily_Additional_Bonus.json";
    static constexpr int kShakeTag = 7301;

    static LayerDailyMission* create();
    bool init() override;

    void btnAwardCallback(engine::Ref* sender, engine::ui::TouchEventType type, int id);
    void btnCloseCallback(engine::Ref* sender, engine::ui::TouchEventType type);

    const std::vector<engine::ui::Widget*>& getPanels() const { return panels; }

    static ScreenContent screenContent();

  private:
    void startShake(engine::ui::Widget* card);

    engine::ui::Widget* root = nullptr;
    engine::ui::Widget* board = nullptr;
    std::vector<engine::ui::Widget*> panels;
    std::vector<engine::ui::Widget*> cards;
    std::vector<engine::Vec2> cardHomes;
    bool closed = false;
};
