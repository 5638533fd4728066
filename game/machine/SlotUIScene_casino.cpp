/*
 * Runs a machine whose bets are ladder values from DataCenter multiplied by two scales, one for
 * the bet shown and one for the total. initLevelData sets both, resets spin mode and free spins
 * and raises the casino flag, which onExit lowers again. initCasinoSetting finds the total's label
 * and binds the two bet buttons. refreshTotalBet rewrites the label, saves the game data and
 * brings the experience and the reels' display up to date.
 */
#include "game/machine/SlotUIScene_casino.h"

#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusChoice.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/machine/SlotMachine.h"
#include "game/services/AdManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

namespace {
constexpr const char* kTotalBetLabel = "Panel_Bottom/Panel_center/BitmapLabel_totalbet_num";
constexpr const char* kAdd = "Panel_Bottom/Panel_center/Button_add";
constexpr const char* kMinus = "Panel_Bottom/Panel_center/Button_minus";
// The interstitial is preloaded from this level on.
constexpr int kAdLevel = 2;
}  // namespace

SlotUIScene_casino* SlotUIScene_casino::create() {
    return engine::createWith<SlotUIScene_casino>([](SlotUIScene_casino& scene) { return scene.init(); });
}

bool SlotUIScene_casino::initSlotUIScene() {
    if (!SlotUIScene::initSlotUIScene()) {
        return false;
    }
    // Looks its widgets up with seek, so it runs only after the base set-up has succeeded.
    initCasinoSetting();
    return true;
}

void SlotUIScene_casino::onExit() {
    DataCenter::getInstance()->setIsCasinoGame(false);
    // The label belongs to the layout; the borrowed pointer is dropped so that nothing uses it
    // after the screen has gone.
    casinoTotalBetLabel = nullptr;
    SlotUIScene::onExit();
}

void SlotUIScene_casino::launchBonusGame() {
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}

void SlotUIScene_casino::initLevelData(const Resource& resource) {
    initLevelCommon(resource);
    DataCenter* center = DataCenter::getInstance();
    DataGlobal& g = center->globalData();
    // The top usable bet, whatever the player last used elsewhere.
    int value = center->getBetNum(center->getMaxBetIndex());
    // A top value of 0 or less is replaced by the first entry of the ladder.
    if (value < 1) {
        value = center->getBetNum(0);
    }
    // A ladder value of 5 gives 500 shown and a total of 50,000. The products are computed in int,
    // so a ladder value must not exceed 214,748.
    shownBet = value * kBetScale;
    g.totalBetNum = value * kTotalBetScale;
    center->saveGAMEData();
    center->setSpinMode(0);
    center->setFreeSpinNum(0);
    center->setIsCasinoGame(true);
    LevelManager::getInstance()->computerExp(0);
    if (g.starNum >= kAdLevel) {
        AdManager::loadAd();
    }
}

void SlotUIScene_casino::initCasinoSetting() {
    casinoTotalBetLabel = dynamic_cast<engine::ui::TextBMFont*>(seek(kTotalBetLabel));
    const int total = DataCenter::getInstance()->globalData().totalBetNum;
    // The clamp has to come before the cast: -1 turned into uint32_t would read as 4294967295.
    ToolsFont::showFontNum(casinoTotalBetLabel, static_cast<uint32_t>(std::max(total, 0)),
                           NUM_TYPE_TOTAL_BET);
    // The other way round from the base: "Button_add" raises, "Button_minus" lowers.
    widget_binding::onTouchEnded(seek(kAdd), [this] { btnBetPlusCallback(); });
    widget_binding::onTouchEnded(seek(kMinus), [this] { btnBetMinusCallback(); });
}

void SlotUIScene_casino::stepShownBet(int direction) {
    DataCenter* center = DataCenter::getInstance();
    const int start = center->globalData().curBetIndex;
    // getBetNum wraps at both ends; a ladder of one value (level 1) stops after one turn
    // instead of looking for a different bet for ever.
    for (int k = 1; k <= DataCenter::kBetCount; ++k) {
        // Values are compared, not indices, so equal neighbours are passed over: with 500 shown,
        // entries of 5, 5 and 10 stop the search at the third, with 1000.
        const int value = center->getBetNum(start + direction * k);
        if (value * kBetScale != shownBet) {
            shownBet = value * kBetScale;
            break;
        }
    }
}

void SlotUIScene_casino::btnBetPlusCallback() {
    stepShownBet(1);
    refreshTotalBet();
    AudioManager::getInstance()->playEffectMusic("increase_bet");
}

void SlotUIScene_casino::btnBetMinusCallback() {
    stepShownBet(-1);
    refreshTotalBet();
    AudioManager::getInstance()->playEffectMusic("decrease_bet");
}

void SlotUIScene_casino::refreshTotalBet() {
    DataCenter* center = DataCenter::getInstance();
    DataGlobal& g = center->globalData();
    // The floor of 1 means that a ladder value of 0 still gives 100 shown and a total of 10,000.
    const int value = std::max(center->getBetNum(g.curBetIndex), 1);
    shownBet = value * kBetScale;
    g.totalBetNum = value * kTotalBetScale;
    ToolsFont::showFontNum(casinoTotalBetLabel, static_cast<uint32_t>(g.totalBetNum), NUM_TYPE_TOTAL_BET);
    center->saveGAMEData();
    LevelManager::getInstance()->computerExp();
    // Without reels only their display update is skipped; the bet has been saved by then.
    if (SlotMachine* reels = getSlotMachine()) {
        reels->refreshAllDiamandExp();
    }
    // The bet buttons keep their enabled state.
}
