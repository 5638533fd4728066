/*
 * Supplies the settings of the page where the path ends: its forward id is 0, which hides that
 * arrow and makes openPage return false without switching scenes.
 */
#include "game/lobby/SelectLevelSceneThree.h"

#include "game/app/SceneTable.h"

const SelectLevelScene::Page& SelectLevelSceneThree::pageInfo() {
    static const Page page{
        SceneTable::kLobbyPageThree,
        "select_scene_3.json",
        8,
        15,
        100,
        SceneTable::kLobbyPageTwo,
        0,
        {{"common/newparticle/select/astra_select_sea_wave_small.plist", engine::Vec2(1024.0f, 270.0f)},
         {"common/newparticle/select/astra_select_sea_wave.plist", engine::Vec2(1024.0f, 150.0f)}}};
    return page;
}
