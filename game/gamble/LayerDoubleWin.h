// The double-up gamble over the slot scene: the last win is the stake, the player guesses
// the colour (x2) or the suit (x4) of a face-down card up to five times, collects at any
// time, and after a loss may buy the stake back with gems once. The rules are
// DoubleWinGame's; this layer turns the cards, slides the history and shows the offer.
#pragma once

#include <array>
#include <string>

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"
#include "game/gamble/DoubleWinGame.h"
#include "game/store/PurchaseListener.h"

namespace engine::ui {
class ImageView;
class TextBMFont;
}  // namespace engine::ui

class LayerDoubleWin : public engine::Layer, public PurchaseListener {
  public:
    static constexpr const char* kLayoutFile = "slots_doublewin.json";
    static constexpr const char* kBackCard = "doublewin_backcard_big.png";
    // The history cards' size against a full card.
    static constexpr float kSmallScale = 0.6055556f;
    static constexpr float kTurnSeconds = 0.2f;
    static constexpr float kCloseDelay = 0.5f;

    ENGINE_CREATE_FUNC(LayerDoubleWin)
    bool init() override;
    void onExit() override;

    void cardColorButtonCallback(engine::Ref* sender, engine::ui::TouchEventType type,
                                 POKER_CARD_COLOR color);
    void cardFigureButtonCallback(engine::Ref* sender, engine::ui::TouchEventType type,
                                  POKER_CARD_FIGURE figure);
    void takeWinCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void recoverWin(engine::Ref* sender, engine::ui::TouchEventType type);
    void exitDoubleWin(bool collect);

    // The steps of a guess: decide and place the face, turn the card (two halves), apply the
    // result, and slide the history after a win.
    void doublewin();
    void flip();
    void flipNext();
    void showDoubleWinResult();
    void continueDoubleWin();
    void finishMoveCard();
    void setGameStatus(DoubleWinStatus status);

    // A card face: the suit's picture with the number in two corners in the suit's colour;
    // the small form is the same at kSmallScale.
    static engine::ui::ImageView* getPokerSprite(POKER_CARD card);
    static engine::ui::ImageView* getPokerSpriteSmall(POKER_CARD card);

    void buySuccess() override;
    void buyFail() override;
    void buyCancel() override;
    std::string getPurchageListerName() override { return "DOUBLE_WIN"; }

    const DoubleWinGame& getGame() const { return game; }
    DoubleWinStatus getGameStatus() const { return gameStatus; }
    float getCardSpacing() const { return cardSpacing; }
    // The sprites in the history slots, oldest first.
    const std::array<engine::Node*, 5>& getHistorySprites() const { return historySprites; }
    static ScreenContent screenContent();

  private:
    void showStake(const std::string& amount);
    // The colour and suit buttons are offered while a guess can still gain.
    void offerGuesses();
    void restoreAndContinue(const char* event, bool withParams);

    DoubleWinGame game;
    DoubleWinStatus gameStatus = DOUBLE_WIN_WAITING;
    float cardSpacing = 0.0f;
    bool closing = false;
    bool waitingForPurchase = false;

    engine::ui::Widget* root = nullptr;
    engine::Node* cardPanel = nullptr;  // parent of the cards and the history slots
    engine::Node* faceDown = nullptr;   // the card turned next
    engine::Node* revealed = nullptr;   // the face of the current guess
    engine::Node* incoming = nullptr;   // the face-down card sliding in from the deck
    engine::Node* deck = nullptr;
    engine::Vec2 faceDownPosition;
    int faceDownZ = 0;
    std::array<engine::Node*, 5> historySprites{};
    std::array<engine::Vec2, 5> slotPositions{};
    engine::ui::TextBMFont* winLabel = nullptr;
    std::array<engine::ui::Widget*, 6> guessButtons{};  // red, black, then the four suits
    engine::ui::Widget* lostPanel = nullptr;
    engine::ui::TextBMFont* remindLabel = nullptr;
};
