// Lobby page three: machines 8 to 11, a path step every 15 levels from level 100, sea waves
// in the background, the arrow back to page two.
#pragma once

#include "game/lobby/SelectLevelScene.h"

class SelectLevelSceneThree : public SelectLevelScene {
  public:
    ENGINE_CREATE_FUNC(SelectLevelSceneThree)
    static engine::Scene* createScene() { return create(); }

    const Page& page() const override { return pageInfo(); }
    static const Page& pageInfo();
    static ScreenContent screenContent() { return screenContentOf(pageInfo(), "SelectLevelSceneThree"); }
};
