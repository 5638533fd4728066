#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/SaveBatch.h"
#include "game/menus/LayerMenu.h"
#include "game/lobby/LobbyHostCallbacks.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsEffect.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::Widget;

int SelectLevelScene::point_index = 0;

namespace {

// Widget names of the page layouts.
constexpr const char* kBgScrollView = "ScrollView_bg_layer";
constexpr const char* kMainBg = "Image_main_bg";
constexpr const char* kLevelScrollView = "ScrollView_level_layer";
constexpr const char* kPanelTop = "Panel_top";
constexpr const char* kPanelCoin = "Panel_coin";
constexpr const char* kPanelGem = "Panel_gem";
constexpr const char* kCoinLabel = "BitmapLabel_coin_num";
constexpr const char* kGemLabel = "BitmapLabel_gem_num";
constexpr const char* kImageCoin = "Image_coin";
constexpr const char* kImageGem = "Image_gem";
constexpr const char* kButtonBuy = "Button_buy";
constexpr const char* kButtonHome = "Button_home";
constexpr const char* kButtonSetting = "Button_setting";
constexpr const char* kButtonMission = "Button_mission";
constexpr const char* kButtonWatchTv = "Button_watchtv";
constexpr const char* kImageStart = "Image_start";
constexpr const char* kImageGetFree = "Image_getfree";
constexpr const char* kImageWatch = "Image_watch";
constexpr const char* kButtonFirstPay = "Button_firstpay";
constexpr const char* kPanelBottom = "Panel_bottom";
constexpr const char* kPanelLeft = "Panel_left";
constexpr const char* kLevelLabel = "level_num";
constexpr const char* kButtonFacebook = "Button_facebook_login";
constexpr const char* kPanelCenter = "Panel_center";
constexpr const char* kButtonCasino = "Button_casino";
constexpr const char* kButtonJacks = "Button_JacksOrBetter";
constexpr const char* kLuckyWheelBg = "Image_luckywheel_bg";
constexpr const char* kButtonLuckyWheel = "Button_luckywheel";
constexpr const char* kPanelRight = "Panel_right";
constexpr const char* kPanelForward = "Panel_forward";
constexpr const char* kButtonForward = "Button_forward";
constexpr const char* kPanelBackward = "Panel_backward";
constexpr const char* kButtonBackward = "Button_backward";
constexpr const char* kTilePanel = "Panel_level_%d";
constexpr const char* kPathPanel = "Panel_path_%d";
constexpr const char* kPoint = "Image_point";
// Tile parts of our own layouts: the lock over a locked machine and its unlock level.
constexpr const char* kTileLock = "Image_lock";
constexpr const char* kTileThumb = "Image_thumb";
constexpr const char* kTileLevelCaption = "BitmapLabel_unlock_level";
constexpr const char* kUnlockMenu = "Panel_unlock_menu";
constexpr const char* kUnlockOption = "Panel_unlock_option";
constexpr const char* kUnlockBoard = "Panel_unlock";
constexpr const char* kUnlockImageLevel = "Image_level";
constexpr const char* kUnlockStars = "BitmapLabel_unlock_stars";
constexpr const char* kUnlockStarsTips = "BitmapLabel_unlock_stars_tips";
constexpr const char* kUnlockGems = "BitmapLabel_unlock_gems";
constexpr const char* kUnlockGemsTips = "BitmapLabel_unlock_gems_tips";
constexpr const char* kButtonUnlock = "Button_unlock";
constexpr const char* kButtonUnlockClose = "Button_unlock_close";
constexpr const char* kExitPanel = "Panel_ExitGame";
constexpr const char* kExitYes = "yesbutton";
constexpr const char* kExitNo = "nobutton";

constexpr const char* kPointGlow = "levelpoint_choosed.png";
constexpr const char* kHereMarker = "ui_font_youarehere.png";

constexpr const char* kPathTimerKey = "SelectLevelScene::lightUpPathPoint";
constexpr const char* kWatchFlipKey = "SelectLevelScene::watchFlip";
constexpr const char* kRefreshNotification = "REFRESH_COIN_GEM_NOTIFY";

constexpr int kPulseTag = 7001;
constexpr int kMarkerZOrder = 100;
constexpr int kExitZOrder = 200;
constexpr int kPopupZOrder = 50;
// A discount offer stays open this long after it started.
constexpr int kDiscountSeconds = 1200;

std::string formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The centre of a node in the space of `space`.
Vec2 centreIn(engine::Node* node, engine::Node* space) {
    const engine::Size& size = node->getContentSize();
    return space->convertToNodeSpace(node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
}

int level() {
    return DataCenter::getInstance()->getGlobalData().starNum;
}

}  // namespace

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
    if (!rootLayer) {
        selectLevelSceneInit();
    }
    AudioManager::getInstance()->playbgMusic();
}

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
    if (rootLayer) {
        rootLayer->removeFromParent();
        rootLayer = nullptr;
        layout = nullptr;
        bgScrollView = nullptr;
        levelScrollView = nullptr;
        levelLabel = coinLabel = gemLabel = nullptr;
        unlockMenu = nullptr;
        unlockStarsLabel = unlockStarsTipsLabel = unlockGemsLabel = unlockGemsTipsLabel = nullptr;
        exitLayout = nullptr;
        pointsToLight.clear();
    }
    engine::ui::LayoutReader::destroyInstance();
}

Widget* SelectLevelScene::seekIn(Widget* root, const std::string& name, const char* file) const {
    return widget_binding::seek(root, name, "SelectLevelScene", file);
}

Widget* SelectLevelScene::seek(const std::string& name) const {
    return seekIn(layout, name, page().layoutFile);
}

void SelectLevelScene::playEffect(const char* name) {
    AudioManager::getInstance()->playEffectMusic(name);
}

void SelectLevelScene::selectLevelSceneInit() {
    // The host's answers to a rewarded video and to a rating reach the game from here on.
    LobbyHostCallbacks::install();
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
    displayedCoins = global.coinNum;
    displayedGems = global.gemNum;
    refreshDataValueAM();
    initExitPanel();
    initKeyboard();
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { refreshDataValueAM(); }, kRefreshNotification);
    point_index = 0;
    schedule([this](float dt) { lightUpPathPoint(dt); }, kPointInterval, kPathTimerKey);
    AdManager::loadAd();
}

void SelectLevelScene::loadSelectLayer() {
    const Page& info = page();
    rootLayer = engine::Layer::create();
    addChild(rootLayer);
    DataCenter::getInstance()->setSelectLevelSceneID(info.sceneId);
    layout = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(info.layoutFile);
    if (!layout) {
        return;
    }
    rootLayer->addChild(layout);
    bgScrollView = dynamic_cast<engine::ui::ScrollView*>(seek(kBgScrollView));
    if (bgScrollView) {
        Tools::adjustByFrameSize(bgScrollView);
        // The background only follows the map; the finger moves the map.
        bgScrollView->setTouchEnabled(false);
    }
    if (Widget* background = seek(kMainBg)) {
        for (const Particle& particle : info.particles) {
            engine::ParticleSystem* effect = engine::ParticleSystem::create(particle.file);
            effect->setPosition(particle.position);
            effect->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
            background->addChild(effect);
        }
    }
    // Arrows the page has bob towards where they lead; the others are hidden.
    const std::pair<const char*, bool> arrows[] = {{kPanelBackward, info.backwardSceneId != 0},
                                                   {kPanelForward, info.forwardSceneId != 0}};
    for (const auto& [name, used] : arrows) {
        Widget* arrow = seek(name);
        if (!arrow) {
            continue;
        }
        arrow->setVisible(used);
        if (used) {
            arrow->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(10.0f, 0.0f)),
                                         engine::MoveBy::create(0.5f, Vec2(-10.0f, 0.0f)))));
        }
    }
    widget_binding::onTouchEnded(seek(kButtonForward), [this] { forwardCallback(this); });
    widget_binding::onTouchEnded(seek(kButtonBackward), [this] { backwardCallback(this); });
}

void SelectLevelScene::initScrollView() {
    levelScrollView = dynamic_cast<engine::ui::ScrollView*>(seek(kLevelScrollView));
    if (!levelScrollView) {
        return;
    }
    const Page& info = page();
    // The tiles: the map holds them between the path panel (its first child) and the two
    // arrows (its last), so there are three children more than tiles.
    const int tiles = static_cast<int>(levelScrollView->getChildrenCount()) - 3;
    for (int j = 0; j < tiles; ++j) {
        Widget* tile = dynamic_cast<Widget*>(levelScrollView->getChildByName(formatted(kTilePanel, j)));
        if (!tile) {
            engine::log("SelectLevelScene: \"%s\" has no tile \"%s\"", info.layoutFile,
                        formatted(kTilePanel, j).c_str());
            continue;
        }
        const int index = j + info.firstMachine;
        widget_binding::onTouchEnded(tile, [this, index] { btnPanelLevelCallback(index); });
        refreshTile(index);
    }

    // The path: one point per level passed, less the levels that are machines; the points
    // gained since the page's last machine level light up one by one.
    const int c = level() - info.firstLevel;
    const int step = std::max(1, info.levelsPerStep);
    int remaining = c > 0 ? c - c / step : 0;
    const int pending = c > 0 ? c % step : 0;
    pointsToLight.clear();
    for (int j = 0; remaining > 0; ++j) {
        Widget* path = engine::ui::Helper::seekWidgetByName(levelScrollView, formatted(kPathPanel, j));
        if (!path) {
            break;
        }
        const std::vector<engine::Node*> children = path->getChildren();
        for (engine::Node* child : children) {
            if (remaining <= 0) {
                break;
            }
            Widget* point = engine::ui::Helper::seekWidgetByName(child, kPoint);
            if (point) {
                if (remaining > pending) {
                    point->setVisible(true);
                } else {
                    pointsToLight.push_back(point);
                }
            }
            --remaining;
        }
    }
}

void SelectLevelScene::refreshTile(int index) {
    if (!levelScrollView) {
        return;
    }
    Widget* tile = dynamic_cast<Widget*>(
        levelScrollView->getChildByName(formatted(kTilePanel, index - page().firstMachine)));
    if (!tile) {
        return;
    }
    const std::vector<bool> status = DataCenter::getInstance()->getLevelStatus();
    const bool unlocked = index >= 0 && static_cast<size_t>(index) < status.size() && status[index];
    if (Widget* lock = engine::ui::Helper::seekWidgetByName(tile, kTileLock)) {
        lock->setVisible(!unlocked);
    }
    // A locked machine's picture is dimmed under its lock.
    if (Widget* thumb = engine::ui::Helper::seekWidgetByName(tile, kTileThumb)) {
        thumb->setColor(unlocked ? engine::Color3B::WHITE : engine::Color3B(150, 150, 170));
    }
    if (auto* caption = dynamic_cast<engine::ui::TextBMFont*>(
            engine::ui::Helper::seekWidgetByName(tile, kTileLevelCaption))) {
        caption->setVisible(!unlocked);
        caption->setString(formatted("LEVEL %d", LevelManager::getInstance()->getUnlockLevelStars(index)));
    }
}

void SelectLevelScene::initTopUIView() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    Widget* watch = seek(kButtonWatchTv);
    if (watch) {
        watch->setPosition(0.05f * visible.width, 0.85f * visible.height);
        widget_binding::onTouchEnded(watch, [this] {
            AdManager::showVideoAds(2, 50000);
            playEffect("btn_click");
        });
        if (Widget* star = seekIn(watch, kImageStart, page().layoutFile)) {
            star->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 0.7f), engine::ScaleTo::create(0.2f, 1.0f))));
        }
        startWatchFacesFlip();
    }

    if (Widget* firstPay = seek(kButtonFirstPay)) {
        if (DataCenter::getInstance()->getWinData().buyTimes > 0) {
            firstPay->setVisible(false);
        } else {
            if (watch) {
                firstPay->setPosition(watch->getPositionX() + 1.3f * watch->getContentSize().width,
                                      watch->getPositionY());
            }
            firstPay->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                engine::DelayTime::create(1.0f))));
        }
        widget_binding::onTouchEnded(firstPay, [firstPay] {
            if (DataCenter::getInstance()->getWinData().buyTimes > 0) {
                firstPay->stopAllActions();
                firstPay->setVisible(false);
            } else {
                SceneManager::getInstance()->showFirstPurchase();
            }
        });
    }

    Widget* coinPanel = seek(kPanelCoin);
    Widget* gemPanel = seek(kPanelGem);
    coinLabel = dynamic_cast<engine::ui::TextBMFont*>(seekIn(coinPanel, kCoinLabel, page().layoutFile));
    gemLabel = dynamic_cast<engine::ui::TextBMFont*>(seekIn(gemPanel, kGemLabel, page().layoutFile));
    widget_binding::onTouchEnded(seekIn(coinPanel, kButtonBuy, page().layoutFile),
                                 [this] { btnBuyCallback(PURCHASE_COIN); });
    widget_binding::onTouchEnded(seekIn(gemPanel, kButtonBuy, page().layoutFile),
                                 [this] { btnBuyCallback(PURCHASE_GEM); });

    widget_binding::onTouchEnded(seek(kButtonHome), [this] { showExitPanel(); });
    widget_binding::onTouchEnded(seek(kButtonSetting), [this] {
        if (LayerMenu* menu = LayerMenu::create()) {
            addChild(menu, kPopupZOrder);
        }
        playEffect("btn_click");
    });

    Widget* mission = seek(kButtonMission);
    if (mission && DataCenter::getInstance()->getIsHaveAward()) {
        engine::Action* pulse =
            engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f),
                                                            engine::ScaleTo::create(0.1f, 1.0f)),
                                   100);
        pulse->setTag(kPulseTag);
        mission->runAction(pulse);
    }
    widget_binding::onTouchEnded(mission, [this, mission] {
        mission->stopActionByTag(kPulseTag);
        mission->setScale(1.0f);
        if (engine::Node* board = PopupTable::create(PopupTable::kDailyMission)) {
            addChild(board, kPopupZOrder);
        }
        playEffect("btn_click");
        AnalyticsData::recordingEventWithParams("Additional_Bonus", AnalyticsData::createParamsJsonString());
    });
}

void SelectLevelScene::startWatchFacesFlip() {
    Widget* watch = seek(kButtonWatchTv);
    Widget* getFree = watch ? seekIn(watch, kImageGetFree, page().layoutFile) : nullptr;
    Widget* watchFace = watch ? seekIn(watch, kImageWatch, page().layoutFile) : nullptr;
    if (!getFree || !watchFace) {
        return;
    }
    getFree->setVisible(true);
    watchFace->setVisible(false);
    // A card flip: the face showing turns edge-on, the other turns in from edge-on.
    auto flip = [](Widget* from, Widget* to) {
        from->runAction(engine::Sequence::create(
            engine::OrbitCamera::create(0.2f, 1.0f, 0.0f, 0.0f, 90.0f, 0.0f, 0.0f), engine::Hide::create()));
        to->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f), engine::Show::create(),
            engine::OrbitCamera::create(0.2f, 1.0f, 0.0f, 270.0f, 90.0f, 0.0f, 0.0f)));
    };
    schedule(
        [getFree, watchFace, flip](float) {
            flip(getFree, watchFace);
            watchFace->runAction(engine::Sequence::create(
                engine::DelayTime::create(1.4f),
                engine::CallFunc::create([getFree, watchFace, flip] { flip(watchFace, getFree); })));
        },
        4.0f, kWatchFlipKey);
}

void SelectLevelScene::initBottomUIView() {
    levelLabel = dynamic_cast<engine::ui::TextBMFont*>(seek(kLevelLabel));
    if (levelLabel) {
        levelLabel->setString(formatted("%d", level()));
    }
    seek(kButtonFacebook);  // looked up; the social features give it its action
    widget_binding::onTouchEnded(seek(kButtonCasino), [this] {
        playEffect("btn_click");
        startLevel(this, SceneTable::kCasino);
    });
    widget_binding::onTouchEnded(seek(kButtonJacks), [this] {
        playEffect("btn_click");
        SceneManager::getInstance()->showGame(SceneTable::kVideoPoker);
        if (level() >= 2) {
            AdManager::showAd();
        }
    });
    auto openWheel = [this] {
        playEffect("btn_click");
        SceneManager::getInstance()->showLuckyWheel();
        if (level() >= 2) {
            AdManager::showAd();
        }
    };
    widget_binding::onTouchEnded(seek(kLuckyWheelBg), openWheel);
    if (Widget* wheel = seek(kButtonLuckyWheel)) {
        widget_binding::onTouchEnded(wheel, openWheel);
        wheel->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f),
                                     engine::DelayTime::create(2.0f)),
            1000));
    }
    if (Widget* right = seek(kPanelRight)) {
        if (engine::Node* roller = PopupTable::create(PopupTable::kRoller)) {
            right->addChild(roller);
        }
    }
}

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

void SelectLevelScene::initFirstPostion() {
    if (!levelScrollView) {
        return;
    }
    const Page& info = page();
    const int c = level() - info.firstLevel;
    // Child d of the map: with the path panel first, that is the machine the player reached
    // last (the first tile before the page is reached, the forward arrow once it is passed),
    // so the points gained since then light up in view.
    const std::vector<engine::Node*>& children = levelScrollView->getChildren();
    const int d =
        std::min(c < 1 ? 1 : c / std::max(1, info.levelsPerStep) + 1, static_cast<int>(children.size()) - 1);
    const float range =
        levelScrollView->getInnerContainerSize().width - levelScrollView->getContentSize().width;
    if (d >= 0 && range > 0.0f) {
        const float percent = std::clamp(
            children[static_cast<size_t>(d)]->getPositionX() / range * 100.0f - 13.0f, 0.0f, 100.0f);
        levelScrollView->jumpToPercentHorizontal(percent);
        if (bgScrollView) {
            bgScrollView->jumpToPercentHorizontal(levelScrollView->getInnerContainerSize().width * 0.68f *
                                                  percent * 0.01f / 25.0f);
        }
    }
    // Parallax: the background follows the map at a fraction of its speed.
    engine::ui::ScrollView* map = levelScrollView;
    engine::ui::ScrollView* background = bgScrollView;
    levelScrollView->addEventListener([map, background](engine::Ref*,
                                                        engine::ui::ScrollView::EventType type) {
        if (background && type == engine::ui::ScrollView::EventType::SCROLLING) {
            background->scrollToPercentHorizontal(-map->getInnerContainerPosition().x / 25.0f, 0.05f, false);
        }
    });
}

void SelectLevelScene::initExitPanel() {
    exitLayout = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kExitLayoutFile);
    if (!exitLayout) {
        return;
    }
    exitLayout->setVisible(false);
    rootLayer->addChild(exitLayout, kExitZOrder);
    auto dismiss = [this] {
        hideExitPanel();
        playEffect("btn_click");
    };
    // The dimmed area around the board closes it as well, and keeps taps off the page.
    widget_binding::onTouchEnded(exitLayout, dismiss);
    widget_binding::onTouchEnded(seekIn(exitLayout, kExitPanel, kExitLayoutFile), dismiss);
    widget_binding::onTouchEnded(seekIn(exitLayout, kExitNo, kExitLayoutFile), dismiss);
    widget_binding::onTouchEnded(seekIn(exitLayout, kExitYes, kExitLayoutFile), [this] {
        hideExitPanel();
        engine::Director::getInstance()->end();
    });
}

void SelectLevelScene::showExitPanel() {
    if (!exitLayout) {
        return;
    }
    exitLayout->setVisible(true);
    exitShown = true;
    Tools::playMenuAnimation(engine::ui::Helper::seekWidgetByName(exitLayout, kExitPanel));
}

void SelectLevelScene::hideExitPanel() {
    if (exitLayout) {
        exitLayout->setVisible(false);
    }
    exitShown = false;
}

void SelectLevelScene::initKeyboard() {
    engine::KeyboardDispatcher* keys = engine::KeyboardDispatcher::getInstance();
    keys->removeListenersForTarget(this);
    keyListener = keys->addKeyReleasedListener(this, [this](engine::KeyCode key) {
        if (key != engine::KeyCode::KEY_BACK && key != engine::KeyCode::KEY_ESCAPE &&
            key != engine::KeyCode::KEY_BACKSPACE) {
            return;
        }
        if (exitShown) {
            hideExitPanel();
            playEffect("btn_click");
        } else {
            showExitPanel();
        }
    });
}

void SelectLevelScene::lightUpPathPoint(float) {
    if (point_index < static_cast<int>(pointsToLight.size())) {
        Widget* point = pointsToLight[static_cast<size_t>(point_index)];
        if (engine::Node* parent = point->getParent()) {
            engine::Sprite* glow = engine::Sprite::create(kPointGlow);
            glow->setName(kGlowName);
            glow->setPosition(centreIn(point, parent));
            parent->addChild(glow, point->getLocalZOrder() + 1);
            glow->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::ScaleTo::create(0.5f, 4.0f), engine::FadeOut::create(0.5f)),
                engine::RemoveSelf::create()));
        }
        point->setVisible(true);
        playEffect("point_light");
        ++point_index;
        return;
    }
    unschedule(kPathTimerKey);
    if (!pointsToLight.empty()) {
        showMarkerOn(pointsToLight.back());
    }
}

void SelectLevelScene::showMarkerOn(Widget* point) {
    if (!levelScrollView) {
        return;
    }
    // On the map above everything else, so the tiles and later paths never cover it.
    engine::Node* map = levelScrollView->getInnerContainer();
    const engine::Size size = point->getContentSize();
    const Vec2 base = map->convertToNodeSpace(point->convertToWorldSpace(Vec2(size.width * 0.5f, 0.0f)));
    const float h = size.height;
    auto at = [base](float heights, float h) { return Vec2(base.x, base.y + heights * h); };
    engine::Sprite* marker = engine::Sprite::create(kHereMarker);
    marker->setName(kMarkerName);
    marker->setAnchorPoint(Vec2(0.5f, 0.0f));
    marker->setPosition(at(3.0f, h));
    marker->setOpacity(0);
    map->addChild(marker, kMarkerZOrder);
    auto bob = [&] {
        return engine::Sequence::create(engine::MoveTo::create(0.7f, at(1.5f, h)),
                                        engine::MoveTo::create(0.7f, at(0.75f, h)));
    };
    marker->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.3f), engine::MoveTo::create(0.3f, at(0.75f, h))),
        bob(), bob(),
        engine::Spawn::create(engine::FadeOut::create(0.2f), engine::MoveTo::create(0.2f, at(-3.5f, h))),
        engine::RemoveSelf::create()));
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
    displayedGems = data->getGlobalData().gemNum;
    if (gemLabel) {
        ToolsFont::stopNumRolling(gemLabel);
        ToolsFont::showFontNum(gemLabel, static_cast<uint32_t>(std::max(0, displayedGems)), NUM_TYPE_GEM);
    }
    data->unlockLevel(index);
    refreshTile(index);
    hideUnlockPopup();
    AnalyticsData::recordingEvent(formatted("Unlock_Level_%d", index));
}

void SelectLevelScene::btnBuyCallback(PurchaseKinds kind) {
    playEffect("btn_click");
    const int started = DataCenter::getInstance()->getGlobalData().discountStartTime;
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
    if (id == SceneTable::kCasino) {
        if (level() >= 2) {
            AdManager::showAd();
        }
    } else if (level() >= 3 && engine::lrand48() % 2 == 0) {
        AdManager::showAd();
    }
}

void SelectLevelScene::forwardCallback(engine::Ref*) {
    const int next = page().forwardSceneId;
    if (next == 0) {
        return;
    }
    DataCenter::getInstance()->setSelectLevelSceneID(next);
    SceneManager::getInstance()->showSelect();
    if (level() >= 2) {
        AdManager::showAd();
    }
}

void SelectLevelScene::backwardCallback(engine::Ref*) {
    const int previous = page().backwardSceneId;
    if (previous == 0) {
        return;
    }
    DataCenter::getInstance()->setSelectLevelSceneID(previous);
    SceneManager::getInstance()->showSelect();
}

void SelectLevelScene::refreshDataValueAM() {
    if (levelLabel) {
        levelLabel->setString(formatted("%d", level()));
    }
    refreshCoinDisplay(1.0f);
    refreshGEMDisplay(1.0f);
}

void SelectLevelScene::refreshCoinDisplay(float seconds) {
    const uint32_t coins = DataCenter::getInstance()->getGlobalData().coinNum;
    if (coinLabel) {
        // A new roll replaces one still running, so the counter never steps back.
        ToolsFont::stopNumRolling(coinLabel);
        ToolsFont::addFontNum(coinLabel, displayedCoins, coins, seconds, NUM_TYPE_COIN);
    }
    displayedCoins = coins;
}

void SelectLevelScene::refreshGEMDisplay(float seconds) {
    const int gems = DataCenter::getInstance()->getGlobalData().gemNum;
    if (gemLabel) {
        ToolsFont::stopNumRolling(gemLabel);
        ToolsFont::addFontNum(gemLabel, static_cast<uint32_t>(std::max(0, displayedGems)),
                              static_cast<uint32_t>(std::max(0, gems)), seconds, NUM_TYPE_GEM);
    }
    displayedGems = gems;
}

void SelectLevelScene::rollerWinAM(int coins, int gems) {
    if (!rootLayer) {
        return;
    }
    Widget* roller = seek(kPanelRight);
    const Vec2 from = roller ? centreIn(roller, rootLayer) : Vec2();
    if (coins >= 1 && coinLabel) {
        ToolsEffect::playRollerCoin(rootLayer, from, centreIn(coinLabel, rootLayer), 2.0f, 50, true);
        playMusicDelayLoop("coin_add", 0.4f, false);
        rootLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { refreshCoinDisplay(2.0f); })));
    }
    if (gems >= 1 && gemLabel) {
        const Vec2 target = centreIn(gemLabel, rootLayer) - Vec2(50.0f, 0.0f);
        ToolsEffect::playRollerCoin(rootLayer, from, target, 2.0f, gems, false);
        playMusicDelayLoop("gem_add", 0.4f, false);
        rootLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { refreshGEMDisplay(2.0f); })));
    }
}

void SelectLevelScene::playMusicDelayLoop(const std::string& name, float delay, bool loop) {
    runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([name, loop] {
                                     AudioManager::getInstance()->playEffectMusicLoop(name, loop);
                                 })));
}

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
        pageLayout.widgets.push_back(
            {std::string(kLevelScrollView) + "/" + formatted(kTilePanel, j), "Panel"});
        pageLayout.widgets.push_back({formatted(kTilePanel, j) + "/" + kTileLock, ""});
        pageLayout.widgets.push_back({formatted(kTilePanel, j) + "/" + kTileLevelCaption, "TextBMFont"});
        pageLayout.widgets.push_back(
            {std::string(kLevelScrollView) + "/" + formatted(kPathPanel, j) + "/" + kPoint, ""});
    }
    content.layouts.push_back(std::move(pageLayout));
    content.layouts.push_back({kExitLayoutFile,
                               {{kExitPanel, "Panel"},
                                {std::string(kExitPanel) + "/" + kExitYes, "Button"},
                                {std::string(kExitPanel) + "/" + kExitNo, "Button"}}});
    content.files = {kPointGlow, kHereMarker, ToolsEffect::kIconSheet};
    for (const Particle& particle : info.particles) {
        content.files.push_back(particle.file);
    }
    return content;
}
