// The lobby's unlock popup: a tap on a locked machine offers it for gems; the gem store
// opens when the gems are short, and a purchase there completes the unlock.
#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/SaveBatch.h"
#include "game/lobby/LobbyLayout.h"
#include "game/services/AnalyticsData.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::Widget;
using namespace lobby_layout;

void SelectLevelScene::initUnlockUIView() {
    unlockMenu = seek(kUnlockMenu);
    if (!unlockMenu) {
        return;
    }
    Tools::adjustByFrameSize(unlockMenu);
    unlockMenu->setVisible(false);
    unlockStarsLabel = dynamic_cast<engine::ui::TextBMFont*>(seek(kUnlockStars));
    unlockStarsTipsLabel = dynamic_cast<engine::ui::TextBMFont*>(seek(kUnlockStarsTips));
    unlockGemsLabel = dynamic_cast<engine::ui::TextBMFont*>(seek(kUnlockGems));
    unlockGemsTipsLabel = dynamic_cast<engine::ui::TextBMFont*>(seek(kUnlockGemsTips));
    auto close = [this] {
        playEffect("btn_click");
        hideUnlockPopup();
    };
    widget_binding::onTouchEnded(unlockMenu, close);
    widget_binding::onTouchEnded(seek(kButtonUnlockClose), close);
    widget_binding::onTouchEnded(seek(kButtonUnlock), [this] { btnUnlockCallback(); });
    // The board itself takes its touches, so a tap on it does not close the popup.
    if (Widget* board = seek(kUnlockBoard)) {
        board->setTouchEnabled(true);
    }
}

void SelectLevelScene::hideUnlockPopup() {
    if (unlockMenu) {
        unlockMenu->setVisible(false);
    }
    // A closed offer no longer waits for gems: a later purchase does not spend them on it.
    unlockPending = false;
}

void SelectLevelScene::btnPanelLevelCallback(int index) {
    const std::vector<bool> status = DataCenter::getInstance()->getLevelStatus();
    if (index < 0 || static_cast<size_t>(index) >= status.size()) {
        engine::log("SelectLevelScene: no machine %d in the unlock flags; tap ignored", index);
        return;
    }
    if (status[static_cast<size_t>(index)]) {
        playEffect("btn_click");
        startLevel(this, index);
        return;
    }
    unlockIndex = index;
    LevelManager* levels = LevelManager::getInstance();
    unlockPrice = levels->getUnlcokLevelGemes(index);
    const int stars = levels->getUnlockLevelStars(index);
    if (unlockMenu) {
        unlockMenu->setVisible(true);
        Tools::playMenuAnimation(seek(kUnlockBoard));
    }
    if (unlockStarsLabel) {
        unlockStarsLabel->setString(formatted("%d", stars));
    }
    if (unlockStarsTipsLabel) {
        unlockStarsTipsLabel->setString(formatted("Unlock at LEVEL %d", stars));
    }
    if (unlockGemsLabel) {
        unlockGemsLabel->setString(formatted("%d", unlockPrice));
    }
    if (unlockGemsTipsLabel) {
        unlockGemsTipsLabel->setString(formatted("%d Gems to Unlock", unlockPrice));
    }
    playEffect("lock_shake");
}

void SelectLevelScene::btnUnlockCallback() {
    playEffect("btn_click");
    if (unlockIndex < 0) {
        return;
    }
    DataCenter* data = DataCenter::getInstance();
    // The gems spent (YB) and the machine unlocked (Level) are stored together.
    SaveBatch batch;
    if (!data->consumeGEM(unlockPrice, this)) {
        // The gem store is open; a purchase there completes the unlock (buySuccess).
        unlockPending = true;
        purchaseAsked = true;
        return;
    }
    unlockPending = false;
    const int index = unlockIndex;
    gemCounter.showNow(data->getGlobalData().gemNum);
    data->unlockLevel(index);
    refreshTile(index);
    hideUnlockPopup();
    AnalyticsData::recordingEvent(formatted("Unlock_Level_%d", index));
}
