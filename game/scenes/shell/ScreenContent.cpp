#include "game/scenes/shell/ScreenContent.h"

#include "game/scenes/shell/LoadGameScene.h"

std::vector<ScreenContent> screenContents() {
    return {
        LoadGameScene::screenContent(),
    };
}
