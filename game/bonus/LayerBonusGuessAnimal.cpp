/*
 * Plays rounds of a two-way guess about a picture hidden behind fog. randAnimal draws a round,
 * swaps in its picture and brings the fog back; the status then becomes ANIMAL_WAITING, which lets
 * the fog drift, the heads blink and buttonCallback accept a guess. A guess leads through clearFog
 * to showResult, which either calls randAnimal again or ends the bonus. Action callbacks and
 * timers chain the delayed steps, and the status in rules tells them when to act.
 */
#include "game/bonus/LayerBonusGuessAnimal.h"

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusChoice.h"
#include "game/ui/Tools.h"

using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Widget;

namespace {

constexpr const char* kButtons[2] = {"Panel_layout/Button_select_left", "Panel_layout/Button_select_right"};
constexpr const char* kFog = "Panel_layout/Image_fog";
constexpr const char* kBook = "Image_book";

}  // namespace

// initBonusValue has to come first, because the win table, the first round and the fog update all
// dereference rules.
void LayerBonusGuessAnimal::initGame() {
    initBonusValue();
    initLayout();
    schedule([this](float dt) { buttonBlink(dt); }, 1.0f, "buttonBlink");
    scheduleUpdate();
}

void LayerBonusGuessAnimal::initBonusValue() {
    rules = std::make_unique<GuessAnimalGame>(readTotalBet());
}

// The layout is loaded by then (BonusLayer::init).
void LayerBonusGuessAnimal::initLayout() {
    panel = find("Panel_layout");
    fog = find(kFog);
    if (fog) {
        fog->setScale(2.0f);
    }
    bindWinTable(rows, GuessAnimalGame::kRows, [this](int row) { return rules->rowValue(row); });
    for (int side = 0; side < 2; ++side) {
        buttons[side] = find<Button>(kButtons[side]);
        if (buttons[side]) {
            buttons[side]->setTouchEnabled(true);
            buttons[side]->addTouchEventListener(
                [this, side](engine::Ref*, Widget::TouchEventType type) { buttonCallback(side, type); });
        }
    }
    randAnimal();
}

void LayerBonusGuessAnimal::setGameStatus(Guess_Animal_Status status) {
    rules->setStatus(status);
}

void LayerBonusGuessAnimal::randAnimal() {
    using namespace engine;
    rules->randAnimal();
    const Current_Guess_Animal& current = rules->current();
    if (panel) {
        // The new picture takes over the position, parent and drawing order of the old one and
        // stays hidden until clearFog. The old node is renamed first: it remains in the panel for
        // its 0.5 second fade, and lookups by name would otherwise meet two nodes.
        if (Widget* old = find(std::string("Panel_layout/") + kBook)) {
            auto* book = ImageView::create(current.answer.picture);
            book->setPosition(old->getPosition());
            book->setVisible(false);
            old->getParent()->addChild(book, old->getLocalZOrder());
            old->setName("Image_book_old");
            book->setName(kBook);
            old->runAction(Sequence::create(FadeOut::create(0.5f), RemoveSelf::create()));
        }
    }
    const Guess_Animal* offers[2] = {&current.left, &current.right};
    for (int side = 0; side < 2; ++side) {
        if (Button* button = buttons[side]) {
            button->loadTextures(offers[side]->head, offers[side]->chosenHead, offers[side]->chosenHead);
            // Transparent until buttonBlink first runs in ANIMAL_WAITING and restores 255.
            button->setOpacity(0);
        }
    }
    fogMe();
}

void LayerBonusGuessAnimal::fogMe() {
    using namespace engine;
    playEffect("cancer_bigwind");
    // Without a fog widget there is no action to end, so the round has to be opened here or it
    // would never accept a guess.
    if (!fog) {
        setGameStatus(ANIMAL_WAITING);
        return;
    }
    fogMoving = true;
    fog->stopAllActions();
    fog->runAction(Sequence::create(
        MoveTo::create(0.5f, fog->getParent()->convertToNodeSpace(visibleCentre())), CallFunc::create([this] {
            setGameStatus(ANIMAL_WAITING);
            setFogMoving(0);
        })));
}

void LayerBonusGuessAnimal::fogMove(float) {
    using namespace engine;
    if (rules->status() != ANIMAL_WAITING || fogMoving || !fog) {
        return;
    }
    float dx = static_cast<float>(engine::lrand48() % 30);
    float dy = static_cast<float>(engine::lrand48() % 30);
    if (engine::lrand48() % 2 != 0) {
        dx = -dx;
    }
    if (engine::lrand48() % 2 != 0) {
        dy = -dy;
    }
    fogMoving = true;
    // Each offset lies between -29 and 29, and dividing the distance by 5 gives a steady 5 units
    // per second: a step of 12 and -9 is 15 units long and takes 3 seconds.
    const float seconds = std::hypot(dx, dy) / 5.0f;
    fog->runAction(Sequence::create(MoveBy::create(seconds, Vec2(dx, dy)),
                                    CallFunc::create([this] { setFogMoving(0); })));
}

// Acts only while a guess is awaited. Both heads return to full opacity before one of them pulses,
// and blinkTurn switches between 0 and 1 so they alternate.
void LayerBonusGuessAnimal::buttonBlink(float) {
    using namespace engine;
    if (rules->status() != ANIMAL_WAITING) {
        return;
    }
    for (Button* button : buttons) {
        if (button) {
            button->setOpacity(255);
        }
    }
    pulse(buttons[blinkTurn]);
    blinkTurn = 1 - blinkTurn;
}

void LayerBonusGuessAnimal::buttonCallback(int side, Widget::TouchEventType type) {
    if (rules->status() != ANIMAL_WAITING) {
        return;
    }
    playEffect("point_light");
    // The guess is passed on only when the touch ends; other phases stop at the first test, and a
    // refused guess leaves the fog in place.
    if (type != Widget::TouchEventType::ENDED || !rules->guess(side)) {
        return;
    }
    const Current_Guess_Animal& current = rules->current();
    if (Button* button = buttons[side]) {
        button->loadTextureNormal(side == 0 ? current.left.chosenHead : current.right.chosenHead);
    }
    clearFog();
}

void LayerBonusGuessAnimal::clearFog() {
    using namespace engine;
    if (Widget* book = find(std::string("Panel_layout/") + kBook)) {
        book->setVisible(true);
        book->setScale(0.7f);
        book->setOpacity(0);
        book->runAction(Spawn::create(ScaleTo::create(2.0f, 1.0f), FadeIn::create(2.0f)));
    }
    playEffect("cancer_bigwind");
    const Size visible = Director::getInstance()->getVisibleSize();
    if (fog) {
        // Cancels a drift together with its callback, so fogMoving can remain true here; fogMe
        // sets it again and clears it when the next round opens.
        fog->stopAllActions();
        fog->runAction(Sequence::create(MoveTo::create(1.5f, fog->getParent()->convertToNodeSpace(Vec2(
                                                                 visible.width * 2, visible.height / 2))),
                                        CallFunc::create([this] { showResult(); })));
    } else {
        scheduleOnce([this](float) { showResult(); }, 1.5f, "showResult");
    }
    // Has to fire before showResult at 1.5 seconds: a right guess there can draw a new round, and
    // rules->current() would then describe another animal.
    scheduleOnce([this](float) { playBeastEffect(); }, 1.0f, "beastEffect");
}

void LayerBonusGuessAnimal::playBeastEffect() {
    playEffect(rules->current().answer.effect);
}

void LayerBonusGuessAnimal::showResult() {
    if (!rules->showResult()) {
        showGameOver();
        return;
    }
    // The count already includes this guess, so the first right one marks rows[0] and the third
    // marks rows[2].
    if (ImageView* row = rows[rules->rightGuesses() - 1]) {
        row->loadTexture(kRowLine);
    }
    if (rules->over()) {
        showGameOver();
        return;
    }
    randAnimal();
}

void LayerBonusGuessAnimal::showGameOver() {
    endBonus(rules->win());
}

ScreenContent LayerBonusGuessAnimal::screenContent() {
    ScreenContent content = contentOf(kScreen,
                                      {{"Panel_layout", "Panel"},
                                       {kFog, "ImageView"},
                                       {std::string("Panel_layout/") + kBook, "ImageView"},
                                       {kButtons[0], "Button"},
                                       {kButtons[1], "Button"}},
                                      {kRowLine});
    addWinTableWidgets(content, GuessAnimalGame::kRows);
    // Lists the pictures of the whole animal table, since the draw decides only at run time which
    // of them are shown.
    for (const Guess_Animal& animal : GuessAnimalGame::kAnimals) {
        content.files.insert(content.files.end(), {animal.head, animal.chosenHead, animal.picture});
    }
    return content;
}
