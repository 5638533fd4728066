// One opening of the double-up gamble as plain rules, without any engine node: the stake
// and what a recovery restores, the guesses left, the card of each guess (decided by
// SlotController::getPokerDoubleWin), the card history in the player data, the recovery
// offer once per opening with its gem price, and the settlement exactly once. The gamble's
// screen (LayerDoubleWin) drives it between its animations; the simulator and the tests
// play it directly.
#pragma once

#include <vector>

#include "game/gamble/DoubleWinRules.h"
#include "game/gamble/PokerCard.h"

enum DoubleWinStatus { DOUBLE_WIN_WAITING = 0, DOUBLE_WIN_REVEALING = 1 };

class DoubleWinGame {
  public:
    // Where an opening stands. Turning: a guess was taken and its card not yet shown;
    // Lost: the card lost the stake (the offer may be up); Closed: settled.
    enum class Phase { Waiting, Turning, Lost, Closed };

    // Opens with the last win (curWinNum) as the stake and the gem price of the current
    // bet; an empty card history gets five random cards first.
    void open();

    // A guess; refused (false) unless waiting with guesses left and the stake below the cap.
    // Decides the card, lowers the guesses left and appends the card to the history
    // (dropping the oldest).
    bool guessColor(POKER_CARD_COLOR color);
    bool guessFigure(POKER_CARD_FIGURE figure);

    // The card of the guess is shown: a fitting card multiplies the stake and the gem
    // price and returns true (waiting again, or ready to close after the last guess); any
    // other card sets the stake to 0 and returns false. Only while turning.
    bool reveal();

    // After a loss: whether the recovery is offered (once per opening; uses it up).
    bool offerRecovery();
    // Back to the stake before the losing guess (the gems are the caller's business); the
    // guess it used stays used. Only after a loss.
    bool restore();

    // Writes the final stake back and counts the double-up mission, exactly once per
    // opening (SlotController::saveDoubleWin, then mission 2). False when already closed,
    // and while a card is turning: its guess has decided the stake already.
    bool settle();

    // The fifth guess won or a recovery restored the last one: nothing is left to guess.
    bool noGuessesLeft() const { return leftTimes <= 0; }
    // The stake is held at the largest int: a won guess would pay nothing more and a lost
    // one would take it all, so only collecting is offered.
    bool stakeAtCap() const;
    // A guess would be taken now (waiting, guesses left, the stake below the cap).
    bool canGuess() const { return phase_ == Phase::Waiting && leftTimes > 0 && !stakeAtCap(); }

    Phase phase() const { return phase_; }
    DoubleWinStatus gameStatus() const {
        return phase_ == Phase::Waiting ? DOUBLE_WIN_WAITING : DOUBLE_WIN_REVEALING;
    }
    int getWinNum() const { return winNum; }
    int getLastWinNum() const { return lastWinNum; }
    int getOriginWinNum() const { return originWinNum; }
    int getRecoverGems() const { return recoverGems; }
    int getLeftTimes() const { return leftTimes; }
    int getRecoverTimes() const { return recoverTimes; }
    ChooseType getChooseType() const { return chooseType; }
    POKER_CARD getCard() const { return card; }
    // The player's card history, oldest first (five cards once opened).
    static std::vector<POKER_CARD> history();

  private:
    bool guess();

    int winNum = 0;
    int lastWinNum = 0;
    int originWinNum = 0;
    int recoverGems = 1;
    POKER_CARD_FIGURE chooseFigure = DIAMOND;
    POKER_CARD_COLOR chooseColor = RED;
    ChooseType chooseType = CHOOSE_NOTHING;
    POKER_CARD card;
    int leftTimes = double_win::kGuesses;
    int recoverTimes = 1;
    Phase phase_ = Phase::Closed;
};
