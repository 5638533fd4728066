// The lobby's store and ad entry points: the buy buttons (or the running discount), the
// purchase outcome, and starting a machine with the ad rules.
#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/lobby/LobbyLayout.h"
#include "game/services/AdManager.h"
#include "game/ui/Tools.h"

using engine::Vec2;
using engine::ui::Widget;
using namespace lobby_layout;

void SelectLevelScene::btnBuyCallback(PurchaseKinds kind) {
    playEffect("btn_click");
    const int started = DataCenter::getInstance()->getGlobalData().discountStartTime;
    // A start time of zero means no discount; while one runs, its popup replaces the direct
    // purchase.
    if (started > 0 && Tools::getcurrTime() - started < kDiscountSeconds) {
        SceneManager::getInstance()->showOtherDiscount();
        return;
    }
    purchaseAsked = true;
    DataCenter::getInstance()->justBuy(this, kind);
}

void SelectLevelScene::buySuccess() {
    purchaseAsked = false;
    refreshDataValueAM();
    // Retries the unlock that ran short of gems. If they are still short, btnUnlockCallback sets
    // purchaseAsked again, so the flag has to be cleared before this call.
    if (unlockPending) {
        btnUnlockCallback();
    }
}

void SelectLevelScene::refreshCoin() {
    refreshCoinDisplay(1.0f);
}

void SelectLevelScene::startLevel(engine::Ref*, int id) {
    DataCenter::getInstance()->setLevelID(id);
    SceneManager::getInstance()->showGame(id);
    // The casino shows an ad on each start from level 2; other machines wait for level 3 and then
    // need an even random draw, about half the starts.
    if (id == SceneTable::kCasino) {
        if (playerLevel() >= 2) {
            AdManager::showAd();
        }
    } else if (playerLevel() >= 3 && engine::lrand48() % 2 == 0) {
        AdManager::showAd();
    }
}
