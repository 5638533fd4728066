// The card rules of the double-up gamble: the random card, the card decision with its
// table of chances, the cards that fit a won or a lost guess, the gem price of the
// recovery offer and the card tables. Plain functions on the game's drand48 facade and
// clock; SlotController hosts them under its own names, and the gamble's screen, the
// simulator and the tests all call them.
#pragma once

#include <string>

#include "game/gamble/PokerCard.h"

enum ChooseType { CHOOSE_NOTHING = 0, CHOOSE_COLOR = 1, CHOOSE_FIGURE = 2 };

namespace double_win {

inline constexpr int kGuesses = 5;
// Colour guesses pay x2, suit guesses x4.
inline constexpr int kColorFactor = 2;
inline constexpr int kFigureFactor = 4;

// A card: number = lrand48() % 13 + 1, figure = lrand48() % 4, colour from the figure.
POKER_CARD randomCard();

// The card revealed for a guess. Reseeds from the clock (whole seconds) on every call,
// then draws number and d; whether the guess wins follows the table of chances for
// leftTimes (5 on the first guess of an opening), the opening stake W and the bet-ladder
// value B, and the card is then chosen to fit. A choice of nothing (or a colour or suit
// outside its enumeration) never wins.
POKER_CARD decide(ChooseType type, POKER_CARD_COLOR color, POKER_CARD_FIGURE figure, int leftTimes,
                  int openingStake, int bet);

// The chance that a colour guess wins, from the same thresholds decide() draws against.
double colorChance(int leftTimes, int openingStake, int bet);
// The chance that a suit guess wins (the same on every guess and for every stake).
double figureChance(int leftTimes);

// The opening gem price of the recovery offer for bet-ladder value B.
int recoverGemsForBet(int bet);

// The colour of a suit: its figure modulo 2.
POKER_CARD_COLOR colorOf(POKER_CARD_FIGURE figure);
// A copy of the suit's card type; a figure outside the four gives the diamond's.
POKER_CARD_TYPE cardType(POKER_CARD_FIGURE figure);
// "A", "2", ..., "10", "J", "Q", "K" for 1 to 13; empty for any other number.
std::string cardNumberName(int number);

// value x factor, held at the largest int instead of wrapping (a casino stake x 4^5 passes it).
int multiplySaturated(int value, int factor);

}  // namespace double_win
