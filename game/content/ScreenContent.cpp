#include "game/content/ScreenContent.h"

#include "game/app/LoadGameScene.h"
#include "game/lobby/SelectLevelSceneOne.h"
#include "game/lobby/SelectLevelSceneThree.h"
#include "game/lobby/SelectLevelSceneTwo.h"
#include "game/machine/LayerPaytable.h"
#include "game/menus/LayerMenu.h"
#include "game/menus/LayerNewSlot.h"
#include "game/menus/LayerRate.h"
#include "game/social/LayerFacebook.h"
#include "game/social/LayerInviteFacebook.h"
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
        LayerPaytable::screenContent(),
        LayerFacebook::screenContent(),
        LayerInviteFacebook::screenContent(),
        // The store.
        LayerPurchase::screenContent(),
        LayerDiscount::screenContent(),
        LayerFirstPurchase::screenContent(),
    };
}
