#include "game/lobby/SelectLevelSceneOne.h"

#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"

const SelectLevelScene::Page& SelectLevelSceneOne::pageInfo() {
    static const Page page{
        SceneTable::kLobbyPageOne, "select_scene_1.json", 0, 10, 0, 0, SceneTable::kLobbyPageTwo, {}};
    return page;
}

void SelectLevelSceneOne::onEnter() {
    SelectLevelScene::onEnter();
    scheduleOnce([](float) { SceneManager::getInstance()->showDailyBonus(); }, 0.3f,
                 "SelectLevelSceneOne::showDailyBonus");
    SceneManager::getInstance()->showDiscount();
}
