/*
 * Drives the shell game as a chain of timers around the rules object, which decides the outcomes
 * while this code turns, moves and labels pictures. startLevel lays the cards out; reverseCard,
 * startChangeCard and a repeating changeCard follow by themselves until the rules report the last
 * swap. From there two accepted taps lead through flipOthers to showNext, which starts another
 * level or ends the bonus. A card keeps its index in views and in rules.cards() throughout a
 * level; only its place changes. The win label runs apart from this chain and catches up with
 * rules.win() frame by frame.
 */
#include "game/bonus/LayerBonusGuessPoker.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusChoice.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::ImageView;
using engine::ui::TextBMFont;
using engine::ui::Widget;

namespace {

using widget_binding::setText;

}  // namespace

// The order matters: initLayout makes the rules with the real bet, and startLevel deals from them.
void LayerBonusGuessPoker::initGame() {
    initLayout();
    startLevel();
    scheduleUpdate();
}

// The layout is loaded by then (BonusLayer::init).
void LayerBonusGuessPoker::initLayout() {
    wincoin = find<TextBMFont>("Panel_layout/wincoin");
    round = find<TextBMFont>("Panel_layout/round");
    remind = find<TextBMFont>("Panel_layout/remind");
    setText(wincoin, "0");
    showRound(round, 0);
    showLevelPanel(0, GuessPokerGame::kLevels);
    // In the sky of the background, behind the cards.
    addBackgroundEffect(kSkyStars, engine::Vec2(0.5f, 2.0f / 3.0f), 1, true);
    rules = GuessPokerGame(readTotalBet());
}

// The rules deal first; the views are then rebuilt from rules.cards(), one per card at the same
// index. The old rocks and faces leave their parents before views.clear() drops the pointers to
// them.
void LayerBonusGuessPoker::startLevel() {
    engine::log("levelid=%d", rules.level());
    rules.startLevel();
    showRound(round, rules.level());
    // The cards of the previous level go.
    for (CardView& view : views) {
        if (view.rock) {
            view.rock->removeFromParent();
        }
        if (view.face) {
            view.face->removeFromParent();
        }
    }
    views.clear();
    places.clear();
    if (Widget* panel = showLevelPanel(rules.level(), GuessPokerGame::kLevels)) {
        levelPanel = panel;
    }
    const std::span<const GuessPokerGame::Card> cards = rules.cards();
    views.resize(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // A place widget is only a marker: its position and parent are taken over, and it is
        // removed at the end of the pass. If it is not found, the card still gets its pictures, on
        // this layer at the origin, so views and places stay complete.
        Widget* place = levelPanel ? dynamic_cast<Widget*>(engine::ui::Helper::seekWidgetByName(
                                         levelPanel, "card_" + std::to_string(i)))
                                   : nullptr;
        engine::Node* parent = place ? place->getParent() : static_cast<engine::Node*>(this);
        const engine::Vec2 at = place ? place->getPosition() : engine::Vec2();
        places.push_back(at);
        if (i == 0 && place) {
            firstPlaceWidth = place->getContentSize().width;
        }
        auto* face = ImageView::create(kPictures[cards[i].kind]);
        face->setName("face_" + std::to_string(i));
        face->setPosition(at);
        parent->addChild(face, 1);
        if (cards[i].kind != GuessPokerGame::BOARD) {
            const engine::Size size = face->getContentSize();
            addPrizeLabel(face, cards[i].value, NUM_TYPE_POKER_GUESS_PRIZE, "", size.width / 2,
                          size.height * 0.3f, 0.92f);
            addLabel(face, "credits", kCreditsFont, size.width / 2, size.height * 0.12f);
        }
        // The rock lies at z-order 2 over the face's 1 and starts hidden. Its touch handler is
        // bound long before choosing starts; rules.pick() turns early taps away.
        auto* rock = ImageView::create(kRock);
        rock->setName("rock_" + std::to_string(i));
        rock->setPosition(at);
        rock->setVisible(false);
        parent->addChild(rock, 2);
        widget_binding::onTouchEnded(rock, [this, i] { chooseCardCallback(static_cast<int>(i)); });
        views[i].face = face;
        views[i].rock = rock;
        if (place) {
            place->removeFromParent();
        }
    }
    setText(remind, "Find the Missing Carmel!");
    scheduleOnce([this](float) { reverseCard(); }, 3.0f, "reverseCard");
}

void LayerBonusGuessPoker::reverseCard() {
    rules.cover();
    for (std::size_t i = 0; i < views.size(); ++i) {
        turnOver(views[i].face, views[i].rock, {});
        if (i < 3) {
            playEffect("bonus_leo_rock_overturn");
        }
    }
    scheduleOnce([this](float) { startChangeCard(); }, 1.0f, "startChangeCard");
}

// Each timer run is one attempt at a swap, 0.1 s apart after a pause of a second. changeCard stops
// the timer by its key when the rules report the last swap.
void LayerBonusGuessPoker::startChangeCard() {
    rules.startShuffle();
    schedule([this](float dt) { changeCard(dt); }, 0.1f, static_cast<unsigned>(rules.row().swaps), 1.0f,
             "changeCard");
}

bool LayerBonusGuessPoker::isMoving(int card) const {
    return card >= 0 && card < static_cast<int>(views.size()) && views[static_cast<std::size_t>(card)].moving;
}

void LayerBonusGuessPoker::changeCard(float) {
    using namespace engine;
    // Read before the call below, which raises the speed for the next swap. At the starting 200
    // points per second, rocks 300 points apart need 1.5 s, far longer than the 0.1 s to the next
    // run; isMoving keeps such rocks out of the draw.
    const float speed = rules.speed();
    const GuessPokerGame::Swap swap = rules.changeCard([this](int card) { return isMoving(card); });
    if (swap.last) {
        unschedule("changeCard");
        if (rules.level() < GuessPokerGame::kLevels) {
            setText(remind, "2 Choices to Find 1 Camel for Next Level!");
        }
    }
    // A run can end without a pair when the draws met moving cards; nothing is animated then. The
    // end of the swapping is handled above, so it does not depend on a pair.
    if (swap.first < 0) {
        return;
    }
    for (int card : {swap.first, swap.second}) {
        CardView& view = views[static_cast<std::size_t>(card)];
        view.moving = true;
        // The rules have exchanged the places already, so each card's own place is its destination
        // and the two rocks cross.
        const Vec2 to = places[static_cast<std::size_t>(rules.cards()[static_cast<std::size_t>(card)].place)];
        const Vec2 from = view.rock->getPosition();
        const float distance = std::hypot(to.x - from.x, to.y - from.y);
        const float seconds = distance / speed;
        view.rock->runAction(Sequence::create(
            Spawn::create(MoveTo::create(seconds, to), RotateBy::create(seconds, 360)),
            CallFunc::create([this, card] { views[static_cast<std::size_t>(card)].moving = false; })));
        // The face jumps to the new place at once while the rock travels, so the picture is in
        // position when the rock is lifted.
        view.face->setPosition(to);
    }
    playEffect("bonus_leo_rock");
}

// A refused pick leaves the screen untouched. An accepted one has changed rules.win() before the
// rock turns, and the second starts the timer that shows the rest.
void LayerBonusGuessPoker::chooseCardCallback(int card) {
    if (!rules.pick(card)) {
        return;
    }
    playEffect("bonus_leo_rock_overturn");
    CardView& view = views[static_cast<std::size_t>(card)];
    turnOver(view.rock, view.face, {}, 0.1f);
    addWinPrize(rules.cards()[static_cast<std::size_t>(card)].value);
    if (rules.picks() >= GuessPokerGame::kPicks) {
        scheduleOnce([this](float) { flipOthers(); }, 1.0f, "flipOthers");
    }
}

// With the label at 200 on its way to 500, a second prize of 250 makes the step (750 - 200) / 50 =
// 11.
void LayerBonusGuessPoker::addWinPrize(int) {
    // The game has added the value already; the label rolls towards it in 50 frames from
    // where it stands. A fiftieth of the value alone would stall the label when the second
    // pick is an empty board while the first prize still rolls.
    labelStep = (rules.win() - winShown) / 50;
}

void LayerBonusGuessPoker::flipOthers() {
    int shown = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!rules.cards()[i].chosen) {
            turnOver(views[i].rock, views[i].face, {});
            if (shown++ < 3) {
                playEffect("bonus_leo_rock_overturn");
            }
        }
    }
    rules.reveal();
    scheduleOnce([this](float) { showNext(); }, 1.0f, "showNext");
}

void LayerBonusGuessPoker::showNext() {
    // The level just played, read before rules.showNext() can move on. After the last level no
    // hint about a camel appears, since the game ends there either way.
    const int level = rules.level();
    if (rules.showNext()) {
        scheduleOnce([this](float) { startLevel(); }, 2.0f, "startLevel");
        return;
    }
    if (level < GuessPokerGame::kLevels) {
        setText(remind, "You didn't Find a Camel!");
    }
    scheduleOnce([this](float) { showGameOver(); }, 2.0f, "showGameOver");
}

// endBonus gets the win from the rules, not the label's number, so a roll still under way does not
// change the result.
void LayerBonusGuessPoker::showGameOver() {
    setText(remind, "GAME OVER !");
    endBonus(rules.win());
}

// A win of 40 gives 40 / 50 = 0, raised to 1, so the label needs 40 frames; a win of 120 gives a
// step of 2 and 60 frames. The min keeps the last step from overshooting.
void LayerBonusGuessPoker::prizeNum(float) {
    if (winShown >= rules.win()) {
        return;
    }
    // A prize below 50 coins has a step of 0; it still arrives.
    winShown = std::min(rules.win(), winShown + std::max(labelStep, 1));
    setText(wincoin, Tools::numberFormat(static_cast<unsigned long>(winShown)));
}

ScreenContent LayerBonusGuessPoker::screenContent() {
    ScreenContent content =
        contentOf(kScreen,
                  {{"Panel_layout", "Panel"},
                   {"Panel_layout/wincoin", "TextBMFont"},
                   {"Panel_layout/round", "TextBMFont"},
                   {"Panel_layout/remind", "TextBMFont"}},
                  {kSkyStars, kCreditsFont, kRock, kPictures[0], kPictures[1], kPictures[2]});
    // The card counts below are written out level by level; a changed number of levels stops the
    // build here until that list is adapted.
    static_assert(GuessPokerGame::kLevels == 3);
    addLevelWidgets(content,
                    {GuessPokerGame::kLevelTable[0].cards, GuessPokerGame::kLevelTable[1].cards,
                     GuessPokerGame::kLevelTable[2].cards},
                    "");
    return content;
}
