/*
 * Runs the roller on screen: it loads the main layout and the speed-up popup, turns the reels and
 * leaves odds, cooldown and payout to RollerGame. A tap on Go passes through gobuttonCallback and
 * spin to beginRolling when a roll is ready, otherwise to the popup, whose yes button pays and
 * arrives there through startPaidRoll. Each reel then steps itself with spinNum, and the last one
 * to stop calls compute. The result is fixed when the game starts, so the animation reveals it
 * rather than deciding it.
 */
#include "game/rewards/LayerRoller.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/LoadingBar.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/rewards/RewardsLayout.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/services/PushNotifyManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::TouchEventType;
using engine::ui::Widget;

namespace {

constexpr const char* kOwner = "LayerRoller";
constexpr const char* kReadyKey = "LayerRoller::updateReady";
constexpr const char* kNum = "num";

int64_t now() {
    return engine::clock().epochSeconds();
}

// The default file suits the main layout; lookups inside the popup must pass kSpeedUpFile so that
// the search is tied to the right file.
Widget* rollerSeek(engine::Node* root, const std::string& path, const char* file = LayerRoller::kLayoutFile) {
    return rewards_layout::seek(root, path, kOwner, file);
}

// starNum serves as the player's level, as it does in RollerGame when odds and prizes are chosen.
int level() {
    return DataCenter::getInstance()->getGlobalData().starNum;
}

}  // namespace

LayerRoller* LayerRoller::create() {
    return engine::createAutoreleased<LayerRoller>();
}

// Fails only when the base layer fails. A main layout that does not load leaves goButton, bar and
// the two labels null, which the methods using them test for.
bool LayerRoller::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    root = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (root) {
        addChild(root);
        setContentSize(root->getContentSize());
        goButton = rollerSeek(root, "Image_bg/Button_go");
        widget_binding::onTouchEnded(goButton, [this] { gobuttonCallback(nullptr, TouchEventType::ENDED); });
        for (int reel = 1; reel <= roller_rules::kReels; ++reel) {
            // Reels are numbered from 1 in widget names and method arguments but stored from 0, so
            // reel 3 lives in reels[2].
            reels[static_cast<size_t>(reel - 1)].view =
                rollerSeek(root, rewards_layout::format("Image_border_bg/Image_roller_%d", reel));
        }
        bar = dynamic_cast<engine::ui::LoadingBar*>(rollerSeek(root, "Image_process/ProgressBar_process"));
        leftTime = rollerSeek(root, "Panel_head/Label_lefttime");
        readyText = rollerSeek(root, "Panel_head/Label_ready");
    }
    speedUp = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kSpeedUpFile);
    if (speedUp) {
        // Held here until the roller enters the lobby, which then owns it.
        speedUp->retain();
        speedUp->setVisible(false);
        speedUpPanel = rollerSeek(speedUp, "Panel_speedup", kSpeedUpFile);
        // A tap on the panel itself counts as "no": it closes the popup without paying.
        widget_binding::onTouchEnded(speedUpPanel,
                                     [this] { takeWinCallback(nullptr, TouchEventType::ENDED); });
        widget_binding::onTouchEnded(rollerSeek(speedUp, "yesbutton", kSpeedUpFile),
                                     [this] { continueSpin(nullptr, TouchEventType::ENDED); });
        widget_binding::onTouchEnded(rollerSeek(speedUp, "nobutton", kSpeedUpFile),
                                     [this] { takeWinCallback(nullptr, TouchEventType::ENDED); });
    }
    for (Reel& reel : reels) {
        reel.digit = -1;
        reel.steps = 0;
        reel.active = false;
    }
    // Must follow the binding of the reel views, because it writes into their labels.
    initSpin();
    rolling = false;
    // The tick keeps the countdown moving; the direct call after it fills the labels at once
    // instead of a second later.
    schedule([this](float dt) { updateReady(dt); }, 1.0f, kReadyKey);
    updateReady(0.0f);
    return true;
}

void LayerRoller::onEnter() {
    engine::Layer::onEnter();
    if (speedUp && !speedUp->getParent()) {
        if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
            // addChild takes the scene's own reference, so the one retained in init is released
            // only afterwards; the other order could free the popup. The parent test above keeps a
            // second entry from adding or releasing it twice.
            running->addChild(speedUp, kSpeedUpZOrder);
            speedUp->release();
        }
    }
}

void LayerRoller::onExit() {
    engine::Layer::onExit();
    if (rolling) {
        // The lobby is left while the reels still turn: the roll (perhaps paid for) is
        // settled now with its final digits rather than lost with the screen.
        for (int reel = 1; reel <= roller_rules::kReels; ++reel) {
            Reel& state = reels[static_cast<size_t>(reel - 1)];
            if (state.steps < roller_rules::kStepsPerReel) {
                state.digit = getFinalNum(reel);
                state.steps = roller_rules::kStepsPerReel;
            }
            state.active = false;
        }
        reelsRolling = 0;
        // With rolling and the active flags cleared, digit animations still pending on the reel
        // views return from spinNum without settling a second time. stopAllActions covers just the
        // actions run on this layer: the staggered starts and the steps of a reel without a view.
        rolling = false;
        stopAllActions();
        compute();
    }
    // A purchase may complete after this layer is gone; withdrawing the listener keeps buySuccess
    // from being called on a destroyed object.
    if (purchaseAsked) {
        DataCenter::getInstance()->forgetPurchaseListener(this);
        purchaseAsked = false;
    }
    if (speedUp) {
        // The popup's buttons call this layer: it goes with it.
        if (speedUp->getParent()) {
            speedUp->removeFromParent();
        } else {
            speedUp->release();
        }
        speedUp = nullptr;
        speedUpPanel = nullptr;
    }
}

// Puts a random 0 to 9 on each reel before the first roll. Reel::digit is left alone, so these
// digits have no part in a payout.
void LayerRoller::initSpin() {
    for (Reel& reel : reels) {
        if (auto* text = dynamic_cast<engine::ui::TextBMFont*>(rollerSeek(reel.view, kNum))) {
            text->setString(std::to_string(engine::lrand48() % 10));
        }
    }
}

// game.update does more than report: it sets the ready flag once the cooldown has passed, so this
// tick is what unlocks the free roll.
void LayerRoller::updateReady(float) {
    const roller_rules::Cooldown shown = game.update(now());
    if (leftTime) {
        leftTime->setVisible(!shown.ready);
        if (!shown.ready) {
            widget_binding::setText(leftTime, Tools::getTimeStr(shown.secondsLeft));
        }
    }
    if (readyText) {
        readyText->setVisible(shown.ready);
    }
    if (bar) {
        bar->setPercent(static_cast<float>(shown.percent));
    }
}

void LayerRoller::gobuttonCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || rolling) {
        return;
    }
    // Must run before spin, since starting the game clears the ready flag that prepareFreeRoll
    // tests.
    game.prepareFreeRoll();
    spin();
}

void LayerRoller::spin() {
    if (!game.isReady()) {
        showSpeedUp();
        return;
    }
    game.start(now());
    beginRolling();
}

void LayerRoller::beginRolling() {
    // Set before the first startSpin, because spinNum returns at once while rolling is false.
    rolling = true;
    if (goButton) {
        goButton->setTouchEnabled(false);
        goButton->setBright(false);
    }
    updateReady(0.0f);
    rewards_layout::playEffect("spin_click");
    startSpin(1);
    // The delays add up: reel 2 starts after 0.5 s and reel 3 after 1.0 s. A reel must still be
    // turning when the next one starts, since spinNum settles the roll as soon as reelsRolling
    // falls to 0.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kReelDelay), engine::CallFunc::create([this] { startSpin(2); }),
        engine::DelayTime::create(kReelDelay), engine::CallFunc::create([this] { startSpin(3); })));
    PushNotifyManager::getInstance()->pushNotifyBonusIsFull();
}

// The count and the active flag are set before spinNum, which ignores an inactive reel. A digit of
// -1 means that this roll has shown none yet.
void LayerRoller::startSpin(int reel) {
    Reel& state = reels[static_cast<size_t>(reel - 1)];
    ++reelsRolling;
    state.active = true;
    state.steps = 0;
    state.digit = -1;
    spinNum(reel);
}

// Performs one step and arranges the next, about 0.15 s later (0.1 s of movement and 0.05 s of
// pause). The step that starts with steps at kStepsPerReel - 1 shows the final digit; the call
// after it finds the count used up and stops the reel.
void LayerRoller::spinNum(int reel) {
    Reel& state = reels[static_cast<size_t>(reel - 1)];
    if (!rolling || !state.active) {
        return;
    }
    if (state.steps >= roller_rules::kStepsPerReel) {
        state.active = false;
        --reelsRolling;
        rewards_layout::playEffect("reel_stop_bonus");
        if (reelsRolling <= 0) {
            // Cleared before compute, so that an exit from the screen during settlement does not
            // settle again in onExit.
            rolling = false;
            compute();
        }
        return;
    }
    const int digit = state.steps == roller_rules::kStepsPerReel - 1
                          ? getFinalNum(reel)
                          : static_cast<int>(engine::lrand48() % 10);
    state.digit = digit;
    state.steps += 1;
    Widget* view = state.view;
    auto* old = dynamic_cast<engine::ui::TextBMFont*>(rollerSeek(view, kNum));
    if (!view || !old) {
        // Without its reel on screen the roll still runs to its end.
        runAction(engine::Sequence::create(engine::DelayTime::create(kStepSeconds + kStepPause),
                                           engine::CallFunc::create([this, reel] { spinNum(reel); })));
        return;
    }
    // The new digit starts half a view height above the old one, flattened to nothing, and grows
    // while it slides into place as the old one sinks and flattens. With a view 80 high, it enters
    // at y + 40 and ends at y.
    const float half = view->getContentSize().height * 0.5f;
    engine::ui::TextBMFont* next = engine::ui::TextBMFont::create(std::to_string(digit), kFont);
    next->setAnchorPoint(old->getAnchorPoint());
    next->setPosition(old->getPosition() + engine::Vec2(0.0f, half));
    next->setScaleY(0.0f);
    view->addChild(next);
    next->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(kStepSeconds, engine::Vec2(0.0f, -half)),
                              engine::ScaleTo::create(kStepSeconds, 1.0f, 1.0f)),
        engine::DelayTime::create(kStepPause), engine::CallFunc::create([this, reel, next, old] {
            // The new label takes the name only after the old one is gone, so the lookup in the
            // next step finds exactly the digit now showing.
            old->removeFromParent();
            next->setName(kNum);
            spinNum(reel);
        })));
    old->setName("");
    old->runAction(engine::Spawn::create(engine::MoveBy::create(kStepSeconds, engine::Vec2(0.0f, -half)),
                                         engine::ScaleTo::create(kStepSeconds, 1.0f, 0.0f)));
}

// Asking for the last step makes digitFor return the digit stored by start, so repeated calls
// during a roll agree.
int LayerRoller::getFinalNum(int reel) {
    return game.digitFor(reel, roller_rules::kStepsPerReel - 1);
}

// Reached from the last reel to stop or from onExit. settle credits and saves the prize before the
// effect runs, so winEffect is display only and must not add the amounts again.
void LayerRoller::compute() {
    if (goButton) {
        goButton->setTouchEnabled(true);
        goButton->setBright(true);
    }
    const auto [coins, gems] = game.settle(reels[0].digit, reels[1].digit, reels[2].digit);
    if (winEffect) {
        winEffect(coins, gems);
    } else {
        rewards_layout::refreshLobbyBalances();
    }
    AnalyticsData::recordingEventWithParams("Play_Roller", AnalyticsData::createParamsJsonString());
    if (level() >= 2) {
        AdManager::showAd();
    }
}

void LayerRoller::saveLastSpinTime() {
    DataCenter* data = DataCenter::getInstance();
    // The saved field is unsigned, so a negative start time is stored as 0.
    data->globalData().lastRollTime = static_cast<uint32_t>(std::max<int64_t>(game.getStartTime(), 0));
    data->saveGAMEData();
}

void LayerRoller::showSpeedUp() {
    if (!speedUp) {
        return;
    }
    speedUp->setVisible(true);
    Tools::playMenuAnimationByNode(speedUpPanel ? speedUpPanel : speedUp);
}

void LayerRoller::hideSpeedUp() {
    if (speedUp) {
        speedUp->setVisible(false);
    }
}

void LayerRoller::continueSpin(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    hideSpeedUp();
    rewards_layout::playEffect("btn_click");
    if (rolling) {
        return;
    }
    // Set before the attempt and left set when payment fails, so that onExit knows there is a
    // listener to withdraw.
    purchaseAsked = true;
    if (!game.payAndStart(this, now())) {
        return;  // the gem store is open, with this roller waiting for the purchase
    }
    purchaseAsked = false;
    startPaidRoll();
    AnalyticsData::recordingEventWithParams("Play_Roller_Consume_Gem",
                                            AnalyticsData::createParamsJsonString());
}

void LayerRoller::startPaidRoll() {
    // The gems are already spent at this point, so the balances are refreshed before the reels
    // turn.
    rewards_layout::refreshLobbyBalances();
    beginRolling();
}

// Just closes the popup: nothing is paid, rolled or won here.
void LayerRoller::takeWinCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    hideSpeedUp();
    rewards_layout::playEffect("btn_click");
}

// A completed purchase does not start a roll by itself: the price is taken through payAndStart
// again. If that still fails, the request counts as pending once more. While a roll is turning
// nothing is charged.
void LayerRoller::buySuccess() {
    purchaseAsked = false;
    if (rolling) {
        return;
    }
    if (game.payAndStart(this, now())) {
        startPaidRoll();
    } else {
        purchaseAsked = true;
    }
}

ScreenContent LayerRoller::screenContent() {
    ScreenContent content{"LayerRoller",
                          {{kLayoutFile,
                            {{"Panel_root", "Panel"},
                             {"Panel_root/Image_bg/Button_go", "Button"},
                             {"Image_bg/Image_border_bg", ""},
                             {"Panel_root/Image_process/ProgressBar_process", "LoadingBar"},
                             {"Panel_root/Panel_head/Label_lefttime", ""},
                             {"Panel_head/Label_ready", ""}}},
                           {kSpeedUpFile,
                            {{"Panel_speedup", "Panel"},
                             {"Panel_speedup/yesbutton", "Button"},
                             {"Panel_speedup/nobutton", "Button"}}}},
                          {kFont}};
    for (int reel = 1; reel <= roller_rules::kReels; ++reel) {
        // The reel digits belong to the main layout, so kLayoutFile must stay the first entry
        // above.
        content.layouts[0].widgets.push_back(
            {"Image_border_bg/" + rewards_layout::format("Image_roller_%d", reel) + "/num", "TextBMFont"});
    }
    return content;
}
