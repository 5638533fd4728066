/*
 * Supplies the settings of the page with no way back, built once on first call.
 */
#include "game/lobby/SelectLevelSceneOne.h"

#include "game/app/SceneTable.h"

const SelectLevelScene::Page& SelectLevelSceneOne::pageInfo() {
    static const Page page{
        SceneTable::kLobbyPageOne, "select_scene_1.json", 0, 10, 0, 0, SceneTable::kLobbyPageTwo, {}, true};
    return page;
}
