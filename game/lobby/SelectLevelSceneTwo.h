// Lobby page two: machines 4 to 7, a path step every 15 levels from level 40, water in the
// background, the arrows back to page one and on to page three.
#pragma once

#include "game/lobby/SelectLevelScene.h"

class SelectLevelSceneTwo : public SelectLevelScene {
  public:
    ENGINE_CREATE_FUNC(SelectLevelSceneTwo)
    static engine::Scene* createScene() { return create(); }

    const Page& page() const override { return pageInfo(); }
    static const Page& pageInfo();
    static ScreenContent screenContent() { return screenContentOf(pageInfo(), "SelectLevelSceneTwo"); }
};
