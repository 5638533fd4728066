/*
 * Builds two lobby popups that show a bonus and, on a button press, hand the collection to the
 * daily_bonus rules, which do the paying and saving. The daily popup takes its sign-in pair once
 * in init, draws the ten tiles from it and passes that same pair to collectDaily, so what is
 * highlighted and what is paid rest on one counter. Its collect callback then rereads the saved
 * pair to mark the paid tile. The welcome-back popup holds no pair; it pays, hides itself and
 * notifies the lobby. In both, a collected flag lets a popup pay once.
 */
#include "game/rewards/LayerDailyBonus.h"

#include "engine/core/Clock.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/rewards/DailyBonusRules.h"
#include "game/rewards/RewardsLayout.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::TouchEventType;
using engine::ui::Widget;

namespace {

constexpr const char* kOwner = "LayerDailyBonus";
// Filled with exactly one int in init, so a changed text must keep its single %d.
constexpr const char* kRemind = "YOU HAVE LOGGED IN FOR %d CONSECUTIVE DAYS,BIG BONUS AWAITS YOU! ";
constexpr const char* kCoinIcon = "icon_coin_4.png";
constexpr const char* kGemIcon = "icon_gem_3.png";
constexpr const char* kDayBoard = "dailybonus_board_red.png";
// Today's tile, the one the collect pays, stands out in gold among the red ones.
constexpr const char* kTodayBoard = "dailybonus_board_today.png";

// Showing and collecting both read this clock, in the epoch seconds that dayNumber turns into UTC
// days.
int64_t now() {
    return engine::clock().epochSeconds();
}

Widget* dailySeek(engine::Node* root, const std::string& path) {
    return rewards_layout::seek(root, path, kOwner, LayerDailyBonus::kLayoutFile);
}

}  // namespace

LayerDailyBonus* LayerDailyBonus::create() {
    return engine::createAutoreleased<LayerDailyBonus>();
}

bool LayerDailyBonus::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // A gap of more than one day gives an empty pair here. With signDay 4 last collected two days
    // ago, sign.signDay becomes 0, so tile 1 is gold and the collection pays day 1. The save keeps
    // the old pair until then.
    sign = daily_bonus::shownSign(DataCenter::getInstance()->getSignData(), now());
    Widget* root = widget_binding::loadCentred(this, kLayoutFile);
    // A layout that does not load still counts as a successful init: the layer stays empty, with
    // no button that could collect.
    if (!root) {
        return true;
    }
    if (Widget* bg = dailySeek(root, "Panel_bg")) {
        Tools::adjustByFrameSize(bg);
        // The dimmed backdrop keeps touches from the lobby below.
        bg->setTouchEnabled(true);
    }
    if (Widget* popup = dailySeek(root, "Panel_popup")) {
        Tools::playMenuAnimationByNode(popup);
    }
    widget_binding::setText(dailySeek(root, "remind"), rewards_layout::format(kRemind, sign.signDay % 10));
    dayPanel = dailySeek(root, "Panel_day");
    writeDays();
    widget_binding::onTouchEnded(dailySeek(root, "Button_collect"),
                                 [this] { btnCollectCallback(nullptr, TouchEventType::ENDED); });
    return true;
}

// Runs once, from init. After a collection btnCollectCallback turns on the one new check itself,
// and the gold tile stays where it was.
void LayerDailyBonus::writeDays() {
    if (!dayPanel) {
        return;
    }
    // Both values wrap after ten days, so today is the tile after the last checked one. A signDay
    // of 9 checks tiles 1 to 9 and makes 10 gold; a signDay of 10 checks none and makes 1 gold,
    // the start of a new cycle.
    const int checked = sign.signDay % 10;
    const int today = daily_bonus::cycleDay(sign.signDay + 1);
    for (int i = 1; i <= daily_bonus::kCycleDays; ++i) {
        Widget* day = dailySeek(dayPanel, rewards_layout::format("Day_%d", i));
        if (!day) {
            continue;
        }
        const daily_bonus::Reward reward = daily_bonus::rewards()[static_cast<size_t>(i - 1)];
        const bool coins = reward.kind == daily_bonus::Reward::kCoins;
        // A missing widget or one of another class gives null from the cast, so that part of the
        // tile is skipped and the rest is still written.
        if (auto* board = dynamic_cast<engine::ui::ImageView*>(day)) {
            board->loadTexture(i == today ? kTodayBoard : kDayBoard);
        }
        Widget* icon = dailySeek(day, "Image_icon");
        if (auto* picture = dynamic_cast<engine::ui::ImageView*>(icon)) {
            picture->loadTexture(coins ? kCoinIcon : kGemIcon);
        }
        if (auto* amount = dynamic_cast<engine::ui::TextBMFont*>(dailySeek(day, "win_num"))) {
            ToolsFont::showFontNum(amount, static_cast<uint32_t>(reward.amount),
                                   coins ? NUM_TYPE_DAILY_COIN : NUM_TYPE_DAILY_GEM);
        }
        Widget* dayText = dailySeek(day, "day");
        widget_binding::setText(dayText, rewards_layout::format("DAY %d", i));
        Widget* check = dailySeek(day, "Image_right");
        if (check) {
            check->setVisible(i <= checked);
        }
        if (i <= checked && dayText) {
            dayText->setColor(engine::Color3B(255, 255, 255));
        }
    }
}

void LayerDailyBonus::btnCollectCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || collected) {
        return;
    }
    rewards_layout::playEffect("btn_click");
    // Set before paying and never cleared, so further taps during the delay before removal do
    // nothing.
    collected = true;
    // The counter dates from init but the time is read now: a popup opened before UTC midnight and
    // collected after it keeps its streak and is saved under the new day.
    const daily_bonus::Reward reward = daily_bonus::collectDaily(sign, now());
    sign = DataCenter::getInstance()->getSignData();
    rewards_layout::refreshLobbyBalances();
    // The reread counter already includes this collection, so it names the paid tile directly: 10
    // gives day 10, where a plain remainder would give 0.
    const int day = daily_bonus::cycleDay(sign.signDay);
    Widget* panel = dayPanel ? dailySeek(dayPanel, rewards_layout::format("Day_%d", day)) : nullptr;
    if (Widget* check = panel ? dailySeek(panel, "Image_right") : nullptr) {
        check->setVisible(true);
    }
    // The rain starts on the running scene because this layer soon removes itself. It falls from
    // the middle of the paid tile, converted through world to scene coordinates, or from the
    // middle of the scene when the tile was not found.
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
        const engine::Size& whole = running->getContentSize();
        engine::Vec2 at(whole.width * 0.5f, whole.height * 0.5f);
        if (panel) {
            const engine::Size& size = panel->getContentSize();
            at = running->convertToNodeSpace(
                panel->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f)));
        }
        rewards_layout::startParticles(running, rewards_layout::kCoinRain, at, getLocalZOrder() + 1);
    }
    rewards_layout::playEffect(reward.kind == daily_bonus::Reward::kCoins ? "coin_add" : "gem_add");
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create()));
}

// The widget names repeat those init and writeDays look up, so a rename in the layout has to be
// made in both places.
ScreenContent LayerDailyBonus::screenContent() {
    ScreenContent content{"LayerDailyBonus",
                          {{kLayoutFile,
                            {{"Panel_root", "Panel"},
                             {"Panel_bg", ""},
                             {"Panel_popup/Panel_daily/Button_collect", "Button"},
                             {"Panel_daily/remind", ""},
                             {"Panel_daily/Panel_day", ""}}}},
                          {kCoinIcon, kGemIcon, kDayBoard, kTodayBoard, rewards_layout::kCoinRain}};
    for (int i = 1; i <= daily_bonus::kCycleDays; ++i) {
        const std::string day = rewards_layout::format("Day_%d", i);
        content.layouts[0].widgets.push_back({"Panel_day/" + day, "ImageView"});
        content.layouts[0].widgets.push_back({day + "/Image_icon/win_num", "TextBMFont"});
        content.layouts[0].widgets.push_back({day + "/Image_right", ""});
        content.layouts[0].widgets.push_back({day + "/day", "TextBMFont"});
    }
    return content;
}

// --- welcome back ---

namespace {
constexpr const char* kWelcomeOwner = "LayerWelcomebackBonus";
Widget* welcomeSeek(engine::Node* root, const std::string& path) {
    return rewards_layout::seek(root, path, kWelcomeOwner, LayerWelcomebackBonus::kLayoutFile);
}
}  // namespace

LayerWelcomebackBonus* LayerWelcomebackBonus::create() {
    return engine::createAutoreleased<LayerWelcomebackBonus>();
}

bool LayerWelcomebackBonus::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Read through getAward only; collectWelcomeBack pays the constant itself, so changing this
    // field would not change the payment.
    award = daily_bonus::kWelcomeBackCoins;
    root = widget_binding::loadCentred(this, kLayoutFile);
    if (!root) {
        return true;
    }
    if (Widget* panel = welcomeSeek(root, "Panel_come_back")) {
        Tools::playMenuAnimation(panel);
    }
    if (Widget* collect = welcomeSeek(root, "Button_collect")) {
        collect->setTouchEnabled(true);
        // A listener of its own, rather than onTouchEnded, lets the click sound when the finger
        // goes down; the callback ignores every type but ENDED.
        collect->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) {
            if (type == TouchEventType::BEGAN) {
                rewards_layout::playEffect("btn_click");
            }
            btnCollectCallback(sender, type);
        });
    }
    widget_binding::onTouchEnded(welcomeSeek(root, "Button_close"),
                                 [this] { btnCloseCallback(nullptr, TouchEventType::ENDED); });
    return true;
}

void LayerWelcomebackBonus::btnCollectCallback(engine::Ref*, TouchEventType type) {
    // Hidden after the first collection, but a second touch already under way must not pay twice.
    if (type != TouchEventType::ENDED || collected) {
        return;
    }
    collected = true;
    // Saves signDay 0 with the current time. Collected on day 100, nothing more is offered that
    // day, and on day 101 the daily popup starts at day 1.
    daily_bonus::collectWelcomeBack(now());
    rewards_layout::playEffect("coins_drop");
    hide();
    // Posted after the payment, so that a listener rereading the balances finds the new coins.
    engine::NotificationCenter::getInstance()->postNotification(rewards_layout::kRefreshNotification);
    AdManager::showAd();
    AnalyticsData::recordingEvent("Collect_welcome_back_bonus");
}

void LayerWelcomebackBonus::btnCloseCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    rewards_layout::playEffect("btn_click");
    hide();
}

void LayerWelcomebackBonus::hide() {
    setVisible(false);
    // The lobby makes a new popup each time it asks, so a hidden one has nothing left to do.
    runAction(engine::RemoveSelf::create());
}

ScreenContent LayerWelcomebackBonus::screenContent() {
    return {"LayerWelcomebackBonus",
            {{kLayoutFile,
              {{"Panel_come_back", ""},
               {"Panel_come_back/BitmapLabel_award_num", "TextBMFont"},
               {"Panel_come_back/Button_close", "Button"},
               {"Panel_come_back/Button_collect", "Button"}}}},
            {}};
}
