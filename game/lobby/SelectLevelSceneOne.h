// Lobby page one: machines 0 to 3, a path step every 10 levels, the arrow to page two. The
// page the game opens on, so it also offers the day's bonus and a purchase offer.
#pragma once

#include "game/lobby/SelectLevelScene.h"

class SelectLevelSceneOne : public SelectLevelScene {
  public:
    ENGINE_CREATE_FUNC(SelectLevelSceneOne)
    static engine::Scene* createScene() { return create(); }

    const Page& page() const override { return pageInfo(); }
    static const Page& pageInfo();
    static ScreenContent screenContent() { return screenContentOf(pageInfo(), "SelectLevelSceneOne"); }
};
