/*
 * Supplies the middle page's settings; both neighbour ids are set, so both arrows show. Built
 * once, then shared by reference.
 */
#include "game/lobby/SelectLevelSceneTwo.h"

#include "game/app/SceneTable.h"

const SelectLevelScene::Page& SelectLevelSceneTwo::pageInfo() {
    static const Page page{
        SceneTable::kLobbyPageTwo,
        "select_scene_2.json",
        4,
        15,
        40,
        SceneTable::kLobbyPageOne,
        SceneTable::kLobbyPageThree,
        {{"common/newparticle/select/astro_select_2_water.plist", engine::Vec2(1024.0f, 150.0f)}}};
    return page;
}
