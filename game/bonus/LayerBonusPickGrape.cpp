/*
 * Shows a picking bonus played over several levels, with the rules deciding what a tap is worth.
 * startLevel deals the level and pairs each bunch with a hidden face; a tap goes through
 * chooseCardCallback, which turns the bunch over and rolls the win. Once the rules call the level
 * done, a chain of timed steps turns the other bunches and leads to the next level or to the end.
 * An index into `views` is also the bunch's index in the rules, so the two must be filled in the
 * same order.
 */
#include "game/bonus/LayerBonusPickGrape.h"

#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusChoice.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::ImageView;
using engine::ui::TextBMFont;
using engine::ui::Widget;

void LayerBonusPickGrape::initGame() {
    // initLayout creates the rules that startLevel uses, so it has to come first.
    initLayout();
    startLevel();
}

// The layout is loaded by then (BonusLayer::init).
void LayerBonusPickGrape::initLayout() {
    wincoin = find<TextBMFont>("Panel_board/wincoin");
    round = find<TextBMFont>("Panel_board/round");
    showRound(round, 0);
    showLevelPanel(0, PickGrapeGame::kLevels);
    // On the background, behind the bunches.
    addBackgroundEffect(kParticle, engine::Vec2(0.5f, 0.0f));
    rules = std::make_unique<PickGrapeGame>(readTotalBet());
    // The rules start the win at half the total bet, so a bet of 100 shows 50 before the first
    // pick.
    shownWin = rules->win();
    if (wincoin) {
        ToolsFont::showFontNum(wincoin, static_cast<uint32_t>(shownWin), NUM_TYPE_GRAPE_PRIZE);
    }
}

void LayerBonusPickGrape::startLevel() {
    using namespace engine;
    playEffect("luckywheel_change");
    showRound(round, rules->level());
    // The views hold plain pointers, so clearing the vector alone would leave the last level's
    // nodes on the screen.
    for (BunchView& view : views) {
        if (view.bunch) {
            view.bunch->removeFromParent();
        }
        if (view.face) {
            view.face->removeFromParent();
        }
    }
    views.clear();
    Widget* panel = showLevelPanel(rules->level(), PickGrapeGame::kLevels);
    std::vector<Widget*> bunches;
    for (int i = 0; panel; ++i) {
        Widget* bunch = engine::ui::Helper::seekWidgetByName(panel, "card_" + std::to_string(i));
        // The search stops at the first missing name, so the cards must be numbered from 0 without
        // a gap.
        if (!bunch) {
            break;
        }
        bunches.push_back(bunch);
    }
    // The deal must come before the loop below, which reads the values to build the faces.
    rules->startLevel(static_cast<int>(bunches.size()));
    centreInView(panel);
    views.resize(bunches.size());
    for (std::size_t i = 0; i < bunches.size(); ++i) {
        Widget* bunch = bunches[i];
        bunch->setLocalZOrder(3);
        auto* face = ImageView::create(kFace);
        face->setName("face_" + std::to_string(i));
        // Taken before the bunch gets its new anchor below; afterwards its position is the top
        // edge and the face would sit too high.
        face->setPosition(bunch->getPosition());
        face->setVisible(false);
        bunch->getParent()->addChild(face, 2);
        const Size size = face->getContentSize();
        const int value = rules->value(static_cast<int>(i));
        // A value of 0 is the insect; a prize gets its amount 20 above the middle and "credits" 20
        // below it.
        if (value > 0) {
            addPrizeLabel(face, value, NUM_TYPE_GRAPE_PRIZE, "", size.width / 2, size.height / 2 + 20, 0.9f);
            addLabel(face, "credits", kCreditsFont, size.width / 2, size.height / 2 - 20);
        } else {
            auto* bug = ImageView::create(kBug);
            bug->setPosition(Vec2(size.width / 2, size.height / 2));
            face->addChild(bug);
        }
        widget_binding::onTouchEnded(bunch, [this, i] { chooseCardCallback(static_cast<int>(i)); });
        // Swings from its top.
        const Vec2 at = bunch->getPosition();
        const float h = bunch->getContentSize().height * bunch->getScaleY();
        bunch->setAnchorPoint(Vec2(0.5f, 1.0f));
        // Raising the position by half the scaled height makes up for the anchor's move from the
        // centre to the top. A bunch 100 high at y 200 goes to y 250 and looks unmoved.
        bunch->setPosition(Vec2(at.x, at.y + h / 2));
        bunch->setVisible(true);
        bunch->setRotation(0.0f);
        views[i] = {bunch, face};
    }
    schedule([this](float dt) { shakeGrape(dt); }, 1.0f, "shakeGrape");
}

void LayerBonusPickGrape::shakeGrape(float) {
    using namespace engine;
    std::vector<int> free;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!rules->isPicked(static_cast<int>(i))) {
            free.push_back(static_cast<int>(i));
        }
    }
    if (free.empty()) {
        return;
    }
    Widget* bunch =
        views[static_cast<std::size_t>(free[static_cast<std::size_t>(engine::lrand48() % free.size())])]
            .bunch;
    // A swing lasts 1.5 s but the timer fires every second, so a bunch may still be moving; it is
    // then left alone until a later tick.
    if (bunch->getNumberOfRunningActions() > 0) {
        return;
    }
    bunch->runAction(Sequence::create(RotateTo::create(0.5f, 2.5f), RotateTo::create(0.5f, -2.5f),
                                      RotateTo::create(0.5f, 0.0f)));
}

void LayerBonusPickGrape::chooseCardCallback(int index) {
    const PickGrapeGame::Pick pick = rules->pick(index);
    if (pick == PickGrapeGame::Pick::Ignored) {
        return;
    }
    addWinPrize(rules->value(index));
    playEffect(pick == PickGrapeGame::Pick::Prize ? "taurus_turnover_coin" : "taurus_turnover_nothing");
    BunchView& view = views[static_cast<std::size_t>(index)];
    // A swing under way is stopped and the bunch straightened, so the turn doesn't start from a
    // tilt.
    view.bunch->stopAllActions();
    view.bunch->setRotation(0.0f);
    turnOver(view.bunch, view.face, {}, 0.01f);
    if (rules->levelDone()) {
        scheduleOnce([this](float) { flipOthers(); }, 2.0f, "flipOthers");
    }
}

void LayerBonusPickGrape::addWinPrize(int) {
    // The roll starts from the amount last shown and ends at the rules' win, which already holds
    // the pick. The parameter is not used.
    const uint32_t from = static_cast<uint32_t>(shownWin);
    shownWin = rules->win();
    if (wincoin) {
        ToolsFont::addFontNum(wincoin, from, static_cast<uint32_t>(shownWin), 0.5f, NUM_TYPE_GRAPE_PRIZE);
    }
}

void LayerBonusPickGrape::flipOthers() {
    // Stopped before the rest turn over, or a swing could start on a turning bunch; startLevel
    // schedules it again.
    unschedule("shakeGrape");
    int shown = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!rules->isPicked(static_cast<int>(i))) {
            views[i].bunch->stopAllActions();
            turnOver(views[i].bunch, views[i].face, {});
            // The sound plays for the first three bunches at most, however many turn over.
            if (shown++ < 3) {
                playEffect("taurus_turnover_coin");
            }
        }
    }
    // False when a second insect has ended the game; otherwise the level counts as won and
    // showNext decides whether another follows.
    if (rules->flipOthers()) {
        scheduleOnce([this](float) { showNext(); }, 1.0f, "showNext");
    } else {
        scheduleOnce([this](float) { showGameOver(); }, 2.0f, "showGameOver");
    }
}

void LayerBonusPickGrape::showNext() {
    if (rules->showNext()) {
        scheduleOnce([this](float) { startLevel(); }, 2.0f, "startLevel");
    } else {
        scheduleOnce([this](float) { showGameOver(); }, 2.0f, "showGameOver");
    }
}

void LayerBonusPickGrape::showGameOver() {
    endBonus(rules->win());
}

ScreenContent LayerBonusPickGrape::screenContent() {
    ScreenContent content =
        contentOf(kScreen, {{"Panel_board/wincoin", "TextBMFont"}, {"Panel_board/round", "TextBMFont"}},
                  {kFace, kBug, kCreditsFont, kParticle});
    // The list below names three counts by hand, so a change in the number of levels stops the
    // build here.
    static_assert(PickGrapeGame::kLevels == 3);
    addLevelWidgets(
        content,
        {PickGrapeGame::kBunchCounts[0], PickGrapeGame::kBunchCounts[1], PickGrapeGame::kBunchCounts[2]}, "");
    return content;
}
