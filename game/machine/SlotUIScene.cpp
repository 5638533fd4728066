/*
 * Builds a machine's screen on enter and leads play from stake or free spin through settlement,
 * win popups and bonus or series announcements back to rest. The spin button and the AUTO_SPIN
 * notification both enter at spinOperation, which branches on the spin mode in DataCenter; the
 * settlement comes back to this scene as SlotController's listener. The COMPLETE event of each
 * announcement chooses the next step. spinBusy, freeSpinRunning, bonusAnnouncing and bonusLayer
 * mark a flow under way and keep controls and exit closed. Resume records are written along with
 * the coins, so interrupted play can continue on the next visit.
 */
#include "game/machine/SlotUIScene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/scene/ProgressTimer.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/scene/SpriteFrame.h"
#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/PlayResume.h"
#include "game/data/SaveBatch.h"
#include "game/machine/SlotMachine.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsEffect.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::TextBMFont;
using engine::ui::Widget;

namespace {

// Widget paths of a machine layout.
constexpr const char* kPanelTop = "Panel_top";
constexpr const char* kCoinLabel = "Panel_coin/BitmapLabel_coin_num";
constexpr const char* kCoinBuy = "Panel_coin/Button_buy";
constexpr const char* kGemLabel = "Panel_gem/BitmapLabel_gem_num";
constexpr const char* kGemBuy = "Panel_gem/Button_buy";
constexpr const char* kHome = "Panel_top/Button_home";
constexpr const char* kSetting = "Panel_top/Button_setting";
constexpr const char* kBackground = "Image_bg";
constexpr const char* kDoubleWin = "Panel_Bottom/Button_doubleWin";
constexpr const char* kSpin = "Panel_right/Button_spin";
constexpr const char* kRightBuy = "Panel_right/Button_buy";
constexpr const char* kAuto = "Panel_right/Button_auto";
constexpr const char* kWinLabel = "Panel_center/BitmapLabel_win_num";
constexpr const char* kTotalBetLabel = "Panel_center/BitmapLabel_totalbet_num";
constexpr const char* kMinus = "Panel_center/Button_minus";
constexpr const char* kAdd = "Panel_center/Button_add";
constexpr const char* kExpBg = "Panel_exp_bg/Image_exp_bg";
constexpr const char* kLevelLabel = "Panel_exp_bg/level_num";
// The star badge under the level, and the part of its picture's width the level may take
// (the star itself, without the picture's margins).
constexpr const char* kLevelBadge = "Image_level_badge";
constexpr float kBadgeInner = 0.7f;
constexpr const char* kPaytable = "Panel_star/Button_paytable";
constexpr const char* kExpStart = "Image_exp_bg/Image_exp_start";
constexpr const char* kExpEnd = "Image_exp_bg/Image_exp_end";
constexpr const char* kExpStar = "Image_exp_bg/Image_exp_star";
constexpr const char* kRemind = "BitmapLabel_remind";
constexpr const char* kRoll = "Panel_roll";
constexpr const char* kRollSym = "Panel_roll/Panel_roll_sym";

constexpr const char* kLongPressKey = "SlotUIScene::longPress";
constexpr const char* kDeferredAnnouncementKey = "SlotUIScene::deferredAnnouncement";
constexpr const char* kFeatureLabelFont = "common/newfonts/snowFont_30.fnt";
constexpr const char* kFreeSpinConFont = "common/newfonts/popFont_45.fnt";
constexpr const char* kBonusConFont = "common/newfonts/popFont_40.fnt";
constexpr const char* kPopupLabelFont = "common/newfonts/popFont_40.fnt";
constexpr const char* kPopupWinFont = "coinFont_40.fnt";
constexpr const char* kCoinFountain = "common/newparticle/win_coin_fountain.plist";
constexpr const char* kFreeSpinsBanner = "FREE SPINS!";
constexpr const char* kBonusBanner = "BONUS GAME!";
constexpr const char* kCongratulations = "CONGRATULATIONS!";

// The random reward button's name, for QA scripts and tests.
constexpr const char* kRandomBonusButton = "Button_random_bonus";

// Bonus layers and popups over the scene, by class name.
constexpr const char* kDoubleWinLayer = "LayerDoubleWin";
constexpr const char* kPaytableLayer = "LayerPaytable";
constexpr const char* kMenuLayer = "LayerMenu";
constexpr const char* kRateLayer = "LayerRate";
constexpr const char* kNewSlotLayer = "LayerNewSlot";
constexpr const char* kWatchVideoLayer = "LayerWatchVideo";
constexpr int kPaytableZOrder = 50;

// The pattern must take exactly one int. The result is cut at 95 characters.
std::string formatted(const char* format, int value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

DataCenter* data() {
    return DataCenter::getInstance();
}

// A reference into the data center: an assignment through it takes effect at once for the other
// readers, while storing it is a separate step (saveYBData, saveGAMEData).
DataGlobal& player() {
    return DataCenter::getInstance()->globalData();
}

// The number labels take unsigned values, and a plain cast would turn -5 into more than four
// billion. Here -5 becomes 0, and 5,000,000,000 stops at 4,294,967,295.
uint32_t nonNegative(long long value) {
    return value > 0 ? static_cast<uint32_t>(std::min<long long>(value, UINT32_MAX)) : 0u;
}

}  // namespace

SlotUIScene::~SlotUIScene() {
    engine::KeyboardDispatcher::getInstance()->removeListenersForTarget(this);
    // The data center forgot this scene as a purchase listener when it was left; it may be
    // gone already at the application's end, so it is not asked again here.
    if (SlotController::plistener == this) {
        // Cleared only when it still points here: a machine scene built in the meantime registers
        // itself in initSlotMachine and must stay the listener.
        SlotController::plistener = nullptr;
    }
}

bool SlotUIScene::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    // Only checks that the machine is in the catalogue and that its layout file exists. The
    // widgets are built in onEnter and taken down in onExit, so one scene object can be entered
    // more than once.
    DataCenter* center = data();
    const int id = center->getLevelID();
    if (center->getResourceMap().count(id) == 0) {
        engine::log("SlotUIScene: machine %d is not in the catalogue", id);
        return false;
    }
    const std::string file = center->getResource(id).getUiName();
    if (file.empty() || !engine::FileUtils::getInstance()->isFileExist(file)) {
        engine::log("SlotUIScene: the layout \"%s\" of machine %d is not in the resource folder",
                    file.c_str(), id);
        return false;
    }
    return true;
}

void SlotUIScene::onEnter() {
    engine::Scene::onEnter();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // Registered on each enter and removed together in onExit, so a scene entered again does not
    // react twice to one notification.
    centre->addObserver(
        this, [this](engine::Ref* sender) { spinOperation(sender); }, kAutoSpinNotification);
    centre->addObserver(
        this, [this](engine::Ref* sender) { showBonusWinAnim(sender); }, kBonusEndNotification);
    centre->addObserver(
        this, [this](engine::Ref* sender) { showAddExpAnim(sender); }, kAddExpNotification);
    centre->addObserver(
        this, [this](engine::Ref* sender) { delRandomBonusBtn(sender); }, kDelRandomBonusNotification);
    centre->addObserver(
        this, [this](engine::Ref*) { refreshCoinAndGem(); }, kRefreshCoinGemNotification);
    logEventToFlurry(0);
    // onExit resets rootLayer to null, which is what makes a later enter build the screen again.
    if (!rootLayer && !initSlotUIScene()) {
        // A layout that exists but cannot be read leaves nothing to play: back to the lobby
        // rather than an empty screen.
        engine::log("SlotUIScene: the screen of machine %d could not be built; back to the lobby",
                    data()->getLevelID());
        SceneManager::getInstance()->showSelect();
        return;
    }
    initBackKey();
    // Comes last because a resumed series writes to the win label and spins the reels, and both
    // exist only once the screen is built.
    resumeInterruptedPlay();
}

void SlotUIScene::resumeInterruptedPlay() {
    // Checked once per scene object. The mark is set before the early returns below, so a second
    // enter does not look again even when the first found nothing.
    if (resumeChecked) {
        return;
    }
    resumeChecked = true;
    DataCenter* center = data();
    ResumeRecord record = PlayResume::load();
    // A record of another machine is left as it is; it can be taken up when that machine is
    // entered.
    if (record.empty() || record.machine != center->getLevelID()) {
        return;
    }
    // A paid spin's win and series were settled by the start-up (PlayResume::settlePaidSpin);
    // what may be left of it is its bonus game.
    const bool bonusOwed = record.bonus || (record.paidSpin && record.paidSpin->bonus);
    if (!record.freeSpins && !bonusOwed) {
        return;
    }
    // Each part stays in the record until its play is done (the series' last spin, the
    // bonus win credited), so a second kill gives it back again.
    spinBusy = true;
    enableBottomBtn(false);
    // The bonus goes before the series. Its data comes from the bonus record if its layer had been
    // opened, otherwise from the paid spin that won it, with an empty layer name and the stake
    // held between 1 and INT_MAX, so that a stake of 0 becomes 1.
    if (bonusOwed) {
        // A bonus won by a spin a kill interrupted opens the machine's own choice of layer.
        const BonusResume bonus =
            record.bonus ? *record.bonus
                         : BonusResume{std::string(), 0, 0,
                                       static_cast<int>(std::min<uint32_t>(
                                           std::max<uint32_t>(record.paidSpin->stake, 1), INT_MAX))};
        engine::log("The interrupted bonus game %s on machine %d is offered again (stake %d)",
                    bonus.layer.empty() ? "(the machine's own)" : bonus.layer.c_str(), record.machine,
                    bonus.stake);
        // Its prizes are multiples of the stake it was won with.
        player().totalBetNum = bonus.stake;
        // A series won by the same spin follows the bonus, as it would have.
        if (record.freeSpins) {
            center->setFreeSpinNum(record.freeSpins->spinsLeft);
            center->setFspTotalbet(record.freeSpins->totalBet);
            // This flag makes finishBonusEnd go on to the series announcement. The amount already
            // won waits in resumedSeriesWin, because finishFreeSpinStart clears the totals before
            // it puts that amount back.
            center->setIsShowFspAnim(true);
            resumedSeriesWin = static_cast<int>(std::min<uint32_t>(record.freeSpins->runningWin, INT_MAX));
        }
        resumeBonusLayer = bonus.layer;
        // Manual play follows the resumed bonus, whatever mode was on when it was interrupted.
        savedSpinMode = 0;
        bonusCredited = false;
        bonusAnnouncing = true;
        scheduleOnce(
            [this](float) {
                createFeatureAnim(true);
                playFeature("bonus_start_anim");
            },
            kResumeDelay, "SlotUIScene::resumeBonus");
        return;
    }
    PlayResume::restoreFreeSpins(*center);
    engine::log(
        "The interrupted free-spin series on machine %d resumes: %d spins left at a bet of %d, %u won so far",
        record.machine, record.freeSpins->spinsLeft, record.freeSpins->totalBet,
        record.freeSpins->runningWin);
    // showFreeSpin ignores a settlement while this is false. The start announcement normally sets
    // it, and a resumed series skips that announcement.
    freeSpinRunning = true;
    seriesReported = false;
    winNum = std::max(center->getFspWinNum(), 0);
    // The running total goes into both winNum and curWinNum, so the next spin's win is added to
    // what was won before the interruption.
    player().curWinNum = winNum;
    if (winLabel) {
        ToolsFont::showFontNum(winLabel, nonNegative(winNum), NUM_TYPE_WIN);
    }
    scheduleOnce([this](float) { freeSpin(); }, kResumeDelay, "SlotUIScene::resumeSeries");
}

void SlotUIScene::onExit() {
    endLevelUpInFlight();
    engine::Scene::onExit();
    engine::KeyboardDispatcher::getInstance()->removeListenersForTarget(this);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // Together with stopAllActions this drops the delayed sounds, resumed starts and parked
    // announcements, none of which may run once the pointers below are null.
    unscheduleAllCallbacks();
    stopAllActions();
    DataCenter::saveDataToParse();
    data()->forgetPurchaseListener(this);
    if (SlotController::plistener == this) {
        SlotController::plistener = nullptr;
    }
    // What was built on enter goes; the next enter builds it again.
    if (rootLayer) {
        rootLayer->removeFromParent();
    }
    // These nodes are children of the scene itself rather than of rootLayer, so removing rootLayer
    // does not take them along.
    for (engine::Node* node : {static_cast<engine::Node*>(popupAnim), static_cast<engine::Node*>(featureAnim),
                               static_cast<engine::Node*>(randomBonusButton), bonusLayer.get()}) {
        if (node) {
            node->removeFromParent();
        }
    }
    // From here a null pointer means that nothing is built. A null rootLayer also tells an
    // armature file that arrives late that the scene was left.
    rootLayer = nullptr;
    layout = nullptr;
    slotMachine = nullptr;
    coinLabel = gemLabel = winLabel = totalBetLabel = levelLabel = remindLabel = nullptr;
    spinButton = autoButton = doubleWinButton = betPlusButton = betMinusButton = rollPanel = expBarBg =
        nullptr;
    expBar = nullptr;
    popupAnim = featureAnim = nullptr;
    randomBonusButton = nullptr;
    bonusLayer = nullptr;
    finishedBonusLayer = nullptr;
    // Back to 0 so that the next enter counts both armature files again before it builds the
    // popup.
    popupResourcesLoaded = 0;
    logEventToFlurry(1);
    engine::ui::LayoutReader::destroyInstance();
}

Widget* SlotUIScene::seek(const std::string& path) const {
    return widget_binding::seek(layout, path, "SlotUIScene", data()->getResource().getUiName());
}

void SlotUIScene::emit(SlotSceneEvent::Kind kind, long long amount, int mode) {
    if (eventObserver) {
        // A negative mode stands for the current spin mode. The settlement functions pass their
        // own mode, so the event names the kind of spin that was settled.
        eventObserver({kind, mode >= 0 ? mode : data()->getSpinMode(), amount});
    }
}

void SlotUIScene::playEffect(const char* name) {
    AudioManager::getInstance()->playEffectMusic(name);
}

void SlotUIScene::playEffectAfter(const char* name, float delay) {
    // Copied into a string because the callback runs later, when the caller's pointer may no
    // longer be valid. The delay is an action of the scene, so leaving cancels the sound.
    const std::string sound = name;
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([sound] {
                                           AudioManager::getInstance()->playEffectMusic(sound);
                                       })));
}

// ---------------------------------------------------------------- building

bool SlotUIScene::initSlotUIScene() {
    rootLayer = engine::Layer::create();
    rootLayer->scheduleUpdate();
    addChild(rootLayer);
    const Resource& resource = data()->getResource();
    layout = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(resource.getUiName());
    if (!layout) {
        // The reader said why; init() already refused a missing file, so this is a broken one.
        return false;
    }
    if (Widget* background = seek(kBackground)) {
        decorateBackground(background);
    }
    rootLayer->addChild(layout);
    // The order matters: this sets the level, balance and bet that initBottom then puts on the
    // labels. The reels come after the bottom panel, which is why refreshTotalBet has to accept a
    // missing slotMachine.
    initLevelData(resource);
    initBottom();
    initSlotMachine();
    initRemindLabel();
    playThemeMusic();
    initAnimation();
    return true;
}

void SlotUIScene::initLevelCommon(const Resource& resource) {
    DataGlobal& g = player();
    // The level is raised to at least 1 here and gems to at least 0 below, since both are cast to
    // unsigned for their labels.
    g.starNum = std::max(g.starNum, 1);
    // The balance counts as shown already, so the first refreshCoin does not roll up from 0.
    coinsShown = g.coinNum;
    g.gemNum = std::max(g.gemNum, 0);
    // A machine is played on its full set of lines: the current line number and the maximum are
    // both set to the machine's count.
    g.maxLineNum = g.lineNum = resource.getLevelLineCount();
    data()->setReelsNum(resource.getLineCount());
}

void SlotUIScene::initLevelData(const Resource& resource) {
    initLevelCommon(resource);
    DataCenter* center = data();
    DataGlobal& g = player();
    int bet = center->getBetNum(g.curBetIndex);
    // A stored index that gives no usable bet falls back to the first step of the ladder.
    if (bet < 1) {
        g.curBetIndex = 0;
        bet = center->getBetNum(0);
    }
    g.betNum = bet;
    // The total stake is 100 times the bet whatever the number of lines: a bet of 5 stakes 500.
    // refreshTotalBet uses the same factor.
    g.totalBetNum = bet * 100;
    center->saveGAMEData();
    // A visit starts in manual mode with no free spins. resumeInterruptedPlay runs after the
    // screen is built, so a resumed series is not wiped by this.
    center->setSpinMode(0);
    center->setFreeSpinNum(0);
    LevelManager::getInstance()->computerExp(1);
    AdManager::loadAd();
}

void SlotUIScene::initTop() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (Widget* top = seek(kPanelTop)) {
        // Places the panel against the upper edge: with a visible height of 640 and a panel height
        // of 80 its bottom goes to y = 560.
        top->setPosition(0.0f, visible.height - top->getContentSize().height);
    }
    coinLabel = dynamic_cast<TextBMFont*>(seek(kCoinLabel));
    gemLabel = dynamic_cast<TextBMFont*>(seek(kGemLabel));
    widget_binding::onTouchEnded(seek(kCoinBuy), [this] { btnBuyCallback(PURCHASE_COIN); });
    widget_binding::onTouchEnded(seek(kGemBuy), [this] { btnBuyCallback(PURCHASE_GEM); });
    widget_binding::onTouchEnded(seek(kHome), [this] { btnBackCallback(); });
    widget_binding::onTouchEnded(seek(kSetting), [this] { btnSettingCallback(); });
    ToolsFont::showFontNum(coinLabel, player().coinNum, NUM_TYPE_BAR_COIN);
    ToolsFont::showFontNum(gemLabel, static_cast<uint32_t>(player().gemNum), NUM_TYPE_GEM);
}

void SlotUIScene::initBottom() {
    initTop();
    doubleWinButton = seek(kDoubleWin);
    if (doubleWinButton) {
        // Hidden until a win can be doubled; the start of a spin hides it again.
        doubleWinButton->setVisible(false);
    }
    widget_binding::onTouchEnded(doubleWinButton, [this] { btnDoubleWinCallback(); });
    spinButton = seek(kSpin);
    if (spinButton) {
        spinButton->setTouchEnabled(true);
        // One button serves two gestures. A release before kLongPressSeconds cancels the timer and
        // spins once; holding on lets btnSpinLongPressCallBack switch to automatic play.
        spinButton->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
            using engine::ui::TouchEventType;
            if (type == TouchEventType::BEGAN) {
                // The timer starts only from manual mode with nothing running, so holding the
                // button during a spin or a series does not turn automatic play on.
                if (!spinBusy && data()->getSpinMode() == 0) {
                    longPressPending = true;
                    scheduleOnce([this](float dt) { btnSpinLongPressCallBack(dt); }, kLongPressSeconds,
                                 kLongPressKey);
                }
            } else if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED) {
                if (longPressPending) {
                    longPressPending = false;
                    unschedule(kLongPressKey);
                }
                // A touch that slid off the button arrives as CANCELED: it stops the timer but
                // does not spin. A release is also ignored while a number is still rolling.
                if (type == TouchEventType::ENDED && !spinBusy && !data()->getIsNumRollingFlag()) {
                    spinOperation(this);
                }
            }
        });
    }
    widget_binding::onTouchEnded(seek(kRightBuy), [this] { btnBuyCallback(PURCHASE_COIN); });
    autoButton = seek(kAuto);
    if (autoButton) {
        autoButton->setVisible(false);
    }
    widget_binding::onTouchEnded(autoButton, [this] { btnAutoSpinCallback(); });
    winLabel = dynamic_cast<TextBMFont*>(seek(kWinLabel));
    totalBetLabel = dynamic_cast<TextBMFont*>(seek(kTotalBetLabel));
    // This scene raises the bet with "Button_minus" and lowers it with "Button_add"; the
    // casino binds them the other way round.
    betPlusButton = seek(kMinus);
    betMinusButton = seek(kAdd);
    widget_binding::onTouchEnded(betPlusButton, [this] { btnBetPlusCallback(); });
    widget_binding::onTouchEnded(betMinusButton, [this] { btnBetMinusCallback(); });
    widget_binding::onTouchEnded(seek(kPaytable), [this] { btnPaytableCallback(); });
    levelLabel = dynamic_cast<TextBMFont*>(seek(kLevelLabel));
    ToolsFont::showFontNum(levelLabel, static_cast<uint32_t>(player().starNum), NUM_TYPE_PLAIN);
    ToolsFont::showFontNum(winLabel, 0, NUM_TYPE_WIN);
    fitBottomLabels();

    // The experience bar: a bar timer over its background, growing from the left.
    expBarBg = seek(kExpBg);
    if (expBarBg) {
        expBar = engine::ProgressTimer::create(engine::Sprite::create(kProgressFrame));
        expBar->setType(engine::ProgressTimer::Type::BAR);
        expBar->setMidpoint(Vec2(0.0f, 0.5f));
        expBar->setBarChangeRate(Vec2(1.0f, 0.0f));
        expBar->setPosition(expBarBg->getPosition() - Vec2(2.0f, 2.0f));
        expBar->setPercentage(player().progressValue);
        // Nothing waits to be shown on a new bar: btnBackCallback added the pending gains to
        // progressValue when the player left.
        expUnshown = 0.0f;
        expPartsUnshown = 0;
        expBarBg->addChild(expBar);
        if (Widget* star = seek(kExpStar)) {
            star->setVisible(false);
            star->setLocalZOrder(2);
        }
    }
    // Last, because it writes the bet label and sets the state of the two bet buttons found above.
    refreshTotalBet();
}

void SlotUIScene::fitBottomLabels() {
    // The win is centred where the layout puts it, and the double-up button shows beside it
    // after a line win: the win keeps to the room from its panel's left edge to the button,
    // so every digit of a long win stays readable.
    if (winLabel && winLabel->getParent() && doubleWinButton && doubleWinButton->getParent()) {
        const engine::Node* panel = winLabel->getParent();
        // The position refers to the anchor point, so the anchored share of the width is taken
        // off: x = 300 with anchor 0.5 and width 100 gives a left edge of 250.
        const float buttonLeft = doubleWinButton->getPositionX() -
                                 doubleWinButton->getAnchorPoint().x *
                                     doubleWinButton->getContentSize().width * doubleWinButton->getScaleX();
        // The button and the win label sit in different panels, so the edge goes through world
        // space into the label's panel before the two are compared.
        const Vec2 edge = panel->convertToNodeSpace(
            doubleWinButton->getParent()->convertToWorldSpace(Vec2(buttonLeft, 0.0f)));
        ToolsFont::fitBetween(winLabel, panel, 0.0f, edge.x);
    }
    // The level stays inside its star badge, three digits too.
    if (levelLabel && layout) {
        if (Widget* badge = engine::ui::Helper::seekWidgetByName(layout, kLevelBadge)) {
            // The badge's position is used without conversion, which is right only when badge and
            // label share a parent.
            if (badge->getParent() == levelLabel->getParent()) {
                const float width = badge->getContentSize().width * std::fabs(badge->getScaleX());
                const float centre = badge->getPositionX() + (0.5f - badge->getAnchorPoint().x) * width;
                // The level may take 70 % of the badge around its centre: a badge 100 wide centred
                // at 200 leaves the range from 165 to 235.
                ToolsFont::fitBetween(levelLabel, badge->getParent(), centre - width * kBadgeInner * 0.5f,
                                      centre + width * kBadgeInner * 0.5f, 0.0f);
            }
        }
    }
}

void SlotUIScene::initSlotMachine() {
    rollPanel = seek(kRoll);
    if (rollPanel) {
        Tools::adjustByFrameSize(rollPanel);
    }
    Widget* symbols = seek(kRollSym);
    slotMachine = SlotMachine::create();
    if (!slotMachine) {
        // The screen stays up without reels; spinOperation, isIdle and refreshTotalBet check for
        // the null pointer.
        engine::log("SlotUIScene: the reels of machine %d could not be built", data()->getLevelID());
        return;
    }
    slotMachine->setAnchorPoint(Vec2(0.0f, 0.0f));
    slotMachine->setPosition(87.0f, 80.0f);
    // The label itself is found later, in initRemindLabel. setRemindLabel looks at the pointer at
    // each call, so an earlier text does no harm.
    slotMachine->setRemindTarget([this](const std::string& text) { setRemindLabel(text); });
    (symbols ? static_cast<engine::Node*>(symbols) : static_cast<engine::Node*>(rootLayer))
        ->addChild(slotMachine);
    // Registered only once the reels exist, because the settlement functions use slotMachine
    // without checking it.
    SlotController::plistener = this;
}

void SlotUIScene::initRemindLabel() {
    remindLabel = dynamic_cast<TextBMFont*>(seek(kRemind));
    if (remindLabel) {
        // Hidden while empty; the first text from the reels makes it visible.
        remindLabel->setVisible(false);
    }
}

void SlotUIScene::initAnimation() {
    // Two armature files are needed and may arrive in either order. Each one raises
    // popupResourcesLoaded, and the one that brings it to 2 builds the popup.
    engine::ArmatureDataManager* armatures = engine::ArmatureDataManager::getInstance();
    for (const char* file : {kPopupAnimFile, kFeatureAnimFile}) {
        if (armatures->isArmatureFileLoaded(file)) {
            // Loaded by an earlier visit: nothing to wait for.
            if (++popupResourcesLoaded == 2) {
                initPopAnimation();
            }
            continue;
        }
        // The callback holds a reference, so the scene object still exists when the file arrives,
        // even if the player has left it by then.
        engine::RefPtr<SlotUIScene> self(this);
        armatures->addArmatureFileInfoAsync(file, [self](float progress) {
            engine::log("---float =%f", static_cast<double>(progress));
            // A scene left before its files arrived builds nothing.
            if (!self->rootLayer) {
                return;
            }
            if (++self->popupResourcesLoaded == 2) {
                self->initPopAnimation();
            }
        });
    }
}

engine::Armature* SlotUIScene::addCentredArmature(const char* name,
                                                  void (SlotUIScene::*onMovement)(int, const std::string&),
                                                  void (SlotUIScene::*onFrameEvent)(const std::string&)) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // Shared set-up of the win popup and the feature announcement. The handlers are member
    // pointers, so each armature reports its movements and frame events to its own pair of
    // functions.
    engine::Armature* armature = engine::Armature::create(name);
    armature->setPosition(origin + Vec2(visible.width * 0.5f, visible.height * 0.5f));
    addChild(armature, kPopupZOrder);
    armature->getAnimation()->setMovementEventCallFunc(
        [this, onMovement](engine::Armature*, engine::MovementEventType type, const std::string& movement) {
            (this->*onMovement)(static_cast<int>(type), movement);
        });
    armature->getAnimation()->setFrameEventCallFunc(
        [this, onFrameEvent](engine::Bone*, const std::string& event, int, int) {
            (this->*onFrameEvent)(event);
        });
    return armature;
}

void SlotUIScene::initPopAnimation() {
    popupAnim =
        addCentredArmature("PopupAnim", &SlotUIScene::onPopupMovement, &SlotUIScene::onPopupFrameEvent);
    // A label becomes a display of a bone and so moves with the popup's animation. It stays hidden
    // until the animation sends showLevelDataEvent.
    auto bind = [this](const char* bone) -> TextBMFont* {
        TextBMFont* label = TextBMFont::create("", kPopupLabelFont);
        label->setVisible(false);
        if (engine::Bone* target = popupAnim->getBone(bone)) {
            target->addDisplay(label, 0);
            target->changeDisplayWithIndex(0, true);
        } else {
            engine::log("SlotUIScene: \"%s\" has no bone \"%s\"", kPopupAnimFile, bone);
        }
        return label;
    };
    levelNumLabel = bind("effect_level_font_num");
    maxBetLabel = bind("effect_level_higher_max_bet");
    awardLabel = bind("effect_level_award_credits");
    // Below the popup's title, on the board: the win as it counts up.
    popupWinLabel = TextBMFont::create("", kPopupWinFont);
    popupWinLabel->setPosition(
        Vec2(popupAnim->getContentSize().width * 0.5f, popupAnim->getContentSize().height * 0.5f - 70.0f));
    popupWinLabel->setVisible(false);
    popupAnim->addChild(popupWinLabel, 10);
    // Built once and hidden. playMovement shows it for each popup, and onPopupMovement hides it at
    // the end.
    popupAnim->setVisible(false);
}

// ---------------------------------------------------------------- the spin cycle

void SlotUIScene::spinOperation(engine::Ref*) {
    if (!slotMachine) {
        return;
    }
    // An automatic spin asked for while the reels still run (a presentation that ended under
    // an announcement) would take a free spin or a stake for nothing: the running spin goes on.
    if (slotMachine->getIsSpinning()) {
        return;
    }
    // Nor does one start while a free-spin or bonus announcement waits for the win popup to
    // end: the paid spin would still be running when the series or the bonus begins.
    if (data()->getIsShowFspAnim() || data()->getIsShowBonusAnim()) {
        return;
    }
    // Manual and automatic play both pay a stake, so they share normalSpin; a series goes on
    // through freeSpin.
    switch (data()->getSpinMode()) {
        case 0:
        case 1:
            normalSpin();
            break;
        case 2:
            freeSpin();
            break;
        default:
            break;
    }
    playEffect("spin_click");
}

void SlotUIScene::normalSpin() {
    // The offers in finishWinPopup, finishFreeSpinEnd and finishBonusEnd use this counter too and
    // set it back to 0, so one offer puts off the others.
    spinCounter += 1;
    if (spinCounter > kSpinsPerAd) {
        spinCounter = 0;
        AdManager::showAd();
    }
    DataGlobal& g = player();
    // The sign is tested before the cast, since a negative stake would become a huge unsigned
    // number. Too small a balance opens the coin store and returns before anything is taken or the
    // scene is marked busy; a balance equal to the stake is enough.
    if (g.totalBetNum < 0 || g.coinNum < static_cast<uint32_t>(g.totalBetNum)) {
        emit(SlotSceneEvent::StoreOpened, g.totalBetNum);
        data()->buyForShortfall(this, PURCHASE_COIN);
        return;
    }
    {
        // The stake and the result the reels are about to show are one commit: a kill while
        // they run leaves the result owed, settled at the next start (docs/reliability.md).
        // The spin's mission count goes with its stake too.
        SaveBatch batch;
        cosumeCoin();
        data()->setStakedBet(g.totalBetNum);
        resetWinNum();
        slotMachine->spin();
        // spin() has fixed its result by the time it returns, so the record can be written while
        // the reels have barely begun to move. Written before spin(), it would hold the previous
        // spin's result.
        PlayResume::savePaidSpin(
            data()->getLevelID(),
            PlayResume::paidSpinOf(slotMachine->getPendingResult(), g.totalBetNum, data()->getSpinMode()));
        data()->addTimesToMissionTable(0);
        // The spin's own experience is played with its stake: stored in the same commit.
        addProgress(0);
    }
    // Stays set until showSpinResult or showAutoSpin has settled the spin, and keeps the spin
    // button from starting another.
    spinBusy = true;
    enableBottomBtn(false);
    if (doubleWinButton) {
        doubleWinButton->setVisible(false);
    }
}

void SlotUIScene::freeSpin() {
    DataCenter* center = data();
    if (center->getFreeSpinNum() > 0) {
        slotMachine->stopAllActions();
        // Lowered before the spin because the reel layer shows this number as the spins left. The
        // stored record keeps the old count until showFreeSpin settles the spin.
        center->setFreeSpinNum(center->getFreeSpinNum() - 1);
        slotMachine->spin();
        spinBusy = true;
        enableBottomBtn(false);
        if (doubleWinButton) {
            doubleWinButton->setVisible(false);
        }
        // The spin's own experience is stored with a mark in the series' record: a kill
        // before its settlement plays the spin again (the record still counts it), and the
        // spin played again shows its step without storing it a second time.
        ResumeRecord saved = PlayResume::load();
        SaveBatch batch;
        addProgress(0, saved.freeSpins && saved.freeSpins->stepStored);
        if (saved.freeSpins && !saved.freeSpins->stepStored) {
            saved.freeSpins->stepStored = true;
            PlayResume::saveFreeSpins(saved.machine, *saved.freeSpins);
        }
        return;
    }
    // Reached after the last spin: it lowered the count from 1 to 0, and the end of its
    // presentation posts AUTO_SPIN with the mode still 2. This call then finds 0 and plays the
    // closing announcement.
    spinBusy = true;
    createFeatureAnim(false);
    playFeature("freespin_end_anim");
    playEffect("applaud");
}

void SlotUIScene::cosumeCoin() {
    DataGlobal& g = player();
    // Keeps the balance from before the stake as the point a later roll starts from. With 1,000
    // coins and a stake of 100, a win of 300 rolls the label from 1,000 to 1,200, while a win of
    // 50 sets it directly to 950, since the spin as a whole lost.
    coinsShown = g.coinNum;
    const uint32_t stake = static_cast<uint32_t>(std::max(g.totalBetNum, 0));
    // A stake equal to the balance is taken too and leaves 0.
    g.coinNum = stake < g.coinNum ? g.coinNum - stake : 0;
    data()->saveYBData();
    ToolsFont::showFontNum(coinLabel, g.coinNum, NUM_TYPE_BAR_COIN);
    RTPManager::getInstance()->computeKucun(7, stake);
    emit(SlotSceneEvent::Stake, stake);
}

void SlotUIScene::resetWinNum() {
    winNum = 0;
    player().curWinNum = 0;
    if (winLabel) {
        // The roll is stopped first; one still running would write its next value over the 0.
        ToolsFont::stopNumRolling(winLabel);
        ToolsFont::showFontNum(winLabel, 0, NUM_TYPE_WIN);
    }
}

void SlotUIScene::refreshWinData() {
    DataCenter* center = data();
    // Adds one free spin's win to the series. With 300 won so far and a win of 50 the label rolls
    // from 300 to 350. Afterwards curWinNum holds the series total and no longer the spin's win,
    // so a caller that needs the latter must read it first.
    const int win = std::max(player().curWinNum, 0);
    if (winLabel) {
        ToolsFont::addFontNum(winLabel, nonNegative(winNum),
                              nonNegative(static_cast<long long>(winNum) + win), 0.5f, NUM_TYPE_WIN);
    }
    winNum = SlotController::addToSeriesTotal(winNum, win);
    center->setFspWinNum(winNum);
    player().curWinNum = winNum;
}

void SlotUIScene::refreshCoinAndGemData() {
    // The counterpart for a single spin: curWinNum replaces the old win instead of being added to
    // it, so the label rolls up from 0.
    winNum = player().curWinNum;
    if (winLabel) {
        ToolsFont::addFontNum(winLabel, 0, nonNegative(winNum), 0.5f, NUM_TYPE_WIN);
    }
    refreshCoinAndGem();
}

void SlotUIScene::refreshCoinAndGem() {
    refreshCoin();
    ToolsFont::showFontNum(gemLabel, nonNegative(player().gemNum), NUM_TYPE_GEM);
}

void SlotUIScene::refreshCoin() {
    const uint32_t coins = player().coinNum;
    if (coinLabel) {
        // A gain rolls up in half a second; a loss or an unchanged balance is set at once.
        if (coinsShown < coins) {
            ToolsFont::addFontNum(coinLabel, coinsShown, coins, 0.5f, NUM_TYPE_BAR_COIN);
        } else {
            ToolsFont::showFontNum(coinLabel, coins, NUM_TYPE_BAR_COIN);
        }
    }
    coinsShown = coins;
}

void SlotUIScene::onRefreshSlotUIScene() {
    refreshCoinAndGemData();
}

void SlotUIScene::buySuccess() {
    refreshCoinAndGemData();
}

void SlotUIScene::btnSpinLongPressCallBack(float) {
    longPressPending = false;
    // Asked again because the state may have changed while the button was held.
    if (spinBusy || data()->getSpinMode() != 0) {
        return;
    }
    if (autoButton) {
        autoButton->setVisible(true);
    }
    if (spinButton) {
        spinButton->setVisible(false);
    }
    // Only the mode and the buttons change here; no spin is started.
    data()->setSpinMode(1);
    playEffect("auto_spin_active");
}

void SlotUIScene::btnAutoSpinCallback() {
    if (autoButton) {
        autoButton->setVisible(false);
    }
    if (spinButton) {
        spinButton->setVisible(true);
    }
    // A running spin goes on to its end. The end of its presentation then finds mode 0 and posts
    // no further AUTO_SPIN.
    data()->setSpinMode(0);
    enableBottomBtn(true);
}

// ---------------------------------------------------------------- settlement

void SlotUIScene::showDoubleWin() {
    if (doubleWinButton) {
        doubleWinButton->setVisible(true);
    }
}

void SlotUIScene::showSpinResult() {
    slotMachine->startWinFrameAction(0);
    // Comes before the record and the event below: it brings winNum and the labels up to the
    // settled win.
    refreshCoinAndGemData();
    emit(SlotSceneEvent::SpinSettled, player().curWinNum, 0);
    SlotController::reportSpinWin(0, player().curWinNum);
    recordSeriesWon();
    // From here a tap can start the next spin although the win lines are still being repeated; the
    // reel layer stops them when it spins.
    spinBusy = false;
    showExpDiamondAnim();
    enableBottomBtn(true);
}

void SlotUIScene::showAutoSpin() {
    slotMachine->startWinFrameAction(1);
    refreshCoinAndGemData();
    emit(SlotSceneEvent::SpinSettled, player().curWinNum, 1);
    // Automatic play takes each stake into the stock pool (kind 7) but does not report its
    // wins (kind 6), as the game has always done: the pool grows under automatic play, which
    // steers the reel tables towards richer ones. `slots-sim run --mode auto` shows the effect.
    SlotController::reportSpinWin(1, player().curWinNum);
    recordSeriesWon();
    // The bet buttons stay locked, unlike after a manual spin. The next spin follows when the
    // presentation posts AUTO_SPIN, and btnAutoSpinCallback unlocks them when automatic play ends.
    spinBusy = false;
    showExpDiamondAnim();
}

void SlotUIScene::recordSeriesWon() {
    // Called inside the settlement's batch (SlotController::compute): the spin's coins, the
    // series it won and its pending result cleared are one commit.
    DataCenter* center = data();
    if (center->getSpinResult().isBonus) {
        // The bonus game it won is still owed until its layer opens (openBonusLayer); the
        // spin itself is settled.
        PlayResume::savePaidSpin(
            center->getLevelID(),
            PlayResume::owedBonusOf(static_cast<uint32_t>(std::max(player().totalBetNum, 0)),
                                    center->getSpinMode()));
    } else {
        PlayResume::clearPaidSpin();
    }
    // Stores a series as soon as it is won, with a running win of 0. The flag is cleared when the
    // announcement starts, so this branch concerns only the spin that won the series.
    if (center->getIsShowFspAnim() && center->getFreeSpinNum() > 0) {
        PlayResume::saveFreeSpins(center->getLevelID(),
                                  {center->getFreeSpinNum(), center->getFspTotalbet(), 0});
    }
}

void SlotUIScene::showFreeSpin() {
    if (!freeSpinRunning) {
        return;
    }
    slotMachine->startWinFrameAction(2);
    // Read before refreshWinData, which overwrites curWinNum with the series total; the event has
    // to carry the win of this spin alone.
    const int win = std::max(player().curWinNum, 0);
    emit(SlotSceneEvent::SpinSettled, win, 2);
    refreshWinData();
    // Inside the settlement's batch: the spin's win and what is left of the series are one
    // commit, so a kill resumes the series exactly after the last spin credited.
    if (data()->getFreeSpinNum() > 0) {
        PlayResume::saveFreeSpins(data()->getLevelID(),
                                  {data()->getFreeSpinNum(), data()->getFspTotalbet(),
                                   static_cast<uint32_t>(std::max(data()->getFspWinNum(), 0))});
    } else {
        PlayResume::clearFreeSpins();
    }
    // With spins left, a tap may start the next one before the presentation ends. After the last
    // one the scene stays busy until finishFreeSpinEnd, so that no paid spin slips in before the
    // closing announcement.
    spinBusy = data()->getFreeSpinNum() == 0;
    showExpDiamondAnim();
}

// ---------------------------------------------------------------- popups

void SlotUIScene::playPopup(const std::string& movement) {
    playMovement(popupAnim, movement, "SlotUIScene::popup ", &SlotUIScene::onPopupMovement);
}

// Plays a movement, or imitates its START and COMPLETE when it cannot be played, so that the
// handlers need no separate path. The imitation waits a frame so that the caller can first finish
// its own work, such as a banner or sound placed after this call. The movement name in the key
// keeps two skipped movements from sharing one schedule entry.
void SlotUIScene::playMovement(engine::Armature* armature, const std::string& movement,
                               const std::string& key,
                               void (SlotUIScene::*onMovement)(int, const std::string&)) {
    // The engine gives an empty armature for a file that is missing, and a movement that is
    // not there never ends: either is treated as no armature.
    if (!armature || !armature->getAnimation()->hasMovement(movement)) {
        if (armature) {
            engine::log("SlotUIScene: the armature \"%s\" has no movement \"%s\"; play goes on without it",
                        armature->getArmatureName().c_str(), movement.c_str());
        }
        // The armature files have not arrived (or are missing): the flow goes on as if the
        // movement had played, on the next frame.
        scheduleOnce(
            [this, movement, onMovement](float) {
                (this->*onMovement)(static_cast<int>(engine::MovementEventType::START), movement);
                (this->*onMovement)(static_cast<int>(engine::MovementEventType::COMPLETE), movement);
            },
            0.0f, key + movement);
        return;
    }
    armature->setVisible(true);
    armature->getAnimation()->play(movement, -1, 0);
}

void SlotUIScene::runShake(engine::Node* target) {
    if (!target) {
        return;
    }
    // Each of the 30 rounds moves the target out and straight back, so it ends where it began with
    // its rotation at 0. A round takes 0.03 s each way, 1.8 s in all; the changing sign alternates
    // the direction.
    std::vector<engine::FiniteTimeAction*> steps;
    for (int i = 0; i < 30; ++i) {
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        engine::FiniteTimeAction* rotate = engine::RotateTo::create(0.02f, 0.3f);
        engine::FiniteTimeAction* up = engine::MoveBy::create(0.03f, Vec2(0.0f, 5.0f * sign));
        engine::FiniteTimeAction* side = engine::MoveBy::create(0.03f, Vec2(-5.0f * sign, 0.0f));
        steps.push_back(engine::Spawn::create(rotate, up, side));
        steps.push_back(
            engine::Spawn::create(up->reverse(), engine::RotateTo::create(0.01f, 0.0f), side->reverse()));
    }
    target->runAction(engine::Sequence::create(steps));
}

void SlotUIScene::celebrateWin(float seconds) {
    const uint32_t win = nonNegative(data()->getSpinResult().totalWin);
    if (popupWinLabel) {
        popupWinLabel->setVisible(true);
        // Set to 0 first so that the previous win is not seen before the count starts.
        ToolsFont::showFontNum(popupWinLabel, 0, NUM_TYPE_POPUP_WIN);
        ToolsFont::addFontNum(popupWinLabel, 0, win, seconds, NUM_TYPE_POPUP_WIN);
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::LayerColor* flash = engine::LayerColor::create(engine::Color4B(255, 244, 200, 170));
    flash->setPosition(origin);
    addChild(flash, kPopupZOrder - 1);
    // The flash lies one order below the popup and removes itself after fading for 0.35 s.
    flash->runAction(engine::Sequence::create(engine::FadeOut::create(0.35f), engine::RemoveSelf::create()));
    // Three fountains rise from the bottom edge at 20, 50 and 80 % of the width.
    for (const float x : {0.2f, 0.5f, 0.8f}) {
        addParticles(kCoinFountain, origin + Vec2(visible.width * x, 0.0f), kPopupZOrder - 1);
    }
}

void SlotUIScene::showBanner(const std::string& text) {
    // A banner still crossing the screen is taken off first, so two do not overlap.
    if (engine::Node* old = getChildByName("Panel_banner")) {
        old->removeFromParent();
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const float height = 52.0f;
    engine::LayerColor* band =
        engine::LayerColor::create(engine::Color4B(236, 168, 24, 235), visible.width, height);
    band->setName("Panel_banner");
    TextBMFont* label = TextBMFont::create(text, kPopupLabelFont);
    label->setName("Label_banner");
    label->setPosition(Vec2(visible.width * 0.5f, height * 0.5f));
    label->setScale(0.85f);
    band->addChild(label);
    // In from the left, a moment across the top of the reels just above the announcement's
    // badge, out to the right: 2 s, inside the announcement's own length.
    const float y = origin.y + visible.height * 0.88f - height * 0.5f;
    band->setPosition(Vec2(origin.x - visible.width, y));
    addChild(band, kPopupZOrder + 1);
    band->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(0.3f, Vec2(origin.x, y))),
        engine::DelayTime::create(1.4f),
        engine::EaseSineIn::create(engine::MoveTo::create(0.3f, Vec2(origin.x + visible.width, y))),
        engine::RemoveSelf::create()));
}

void SlotUIScene::addParticles(const char* file, const Vec2& at, int zOrder) {
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create(file)) {
        particles->setPosition(at);
        // The system removes itself when it has burnt out, so callers keep no pointer to it.
        particles->setAutoRemoveOnFinish(true);
        addChild(particles, zOrder);
    }
}

void SlotUIScene::showBigWinAnim() {
    playPopup("BigWin_Anim");
    celebrateWin(2.0f);
    runShake(rollPanel);
    playEffect("big_win");
    playEffectAfter("coin_add", 0.5f);
    playEffectAfter("coin_add", 1.5f);
}

void SlotUIScene::showMegaWinAnim() {
    runShake(rollPanel);
    playPopup("MegaWin_Anim");
    celebrateWin(2.8f);
    playEffect("mega_win");
    playEffectAfter("coin_add", 0.5f);
    playEffectAfter("coin_add", 2.0f);
    playEffectAfter("coin_add", 3.0f);
}

void SlotUIScene::showFiveofkindAnim() {
    playPopup("FiveOfKind_Anim");
    celebrateWin(2.0f);
    playEffectAfter("five_of_kind", 0.1f);
    playEffectAfter("fireworks", 0.1f);
    playEffectAfter("fireworks", 0.5f);
}

void SlotUIScene::onPopupMovement(int type, const std::string& movement) {
    if (type == static_cast<int>(engine::MovementEventType::START)) {
        // The controls are locked from START to COMPLETE. finishWinPopup unlocks them only when no
        // announcement follows.
        enableBottomBtn(false);
        setSpinButtonEnabled(false);
        return;
    }
    // Other movement events, such as the end of one loop, are not the end of the popup.
    if (type != static_cast<int>(engine::MovementEventType::COMPLETE)) {
        return;
    }
    if (popupAnim) {
        popupAnim->setVisible(false);
    }
    if (popupWinLabel) {
        // Stops the count before the label is hidden, so it does not run on into the next popup.
        ToolsFont::stopNumRolling(popupWinLabel);
        popupWinLabel->setVisible(false);
    }
    // A level-up has its own ending; the win movements share finishWinPopup.
    if (movement == "LevelUp_Anim") {
        finishLevelUp();
    } else {
        finishWinPopup(movement);
    }
}

bool SlotUIScene::startPendingAnnouncement() {
    DataCenter* center = data();
    // Returns true when an announcement was started or has been parked for later. The caller must
    // then leave the controls locked, because the announcement's own end unlocks them.
    if (!center->getIsShowBonusAnim() && !center->getIsShowFspAnim()) {
        return false;
    }
    // A series or bonus never plays under a layer over the machine (the double-up above all:
    // a series' spins would rewrite the win it gambles with, and its total with it). It
    // starts the frame that layer is gone, and not while a level-up's popup plays.
    if (isPopupOpen() || center->getIsLevelUpPlaying()) {
        schedule(
            [this](float) {
                if (isPopupOpen() || data()->getIsLevelUpPlaying()) {
                    return;
                }
                unschedule(kDeferredAnnouncementKey);
                // Started meanwhile (a level-up's end starts it too): nothing is left to do.
                startPendingAnnouncement();
            },
            kDeferredAnnouncementKey);
        return true;
    }
    // When one spin wins both, the bonus goes first. The free-spin flag stays set meanwhile, and
    // finishBonusEnd starts the series from it.
    if (center->getIsShowBonusAnim()) {
        showBonusAnim();
        return true;
    }
    if (center->getIsShowFspAnim()) {
        showFreeSpinAnim();
        return true;
    }
    return false;
}

void SlotUIScene::finishWinPopup(const std::string& movement) {
    if (!startPendingAnnouncement()) {
        enableBottomBtn(true);
        setSpinButtonEnabled(true);
    }
    if (player().starNum > 1) {
        const bool big = movement == "BigWin_Anim";
        // From level 2 on, a popup may be followed by the random reward button: after a big win
        // once 3 spins have been counted, after the other popups once there are 4.
        if ((big && spinCounter > 2) || (!big && spinCounter > 3)) {
            spinCounter = 0;
            showWatchVideoButton();
        }
    }
    // One big win in four, on average, asks for a rating, as long as isRateFlag is not set.
    if (movement == "BigWin_Anim" && engine::lrand48() % 4 == 0 && !player().isRateFlag) {
        if (engine::Node* rate = PopupTable::create(kRateLayer)) {
            addChild(rate, kPopupZOrder + 1);
        }
    }
}

void SlotUIScene::onPopupFrameEvent(const std::string& event) {
    if (event == "showLevelDataEvent") {
        DataCenter* center = data();
        for (TextBMFont* label : {levelNumLabel, maxBetLabel, awardLabel}) {
            if (label) {
                label->setVisible(true);
            }
        }
        ToolsFont::showFontNum(levelNumLabel, nonNegative(player().starNum), NUM_TYPE_FREE_SPIN_COUNT);
        // The popup names the largest total stake, so the bet is multiplied by 100 as it is in
        // refreshTotalBet.
        ToolsFont::showFontNum(maxBetLabel, nonNegative(static_cast<long long>(center->getMaxBet()) * 100),
                               NUM_TYPE_SLOT_POPUP);
        ToolsFont::showFontNum(awardLabel, nonNegative(center->getLevelUpReward()), NUM_TYPE_SLOT_POPUP);
        const int reward = LevelManager::getInstance()->payLevelUpReward();
        if (reward > 0) {
            // The reward is counted as shown already, so refreshCoin does not roll it. With 1,000
            // shown and a reward of 500, a balance of 1,500 appears at once; if it is 1,800, only
            // the 300 from elsewhere roll up.
            coinsShown = nonNegative(static_cast<long long>(coinsShown) + reward);
            refreshCoin();
            emit(SlotSceneEvent::LevelUpReward, reward);
        }
    } else if (event == "disLevelDataEvent") {
        for (TextBMFont* label : {levelNumLabel, maxBetLabel, awardLabel}) {
            if (label) {
                label->setVisible(false);
            }
        }
    }
}

// ---------------------------------------------------------------- free spins and bonus

void SlotUIScene::createFeatureAnim(bool bonus) {
    // Each announcement gets a new armature, so an earlier one goes first together with the labels
    // on its bones.
    if (featureAnim) {
        featureAnim->removeFromParent();
        featureAnim = nullptr;
    }
    // Both features use the same armature and the same frame events. This flag tells
    // onFeatureFrameEvent whether to show bonus or free-spin text, and whether to pay a bonus or
    // report a series.
    featureIsBonus = bonus;
    if (!engine::ArmatureDataManager::getInstance()->getArmatureData("FreeSpinAnim")) {
        // Without its file the announcement is skipped (see playFeature).
        return;
    }
    featureAnim = addCentredArmature("FreeSpinAnim", &SlotUIScene::onFeatureMovement,
                                     &SlotUIScene::onFeatureFrameEvent);
    auto bind = [this](const char* bone, const char* font, const std::string& text) -> TextBMFont* {
        TextBMFont* label = TextBMFont::create(text, font);
        label->setVisible(false);
        if (engine::Bone* target = featureAnim->getBone(bone)) {
            target->addDisplay(label, 0);
            target->changeDisplayWithIndex(0, true);
        } else {
            engine::log("SlotUIScene: \"%s\" has no bone \"%s\"", kFeatureAnimFile, bone);
        }
        return label;
    };
    fspTimesLabel = bind("effect_freespin_times", kFeatureLabelFont, "");
    fspWinLabel = bind("effect_freespin_result_win_num", kPopupLabelFont, "");
    fspConLabel = bind("effect_freespin_con", bonus ? kBonusConFont : kFreeSpinConFont, kCongratulations);
    fspYouWinLabel = bind("effect_freespin_result_youwin", kFeatureLabelFont, "YOU WIN");
    fspCreditsLabel = bind("effect_freespin_result_credits", kFeatureLabelFont, "CREDITS");
}

void SlotUIScene::playFeature(const std::string& movement) {
    playMovement(featureAnim, movement, "SlotUIScene::feature ", &SlotUIScene::onFeatureMovement);
}

void SlotUIScene::hideFeatureLabels() {
    for (TextBMFont* label : {fspTimesLabel, fspWinLabel, fspConLabel, fspYouWinLabel, fspCreditsLabel}) {
        if (label) {
            label->setVisible(false);
        }
    }
}

void SlotUIScene::showFreeSpinAnim() {
    DataCenter* center = data();
    slotMachine->showBonusAM();
    // Cleared at the start: while it is set, spinOperation refuses to spin, and
    // startPendingAnnouncement would play the announcement a second time.
    center->setIsShowFspAnim(false);
    if (doubleWinButton) {
        doubleWinButton->setVisible(false);
    }
    slotMachine->stopAllActions();
    if (autoButton) {
        autoButton->setVisible(false);
    }
    if (spinButton) {
        spinButton->setVisible(true);
    }
    // The mode stays 0 while the announcement plays, so a win presentation that ends meanwhile
    // posts no AUTO_SPIN. finishFreeSpinStart sets it to 2. Automatic play does not come back
    // after the series.
    center->setSpinMode(0);
    freeSpinRunning = true;
    spinBusy = true;
    // Lets reportSeries run once for this new series.
    seriesReported = false;
    emit(SlotSceneEvent::FreeSpinsWon, center->getFreeSpinNum());
    createFeatureAnim(false);
    playFeature("freespin_start_anim");
    showBanner(kFreeSpinsBanner);
    playEffect("bonus_launch");
}

void SlotUIScene::showBonusAnim() {
    DataCenter* center = data();
    slotMachine->showBonusAM();
    center->setIsShowBonusAnim(false);
    // Drops the win frames still queued. The AUTO_SPIN at their end is lost with them, which is
    // why finishBonusEnd goes on spinning by itself.
    slotMachine->stopAllActions();
    if (autoButton) {
        autoButton->setVisible(false);
    }
    if (spinButton) {
        spinButton->setVisible(true);
    }
    // Kept before the mode is set to 0, because a bonus can be won during automatic play or a
    // series, and finishBonusEnd has to return to that mode.
    savedSpinMode = center->getSpinMode();
    center->setSpinMode(0);
    spinBusy = true;
    bonusCredited = false;
    // Covers the time before bonusLayer exists, so isIdle does not report rest between the
    // announcement and the opening of the layer.
    bonusAnnouncing = true;
    createFeatureAnim(true);
    playFeature("bonus_start_anim");
    showBanner(kBonusBanner);
    playEffect("bonus_launch");
}

void SlotUIScene::showBonusWinAnim(engine::Ref* layer) {
    // Only the layer this scene opened ends its bonus.
    if (!bonusLayer || layer != bonusLayer.get()) {
        engine::log("SlotUIScene: \"%s\" from a layer this scene did not open is ignored",
                    kBonusEndNotification);
        return;
    }
    stopBonusGame();
    // Held until the closing announcement is over; finishBonusEnd then removes the layer from the
    // scene.
    finishedBonusLayer = layer;
    if (data()->getBonusWinNum() < 0) {
        engine::log("SlotUIScene: a bonus win of %d is refused; the bonus pays nothing",
                    data()->getBonusWinNum());
        data()->setBonusWinNum(0);
    }
    createFeatureAnim(true);
    playFeature("bonus_end_anim");
    playEffect("applaud");
}

void SlotUIScene::openBonusLayer(const std::string& className) {
    engine::Node* layer = PopupTable::create(className);
    // Cleared before play so that the win of an earlier bonus cannot be paid again.
    data()->setBonusWinNum(0);
    bonusAnnouncing = false;
    if (!layer) {
        engine::log("SlotUIScene: the bonus game %s is not available yet; it pays nothing",
                    className.c_str());
        // An amount of -1 tells the observer that no layer could be opened; an opened one reports
        // 0.
        emit(SlotSceneEvent::BonusStarted, -1);
        // Back to the normal flow on the next frame, as if the bonus had ended with no win.
        scheduleOnce([this](float) { finishBonusEnd(); }, 0.0f, "SlotUIScene::noBonus");
        return;
    }
    // Remembered before the layer is added, because showBonusWinAnim accepts the end notification
    // only from this node.
    bonusLayer = layer;
    // Offered again from its start with the same stake after a kill; nothing of it is paid
    // before creditBonus, which clears the part in the batch of its win.
    {
        SaveBatch batch;
        PlayResume::saveBonus(data()->getLevelID(), {className, 0, 0, std::max(player().totalBetNum, 1)});
        PlayResume::clearPaidSpin();
    }
    emit(SlotSceneEvent::BonusStarted, 0);
    addChild(layer, kBonusZOrder);
}

void SlotUIScene::onFeatureMovement(int type, const std::string& movement) {
    if (type == static_cast<int>(engine::MovementEventType::START)) {
        enableBottomBtn(false);
        setSpinButtonEnabled(false);
        return;
    }
    if (type != static_cast<int>(engine::MovementEventType::COMPLETE)) {
        return;
    }
    if (movement == "freespin_start_anim") {
        finishFreeSpinStart();
    } else if (movement == "freespin_end_anim") {
        finishFreeSpinEnd();
    } else if (movement == "bonus_start_anim") {
        if (featureAnim) {
            featureAnim->setVisible(false);
        }
        if (!resumeBonusLayer.empty()) {
            // The interrupted bonus game again, the same layer.
            const std::string layer = std::move(resumeBonusLayer);
            resumeBonusLayer.clear();
            openBonusLayer(layer);
        } else {
            launchBonusGame();
        }
    } else if (movement == "bonus_end_anim") {
        finishBonusEnd();
    }
}

void SlotUIScene::onFeatureFrameEvent(const std::string& event) {
    DataCenter* center = data();
    // The start and the end of a series share one armature, so the movement now playing decides
    // whether the event may show the series total and report it.
    const bool endOfSeries =
        featureAnim && featureAnim->getAnimation()->getCurrentMovementID() == "freespin_end_anim";
    if (event == "showTimesEvent") {
        if (fspTimesLabel) {
            fspTimesLabel->setString(featureIsBonus
                                         ? std::string("YOU WIN A BONUS GAME!")
                                         : formatted("YOU WIN %d FREE SPIN TIMES", center->getFreeSpinNum()));
            fspTimesLabel->setVisible(true);
        }
        if (fspConLabel) {
            fspConLabel->setVisible(true);
        }
    } else if (event == "disTimesEvent") {
        if (!featureIsBonus) {
            playEffect("three_two_one_go");
        }
        hideFeatureLabels();
    } else if (event == "ShowWinNumEvent") {
        if (featureIsBonus) {
            // The bonus is paid at the moment its number appears, so the refreshCoin further down
            // rolls the coin label to the new balance.
            creditBonus();
            ToolsFont::showFontNum(fspWinLabel, nonNegative(center->getBonusWinNum()), NUM_TYPE_POPUP_WIN);
        } else if (endOfSeries) {
            ToolsFont::showFontNum(fspWinLabel, nonNegative(center->getFspWinNum()), NUM_TYPE_POPUP_WIN);
            reportSeries();
        }
        for (TextBMFont* label : {fspWinLabel, fspYouWinLabel, fspCreditsLabel, fspConLabel}) {
            if (label) {
                label->setVisible(true);
            }
        }
        refreshCoin();
        playEffect("coin_add");
    } else if (event == "disWinNumEvent") {
        hideFeatureLabels();
    }
}

void SlotUIScene::creditBonus() {
    // Called from the frame event and again from finishBonusEnd; the flag makes the second call do
    // nothing.
    if (bonusCredited) {
        return;
    }
    bonusCredited = true;
    const int win = std::max(data()->getBonusWinNum(), 0);
    // The coins and the removal of the bonus record are one commit. A kill leaves either the bonus
    // still owed or the coins paid, not both.
    SaveBatch batch;
    data()->addCoins(static_cast<uint64_t>(win));
    data()->saveYBData();
    PlayResume::clearBonus();
    emit(SlotSceneEvent::BonusPaid, win);
}

void SlotUIScene::reportSeries() {
    if (seriesReported) {
        return;
    }
    seriesReported = true;
    // The coins were credited spin by spin. What happens here is the report of the series total to
    // the pool and to the observer, at most once per series.
    const int total = std::max(data()->getFspWinNum(), 0);
    RTPManager::getInstance()->computeKucun(6, static_cast<unsigned long>(total));
    emit(SlotSceneEvent::FreeSpinsEnded, total);
}

void SlotUIScene::finishFreeSpinStart() {
    resetWinNum();
    data()->setFspWinNum(0);
    // After the reset above, a series that followed a resumed bonus gets back what it had won, so
    // the next win is added to it: 400 restored and a win of 50 make 450.
    if (resumedSeriesWin > 0) {
        winNum = resumedSeriesWin;
        data()->setFspWinNum(winNum);
        player().curWinNum = winNum;
        if (winLabel) {
            ToolsFont::showFontNum(winLabel, nonNegative(winNum), NUM_TYPE_WIN);
        }
        resumedSeriesWin = 0;
    }
    // Set before freeSpin, because the reel layer chooses its text by the mode when the spin
    // starts.
    data()->setSpinMode(2);
    if (featureAnim) {
        featureAnim->setVisible(false);
    }
    freeSpin();
    // Unlocks the button that the START event locked, so the player can bring on the following
    // spins by tapping. The bet buttons remain locked.
    setSpinButtonEnabled(true);
}

void SlotUIScene::finishFreeSpinEnd() {
    // A file without the event still reports the series once.
    reportSeries();
    data()->setSpinMode(0);
    freeSpinRunning = false;
    if (doubleWinButton) {
        doubleWinButton->setVisible(true);
    }
    if (featureAnim) {
        featureAnim->setVisible(false);
    }
    spinBusy = false;
    enableBottomBtn(true);
    setSpinButtonEnabled(true);
    // Three or more counted spins bring the random reward button after a series.
    if (spinCounter >= 3) {
        spinCounter = 0;
        showWatchVideoButton();
    }
}

void SlotUIScene::finishBonusEnd() {
    DataCenter* center = data();
    if (bonusLayer) {
        // A file without the event still pays the bonus once.
        creditBonus();
    }
    const int bonusWin = std::max(center->getBonusWinNum(), 0);
    // Adds the bonus to the win already shown, and refreshCoinAndGemData below takes the sum over
    // into winNum: a line win of 200 and a bonus of 1,000 show 1,200.
    player().curWinNum = SlotController::addToSeriesTotal(winNum, bonusWin);
    if (finishedBonusLayer) {
        if (auto* node = dynamic_cast<engine::Node*>(finishedBonusLayer.get())) {
            node->removeFromParent();
        }
        finishedBonusLayer = nullptr;
    }
    // From here isIdle no longer sees a bonus, and a late end notification from the layer is
    // ignored.
    bonusLayer = nullptr;
    RTPManager::getInstance()->computeKucun(5, static_cast<unsigned long>(bonusWin));
    refreshCoinAndGemData();
    if (featureAnim) {
        featureAnim->setVisible(false);
    }
    if (spinCounter > 10) {
        spinCounter = 0;
        AdManager::showAd();
    }
    spinBusy = false;
    // A series won together with the bonus starts now. The return leaves the controls locked and
    // the saved mode unused, since the series ends in manual mode.
    if (center->getIsShowFspAnim()) {
        showFreeSpinAnim();
        return;
    }
    enableBottomBtn(true);
    setSpinButtonEnabled(true);
    if (doubleWinButton) {
        doubleWinButton->setVisible(true);
    }
    center->setSpinMode(savedSpinMode);
    if (savedSpinMode == 1) {
        if (autoButton) {
            autoButton->setVisible(true);
        }
        if (spinButton) {
            spinButton->setVisible(false);
        }
    }
    if (savedSpinMode == 1 || savedSpinMode == 2) {
        // Automatic play or the series goes on from here at once, because the presentation that
        // would have posted AUTO_SPIN was stopped when the bonus was announced.
        spinOperation(this);
    }
}

// ---------------------------------------------------------------- controls

void SlotUIScene::changeBtnStatus(Widget* button, bool on) {
    if (!button) {
        return;
    }
    // Touch, look and enabled state change together, so a button that looks dimmed does not react.
    button->setTouchEnabled(on);
    button->setBright(on);
    button->setEnabled(on);
}

void SlotUIScene::enableBottomBtn(bool on) {
    // The bet cannot change at level 1.
    const bool allowed = on && player().starNum >= 2;
    changeBtnStatus(betPlusButton, allowed);
    changeBtnStatus(betMinusButton, allowed);
}

void SlotUIScene::setSpinButtonEnabled(bool on) {
    changeBtnStatus(spinButton, on);
}

void SlotUIScene::refreshTotalBet() {
    DataCenter* center = data();
    DataGlobal& g = player();
    // At least 1, so the total stake cannot fall below 100.
    const int bet = std::max(center->getBetNum(g.curBetIndex), 1);
    g.betNum = bet;
    g.totalBetNum = bet * 100;
    ToolsFont::showFontNum(totalBetLabel, nonNegative(g.totalBetNum), NUM_TYPE_TOTAL_BET);
    center->saveGAMEData();
    // Computed for the new bet before the gem labels are refreshed below, since those labels show
    // what a gem is worth now.
    LevelManager::getInstance()->computerExp();
    if (slotMachine) {
        slotMachine->refreshAllDiamandExp();
    }
    const bool on = g.starNum > 1;
    changeBtnStatus(betPlusButton, on);
    changeBtnStatus(betMinusButton, on);
}

// Steps the ladder by `direction` until the bet differs from the one shown; getBetNum wraps
// at either end and makes the index it lands on current. Equal neighbours are skipped, so
// every press changes the bet; a ladder of one value (level 1) stops after a full turn.
static void stepBet(int direction) {
    DataCenter* center = data();
    const int shown = player().betNum;
    // The start is kept because getBetNum moves curBetIndex at each call. From index 4 upwards the
    // loop tries 5, 6 and 7; reading the index again each time would try 5, 7 and 10 and skip
    // steps.
    const int start = player().curBetIndex;
    for (int k = 1; k <= DataCenter::kBetCount; ++k) {
        if (center->getBetNum(start + direction * k) != shown) {
            break;
        }
    }
}

void SlotUIScene::btnBetPlusCallback() {
    stepBet(1);
    refreshTotalBet();
    playEffect("increase_bet");
}

void SlotUIScene::btnBetMinusCallback() {
    stepBet(-1);
    refreshTotalBet();
    playEffect("decrease_bet");
}

void SlotUIScene::btnBuyCallback(PurchaseKinds kind) {
    data()->justBuy(this, kind);
    playEffect("btn_click");
}

void SlotUIScene::btnBackCallback() {
    // Leaving while the reels run, during a free-spin series or before an announced bonus
    // would lose what the player was owed (the spin's settlement, the free spins left, the
    // bonus game): the lobby waits until the scene is back to normal play.
    // A level-up leaves too once its popup has ended: its end pays the reward, ends the
    // level-up and plays what it parked.
    if (mustStay()) {
        engine::log("SlotUIScene: back to the lobby after the spin, series or bonus under way");
        return;
    }
    playEffect("btn_click");
    // The bar keeps exactly what it shows, and the gains stored that it is about to show (a
    // spin's gems, settled with its coins, fly for a second before they count on the bar).
    player().progressValue = std::min(getDisplayedProgress() + expUnshown, 100.0f);
    data()->saveYBData();
    if (player().starNum > 1) {
        AdManager::showAd();
    }
    SceneManager::getInstance()->showSelect();
}

void SlotUIScene::btnSettingCallback() {
    if (engine::Node* menu = PopupTable::create(kMenuLayer)) {
        addChild(menu, kPopupZOrder + 1);
    }
    playEffect("btn_click");
}

void SlotUIScene::btnPaytableCallback() {
    if (engine::Node* paytable = PopupTable::create(kPaytableLayer)) {
        addChild(paytable, kPaytableZOrder);
    }
}

void SlotUIScene::btnDoubleWinCallback() {
    engine::Node* gamble = PopupTable::create(kDoubleWinLayer);
    if (!gamble) {
        // Not available yet: nothing changes.
        return;
    }
    data()->setSpinMode(0);
    addChild(gamble, kDoubleWinZOrder);
    if (doubleWinButton) {
        doubleWinButton->setVisible(false);
    }
    // The gamble ends automatic play.
    if (autoButton && autoButton->isVisible()) {
        autoButton->setVisible(false);
        if (spinButton) {
            spinButton->setVisible(true);
        }
    }
}

void SlotUIScene::btnWatchVideoCallback(int kind) {
    if (engine::Node* video = PopupTable::create(kWatchVideoLayer, kind)) {
        addChild(video, kPopupZOrder + 1);
    }
    playEffect("btn_click");
}

void SlotUIScene::showNextSlot(int index) {
    if (engine::Node* announcement = PopupTable::create(kNewSlotLayer, index)) {
        addChild(announcement, kPopupZOrder + 2);
    }
}

void SlotUIScene::refreshUIDataAfterUpgrade() {
    if (levelLabel) {
        levelLabel->setString(formatted("%d", player().starNum));
    }
    // Besides the bet, this sets the state of the bet buttons, which become usable on reaching
    // level 2.
    refreshTotalBet();
}

void SlotUIScene::setRemindLabel(const std::string& text) {
    if (remindLabel) {
        remindLabel->setVisible(true);
        remindLabel->setString(text);
    }
}

void SlotUIScene::popupClosed() {
    // While a spin, a series, a bonus or a level-up is under way, that flow unlocks the controls
    // itself at its end; unlocking them here would open them too early.
    if (!isIdle()) {
        return;
    }
    enableBottomBtn(true);
    setSpinButtonEnabled(true);
    refreshCoinAndGem();
}

bool SlotUIScene::isIdle() const {
    // spinBusy alone is not enough: it is false between two free spins, where freeSpinRunning
    // still tells that the series goes on.
    return !spinBusy && !freeSpinRunning && !bonusLayer && !bonusAnnouncing &&
           !data()->getIsLevelUpPlaying() && (!slotMachine || !slotMachine->getIsSpinning());
}

bool SlotUIScene::mustStay() const {
    const DataCenter* center = data();
    // Beyond rest, this also counts what has been won but not begun: an announcement still
    // waiting, or a spin mode still set to free spins.
    return !isIdle() || center->getIsShowBonusAnim() || center->getIsShowFspAnim() ||
           center->getSpinMode() == 2;
}

void SlotUIScene::logEventToFlurry(int kind) {
    // Start and stop build the same event name, such as Level_3 for machine 3, so that the two
    // calls belong together.
    const std::string event = formatted("Level_%d", data()->getLevelID());
    if (kind == 0) {
        AnalyticsData::startRecording(event);
    } else {
        AnalyticsData::stopRecording(event);
    }
}

// ---------------------------------------------------------------- random reward button

void SlotUIScene::showWatchVideoButton() {
    // One button at a time: a new offer replaces one that was not taken.
    if (randomBonusButton) {
        randomBonusButton->stopAllActions();
        randomBonusButton->removeFromParent();
        randomBonusButton = nullptr;
    }
    engine::reseedFromClock();
    // r runs from 0 to 9. 0 to 3 offer coins, one to five times the total stake, so a stake of 500
    // gives 500 to 2,500; 4 to 6 offer 1 to 3 of the experience reward; 7 to 9 offer 1 to 3 gems.
    const long r = engine::lrand48() % 10;
    const char* picture = nullptr;
    int amount = 0;
    if (r >= 7) {
        picture = "icon_gem.png";
        amount = static_cast<int>(1 + engine::lrand48() % 3);
        randomBonusKind = 0;
    } else if (r < 4) {
        picture = "icon_coin.png";
        amount = player().totalBetNum * static_cast<int>(1 + engine::lrand48() % 5);
        randomBonusKind = 2;
    } else {
        picture = "icon_exp.png";
        amount = static_cast<int>(1 + engine::lrand48() % 3);
        randomBonusKind = 1;
    }
    data()->setRandomBonusNum(amount);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ToolsEffect::kIconSheet);
    auto* button = engine::ui::ImageView::create(picture, engine::ui::TextureResType::PLIST);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    button->setPosition(Vec2(visible.width * 0.95f, visible.height * 0.45f));
    // Starts invisible because each round of the action below fades it in first.
    button->setOpacity(0);
    std::vector<engine::FiniteTimeAction*> shake;
    for (int i = 0; i < 3; ++i) {
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        shake.push_back(engine::RotateTo::create(0.05f, 15.0f * sign));
    }
    shake.push_back(engine::RotateTo::create(0.05f, 0.0f));
    // A round lasts 2.2 s: one second in, 0.2 s of shaking and one second out. A thousand rounds
    // keep the button blinking for about 36 minutes.
    button->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::Sequence::create(shake),
                                 engine::FadeOut::create(1.0f)),
        1000));
    // Copied for the callback, so this button keeps the kind it was made with even if
    // randomBonusKind changes.
    const int kind = randomBonusKind;
    button->setName(kRandomBonusButton);
    widget_binding::onTouchEnded(button, [this, kind] { btnWatchVideoCallback(kind); });
    // Part of the machine, so under every layer over it (the double-up at 3, a bonus game
    // at 5, the paytable, menus and store above): a modal layer hides it and takes its
    // touches.
    addChild(button, kRandomBonusZOrder);
    randomBonusButton = button;
}

void SlotUIScene::delRandomBonusBtn(engine::Ref*) {
    // The notification can arrive when no button is shown; nothing is done then.
    if (!randomBonusButton) {
        return;
    }
    randomBonusButton->stopAllActions();
    randomBonusButton->setVisible(false);
    randomBonusButton->removeFromParent();
    randomBonusButton = nullptr;
}

// ---------------------------------------------------------------- content

std::vector<WidgetLookup> SlotUIScene::layoutWidgets() {
    // Pairs each widget path with the type the code expects. The paths are the constants used by
    // the init functions, so a widget added there needs an entry here as well. The level badge is
    // not listed: fitBottomLabels looks it up separately and does without it.
    return {
        {kPanelTop, "Panel"},
        {"Panel_top/Panel_coin", "Panel"},
        {kCoinLabel, "TextBMFont"},
        {kCoinBuy, "Button"},
        {"Panel_top/Panel_gem", "Panel"},
        {kGemLabel, "TextBMFont"},
        {kGemBuy, "Button"},
        {kHome, "Button"},
        {kSetting, "Button"},
        {kBackground, "ImageView"},
        {"Panel_Bottom", "Panel"},
        {kDoubleWin, "Button"},
        {"Panel_Bottom/Panel_right", "Panel"},
        {kSpin, "Button"},
        {kRightBuy, "Button"},
        {kAuto, "Button"},
        {"Panel_Bottom/Panel_center", "Panel"},
        {kWinLabel, "TextBMFont"},
        {kTotalBetLabel, "TextBMFont"},
        {kMinus, "Button"},
        {kAdd, "Button"},
        {"Panel_Bottom/Panel_star", "Panel"},
        {"Panel_star/Panel_exp_bg", "Panel"},
        {kExpBg, "ImageView"},
        {kLevelLabel, "TextBMFont"},
        {kPaytable, "Button"},
        {kExpStart, "ImageView"},
        {kExpEnd, "ImageView"},
        {kExpStar, "ImageView"},
        {kRemind, "TextBMFont"},
        {kRoll, "Panel"},
        {kRollSym, "Panel"},
    };
}

ScreenContent SlotUIScene::screenContentOf(int machineId, const std::string& layoutFile) {
    (void)machineId;
    return {"SlotUIScene",
            {{layoutFile, layoutWidgets()}},
            {kPopupAnimFile, kFeatureAnimFile, kFeatureLabelFont, kFreeSpinConFont, kBonusConFont,
             ToolsEffect::kIconSheet}};
}
