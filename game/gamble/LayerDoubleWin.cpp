/*
 * Shows the gamble on screen and drives the rules object in step with the animations. A touch
 * takes a guess, which decides the card before it turns; the outcome is applied only when the turn
 * has ended. A win or a paid recovery slides the history and opens the next guess, while a loss
 * shows the offer or closes. The ways out meet in exitDoubleWin, which closes once. The layer's
 * own gameStatus outlasts the game's phase, because it also covers the slide. The closing and
 * waitingForPurchase flags decide which late touches and store answers still count.
 */
#include "game/gamble/LayerDoubleWin.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/audio/AudioEngine.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/touch/EventListenerTouch.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/services/AnalyticsData.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::TouchEventType;
using engine::ui::Widget;

namespace {

constexpr const char* kBackground = "bg";
constexpr const char* kMainPanel = "doublewin";
constexpr const char* kButtons = "Panel_buttons";
constexpr const char* kCardsDisplay = "Panel_cards_display";
constexpr const char* kDeck = "cards";
constexpr const char* kCard = "card";
constexpr const char* kWinLabel = "youwinlabel";
constexpr const char* kLostPanel = "doublewinlost";
constexpr const char* kRemind = "Label_remind";
constexpr const char* kYes = "yesbutton";
constexpr const char* kNo = "nobutton";
constexpr const char* kTakeWin = "takewinbutton";

// Ties a button's name in the layout to the guess it makes. init and screenContent both read these
// tables, so the wired buttons and the declared ones stay the same.
struct ColorButton {
    const char* name;
    POKER_CARD_COLOR color;
};
constexpr ColorButton kColorButtons[] = {{"redbutton", RED}, {"blackbutton", BLACK}};

struct FigureButton {
    const char* name;
    POKER_CARD_FIGURE figure;
};
constexpr FigureButton kFigureButtons[] = {
    {"diamondbutton", DIAMOND}, {"spadebutton", SPADE}, {"heartsbutton", HEART}, {"clubsbutton", CLUBS}};

constexpr const char* kRedFont = "common/newfonts/poker_red.fnt";
constexpr const char* kBlackFont = "common/newfonts/poker_black.fnt";

// The slots are counted from 1 in the layout and from 0 in the arrays: "card1" is the oldest card
// at index 0, "card5" the newest at index 4.
std::string slotName(int n) {
    return "card" + std::to_string(n);
}

// Joins layout names for screenContent, for example "doublewin/Panel_buttons/redbutton".
std::string path(const std::string& parent, const std::string& child) {
    return parent + "/" + child;
}

Widget* find(engine::Node* root, const std::string& name) {
    return widget_binding::seek(root, name, "LayerDoubleWin", LayerDoubleWin::kLayoutFile);
}

std::string stakeText(const std::string& amount) {
    return "You Win " + amount + " Credits";
}

}  // namespace

bool LayerDoubleWin::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Comes before the widgets are built, because the history faces, the stake label and the state
    // of the guess buttons below are all read from the opened game.
    game.open();

    // Modal: the slot scene below hears nothing while the gamble is up.
    engine::EventListenerTouchOneByOne* modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::TouchDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(modal, this);

    root = widget_binding::loadCentred(this, kLayoutFile);
    if (!root) {
        // Without its layout the gamble cannot be played: it settles the stake as it is.
        engine::log("LayerDoubleWin: no layout; the win is kept");
        // The game is waiting right after it opened, so the settlement is accepted. Returning true
        // keeps the layer alive until the delayed removal that exitDoubleWin starts.
        exitDoubleWin(true);
        return true;
    }
    if (Widget* bg = find(root, kBackground)) {
        // Fitted to the window, and kept on the layout's centre, which is the window's.
        Tools::adjustByFrameSize(bg);
        if (engine::Node* parent = bg->getParent()) {
            const engine::Size size = parent->getContentSize();
            bg->setPosition(0.5f * size.width, 0.5f * size.height);
        }
    }

    Widget* buttons = find(root, kButtons);
    // The index runs on through both loops: 0 and 1 are the colours, 2 to 5 the suits. This fills
    // guessButtons exactly, so a new row in either table needs a larger array.
    size_t guessButton = 0;
    for (const ColorButton& b : kColorButtons) {
        const POKER_CARD_COLOR color = b.color;
        Widget* button = find(buttons ? buttons : root, b.name);
        guessButtons[guessButton++] = button;
        widget_binding::onTouchEnded(
            button, [this, color] { cardColorButtonCallback(nullptr, TouchEventType::ENDED, color); });
    }
    for (const FigureButton& b : kFigureButtons) {
        const POKER_CARD_FIGURE figure = b.figure;
        Widget* button = find(buttons ? buttons : root, b.name);
        guessButtons[guessButton++] = button;
        widget_binding::onTouchEnded(
            button, [this, figure] { cardFigureButtonCallback(nullptr, TouchEventType::ENDED, figure); });
    }
    widget_binding::onTouchEnded(find(buttons ? buttons : root, kTakeWin),
                                 [this] { takeWinCallback(nullptr, TouchEventType::ENDED); });

    Widget* cards = find(root, kCardsDisplay);
    // The cards share one parent, so the positions read from the layout can serve directly as
    // targets for the moves. The root stands in when the panel is missing.
    cardPanel = cards ? static_cast<engine::Node*>(cards) : root;
    deck = find(cardPanel, kDeck);
    if (Widget* card = find(cardPanel, kCard)) {
        // Place and order are stored apart from the node, because finishMoveCard removes this card
        // and puts the next one from the deck in its stead.
        faceDown = card;
        faceDownPosition = card->getPosition();
        faceDownZ = card->getLocalZOrder();
    }
    // Each history slot is replaced by the small face of its card, in its place and order.
    const std::vector<POKER_CARD> history = DoubleWinGame::history();
    for (int n = 1; n <= 5; ++n) {
        Widget* slot = find(cardPanel, slotName(n));
        if (!slot) {
            continue;
        }
        const size_t i = static_cast<size_t>(n - 1);
        // Kept after the slot itself is removed: the first two entries give the spacing, and the
        // last is where a revealed card ends its slide.
        slotPositions[i] = slot->getPosition();
        engine::Node* face = getPokerSpriteSmall(history[i]);
        face->setPosition(slot->getPosition());
        // Parent and order are read first, since a removed slot no longer has a parent to ask.
        engine::Node* parent = slot->getParent();
        const int z = slot->getLocalZOrder();
        slot->removeFromParent();
        parent->addChild(face, z);
        historySprites[i] = face;
    }
    // The step that carries each card into the next older slot. With card1 at x 400 and card2 at x
    // 300 it is +100; with the row laid out the other way it is -100.
    cardSpacing = slotPositions[0].x - slotPositions[1].x;

    winLabel = dynamic_cast<engine::ui::TextBMFont*>(find(root, kWinLabel));
    showStake(Tools::numberFormat(static_cast<unsigned long>(game.getWinNum())));
    // The stake may already be at the cap when the gamble opens, so the buttons are set here as
    // well as after each win.
    offerGuesses();

    lostPanel = find(root, kLostPanel);
    if (lostPanel) {
        // Its dimmed backdrop covers a taller window too.
        Tools::adjustByFrameSize(lostPanel);
        lostPanel->setAnchorPoint(Vec2(0.5f, 0.5f));
        engine::Director* director = engine::Director::getInstance();
        const Vec2 origin = director->getVisibleOrigin();
        const engine::Size visible = director->getVisibleSize();
        const Vec2 centre(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
        engine::Node* parent = lostPanel->getParent();
        // The centre is worked out in window coordinates, but a position counts from the parent,
        // so it is converted first.
        lostPanel->setPosition(parent ? parent->convertToNodeSpace(centre) : centre);
        lostPanel->setVisible(false);
        // While the offer is up it takes every touch that misses its buttons.
        lostPanel->setTouchEnabled(true);
        remindLabel = dynamic_cast<engine::ui::TextBMFont*>(find(lostPanel, kRemind));
        widget_binding::onTouchEnded(find(lostPanel, kYes),
                                     [this] { recoverWin(nullptr, TouchEventType::ENDED); });
        widget_binding::onTouchEnded(find(lostPanel, kNo),
                                     [this] { takeWinCallback(nullptr, TouchEventType::ENDED); });
    }

    engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
    AudioManager::getInstance()->playbgMusic("doublewin_bg", true);
    return true;
}

void LayerDoubleWin::onExit() {
    // A store still open for the offer must not call back into a layer that is gone.
    DataCenter::getInstance()->forgetPurchaseListener(this);
    engine::Layer::onExit();
}

void LayerDoubleWin::showStake(const std::string& amount) {
    if (winLabel) {
        winLabel->setString(stakeText(amount));
    }
}

void LayerDoubleWin::cardColorButtonCallback(engine::Ref*, TouchEventType type, POKER_CARD_COLOR color) {
    // The layer's status is tested, not the game's phase: during the slide the game is already
    // waiting again, and a guess taken then would find the cards still moving.
    if (type != TouchEventType::ENDED || gameStatus != DOUBLE_WIN_WAITING || closing) {
        return;
    }
    // The game can still refuse, for instance at the cap. Nothing is animated then, and the status
    // stays on waiting.
    if (game.guessColor(color)) {
        doublewin();
    }
}

void LayerDoubleWin::cardFigureButtonCallback(engine::Ref*, TouchEventType type, POKER_CARD_FIGURE figure) {
    if (type != TouchEventType::ENDED || gameStatus != DOUBLE_WIN_WAITING || closing) {
        return;
    }
    if (game.guessFigure(figure)) {
        doublewin();
    }
}

void LayerDoubleWin::setGameStatus(DoubleWinStatus status) {
    gameStatus = status;
}

// Runs after the game has taken the guess, so the card is already decided. Its face is built
// hidden on the spot of the face-down card, ready for the second half of the turn.
void LayerDoubleWin::doublewin() {
    setGameStatus(DOUBLE_WIN_REVEALING);
    if (revealed) {
        revealed->removeFromParent();
        revealed = nullptr;
    }
    revealed = getPokerSprite(game.getCard());
    revealed->setVisible(false);
    revealed->setPosition(faceDownPosition);
    cardPanel->addChild(revealed, faceDownZ);
    flip();
}

void LayerDoubleWin::flip() {
    if (!faceDown) {
        flipNext();
        return;
    }
    // The back turns from 0 to 90 degrees, where it is edge-on, and is hidden there so that the
    // face can take over unseen. Without a face-down card the turn starts with the face.
    faceDown->setRotationY(0.0f);
    faceDown->runAction(engine::Sequence::create(engine::OrbitCamera::create(kTurnSeconds, 1, 0, 0, 90, 0, 0),
                                                 engine::Hide::create(),
                                                 engine::CallFunc::create([this] { flipNext(); })));
}

void LayerDoubleWin::flipNext() {
    revealed->setVisible(true);
    // The face starts edge-on at 270 degrees and turns 90 more to 360, which is flat to the
    // player. Each half takes kTurnSeconds, so a whole turn lasts 0.4 seconds.
    revealed->setRotationY(270.0f);
    revealed->runAction(
        engine::Sequence::create(engine::OrbitCamera::create(kTurnSeconds, 1, 0, 270, 90, 0, 0),
                                 engine::CallFunc::create([this] { showDoubleWinResult(); })));
}

void LayerDoubleWin::showDoubleWinResult() {
    // This is where the stake changes, so the label and the sounds never run ahead of the card. On
    // a loss the call below either shows the offer or settles the stake of 0.
    if (game.reveal()) {
        continueDoubleWin();
        return;
    }
    AudioManager::getInstance()->playEffectMusic("doublewin_fail");
    char text[64];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(0));
    showStake(text);
    exitDoubleWin(false);
}

void LayerDoubleWin::offerGuesses() {
    // At the cap a guess can only lose: the guess buttons go dim and deaf, collect stays.
    const bool offered = !game.stakeAtCap();
    for (Widget* button : guessButtons) {
        if (button) {
            button->setTouchEnabled(offered);
            button->setBright(offered);
        }
    }
}

// Reached after a won guess and after a restored stake. In both cases the turned card is still in
// revealed and moves into the history, since the guess has already put it into the player data.
void LayerDoubleWin::continueDoubleWin() {
    AudioManager::getInstance()->playEffectMusic("doublewin_win");
    showStake(Tools::numberFormat(static_cast<unsigned long>(game.getWinNum())));
    offerGuesses();
    // Tested before the slide: after the last guess, won or restored, the gamble collects and
    // closes with the cards left where they are.
    if (game.noGuessesLeft()) {
        exitDoubleWin(true);
        return;
    }
    // A layout with the oldest slot left of the newest has a negative spacing: the cards
    // then slide left, and the moves take as long as the same distance to the right.
    const float seconds = std::fabs(cardSpacing) / 100.0f;
    for (engine::Node* sprite : historySprites) {
        if (sprite) {
            sprite->runAction(engine::MoveBy::create(seconds, Vec2(cardSpacing, 0.0f)));
        }
    }
    // The oldest card leaves the row past its end: it fades on the way.
    if (historySprites[0]) {
        historySprites[0]->runAction(engine::FadeOut::create(seconds));
    }
    // The turned card shrinks into the newest slot while the older ones move on. Its callback ends
    // the slide for all the cards.
    revealed->runAction(
        engine::Sequence::create(engine::Spawn::create(engine::MoveTo::create(seconds, slotPositions[4]),
                                                       engine::ScaleTo::create(seconds, kSmallScale)),
                                 engine::CallFunc::create([this] { finishMoveCard(); })));
    // A new back grows from the deck to the place of the card being guessed. It stays in incoming
    // until the old back has been removed.
    incoming = engine::ui::ImageView::create(kBackCard);
    incoming->setPosition(deck ? deck->getPosition() : faceDownPosition);
    incoming->setScale(kSmallScale);
    cardPanel->addChild(incoming, faceDownZ);
    incoming->runAction(engine::Spawn::create(engine::MoveTo::create(seconds, faceDownPosition),
                                              engine::ScaleTo::create(seconds, 1.0f)));
    // The next guess waits for the slide to end, so the history sprites and the five cards
    // of the player data always agree (finishMoveCard opens the buttons again).
}

// Brings the pointers in line with what the slide shows: the oldest sprite goes, the others move
// down one index, the revealed card becomes the newest, and the incoming back becomes the card to
// turn next.
void LayerDoubleWin::finishMoveCard() {
    if (historySprites[0]) {
        historySprites[0]->removeFromParent();
    }
    for (size_t i = 0; i + 1 < historySprites.size(); ++i) {
        historySprites[i] = historySprites[i + 1];
    }
    historySprites[4] = revealed;
    revealed = nullptr;
    if (faceDown) {
        faceDown->removeFromParent();
    }
    faceDown = incoming;
    incoming = nullptr;
    // The player can collect during the slide. The layer is then waiting for its removal and must
    // not open the buttons again.
    if (!closing) {
        setGameStatus(DOUBLE_WIN_WAITING);
    }
}

void LayerDoubleWin::takeWinCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    exitDoubleWin(true);
}

// With collect the stake is settled as it stands; without it, a loss first tries the recovery
// offer. Once closing is set, further calls do nothing, so a second touch cannot start a second
// removal.
void LayerDoubleWin::exitDoubleWin(bool collect) {
    if (closing) {
        return;
    }
    // The order of the test matters: offerRecovery uses up the one offer, so it is asked only
    // after a loss, not when collecting. After a second loss it refuses, and the gamble goes on to
    // settle and close.
    if (!collect && game.offerRecovery()) {
        if (remindLabel) {
            char text[96];
            std::snprintf(text, sizeof text, "Keep your credits with %d gems?", game.getRecoverGems());
            remindLabel->setString(text);
        }
        if (lostPanel) {
            lostPanel->setVisible(true);
        }
        return;
    }
    // Collecting while a card turns waits for the card (the settlement refuses then).
    if (!game.settle()) {
        return;
    }
    // Set only once the settlement is accepted. A collect refused while a card turns leaves the
    // gamble running, and the player can collect again afterwards.
    closing = true;
    if (lostPanel) {
        lostPanel->setVisible(false);
    }
    engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
    AudioManager::getInstance()->playbgMusic();
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseDelay), engine::RemoveSelf::create()));
}

void LayerDoubleWin::recoverWin(engine::Ref*, TouchEventType type) {
    // Only a lost stake can be bought back, and not while a store visit is pending, so repeated
    // touches cannot pay twice.
    if (type != TouchEventType::ENDED || closing || game.phase() != DoubleWinGame::Phase::Lost ||
        waitingForPurchase) {
        return;
    }
    if (lostPanel) {
        lostPanel->setVisible(false);
    }
    {
        // The gems spent and the stake they restore (the interrupted-play record) are one
        // commit, so a kill never takes the gems without the stake.
        SaveBatch batch;
        // True means the gems are spent and the stake can return at once. If the lost guess was
        // the last one, the settlement in continueDoubleWin also falls inside this batch.
        if (DataCenter::getInstance()->consumeGEM(game.getRecoverGems(), this)) {
            restoreAndContinue("Play_Double_Win_Consume_Gems", false);
            return;
        }
    }
    // The gem store is open; its outcome comes back to buySuccess, buyFail or buyCancel.
    waitingForPurchase = true;
}

void LayerDoubleWin::restoreAndContinue(const char* event, bool withParams) {
    if (!game.restore()) {
        return;
    }
    // Cleared before going on, so that a late answer from the store is ignored by buySuccess and
    // buyFail.
    waitingForPurchase = false;
    continueDoubleWin();
    if (withParams) {
        AnalyticsData::recordingEventWithParams(event, AnalyticsData::createParamsJsonString());
    } else {
        AnalyticsData::recordingEvent(event);
    }
}

void LayerDoubleWin::buySuccess() {
    // An answer counts only while one is awaited. If the player collected in the meantime, the
    // stake is settled and no gems are spent on it.
    if (!waitingForPurchase || closing) {
        return;
    }
    // Still short (a pack smaller than the price): consumeGEM opens the store again.
    if (DataCenter::getInstance()->consumeGEM(game.getRecoverGems(), this)) {
        restoreAndContinue("Play_Double_Win_Consume_Gems_buy", true);
    }
}

void LayerDoubleWin::buyFail() {
    if (!waitingForPurchase) {
        return;
    }
    // Cleared first, so a second failure does nothing. The lost stake is then settled as it is,
    // since the offer has been used up.
    waitingForPurchase = false;
    exitDoubleWin(true);
}

void LayerDoubleWin::buyCancel() {
    buyFail();
}

engine::ui::ImageView* LayerDoubleWin::getPokerSprite(POKER_CARD card) {
    const POKER_CARD_TYPE type = SlotController::getPokerCardType(card.figure);
    engine::ui::ImageView* face = engine::ui::ImageView::create(type.image);
    // Lets the numbers fade with the picture when the oldest card leaves the row; they are
    // children of the face and would otherwise stay opaque.
    face->setCascadeOpacityEnabled(true);
    const engine::Size size = face->getContentSize();
    const std::string name = SlotController::getPokerCardNum(card.number);
    const char* font = type.color == RED ? kRedFont : kBlackFont;
    engine::ui::TextBMFont* top = engine::ui::TextBMFont::create(name, font);
    top->setPosition(35.0f, size.height - 25.0f);
    face->addChild(top);
    engine::ui::TextBMFont* bottom = engine::ui::TextBMFont::create(name, font);
    // Mirrors the top number through the middle of the card. On a face of 200 by 300 the top one
    // sits at (35, 275) and this one, turned upside down, at (165, 25).
    bottom->setPosition(size.width - 35.0f, 25.0f);
    bottom->setRotation(180.0f);
    face->addChild(bottom);
    return face;
}

engine::ui::ImageView* LayerDoubleWin::getPokerSpriteSmall(POKER_CARD card) {
    engine::ui::ImageView* face = getPokerSprite(card);
    face->setScale(kSmallScale);
    return face;
}

// Declares the layout widgets and files this screen relies on, built from the same names and
// tables that init uses. A name changed in only one of the two places would make them disagree.
ScreenContent LayerDoubleWin::screenContent() {
    const std::string main = kMainPanel;
    const std::string buttons = path(main, kButtons);
    const std::string cards = path(main, kCardsDisplay);
    const std::string lost = kLostPanel;
    std::vector<WidgetLookup> widgets = {
        {kBackground, ""},
        {main, "Panel"},
        {buttons, "Panel"},
        {path(buttons, kTakeWin), "Button"},
        {cards, "Panel"},
        {path(cards, kDeck), ""},
        {path(cards, kCard), ""},
        {kWinLabel, "TextBMFont"},
        {lost, "Panel"},
        {path(lost, kRemind), "TextBMFont"},
        {path(lost, kYes), "Button"},
        {path(lost, kNo), "Button"},
    };
    for (const ColorButton& b : kColorButtons) {
        widgets.push_back({path(buttons, b.name), "Button"});
    }
    for (const FigureButton& b : kFigureButtons) {
        widgets.push_back({path(buttons, b.name), "Button"});
    }
    for (int n = 1; n <= 5; ++n) {
        widgets.push_back({path(cards, slotName(n)), ""});
    }
    std::vector<std::string> files = {kBackCard, kRedFont, kBlackFont};
    // Walks the suits by value, so DIAMOND to CLUBS must stay consecutive. Each adds its large and
    // its small picture.
    for (int f = DIAMOND; f <= CLUBS; ++f) {
        const POKER_CARD_TYPE type = SlotController::getPokerCardType(static_cast<POKER_CARD_FIGURE>(f));
        files.push_back(type.image);
        files.push_back(type.smallImage);
    }
    return {"LayerDoubleWin", {{kLayoutFile, std::move(widgets)}}, std::move(files)};
}
