/*
 * Runs one prize wheel from the charge to the next set of prizes. A spin takes gems, draws the
 * winner and writes it to the saved record, then plays the turn, shows the result and loads new
 * prizes, with the state field keeping out a second spin until the last step is done. The record
 * in DataCenter runs ahead of the screen: shownCoins and shownGems hold what the labels have
 * reached and catch up when the disc stops. Entry 0 of prizes and segments is the place where the
 * disc rests, so both lists are turned together after a spin. Lamps and the spin button's pulse
 * run on their own half-second schedules.
 */
#include "game/rewards/LayerLuckyWheel.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/rewards/MissionRules.h"
#include "game/rewards/RewardsLayout.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::TouchEventType;
using engine::ui::Widget;

namespace {

constexpr const char* kOwner = "LayerLuckyWheel";
constexpr const char* kLampOn = "luckywheel_light_2.png";
constexpr const char* kLampOff = "luckywheel_light_1.png";
constexpr const char* kSpinDisabled = "luckywheel_button_spin3.png";
constexpr const char* kCoinIcon = "icon_coin.png";
constexpr const char* kGemIcon = "icon_gem.png";
// Each key names one schedule on this layer and must stay distinct; kWaveKey is also how the
// refresh wave stops itself.
constexpr const char* kLampKey = "LayerLuckyWheel::lamps";
constexpr const char* kPulseKey = "LayerLuckyWheel::spinPulse";
constexpr const char* kWaveKey = "LayerLuckyWheel::refreshWave";
// The last segment is rewritten at step 15 (11 + 4), so steps 16 to 19 change nothing and only
// delay the return to kReady.
constexpr int kWaveSteps = 20;
constexpr int kRainZOrder = 3;
constexpr int kPulseTag = 7401;
constexpr float kDegreesPerSecond = 540.0f;

Widget* wheelSeek(engine::Node* root, const std::string& path) {
    return rewards_layout::seek(root, path, kOwner, LayerLuckyWheel::kLayoutFile);
}

// Builds a new one-second action, twice up to 1.25 and back to 1.0, for each call, because every
// lamp or dot board needs its own running action. It ends at scale 1.0, so repeated pulses do not
// build up.
engine::FiniteTimeAction* pulse() {
    return engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 1.25f), engine::ScaleTo::create(0.25f, 1.0f),
        engine::ScaleTo::create(0.25f, 1.25f), engine::ScaleTo::create(0.25f, 1.0f));
}

DataCenter* data() {
    return DataCenter::getInstance();
}

}  // namespace

// A layer that fails to build still leaves a valid, empty scene; null comes back only when the
// scene itself could not be made.
engine::Scene* LayerLuckyWheel::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) {
        return nullptr;
    }
    if (LayerLuckyWheel* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

LayerLuckyWheel* LayerLuckyWheel::create() {
    return engine::createAutoreleased<LayerLuckyWheel>();
}

// Finds the widgets, takes the first prizes and starts the two schedules. Prizes must be fetched
// before writeSegment runs, and the segment list must have its full length by then.
bool LayerLuckyWheel::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    root = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (root) {
        addChild(root);
        Tools::adjustByFrameSize(root);
        wheelPanel = wheelSeek(root, "Panel_wheel");
        spinButton = wheelSeek(root, "Panel_wheel/wheel_spin");
        if (auto* button = dynamic_cast<engine::ui::Button*>(spinButton)) {
            button->loadTextureDisabled(kSpinDisabled);
        }
        // The callbacks test the touch type themselves, so the binding passes ENDED by hand. The
        // sender is unused there, which is why null will do.
        widget_binding::onTouchEnded(spinButton, [this] { btnSpinCallback(nullptr, TouchEventType::ENDED); });
        disc = wheelSeek(root, "Panel_wheel/wheel_line");
        pointer = wheelSeek(root, "Panel_wheel/pointer");
        for (int i = 0; i < lucky_wheel::kSegments; ++i) {
            segments.push_back(wheelSeek(disc, rewards_layout::format("Panel_win/win_%d", i)));
        }
        for (int i = 1; i <= kLamps; ++i) {
            auto* lamp = dynamic_cast<engine::ui::ImageView*>(
                wheelSeek(root, rewards_layout::format("Panel_light/light%d", i)));
            // A lamp that is not an ImageView is stored as null rather than left out, so the later
            // lamps keep their index and the even and odd pattern stays regular.
            lights.push_back({lamp, false});
        }
        widget_binding::onTouchEnded(wheelSeek(root, "Panel_ui/Button_back"),
                                     [this] { btnBackCallback(nullptr, TouchEventType::ENDED); });
        widget_binding::onTouchEnded(wheelSeek(root, "Panel_ui/Button_buy"),
                                     [this] { btnBuyCallback(nullptr, TouchEventType::ENDED); });
        gemLabel = dynamic_cast<engine::ui::TextBMFont*>(wheelSeek(root, "Panel_gem/BitmapLabel_gem_num"));
        coinLabel = dynamic_cast<engine::ui::TextBMFont*>(wheelSeek(root, "Panel_coin/BitmapLabel_coin_num"));
        for (int i = 1; i <= kDots; ++i) {
            dots.push_back(
                wheelSeek(root, rewards_layout::format("Panel_board_num/luckywheel_round_board_%d", i)));
        }
        boxPanel = wheelSeek(root, "Panel_board/Panel_box");
        specialBox = wheelSeek(boxPanel, "special_box");
        upBox = wheelSeek(boxPanel, "up_box");
    }
    // writeSegment and refreshStep index this list without a bounds check. The resize guarantees
    // kSegments entries, filling with nulls that both of them skip.
    segments.resize(lucky_wheel::kSegments, nullptr);
    state = kReady;
    prizes = SlotController::getNextLuckyWheel();
    for (int i = 0; i < lucky_wheel::kSegments; ++i) {
        writeSegment(i);
    }
    showDots(false);
    const DataGlobal global = data()->getGlobalData();
    shownCoins = global.coinNum;
    shownGems = global.gemNum;
    refreshBalances();
    schedule([this](float) { lampTick(); }, kLampInterval, kLampKey);
    schedule([this](float) { pulseSpinButton(); }, kLampInterval, kPulseKey);
    // Requested on entry, well ahead of use: showResult first asks for an ad at the fourth result.
    AdManager::loadAd();
    return true;
}

void LayerLuckyWheel::onEnter() {
    engine::Layer::onEnter();
    AudioManager::getInstance()->playbgMusic("luckywheel_bg", true);
    AnalyticsData::startRecording("Enter_LuckyWheel");
}

// Ends what could outlast the layer's time on screen: the schedules that capture this, the looping
// roll sound of an unfinished spin and the purchase listener.
void LayerLuckyWheel::onExit() {
    AnalyticsData::stopRecording("Enter_LuckyWheel");
    unscheduleAllCallbacks();
    stopLoop(rollSound);
    // An open store must not call back into a wheel that is gone.
    data()->forgetPurchaseListener(this);
    engine::Layer::onExit();
}

// A negative id means no loop is playing. The id is taken by reference and reset to -1, so a
// second call, such as onExit after the disc has stopped, does nothing.
void LayerLuckyWheel::stopLoop(int& id) {
    if (id >= 0) {
        AudioManager::getInstance()->stopEffectMusic(static_cast<unsigned>(id));
        id = -1;
    }
}

// Only stores the mode; the lamps change at the next lampTick, up to half a second later.
void LayerLuckyWheel::setLightBlinkType(int type) {
    lightBlinkType = type;
}

// Applies the current blink mode once per tick. LIGHT_HOLD has no case and falls to the default,
// which leaves the lamps as the last tick drew them.
void LayerLuckyWheel::lampTick() {
    auto show = [](LuckWheelLight& light, bool on) {
        light.on = on;
        if (light.view) {
            light.view->loadTexture(on ? kLampOn : kLampOff);
        }
    };
    switch (lightBlinkType) {
        case LIGHT_ALTERNATE:
        case LIGHT_ALTERNATE_TOO: {
            ++lampTicks;
            // The counter is raised first, so tick 1 lights the even indexes 0, 2, 4 (light1,
            // light3, light5) and tick 2 the odd ones. It stands still in the other modes, so the
            // alternation resumes where it stopped.
            const bool evenOn = lampTicks % 2 == 1;
            for (size_t i = 0; i < lights.size(); ++i) {
                show(lights[i], (i % 2 == 0) == evenOn);
            }
            break;
        }
        case LIGHT_ALL_PULSE:
            for (LuckWheelLight& light : lights) {
                show(light, true);
                if (light.view) {
                    light.view->runAction(pulse());
                }
            }
            break;
        case LIGHT_ALL_OFF:
            for (LuckWheelLight& light : lights) {
                show(light, false);
            }
            break;
        default:
            break;
    }
}

// Called every half second for a 0.4 second movement. Stopping by tag first keeps at most one of
// these on the button without touching its other actions, and outside kReady no new one starts.
void LayerLuckyWheel::pulseSpinButton() {
    if (state != kReady || !spinButton) {
        return;
    }
    engine::Action* breathe =
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.0f), engine::ScaleTo::create(0.2f, 0.95f));
    breathe->setTag(kPulseTag);
    spinButton->stopActionByTag(kPulseTag);
    spinButton->runAction(breathe);
}

// Writes the icon and amount of one prize into the segment at the same index, which is right only
// while prizes and segments are kept in the same order.
void LayerLuckyWheel::writeSegment(int index) {
    Widget* segment = segments[static_cast<size_t>(index)];
    if (!segment) {
        return;
    }
    const LuckyWheelPrize& prize = prizes[static_cast<size_t>(index)];
    const bool coins = prize.kind == LuckyWheelPrize::kCoins;
    if (auto* icon = dynamic_cast<engine::ui::ImageView*>(segment)) {
        icon->loadTexture(coins ? kCoinIcon : kGemIcon);
    }
    if (auto* text = dynamic_cast<engine::ui::TextBMFont*>(wheelSeek(segment, "winnum"))) {
        // The label takes an unsigned number, so a negative amount is raised to 0 before the cast;
        // -1 would otherwise turn into 4294967295.
        const uint32_t amount = static_cast<uint32_t>(std::max(prize.amount, 0));
        ToolsFont::showFontNum(text, amount, coins ? NUM_TYPE_WHEEL_COIN : NUM_TYPE_WHEEL_GEM);
        if (!coins) {
            // The space is put before the text showFontNum has produced, so this must come after
            // that call.
            text->setString(" " + text->getString());
        }
    }
}

// Lights as many dots as spins have been made in the current cycle. With ten wheels a counter of
// 13 gives 3, so dots 1 to 3 show; a counter of 20 gives 0 and all are hidden. The newest dot's
// board can also fade in with a pulse.
void LayerLuckyWheel::showDots(bool pulseNewest) {
    const int inCycle = SlotController::getLuckyWheelLevel() % lucky_wheel::kWheels;
    for (int i = 1; i <= kDots; ++i) {
        if (Widget* board = dots[static_cast<size_t>(i - 1)]) {
            if (Widget* dot = wheelSeek(board, "diamand")) {
                dot->setVisible(inCycle >= i);
            }
        }
    }
    if (pulseNewest && inCycle >= 1 && inCycle <= kDots) {
        if (Widget* board = dots[static_cast<size_t>(inCycle - 1)]) {
            board->setOpacity(0);
            board->runAction(engine::Spawn::create(engine::FadeIn::create(1.0f), pulse()));
        }
    }
}

// Sets the shown amounts straight to the record. Running rolls are stopped first, since they would
// go on writing their old numbers over the new ones.
void LayerLuckyWheel::refreshBalances() {
    const DataGlobal global = data()->getGlobalData();
    shownCoins = global.coinNum;
    shownGems = global.gemNum;
    if (gemLabel) {
        ToolsFont::stopNumRolling(gemLabel);
        ToolsFont::showFontNum(gemLabel, static_cast<uint32_t>(std::max(shownGems, 0)), NUM_TYPE_GEM);
    }
    if (coinLabel) {
        ToolsFont::stopNumRolling(coinLabel);
        ToolsFont::showFontNum(coinLabel, shownCoins, NUM_TYPE_COIN);
    }
}

// Rolls the label from the amount now shown to the new one. If a purchase refreshed the labels to
// 1500 during a spin that won 500, the request is for 2000, and the cap holds it at 1500 so the
// prize is not shown twice.
void LayerLuckyWheel::rollCoins(uint32_t to, float seconds) {
    // Never past the record (it already holds every prize drawn).
    to = std::min(to, data()->getGlobalData().coinNum);
    if (coinLabel) {
        ToolsFont::stopNumRolling(coinLabel);
        ToolsFont::addFontNum(coinLabel, shownCoins, to, seconds, NUM_TYPE_COIN);
    }
    // Set to the target at once, not when the roll ends, so a second roll started meanwhile counts
    // on from the full sum.
    shownCoins = to;
}

// Works as rollCoins does, but gems are signed in the record, so both ends are raised to at least
// 0 for the unsigned label.
void LayerLuckyWheel::rollGems(int to, float seconds) {
    to = std::min(to, data()->getGlobalData().gemNum);
    if (gemLabel) {
        ToolsFont::stopNumRolling(gemLabel);
        ToolsFont::addFontNum(gemLabel, static_cast<uint32_t>(std::max(shownGems, 0)),
                              static_cast<uint32_t>(std::max(to, 0)), seconds, NUM_TYPE_GEM);
    }
    shownGems = to;
}

void LayerLuckyWheel::btnSpinCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || state != kReady) {
        return;
    }
    rewards_layout::playEffect("luckywheel_spin");
    startSpin("Play_luckyWheel");
}

// The order matters: the charge comes first and may refuse, the labels then show the balance
// without the prize, and only after that is the winner drawn and credited. Refreshing after
// creditOutcome would give the result away before the disc turns.
bool LayerLuckyWheel::startSpin(const char* event) {
    if (!data()->consumeGEM(lucky_wheel::kSpinPrice, this)) {
        return false;
    }
    state = kSpinning;
    refreshBalances();
    winIndex = SlotController::luckyWheelSpin(prizes);
    creditOutcome();
    playSpinAnimation();
    if (auto* button = dynamic_cast<engine::ui::Button*>(spinButton)) {
        // This only changes how the button looks and reacts to a press. Further spins are refused
        // by the state check in btnSpinCallback.
        button->setBright(false);
        button->setPressedActionEnabled(false);
    }
    AnalyticsData::recordingEventWithParams(event, AnalyticsData::createParamsJsonString());
    return true;
}

void LayerLuckyWheel::creditOutcome() {
    // Paid into the record as soon as it is drawn, and shown when the disc stops: a game
    // ended during the animation (the phone rings, the app is killed) keeps what the
    // player paid for.
    DataCenter* center = data();
    // Must run before showResult turns the list, as winIndex refers to the order in which the
    // prizes were drawn.
    const LuckyWheelPrize& won = prizes[static_cast<size_t>(winIndex)];
    uint64_t coins = won.kind == LuckyWheelPrize::kCoins ? static_cast<uint64_t>(std::max(won.amount, 0)) : 0;
    int64_t gems = won.kind == LuckyWheelPrize::kGems ? std::max(won.amount, 0) : 0;
    // The counter is read after the draw, and showResult tests it again, so the bonus paid here is
    // the one shown there.
    if (lucky_wheel::paysSpecialBonus(SlotController::getLuckyWheelLevel())) {
        coins += lucky_wheel::kSpecialCoins;
        gems += lucky_wheel::kSpecialGems;
    }
    center->addCoins(coins);
    // globalData() is written through a reference, so the record itself changes. The sum is made
    // in 64 bits and capped at the largest int, so a nearly full balance cannot wrap to a negative
    // one; one save then covers coins and gems.
    int& balance = center->globalData().gemNum;
    balance = static_cast<int>(std::min<int64_t>(balance + gems, std::numeric_limits<int>::max()));
    center->saveYBData();
}

// Turns the disc to the winner already drawn; the animation decides nothing. Roll sound, pointer
// flick, turn and the call to showResult are chained here.
void LayerLuckyWheel::playSpinAnimation() {
    const long k = engine::lrand48() % 4;
    // Segments are 30 degrees apart. Index 0 with k = 0 gives 1110, and after the 30 degree return
    // 1080, three whole turns. Index 5 gives 960, or 930 after the return, which is 150 degrees
    // short of three turns: five segments. Each k adds a whole turn, so it alters only the length
    // of the spin, here about 2.1 seconds for 1110 degrees.
    spinAngle = 360.0f * static_cast<float>(k) + 1110.0f - 30.0f * static_cast<float>(winIndex);
    stopLoop(rollSound);
    rollSound = AudioManager::getInstance()->playEffectMusicLoop("luckywheel_roll", true);
    if (pointer) {
        pointer->runAction(engine::Sequence::create(engine::RotateBy::create(0.1f, 30.0f),
                                                    engine::RotateBy::create(0.1f, -30.0f)));
    }
    // Runs between the turn and the return swing. The pointer flicks the opposite way from the
    // start, and both flicks add up to zero, so it ends upright as before.
    auto stop = engine::CallFunc::create([this] {
        stopLoop(rollSound);
        if (pointer) {
            pointer->runAction(engine::Sequence::create(engine::RotateBy::create(0.1f, -30.0f),
                                                        engine::RotateBy::create(0.1f, 30.0f)));
        }
        rewards_layout::playEffect("reel_stop_bonus");
    });
    // Anticlockwise is a negative rotation; the last 30 degrees come back clockwise.
    engine::FiniteTimeAction* turn =
        engine::EaseInOut::create(engine::RotateBy::create(spinAngle / kDegreesPerSecond, -spinAngle), 1.5f);
    engine::Node* target = disc ? static_cast<engine::Node*>(disc) : this;
    if (!disc) {
        // Without the disc on screen the spin still takes its time and pays.
        turn = engine::DelayTime::create(spinAngle / kDegreesPerSecond);
    }
    target->runAction(engine::Sequence::create(
        turn, stop,
        disc ? static_cast<engine::FiniteTimeAction*>(engine::RotateBy::create(0.25f, 30.0f))
             : static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0.25f)),
        engine::CallFunc::create([this] { showResult(); })));
}

// Brings the screen up to the record after the disc has stopped: turns the lists, rolls the
// labels, starts the effects and plans the next wheel. Nothing is paid here.
void LayerLuckyWheel::showResult() {
    std::vector<engine::FiniteTimeAction*> program;
    auto mode = [this](int type) {
        return engine::CallFunc::create([this, type] { setLightBlinkType(type); });
    };
    auto wait = [] { return engine::DelayTime::create(0.5f); };
    // Two rounds of pulse, hold and dark, with a wait about as long as a lamp tick so that a mode
    // is normally picked up once. The holds keep lampTick from starting another pulse on top of a
    // running one. The seven waits come to 3.5 seconds, then the lamps alternate again.
    program = {mode(LIGHT_ALL_PULSE),
               wait(),
               mode(LIGHT_HOLD),
               wait(),
               mode(LIGHT_ALL_OFF),
               wait(),
               mode(LIGHT_HOLD),
               mode(LIGHT_ALL_PULSE),
               wait(),
               mode(LIGHT_HOLD),
               wait(),
               mode(LIGHT_ALL_OFF),
               wait(),
               mode(LIGHT_HOLD),
               wait(),
               mode(LIGHT_ALTERNATE)};
    runAction(engine::Sequence::create(program));

    state = kShowingResult;
    // Moves the winner to the front of both lists, because the disc now rests on it. With winIndex
    // 3, entry 3 becomes 0 and entry 2 becomes 11. The disc is never turned back, so without this
    // the next spin's angle would be counted from the wrong segment.
    std::rotate(prizes.begin(), prizes.begin() + winIndex, prizes.end());
    std::rotate(segments.begin(), segments.begin() + winIndex, segments.end());
    const LuckyWheelPrize won = prizes[0];

    const long shout = engine::lrand48() % 4;
    // Of the four values 0 to 3, 0 stays silent and the others choose one of three shouts.
    if (shout >= 1) {
        rewards_layout::playEffect(rewards_layout::format("luckywheel_shout_%d", shout));
    }
    // The record holds the prize since the draw (creditOutcome); the labels catch up here.
    DataCenter* center = data();
    const bool gems = won.kind == LuckyWheelPrize::kGems;
    if (gems) {
        // The same cap as in rollGems, but the label jumps to the new number instead of rolling.
        shownGems = std::min(shownGems + won.amount, center->getGlobalData().gemNum);
        if (gemLabel) {
            ToolsFont::stopNumRolling(gemLabel);
            gemLabel->setString(Tools::numberFormat(static_cast<unsigned long>(std::max(shownGems, 0))));
        }
    } else {
        rollCoins(shownCoins + static_cast<uint32_t>(std::max(won.amount, 0)), 3.0f);
    }

    // The counter goes 1, 2, 3 over the first three results and the fourth shows an ad and starts
    // again. It belongs to the layer, so a new wheel layer counts from 0.
    if (adCounter > 2) {
        adCounter = 0;
        AdManager::showAd();
    } else {
        ++adCounter;
    }
    center->addTimesToMissionTable(daily_missions::kLuckyWheel);

    const int counter = SlotController::getLuckyWheelLevel();
    // On a bonus spin the box animation takes the place of the dot pulse.
    showDots(!lucky_wheel::paysSpecialBonus(counter));
    if (lucky_wheel::paysSpecialBonus(counter)) {
        runSpecialBonus();
    }

    engine::Vec2 from = spinButton ? spinButton->getPosition() : engine::Vec2();
    if (gems) {
        rewards_layout::playEffect("gem_add");
        rewards_layout::startParticles(wheelPanel, rewards_layout::kGemRain, from, kRainZOrder);
    } else {
        rewards_layout::startParticles(wheelPanel, rewards_layout::kCoinRain, from, kRainZOrder);
        int coinLoop = AudioManager::getInstance()->playEffectMusicLoop("coin_add", true);
        // The sound id is captured by value because the local variable is gone when this runs, 2.5
        // seconds later.
        runAction(engine::Sequence::create(
            engine::DelayTime::create(2.5f), engine::CallFunc::create([coinLoop] {
                if (coinLoop >= 0) {
                    AudioManager::getInstance()->stopEffectMusic(static_cast<unsigned>(coinLoop));
                }
            })));
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kNextWheelDelay),
                                       engine::CallFunc::create([this] { loadNextWheel(); })));
}

// Shows the bonus on top of the segment prize. When the prize was coins, its roll has just begun,
// and the coin roll below replaces it, starting from the sum that includes the prize.
void LayerLuckyWheel::runSpecialBonus() {
    if (specialBox) {
        specialBox->setVisible(false);
    }
    if (upBox) {
        // The sideways moves cancel out in each group of four, and the 5 up is matched by the 5
        // down at the end, so the lid returns exactly to its place. It trembles for 0.24 seconds,
        // lifts and releases the rain, then shakes for 4.4 seconds.
        std::vector<engine::FiniteTimeAction*> shake;
        for (int i = 0; i < 6; ++i) {
            for (float dx : {5.0f, -5.0f, -5.0f, 5.0f}) {
                shake.push_back(engine::MoveBy::create(0.01f, engine::Vec2(dx, 0.0f)));
            }
        }
        shake.push_back(engine::MoveBy::create(0.01f, engine::Vec2(0.0f, 5.0f)));
        shake.push_back(engine::CallFunc::create([this] {
            const engine::Vec2 centre = boxPanel ? engine::Vec2(boxPanel->getContentSize().width * 0.5f,
                                                                boxPanel->getContentSize().height * 0.5f)
                                                 : engine::Vec2();
            rewards_layout::startParticles(boxPanel, rewards_layout::kSpecialCoinRain, centre, kRainZOrder);
            rewards_layout::startParticles(boxPanel, rewards_layout::kSpecialGemRain, centre, kRainZOrder);
            AudioManager* audio = AudioManager::getInstance();
            const int coinLoop = audio->playEffectMusicLoop("coin_add", true);
            const int gemLoop = audio->playEffectMusicLoop("gem_add", true);
            runAction(engine::Sequence::create(
                engine::DelayTime::create(5.0f), engine::CallFunc::create([coinLoop, gemLoop] {
                    for (int id : {coinLoop, gemLoop}) {
                        if (id >= 0) {
                            AudioManager::getInstance()->stopEffectMusic(static_cast<unsigned>(id));
                        }
                    }
                })));
        }));
        for (int i = 0; i < 11; ++i) {
            for (float dx : {10.0f, -10.0f, 10.0f, -10.0f}) {
                shake.push_back(engine::MoveBy::create(0.1f, engine::Vec2(dx, 0.0f)));
            }
        }
        shake.push_back(engine::MoveBy::create(0.01f, engine::Vec2(0.0f, -5.0f)));
        upBox->runAction(engine::Sequence::create(shake));
    }
    // Paid with the segment at the draw (creditOutcome); shown rolling up here.
    rollCoins(shownCoins + lucky_wheel::kSpecialCoins, 3.0f);
    rollGems(shownGems + lucky_wheel::kSpecialGems, 3.0f);
}

// Fetches the new prizes at once but lets them appear segment by segment. The button looks ready
// from here on, yet taps are ignored until the wave ends and state is kReady again.
void LayerLuckyWheel::loadNextWheel() {
    prizes = SlotController::getNextLuckyWheel();
    showDots(false);
    if (specialBox) {
        specialBox->setVisible(true);
    }
    rewards_layout::playEffect("luckywheel_change");
    if (auto* button = dynamic_cast<engine::ui::Button*>(spinButton)) {
        button->setBright(true);
        button->setTouchEnabled(true);
        button->setEnabled(true);
        button->setPressedActionEnabled(true);
    }
    // The count lives on the heap so that it survives this function and is shared by any copy made
    // of the callback.
    auto step = std::make_shared<int>(0);
    schedule(
        [this, step](float) {
            refreshStep(*step);
            ++*step;
            if (*step >= kWaveSteps) {
                unschedule(kWaveKey);
                state = kReady;
            }
        },
        kWaveKey);
}

// A segment is hidden at its own step and comes back with its new prize four steps later: step 6
// hides segment 6 and rewrites segment 2. The two ranges overlap, so both parts may run in one
// step.
void LayerLuckyWheel::refreshStep(int step) {
    if (step <= lucky_wheel::kSegments - 1) {
        if (Widget* segment = segments[static_cast<size_t>(step)]) {
            segment->setVisible(false);
        }
    }
    if (step >= 4 && step - 4 < lucky_wheel::kSegments) {
        writeSegment(step - 4);
        if (Widget* segment = segments[static_cast<size_t>(step - 4)]) {
            segment->setVisible(true);
        }
    }
}

// Leaving is possible only while the wheel is idle, not during a spin, its result or the refresh
// wave.
void LayerLuckyWheel::btnBackCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || state != kReady) {
        return;
    }
    SceneManager::getInstance()->showSelect();
}

void LayerLuckyWheel::btnBuyCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    // Remembers that the purchase came from the buy button, which is what lets buySuccess start a
    // spin. Buying is allowed in any state.
    buyFlag = true;
    rewards_layout::playEffect("btn_click");
    data()->justBuy(this, PURCHASE_GEM);
}

// Spins at once only after the buy button and with an idle wheel. A purchase made because a spin
// was short of gems leaves buyFlag false, so it only updates the labels. The flag is cleared last,
// after it has been read.
void LayerLuckyWheel::buySuccess() {
    if (buyFlag && state == kReady) {
        startSpin("Play_LuckWheel_buy_Gems");
    } else {
        refreshBalances();
    }
    buyFlag = false;
}

// Lists the layout widgets and images this screen relies on. The paths are separate from those in
// init, so a widget renamed there has to be changed here as well.
ScreenContent LayerLuckyWheel::screenContent() {
    ScreenContent content{
        "LayerLuckyWheel",
        {{kLayoutFile,
          {{"Panel_luckywheel", "Panel"},
           {"Panel_wheel/wheel_spin", "Button"},
           {"Panel_wheel/wheel_front", ""},
           {"Panel_wheel/wheel_line/Panel_win", ""},
           {"Panel_wheel/pointer", ""},
           {"Panel_ui/Button_back", "Button"},
           {"Panel_ui/Button_buy", "Button"},
           {"Panel_ui/Panel_gem/BitmapLabel_gem_num", "TextBMFont"},
           {"Panel_ui/Panel_coin/BitmapLabel_coin_num", "TextBMFont"},
           {"Panel_board/Panel_board_num", ""},
           {"Panel_board/Panel_box/special_box", ""},
           {"Panel_box/up_box", ""},
           {"Panel_box/bottom_box", ""}}}},
        {kLampOn, kLampOff, kSpinDisabled, kCoinIcon, kGemIcon, rewards_layout::kCoinRain,
         rewards_layout::kGemRain, rewards_layout::kSpecialCoinRain, rewards_layout::kSpecialGemRain}};
    std::vector<WidgetLookup>& widgets = content.layouts[0].widgets;
    // Segments count from 0, lamps and dots from 1, as in init. The amount label's path starts at
    // its segment because writeSegment searches from there.
    for (int i = 0; i < lucky_wheel::kSegments; ++i) {
        widgets.push_back({rewards_layout::format("Panel_win/win_%d", i), "ImageView"});
        widgets.push_back({rewards_layout::format("win_%d/winnum", i), "TextBMFont"});
    }
    for (int i = 1; i <= kLamps; ++i) {
        widgets.push_back({rewards_layout::format("Panel_light/light%d", i), "ImageView"});
    }
    for (int i = 1; i <= kDots; ++i) {
        widgets.push_back(
            {rewards_layout::format("Panel_board_num/luckywheel_round_board_%d", i) + "/diamand", ""});
    }
    return content;
}
