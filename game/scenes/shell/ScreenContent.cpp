/*
 * Gathers the content descriptions of the loading scene, lobby pages, popups and store layers into
 * one list, asking each class for its own through a static function. The list is built anew on
 * each call and keeps the order written here. A new screen needs both its include and its entry
 * below, or it is absent from the result.
 */
#include "game/scenes/shell/ScreenContent.h"

#include "game/scenes/shell/LayerMenu.h"
#include "game/scenes/shell/LayerNewSlot.h"
#include "game/scenes/shell/LayerRate.h"
#include "game/scenes/shell/LoadGameScene.h"
#include "game/scenes/shell/SelectLevelSceneOne.h"
#include "game/scenes/shell/SelectLevelSceneThree.h"
#include "game/scenes/shell/SelectLevelSceneTwo.h"
#include "game/store/LayerDiscount.h"
#include "game/store/LayerFirstPurchase.h"
#include "game/store/LayerPurchase.h"

std::vector<ScreenContent> screenContents() {
    return {
        LoadGameScene::screenContent(),
        // The lobby pages and the small popups.
        SelectLevelSceneOne::screenContent(),
        SelectLevelSceneTwo::screenContent(),
        SelectLevelSceneThree::screenContent(),
        LayerMenu::screenContent(),
        LayerNewSlot::screenContent(),
        LayerRate::screenContent(),
        // The store.
        LayerPurchase::screenContent(),
        LayerDiscount::screenContent(),
        LayerFirstPurchase::screenContent(),
    };
}
