/*
 * Switches scenes in two stages and hangs the store, offer, bonus and notice popups on the running
 * scene. A switch notes a target id and a return id, then puts up a loading scene that has this
 * object as its listener. The load callbacks turn the target id into a scene through SceneTable
 * and pass it to the director, or fall back to the return id when the build fails. Start-up fills
 * the data center first and may point the target at a machine whose play was interrupted. The
 * popup methods look up the director's running scene at call time and add nothing without one.
 */
#include "game/app/SceneManager.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/MessageBox.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/LoadGameScene.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/PlayResume.h"
#include "game/data/SaveFailure.h"
#include "game/rewards/DailyBonusRules.h"
#include "game/rewards/LayerDailyBonus.h"
#include "game/rewards/MissionRules.h"
#include "game/rewards/RollerRules.h"
#include "game/services/AdManager.h"
#include "game/slot/RTPManager.h"
#include "game/store/LayerDiscount.h"
#include "game/store/LayerFirstPurchase.h"
#include "game/store/LayerPurchase.h"
#include "game/store/MarketPurchase.h"
#include "game/store/MarketPurchaseCallback.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/ui/AudioManager.h"

thread_local std::unique_ptr<SceneManager> SceneManager::s_pSceneManager;

SceneManager* SceneManager::getInstance() {
    if (!s_pSceneManager) {
        s_pSceneManager = std::make_unique<SceneManager>();
    }
    return s_pSceneManager.get();
}

void SceneManager::destroyInstance() {
    s_pSceneManager.reset();
}

// Lets a caller test for the manager without creating it, which getInstance would do.
bool SceneManager::hasInstance() {
    return s_pSceneManager != nullptr;
}

SceneManager::SceneManager() {
    DataScreens::install(this);
}

SceneManager::~SceneManager() {
    // Another DataScreens may have been installed since the constructor ran; that one stays in
    // place.
    if (DataScreens::installed() == this) {
        DataScreens::install(nullptr);
    }
    // Released by hand because members are destroyed only after this body, when the singletons
    // below are already gone; a scene still held would outlive them.
    targetScene = nullptr;
    // Armature files stay loaded between scenes; they go at the end.
    engine::ArmatureDataManager::destroyInstance();
    RTPManager::destroyInstance();
    LevelManager::destroyInstance();
    AudioManager::destroyInstance();
    DataCenter::Destory();
}

void SceneManager::showLoading() {
    LoadGameScene* loading = LoadGameScene::create(this);
    if (!loading) {
        engine::log("SceneManager: the loading scene could not be made");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // A scene that is queued but not yet running counts too, so runWithScene is used only when the
    // director has no scene at all.
    if (director->getRunningScene() || director->getNextScene()) {
        director->replaceScene(loading);
    } else {
        director->runWithScene(loading);
    }
}

// The loading scene goes up first, but it asks for its target only from a later scheduled call, so
// everything below is done before onLoadGameData runs. The steps that pay or credit the player
// work on the saved groups and therefore come after loadData.
void SceneManager::showLoadingGame() {
    showLoading();
    DataCenter* data = DataCenter::getInstance();
    data->loadData();
    DataCenter::keepLastGoodCopies();
    data->loadResources();
    loadPurchaseItem();
    // Purchases approved but never confirmed (the game was killed before it had credited
    // and saved them) come again now, after the saved groups: each is credited once.
    MarketPurchase::restorePurchases();
    // A level-up whose reward animation never ran pays its reward now.
    LevelManager::getInstance()->payOwedLevelUpReward();
    // A roll whose reels were turning pays now, with the digits drawn at its start.
    RollerGame::settleOwedRoll();
    AdManager::loadAd();
    targetSceneID = SceneTable::kLobbyPageOne;
    // Comes after the lobby has been set as target, because it may overwrite that choice with a
    // machine id.
    resumeInterruptedPlay();
}

// Works through the saved record from what can be paid at once to what needs a scene: a double-up
// and a paid spin are settled here, and only free spins or a bonus game redirect the first launch
// to their machine. Each early return leaves the lobby as the target.
void SceneManager::resumeInterruptedPlay() {
    DataCenter* data = DataCenter::getInstance();
    ResumeRecord record = PlayResume::load();
    if (record.empty()) {
        return;
    }
    // No play on a machine the player has not unlocked was ever recorded: such a record is
    // damage, and it would open the machine.
    const std::vector<bool>& unlocked = data->globalData().levelStatus;
    // Ids from kLevelCount upwards skip the lock test. Below it, an id past the end of levelStatus
    // counts as locked, and so does a negative one, since the cast to size_t makes it huge.
    if (record.machine < DataCenter::kLevelCount && (static_cast<size_t>(record.machine) >= unlocked.size() ||
                                                     !unlocked[static_cast<size_t>(record.machine)])) {
        engine::log("Interrupted play on machine %d is dropped: the machine is locked", record.machine);
        PlayResume::clear();
        return;
    }
    // A double-up is paid out at its last stake now, as a collect would.
    if (record.doubleUp) {
        PlayResume::settleDoubleUp(*data);
    }
    // A spin whose reels were running is settled now: its win is paid here, a series or a
    // bonus game it won is given back by its machine.
    if (record.paidSpin) {
        PlayResume::settlePaidSpin(*data);
        // Settling can change the stored record, so it is read again before deciding whether free
        // spins or a bonus are still owed.
        record = PlayResume::load();
    }
    const bool bonusOwed = record.bonus || (record.paidSpin && record.paidSpin->bonus);
    if (!record.freeSpins && !bonusOwed) {
        return;
    }
    if (data->getResourceMap().count(record.machine) == 0 || !SceneTable::factoryFor(record.machine)) {
        engine::log("Interrupted play on machine %d is dropped: the machine cannot be opened",
                    record.machine);
        PlayResume::clear();
        return;
    }
    // The machine's scene gives the series or the bonus back once built
    // (SlotUIScene::resumeInterruptedPlay); a screen that cannot be built brings the lobby.
    targetSceneID = record.machine;
    // Nothing has been shown yet, so switchTo has set no way back; with this, onLoadGameFailed can
    // build the lobby if the machine's scene fails.
    returnSceneID = SceneTable::kLobbyPageOne;
}

void SceneManager::switchTo(int id) {
    targetSceneID = id;
    // shownSceneID changes only when a switch succeeds, so here it still names the scene being
    // left. Going from id 7 to id 3 gives target 3 and return 7.
    returnSceneID = shownSceneID;
    showLoading();
}

void SceneManager::showSelect() {
    switchTo(DataCenter::getInstance()->getSelectLevelSceneID());
}

void SceneManager::showGame(int id) {
    switchTo(id);
}

void SceneManager::showLuckyWheel() {
    switchTo(SceneTable::kLuckyWheel);
}

void SceneManager::showScene(engine::Scene* scene) {
    if (scene) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}

bool SceneManager::onLoadGameData() {
    engine::log("Load Game Data......");
    const int id = targetSceneID;
    // Cleared first so that a failed build leaves no scene from an earlier attempt behind.
    targetScene = nullptr;
    DataCenter* data = DataCenter::getInstance();
    // An id without an entry in the resource map leaves the current level as it was.
    if (data->getResourceMap().count(id) != 0) {
        data->setLevelID(id);
    }
    const SceneTable::Factory factory = SceneTable::factoryFor(id);
    if (!factory) {
        engine::log("SceneManager: screen %s (id %d) is not available yet", SceneTable::className(id).c_str(),
                    id);
        return false;
    }
    engine::Scene* scene = factory();
    if (!scene) {
        engine::log("SceneManager: screen %s (id %d) could not be built", SceneTable::className(id).c_str(),
                    id);
        return false;
    }
    targetScene = scene;
    // Reached only with a built scene: a target that fails loads no sound set and triggers no
    // backup or purchase retry.
    AudioManager::getInstance()->loadSceneAudioRes(id);
    DataCenter::saveDataToParse();
    DataCenter::keepLastGoodCopies();
    MarketPurchaseCallback::retryUnsavedPurchases();
    return true;
}

void SceneManager::onLoadGameFailed() {
    const int back = returnSceneID;
    // Cleared before the second attempt, so the fallback is tried once. With target 3 and return
    // 7, a failed 3 leads to building 7; if 7 fails as well, the method ends and the loading scene
    // stays.
    returnSceneID = -1;
    // Nothing to go back to, or the way back is the very scene that has just failed.
    if (back < 0 || back == targetSceneID) {
        return;
    }
    // Must be set before the call below, which reads its id from this field, as does
    // onLoadGameSucceeded when it records the shown scene.
    targetSceneID = back;
    if (onLoadGameData()) {
        onLoadGameSucceeded();
    }
}

void SceneManager::onLoadGameSucceeded() {
    shownSceneID = targetSceneID;
    returnSceneID = -1;
    if (targetScene && save_failure::failing()) {
        // Told on the loading screen, the player would never see it: each new screen tells
        // again while saving still fails.
        targetScene->scheduleOnce(
            [](float) {
                // Asked again when the callback fires, since a save may have succeeded after it
                // was scheduled.
                if (save_failure::failing()) {
                    engine::ui::MessageBox::show(save_failure::lastMessage(), save_failure::kTitle);
                }
            },
            0.0f, "SceneManager::saveFailure");
    }
    showScene(targetScene.get());
    // The director holds it from here.
    targetScene = nullptr;
}

void SceneManager::loadPurchaseItem() {
    MarketPurchase::loadPurchaseItem();
}

namespace {

engine::Scene* runningSceneFor(const char* what) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) {
        engine::log("SceneManager: no running scene to show %s over", what);
    }
    return running;
}

LayerPurchase* openStore() {
    // The cast gives nullptr when the node under this tag is not a LayerPurchase, so callers need
    // only one null test.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running ? dynamic_cast<LayerPurchase*>(running->getChildByTag(SceneManager::kPurchaseLayerTag))
                   : nullptr;
}

}  // namespace

void SceneManager::showPurchase(PurchaseKinds kind) {
    loadPurchaseItem();
    engine::Scene* running = runningSceneFor("the store");
    if (!running) {
        return;
    }
    if (LayerPurchase* layer = LayerPurchase::create(kind)) {
        running->addChild(layer, kPurchaseLayerZOrder, kPurchaseLayerTag);
    }
}

void SceneManager::hidePurchase() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    engine::Node* store = running ? running->getChildByTag(kPurchaseLayerTag) : nullptr;
    if (store) {
        // Removal runs as an action because the request may come from the store's own button
        // handler; removing it directly could destroy the layer while its code is still running.
        store->runAction(engine::RemoveSelf::create());
    }
}

void SceneManager::reloadPurchaseItem() {
    if (LayerPurchase* store = openStore()) {
        store->reloadPurchaseItem();
    }
}

void SceneManager::tellPlayer(const std::string& text) {
    engine::Scene* running = runningSceneFor("a notice");
    if (!running) {
        return;
    }
    if (engine::Node* old = running->getChildByTag(kNoticeTag)) {
        old->removeFromParent();
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create(text, "popFont_40.fnt");
    label->setName("Label_notice");  // QA scripts read it: expect-text Label_notice ...
    label->setScale(0.6f);
    // The band fits the scaled text plus 60 units of padding, capped at 20 units from either
    // screen edge. On a 1136-wide view a label of 1000 gives 1000 * 0.6 + 60 = 660, below the cap
    // of 1096.
    const float width = std::min(visible.width - 40.0f, label->getContentSize().width * 0.6f + 60.0f);
    const float height = 56.0f;
    engine::LayerColor* band = engine::LayerColor::create(engine::Color4B(20, 12, 36, 215), width, height);
    band->setPosition(origin +
                      engine::Vec2((visible.width - width) * 0.5f, visible.height * 0.80f - height * 0.5f));
    label->setPosition(engine::Vec2(width * 0.5f, height * 0.5f));
    band->addChild(label);
    running->addChild(band, kPurchaseLayerZOrder + 1, kNoticeTag);
    band->runAction(engine::Sequence::create(engine::DelayTime::create(2.2f), engine::FadeOut::create(0.3f),
                                             engine::RemoveSelf::create()));
}

PurchaseListener* SceneManager::runningPurchaseListener() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Both tests must pass: another scene that implements PurchaseListener is turned away by its
    // tag, and a lobby-tagged scene that does not implement it by the cast.
    return running && running->getTag() == SceneTable::kLobbyTag ? dynamic_cast<PurchaseListener*>(running)
                                                                 : nullptr;
}

void SceneManager::showFirstPurchase() {
    if (DataCenter::getInstance()->getWinData().buyTimes > 0) {
        return;
    }
    MarketPurchase::checkPurchaseItem(purchase_catalogue::kFirstPurchaseId);
    engine::Scene* running = runningSceneFor("the first-purchase offer");
    if (!running) {
        return;
    }
    if (LayerFirstPurchase* layer = LayerFirstPurchase::create()) {
        running->addChild(layer);
    }
}

void SceneManager::showOtherDiscount(int id) {
    const DataWin win = DataCenter::getInstance()->getWinData();
    // Only these two ids have a purchase count to check; any other id goes straight on to the
    // layer.
    if ((id == purchase_catalogue::kDiscount9_99Id && win.buy9_99times > 0) ||
        (id == purchase_catalogue::kDiscount19_99Id && win.buy19_99times > 0)) {
        return;
    }
    engine::Scene* running = runningSceneFor("the discount offer");
    if (!running) {
        return;
    }
    if (LayerDiscount* layer = LayerDiscount::create()) {
        // Stored only once the layer exists, so the overload without an id repeats an offer that
        // was really built.
        discountItemID = id;
        layer->setItemID(id);
        running->addChild(layer);
    }
}

void SceneManager::showOtherDiscount() {
    showOtherDiscount(discountItemID);
}

void SceneManager::showDiscount() {
    if (isDiscountShown) {
        return;
    }
    // Set before the choice, so the one chance is used up even when the chosen offer turns out to
    // be already bought or finds no running scene.
    isDiscountShown = true;
    const int level = DataCenter::getInstance()->getGlobalData().starNum;
    // Levels up to 9 get the first-purchase offer, 10 to 19 an even draw between it and the 9.99
    // discount, and from 20 the 19.99 discount joins as a third choice. At level 25 a draw of 7
    // gives 7 % 3 = 1, the 9.99 discount.
    if (level <= 9) {
        showFirstPurchase();
    } else if (level <= 19) {
        if (engine::lrand48() % 2 == 0) {
            showOtherDiscount(purchase_catalogue::kDiscount9_99Id);
        } else {
            showFirstPurchase();
        }
    } else {
        switch (engine::lrand48() % 3) {
            case 0:
                showFirstPurchase();
                break;
            case 1:
                showOtherDiscount(purchase_catalogue::kDiscount9_99Id);
                break;
            default:
                showOtherDiscount(purchase_catalogue::kDiscount19_99Id);
                break;
        }
    }
}

void SceneManager::showDailyBonus() {
    // Read once and used for both the missions and the bonus, so the two cannot fall on different
    // days when midnight passes in between.
    const int64_t now = engine::clock().epochSeconds();
    // A game left running into a new day starts that day's missions here, as a launch would.
    daily_missions::startAfreshOnNewDay(now);
    const daily_bonus::Offer offer = daily_bonus::offerFor(DataCenter::getInstance()->getSignData(), now);
    if (offer == daily_bonus::Offer::None) {
        return;
    }
    engine::Scene* running = runningSceneFor("the daily bonus");
    if (!running) {
        return;
    }
    engine::Node* popup = nullptr;
    if (offer == daily_bonus::Offer::WelcomeBack) {
        popup = LayerWelcomebackBonus::create();
    } else {
        popup = LayerDailyBonus::create();
    }
    if (popup) {
        running->addChild(popup, kDailyBonusZOrder);
    }
}
