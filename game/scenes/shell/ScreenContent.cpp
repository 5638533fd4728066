#include "game/scenes/shell/ScreenContent.h"

#include "game/scenes/shell/LoadGameScene.h"
#include "game/store/LayerDiscount.h"
#include "game/store/LayerFirstPurchase.h"
#include "game/store/LayerPurchase.h"

std::vector<ScreenContent> screenContents() {
    return {
        LoadGameScene::screenContent(),
        LayerPurchase::screenContent(),
        LayerDiscount::screenContent(),
        LayerFirstPurchase::screenContent(),
    };
}
