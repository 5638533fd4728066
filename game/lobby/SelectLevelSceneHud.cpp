// The lobby's HUD: the top bar (video, first purchase, balances with their buy buttons,
// home, settings, missions) and the bottom bar (level, casino, video poker, lucky wheel,
// roller), and the coin and gem counters rolling to the balances.
#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/lobby/LobbyLayout.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/social/SocialButton.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ToolsEffect.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::Widget;
using namespace lobby_layout;

// Each widget is looked up on its own, and the steps that touch it directly are guarded, so a
// layout lacking one still gets the rest of the bar. The video button comes first because the
// first-purchase button is placed relative to it.
void SelectLevelScene::initTopUIView() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    Widget* watch = seek(kButtonWatchTv);
    if (watch) {
        // Placed by fractions of the visible area, overriding the layout: at 1280 by 720 the
        // button goes to (64, 612).
        watch->setPosition(0.05f * visible.width, 0.85f * visible.height);
        widget_binding::onTouchEnded(watch, [this] {
            AdManager::showVideoAds(2, 50000);
            playEffect("btn_click");
        });
        if (Widget* star = seekIn(watch, kImageStart, page().layoutFile)) {
            // Shrinks for 0.2 seconds and grows back for 0.2, so one beat lasts 0.4 seconds; it
            // runs as long as the widget does.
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
                // Reads the position set above. With the video button at x = 64 and 100 wide, the
                // offer goes to x = 64 + 130 = 194 at the same height. Without a video button it
                // keeps its place from the layout.
                firstPay->setPosition(watch->getPositionX() + 1.3f * watch->getContentSize().width,
                                      watch->getPositionY());
            }
            // Two beats take 0.8 seconds and the pause one more, so the pattern repeats every 1.8
            // seconds.
            firstPay->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                engine::DelayTime::create(1.0f))));
        }
        widget_binding::onTouchEnded(firstPay, [firstPay] {
            // Checked again at the tap because a purchase may have been made since the page was
            // built. The button then disappears instead of opening an offer that no longer
            // applies.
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
    // The cast gives null when the widget is missing or is not a bitmap label; rollerWinAM tests
    // label() before it flies icons to a counter.
    coinCounter.bind(dynamic_cast<engine::ui::TextBMFont*>(seekIn(coinPanel, kCoinLabel, page().layoutFile)),
                     NUM_TYPE_COIN);
    gemCounter.bind(dynamic_cast<engine::ui::TextBMFont*>(seekIn(gemPanel, kGemLabel, page().layoutFile)),
                    NUM_TYPE_GEM);
    widget_binding::onTouchEnded(seekIn(coinPanel, kButtonBuy, page().layoutFile),
                                 [this] { btnBuyCallback(PURCHASE_COIN); });
    widget_binding::onTouchEnded(seekIn(gemPanel, kButtonBuy, page().layoutFile),
                                 [this] { btnBuyCallback(PURCHASE_GEM); });

    widget_binding::onTouchEnded(seek(kButtonHome), [this] { showExitPanel(); });
    widget_binding::onTouchEnded(seek(kButtonSetting), [this] {
        // Popups become children of the scene and not of rootLayer. The table may return null, in
        // which case the tap only plays its sound.
        if (engine::Node* menu = PopupTable::create(PopupTable::kMenu)) {
            addChild(menu, kPopupZOrder);
        }
        playEffect("btn_click");
    });

    Widget* mission = seek(kButtonMission);
    if (mission && DataCenter::getInstance()->getIsHaveAward()) {
        // One beat takes 0.3 seconds, so 100 of them pulse for about 30 seconds and then stop by
        // themselves.
        engine::Action* pulse =
            engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f),
                                                            engine::ScaleTo::create(0.1f, 1.0f)),
                                   100);
        pulse->setTag(kPulseTag);
        mission->runAction(pulse);
    }
    widget_binding::onTouchEnded(mission, [this, mission] {
        // Stopping the pulse halfway would leave the button at a scale between 1.0 and 1.1, so the
        // scale is restored by hand.
        mission->stopActionByTag(kPulseTag);
        mission->setScale(1.0f);
        if (engine::Node* board = PopupTable::create(PopupTable::kDailyMission)) {
            addChild(board, kPopupZOrder);
        }
        playEffect("btn_click");
        AnalyticsData::recordingEventWithParams("Additional_Bonus", AnalyticsData::createParamsJsonString());
    });
}

// Alternates two faces of the video button. The timer first fires after 4.0 seconds: the first
// face is edge-on at 4.2 and the second is fully turned in at 4.4. At 5.4 the flip back starts,
// finishing at 5.8, well before the next round at 8.0. If either face is missing, nothing is
// scheduled and both stay as the layout has them.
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
        // The delay equals the 0.2 seconds the other face needs to turn away, so the two never
        // show together. Starting at 270 degrees and turning by 90 ends at 360, which is face-on.
        // Changing one duration means changing the other.
        to->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f), engine::Show::create(),
            engine::OrbitCamera::create(0.2f, 1.0f, 0.0f, 270.0f, 90.0f, 0.0f, 0.0f)));
    };
    // The callback holds raw pointers to both faces. This works because onExit unschedules
    // everything before it removes the page.
    schedule(
        [getFree, watchFace, flip](float) {
            flip(getFree, watchFace);
            // The wait must exceed the 0.4 seconds of the first flip, and together with the second
            // flip it must stay below the 4.0 second interval, or two flips would act on the same
            // faces at once.
            watchFace->runAction(engine::Sequence::create(
                engine::DelayTime::create(1.4f),
                engine::CallFunc::create([getFree, watchFace, flip] { flip(watchFace, getFree); })));
        },
        4.0f, kWatchFlipKey);
}

void SelectLevelScene::initBottomUIView() {
    levelLabel = dynamic_cast<engine::ui::TextBMFont*>(seek(kLevelLabel));
    if (levelLabel) {
        levelLabel->setString(formatted("%d", playerLevel()));
    }
    widget_binding::onTouchEnded(seek(kButtonFacebook), [this] {
        playEffect("btn_click");
        social_button::open(this, this);
    });
    widget_binding::onTouchEnded(seek(kButtonCasino), [this] {
        playEffect("btn_click");
        // Goes through startLevel, which applies the ad rules itself, so unlike the two handlers
        // below it requests no ad here.
        startLevel(this, SceneTable::kCasino);
    });
    widget_binding::onTouchEnded(seek(kButtonJacks), [this] {
        playEffect("btn_click");
        SceneManager::getInstance()->showGame(SceneTable::kVideoPoker);
        // The ad is requested after the game has been asked for, and only from level 2 on, so a
        // level 1 player gets none from this button.
        if (playerLevel() >= 2) {
            AdManager::showAd();
        }
    });
    // Shared by the wheel's background and its button, so a tap on either does the same.
    auto openWheel = [this] {
        playEffect("btn_click");
        SceneManager::getInstance()->showLuckyWheel();
        if (playerLevel() >= 2) {
            AdManager::showAd();
        }
    };
    widget_binding::onTouchEnded(seek(kLuckyWheelBg), openWheel);
    if (Widget* wheel = seek(kButtonLuckyWheel)) {
        widget_binding::onTouchEnded(wheel, openWheel);
        // One round lasts 3 seconds including the pause, so 1000 rounds keep the button moving for
        // about 50 minutes.
        wheel->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f),
                                     engine::DelayTime::create(2.0f)),
            1000));
    }
    if (Widget* right = seek(kPanelRight)) {
        // Created only when there is a panel to hold it, since the panel becomes its parent.
        if (engine::Node* roller = PopupTable::create(PopupTable::kRoller)) {
            right->addChild(roller);
        }
    }
}

// Runs once while the page is built and again on every refresh notice. Level text changes at once,
// while both balances roll for one second.
void SelectLevelScene::refreshDataValueAM() {
    if (levelLabel) {
        levelLabel->setString(formatted("%d", playerLevel()));
    }
    refreshCoinDisplay(1.0f);
    refreshGEMDisplay(1.0f);
}

// Reads the balance at the moment of the call, so the data center has to be updated before this
// runs; otherwise the counter rolls to the old amount.
void SelectLevelScene::refreshCoinDisplay(float seconds) {
    coinCounter.rollTo(DataCenter::getInstance()->getGlobalData().coinNum, seconds);
}

void SelectLevelScene::refreshGEMDisplay(float seconds) {
    gemCounter.rollTo(DataCenter::getInstance()->getGlobalData().gemNum, seconds);
}

// The amounts only decide which effects play; they are not added to anything here. The counters
// roll to the data center's balances, so the win must be booked there before the delayed roll
// starts. Without a page the call does nothing, and a missing roller panel makes the icons start
// at the origin of rootLayer.
void SelectLevelScene::rollerWinAM(int coins, int gems) {
    if (!rootLayer) {
        return;
    }
    Widget* roller = seek(kPanelRight);
    const Vec2 from = roller ? centreIn(roller, rootLayer) : Vec2();
    if (coins >= 1 && coinCounter.label()) {
        // Coins pass a fixed 50 here whatever the win, whereas the gem call below passes the
        // number of gems won.
        ToolsEffect::playRollerCoin(rootLayer, from, centreIn(coinCounter.label(), rootLayer), 2.0f, 50,
                                    true);
        playMusicDelayLoop("coin_add", 0.4f, false);
        // The roll starts one second after the icons set off and lasts two. The action runs on
        // rootLayer, so it goes away with the page and its callback cannot reach labels already
        // removed.
        rootLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { refreshCoinDisplay(2.0f); })));
    }
    if (gems >= 1 && gemCounter.label()) {
        // Aims 50 units left of the label's centre, measured in rootLayer's space: a centre at x =
        // 600 gives a target at x = 550.
        const Vec2 target = centreIn(gemCounter.label(), rootLayer) - Vec2(50.0f, 0.0f);
        ToolsEffect::playRollerCoin(rootLayer, from, target, 2.0f, gems, false);
        playMusicDelayLoop("gem_add", 0.4f, false);
        rootLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { refreshGEMDisplay(2.0f); })));
    }
}

void SelectLevelScene::playMusicDelayLoop(const std::string& name, float delay, bool loop) {
    // Runs on the scene itself. The callback keeps its own copy of the name, because the caller's
    // string, often a temporary made from a literal, is gone by the time the delay ends.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([name, loop] {
                                     AudioManager::getInstance()->playEffectMusicLoop(name, loop);
                                 })));
}
