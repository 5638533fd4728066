// The lobby scene's life: building the page on entering, taking it down on leaving, looking
// widgets up, and the files and widgets the content check proves.
#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/lobby/LobbyHostCallbacks.h"
#include "game/lobby/LobbyLayout.h"
#include "game/services/AdManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ToolsEffect.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::Widget;
using namespace lobby_layout;

// Shared by all lobby pages because it is static, so its value outlives a page;
// selectLevelSceneInit sets it back to 0 before the path timer starts.
int SelectLevelScene::point_index = 0;

// Repeats the removal done in onExit for a scene that is destroyed without leaving the stage
// first; the key listener captures this and must not outlive it.
SelectLevelScene::~SelectLevelScene() {
    engine::KeyboardDispatcher::getInstance()->removeListenersForTarget(this);
}

bool SelectLevelScene::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    setTag(kLobbyTag);
    return true;
}

void SelectLevelScene::onEnter() {
    engine::Scene::onEnter();
    // onExit sets rootLayer back to null, so entering the same scene again builds a new page,
    // while a page that still stands is not built twice.
    if (!rootLayer) {
        selectLevelSceneInit();
    }
    AudioManager::getInstance()->playbgMusic();
    if (page().greetsPlayer) {
        // The bonus waits 0.3 seconds, whereas the discount is requested at once. If the player
        // leaves within that time, unscheduleAllCallbacks in onExit cancels the bonus.
        scheduleOnce([](float) { SceneManager::getInstance()->showDailyBonus(); }, 0.3f,
                     "SelectLevelSceneOne::showDailyBonus");
        SceneManager::getInstance()->showDiscount();
    }
}

// Callbacks are cut off first and widgets are removed afterwards, because timers, observers and
// key listeners all capture this or raw widget pointers.
void SelectLevelScene::onExit() {
    engine::Scene::onExit();
    unscheduleAllCallbacks();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    engine::KeyboardDispatcher::getInstance()->removeListenersForTarget(this);
    keyListener = 0;
    if (purchaseAsked) {
        // The store was left open for this page: its answer must not reach a page that is gone.
        DataCenter::getInstance()->forgetPurchaseListener(this);
        purchaseAsked = false;
    }
    // The layout and the exit panel hang below rootLayer, so removing it takes the whole page
    // down. The other members only point into that tree and own nothing; each has to be cleared
    // here or it would dangle when the scene is entered again. A widget pointer added to the class
    // belongs in this list too.
    if (rootLayer) {
        rootLayer->removeFromParent();
        rootLayer = nullptr;
        layout = nullptr;
        bgScrollView = nullptr;
        levelScrollView = nullptr;
        levelLabel = nullptr;
        // The counters keep a label of the page, so they let go of it together with the other
        // pointers.
        coinCounter.unbind();
        gemCounter.unbind();
        unlockMenu = nullptr;
        unlockStarsLabel = unlockStarsTipsLabel = unlockGemsLabel = unlockGemsTipsLabel = nullptr;
        exitLayout = nullptr;
        pointsToLight.clear();
    }
    // Stands outside the rootLayer check, so the reader is dropped even when no page was built.
    engine::ui::LayoutReader::destroyInstance();
}

// The level shown and compared throughout the lobby is the star count itself, with no conversion.
int SelectLevelScene::playerLevel() {
    return DataCenter::getInstance()->getGlobalData().starNum;
}

Widget* SelectLevelScene::seekIn(Widget* root, const std::string& name, const char* file) const {
    return widget_binding::seek(root, name, "SelectLevelScene", file);
}

// Searches from the page layout, so it is usable only after loadSelectLayer has set layout.
// Widgets of the exit panel come from another file and need seekIn with exitLayout.
Widget* SelectLevelScene::seek(const std::string& name) const {
    return seekIn(layout, name, page().layoutFile);
}

void SelectLevelScene::playEffect(const char* name) {
    AudioManager::getInstance()->playEffectMusic(name);
}

void SelectLevelScene::selectLevelSceneInit() {
    // The host's answers to a rewarded video and to a rating reach the game from here on.
    LobbyHostCallbacks::install();
    // Has to run before the init steps below, since they look their widgets up in the layout it
    // loads.
    loadSelectLayer();
    if (!layout) {
        // The reader said why; the page stays empty but the game goes on.
        return;
    }
    initScrollView();
    initTopUIView();
    initBottomUIView();
    initUnlockUIView();
    initFirstPostion();
    const DataGlobal global = DataCenter::getInstance()->getGlobalData();
    // The counters open on the balances; later changes roll up from what they show.
    coinCounter.setDisplayed(global.coinNum);
    gemCounter.setDisplayed(global.gemNum);
    refreshDataValueAM();
    initExitPanel();
    initKeyboard();
    // Registered under this, which is the key onExit uses to remove it. A refresh notice therefore
    // reaches the page only while it is on stage.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { refreshDataValueAM(); }, kRefreshNotification);
    // Reset before the timer is scheduled, so the first tick starts with the first pending point
    // and not where an earlier page stopped.
    point_index = 0;
    schedule([this](float dt) { lightUpPathPoint(dt); }, kPointInterval, kPathTimerKey);
    AdManager::loadAd();
}

// Static and fed by the page description alone, so the check can list a page's needs without
// building a scene. The lookups have to follow the names and parents the init methods use; a
// widget renamed in one place must be renamed in the other.
ScreenContent SelectLevelScene::screenContentOf(const Page& info, const char* screen) {
    ScreenContent content;
    content.screen = screen;
    ScreenContent::Layout pageLayout;
    pageLayout.file = info.layoutFile;
    const WidgetLookup lookups[] = {
        {kBgScrollView, "ScrollView"},
        {kMainBg, ""},
        {kLevelScrollView, "ScrollView"},
        {std::string(kPanelTop) + "/" + kPanelCoin + "/" + kCoinLabel, "TextBMFont"},
        {std::string(kPanelCoin) + "/" + kImageCoin, ""},
        {std::string(kPanelCoin) + "/" + kButtonBuy, "Button"},
        {std::string(kPanelTop) + "/" + kPanelGem + "/" + kGemLabel, "TextBMFont"},
        {std::string(kPanelGem) + "/" + kImageGem, ""},
        {std::string(kPanelGem) + "/" + kButtonBuy, "Button"},
        {std::string(kPanelTop) + "/" + kButtonHome, "Button"},
        {std::string(kPanelTop) + "/" + kButtonSetting, "Button"},
        {std::string(kPanelTop) + "/" + kButtonMission, "Button"},
        {kButtonWatchTv, "Button"},
        {std::string(kButtonWatchTv) + "/" + kImageStart, ""},
        {std::string(kButtonWatchTv) + "/" + kImageGetFree, ""},
        {std::string(kButtonWatchTv) + "/" + kImageWatch, ""},
        {kButtonFirstPay, "Button"},
        {std::string(kPanelBottom) + "/" + kPanelLeft + "/" + kLevelLabel, "TextBMFont"},
        {std::string(kPanelLeft) + "/" + kButtonFacebook, "Button"},
        {std::string(kPanelBottom) + "/" + kPanelCenter + "/" + kButtonCasino, "Button"},
        {std::string(kPanelCenter) + "/" + kButtonJacks, "Button"},
        {std::string(kPanelCenter) + "/" + kLuckyWheelBg + "/" + kButtonLuckyWheel, "Button"},
        {std::string(kPanelBottom) + "/" + kPanelRight, ""},
        {std::string(kLevelScrollView) + "/" + kPanelForward + "/" + kButtonForward, "Button"},
        {std::string(kLevelScrollView) + "/" + kPanelBackward + "/" + kButtonBackward, "Button"},
        {std::string(kUnlockMenu) + "/" + kUnlockOption + "/" + kUnlockBoard, ""},
        {std::string(kUnlockBoard) + "/" + kUnlockImageLevel + "/" + kUnlockStars, "TextBMFont"},
        {std::string(kUnlockImageLevel) + "/" + kUnlockStarsTips, "TextBMFont"},
        {std::string(kUnlockBoard) + "/" + kImageGem + "/" + kUnlockGems, "TextBMFont"},
        {std::string(kUnlockBoard) + "/" + kImageGem + "/" + kUnlockGemsTips, "TextBMFont"},
        {std::string(kUnlockBoard) + "/" + kButtonUnlock, "Button"},
        {std::string(kUnlockBoard) + "/" + kButtonUnlockClose, "Button"},
    };
    pageLayout.widgets.assign(std::begin(lookups), std::end(lookups));
    // Four machines and four stretches of path on every page.
    for (int j = 0; j < 4; ++j) {
        // For j = 2 the four entries ask for "ScrollView_level_layer/Panel_level_2", its
        // "Image_lock", its "BitmapLabel_unlock_level" and the "Image_point" below "Panel_path_2".
        // The loop adds 16 lookups in all.
        pageLayout.widgets.push_back(
            {std::string(kLevelScrollView) + "/" + formatted(kTilePanel, j), "Panel"});
        pageLayout.widgets.push_back({formatted(kTilePanel, j) + "/" + kTileLock, ""});
        pageLayout.widgets.push_back({formatted(kTilePanel, j) + "/" + kTileLevelCaption, "TextBMFont"});
        pageLayout.widgets.push_back(
            {std::string(kLevelScrollView) + "/" + formatted(kPathPanel, j) + "/" + kPoint, ""});
    }
    // Moving leaves pageLayout without usable content, so its widgets must be complete by now.
    content.layouts.push_back(std::move(pageLayout));
    content.layouts.push_back({kExitLayoutFile,
                               {{kExitPanel, "Panel"},
                                {std::string(kExitPanel) + "/" + kExitYes, "Button"},
                                {std::string(kExitPanel) + "/" + kExitNo, "Button"}}});
    // This assignment replaces the whole list, so it has to come before the loop that appends the
    // page's particles.
    content.files = {kPointGlow, kHereMarker, ToolsEffect::kIconSheet};
    for (const Particle& particle : info.particles) {
        content.files.push_back(particle.file);
    }
    return content;
}
