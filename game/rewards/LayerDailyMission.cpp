/*
 * Shows the daily missions board, lets the player claim finished missions, and closes itself. init
 * pairs the board's child panels with DataCenter's missions in order and fills panels, cards and
 * cardHomes side by side, so one mission id indexes all three. A touch on a panel goes to
 * btnAwardCallback, which updates the panel only if daily_missions::claim succeeds. Closing tells
 * DataCenter whether a finished mission is still unclaimed, then hides and removes the layer.
 */
#include "game/rewards/LayerDailyMission.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/rewards/MissionRules.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::TouchEventType;
using engine::ui::Widget;

namespace {

constexpr const char* kOwner = "LayerDailyMission";
constexpr const char* kGot = "Image_got";
constexpr const char* kProgress = "BitmapLabel_num";
constexpr const char* kBonus = "BitmapLabel_bonus_num";
constexpr const char* kCard = "Image_cbg";
constexpr float kGotFade = 1.2f;

Widget* missionSeek(engine::Node* root, const std::string& path) {
    return rewards_layout::seek(root, path, kOwner, LayerDailyMission::kLayoutFile);
}

// A direct child widget by name, so one panel's parts are never taken from another.
Widget* partOf(Widget* panel, const char* name) {
    return missionSeek(panel, name);
}

}  // namespace

LayerDailyMission* LayerDailyMission::create() {
    return engine::createAutoreleased<LayerDailyMission>();
}

bool LayerDailyMission::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The dimmed "Panel_popup" closes the board when touched and makes the entrance.
    widget_binding::PopupParts parts;
    parts.owner = kOwner;
    parts.file = kLayoutFile;
    parts.backdrop = "Panel_popup";
    parts.onBackdropTap = [this] { btnCloseCallback(nullptr, TouchEventType::ENDED); };
    parts.entrance = widget_binding::PopupParts::Entrance::ByNode;
    parts.closeButton = "Button_close";
    // The close button and the backdrop share one callback, so both ways out record waiting awards
    // and are stopped by the same closed flag.
    parts.onClose = parts.onBackdropTap;
    root = widget_binding::setUpPopup(this, parts).root;
    if (!root) {
        return true;
    }
    if (Widget* layout = missionSeek(root, "Panel_layout")) {
        Tools::adjustByFrameSize(layout);
    }
    DataCenter::getInstance()->setIsAvailableLaunchRate(true);
    // Runs before the missions are read below, so that any change it makes for a new day shows in
    // the panels.
    daily_missions::startAfreshOnNewDay(engine::clock().epochSeconds());

    board = missionSeek(root, "Panel_board");
    if (!board) {
        return true;
    }
    // Counts only children that are widgets; others are skipped without using up a number. A
    // child's order on the board, not its name, therefore decides which mission it shows.
    int id = 0;
    for (engine::Node* child : board->getChildren()) {
        auto* panel = dynamic_cast<Widget*>(child);
        if (!panel || id >= DataCenter::kMissionCount) {
            continue;
        }
        const MissionItem& item = DataCenter::missions[static_cast<size_t>(id)];
        widget_binding::onTouchEnded(panel,
                                     [this, id] { btnAwardCallback(nullptr, TouchEventType::ENDED, id); });
        panel->setTouchEnabled(false);
        Widget* progress = partOf(panel, kProgress);
        widget_binding::setText(progress, std::to_string(item.count) + " / " + std::to_string(item.sum));
        if (auto* bonus = dynamic_cast<engine::ui::TextBMFont*>(partOf(panel, kBonus))) {
            // A negative award is raised to 0 before the cast; -1 would otherwise turn into
            // 4294967295.
            ToolsFont::showFontNum(bonus, static_cast<uint32_t>(std::max(item.award, 0)),
                                   NUM_TYPE_MISSION_REWARD);
        }
        Widget* got = partOf(panel, kGot);
        if (got) {
            got->setVisible(false);
        }
        Widget* card = partOf(panel, kCard);
        if (daily_missions::isComplete(item)) {
            panel->setTouchEnabled(true);
        }
        // Has to come after the isComplete test: if a claimed mission still counts as complete,
        // its panel must end up without touches.
        if (item.isGetAward) {
            panel->setTouchEnabled(false);
            if (progress) {
                progress->setVisible(false);
            }
            if (got) {
                got->setVisible(true);
            }
        } else if (daily_missions::isClaimable(item) && card) {
            startShake(card);
        }
        // The three lists grow together even when card is null, so id stays a valid index in each.
        panels.push_back(panel);
        cards.push_back(card);
        cardHomes.push_back(card ? card->getPosition() : engine::Vec2());
        ++id;
    }
    return true;
}

void LayerDailyMission::startShake(Widget* card) {
    std::vector<engine::FiniteTimeAction*> steps;
    // Three hops: for n = 10, 5 and 0 the card turns to 2n - 10, that is 10, 0 and -10 degrees,
    // while rising by n, then drops by n and turns back to 0. Rises and falls cancel out, so
    // repeating does not carry the card away.
    for (int n : {10, 5, 0}) {
        const float up = static_cast<float>(n);
        steps.push_back(engine::Spawn::create(engine::RotateTo::create(0.1f, static_cast<float>(2 * n - 10)),
                                              engine::MoveBy::create(0.08f, engine::Vec2(0.0f, up))));
        steps.push_back(engine::Spawn::create(engine::MoveBy::create(0.1f, engine::Vec2(0.0f, -up)),
                                              engine::RotateTo::create(0.1f, 0.0f)));
    }
    const long r1 = engine::lrand48() % 2;
    const long r2 = engine::lrand48() % 10;
    // Gives a rest of 0.0 to 1.9 seconds, for example 1 + 4 / 10 = 1.4. It is drawn once per card,
    // so cards can fall out of step while each keeps its own rhythm.
    steps.push_back(engine::DelayTime::create(static_cast<float>(r1) + static_cast<float>(r2) / 10.0f));
    engine::Action* shake = engine::RepeatForever::create(engine::Sequence::create(steps));
    shake->setTag(kShakeTag);
    card->runAction(shake);
}

void LayerDailyMission::btnAwardCallback(engine::Ref*, TouchEventType type, int id) {
    // id is checked against panels and not kMissionCount, because the board may hold fewer panels
    // than there are missions.
    if (type != TouchEventType::ENDED || id < 0 || static_cast<size_t>(id) >= panels.size()) {
        return;
    }
    rewards_layout::playEffect("btn_click");
    daily_missions::Reward reward;
    if (!daily_missions::claim(id, &reward)) {
        return;
    }
    Widget* panel = panels[static_cast<size_t>(id)];
    const engine::Size box = panel->getBoundingBox().size;
    // Takes the panel's position as its lower left corner, in the board's coordinates: at (100,
    // 40) with a size of 200 by 80, the centre is (200, 80).
    const engine::Vec2 centre = panel->getPosition() + engine::Vec2(box.width * 0.5f, box.height * 0.5f);
    rewards_layout::startParticles(board, reward.coins ? rewards_layout::kCoinRain : rewards_layout::kGemRain,
                                   centre, 10);
    rewards_layout::playEffect(reward.coins ? "coin_add" : "gem_add");
    panel->setTouchEnabled(false);
    if (Widget* got = partOf(panel, kGot)) {
        // Opacity goes to 0 before the mark is made visible, so it fades in rather than flashing.
        // It counts as visible from the start of the fade, which btnCloseCallback relies on.
        got->setOpacity(0);
        got->setVisible(true);
        got->runAction(engine::FadeIn::create(kGotFade));
    }
    if (Widget* card = cards[static_cast<size_t>(id)]) {
        // Stopped mid-shake, the card goes back to where it rests.
        card->stopActionByTag(kShakeTag);
        card->setRotation(0.0f);
        card->setPosition(cardHomes[static_cast<size_t>(id)]);
    }
    if (Widget* progress = partOf(panel, kProgress)) {
        progress->setVisible(false);
    }
    engine::NotificationCenter::getInstance()->postNotification(rewards_layout::kRefreshNotification);
}

void LayerDailyMission::btnCloseCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closed) {
        return;
    }
    bool waiting = false;
    for (Widget* panel : panels) {
        Widget* got = partOf(panel, kGot);
        // A panel that takes touches while its mark is hidden is finished but not claimed. A panel
        // with no mark is not counted, and a board with no panels leaves waiting false.
        if (panel->isTouchEnabled() && got && !got->isVisible()) {
            waiting = true;
        }
    }
    DataCenter::getInstance()->setIsHaveAward(waiting);
    rewards_layout::playEffect("btn_click");
    closed = true;
    setVisible(false);
    // The lobby makes a new board each time: this one goes once hidden.
    runAction(engine::RemoveSelf::create());
}

ScreenContent LayerDailyMission::screenContent() {
    ScreenContent content{"LayerDailyMission",
                          {{kLayoutFile,
                            {{"Panel_popup", ""},
                             {"Panel_layout", ""},
                             {"Panel_bg/Button_close", "Button"},
                             {"Panel_bg/Panel_board", ""}}}},
                          {rewards_layout::kCoinRain, rewards_layout::kGemRain}};
    // Four entries per mission, with panels numbered from 0. init goes by child order and does not
    // read these panel names, so the order in the layout has to agree with the numbers.
    for (int i = 0; i < DataCenter::kMissionCount; ++i) {
        const std::string panel = "Panel_board/" + rewards_layout::format("Panel_mission_%d", i);
        content.layouts[0].widgets.push_back({panel + "/Image_task_board/" + kCard, ""});
        content.layouts[0].widgets.push_back({panel + "/" + kProgress, "TextBMFont"});
        content.layouts[0].widgets.push_back({panel + "/" + kBonus, "TextBMFont"});
        content.layouts[0].widgets.push_back({panel + "/" + kGot, ""});
    }
    return content;
}
