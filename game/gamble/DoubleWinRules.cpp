#include "game/gamble/DoubleWinRules.h"

#include <array>
#include <climits>

#include "engine/core/Random.h"

namespace double_win {

namespace {

// The first guess of a colour: the player wins when d <= the threshold of the stake's band.
struct FirstGuessBand {
    long above;  // the band holds W > above x B (the last band has no lower edge)
    int threshold;
};
constexpr std::array<FirstGuessBand, 3> kFirstGuessBands = {{{400, 2}, {200, 4}, {100, 5}}};
constexpr int kFirstGuessSmallStake = 6;  // W <= 100 x B

// The second guess: only a stake below this many bets can win, and then when d > k with
// k = lrand48() % kSecondGuessSpan + kSecondGuessBase.
constexpr long kSecondGuessStakeLimit = 300;
constexpr int kSecondGuessBase = 4;
constexpr int kSecondGuessSpan = 3;

// Guesses three to five of an opening: d <= threshold, by leftTimes 3, 2, 1.
constexpr std::array<int, 3> kLateThresholds = {1, 2, 3};  // index leftTimes - 1

// A suit wins when d <= 2, on every guess.
constexpr int kFigureThreshold = 2;

constexpr int kDigits = 10;

bool validColor(POKER_CARD_COLOR color) {
    return color == RED || color == BLACK;
}
bool validFigure(POKER_CARD_FIGURE figure) {
    return figure >= DIAMOND && figure <= CLUBS;
}

int firstGuessThreshold(int openingStake, int bet) {
    // Signed comparisons in 64 bits, so a large bet x 400 cannot wrap.
    const long long w = openingStake;
    for (const FirstGuessBand& band : kFirstGuessBands) {
        if (w > band.above * static_cast<long long>(bet)) {
            return band.threshold;
        }
    }
    return kFirstGuessSmallStake;
}

bool secondGuessCanWin(int openingStake, int bet) {
    return static_cast<long long>(openingStake) < kSecondGuessStakeLimit * static_cast<long long>(bet);
}

// Whether a colour guess wins for the drawn d; the second guess draws its k here.
bool colorWins(int d, int leftTimes, int openingStake, int bet) {
    switch (leftTimes) {
        case 5:
            return d <= firstGuessThreshold(openingStake, bet);
        case 4:
            if (!secondGuessCanWin(openingStake, bet)) {
                return false;
            }
            return d > static_cast<int>(engine::lrand48() % kSecondGuessSpan) + kSecondGuessBase;
        case 3:
        case 2:
        case 1:
            return d <= kLateThresholds[static_cast<size_t>(leftTimes - 1)];
        default:
            return false;
    }
}

}  // namespace

POKER_CARD_COLOR colorOf(POKER_CARD_FIGURE figure) {
    return static_cast<POKER_CARD_COLOR>(static_cast<int>(figure) % 2);
}

POKER_CARD randomCard() {
    POKER_CARD card;
    card.number = static_cast<int>(engine::lrand48() % 13) + 1;
    card.figure = static_cast<POKER_CARD_FIGURE>(engine::lrand48() % 4);
    card.color = colorOf(card.figure);
    return card;
}

POKER_CARD decide(ChooseType type, POKER_CARD_COLOR color, POKER_CARD_FIGURE figure, int leftTimes,
                  int openingStake, int bet) {
    engine::reseedFromClock();
    POKER_CARD card;
    card.number = static_cast<int>(engine::lrand48() % 13) + 1;
    const int d = static_cast<int>(engine::lrand48() % kDigits);

    if (type == CHOOSE_COLOR && validColor(color)) {
        if (colorWins(d, leftTimes, openingStake, bet)) {
            card.color = color;
            // Red gives diamond or heart, black spade or clubs.
            card.figure = static_cast<POKER_CARD_FIGURE>(engine::lrand48() % 2 == 1 ? color : color + 2);
        } else {
            card.color = color == RED ? BLACK : RED;
            const bool first = engine::lrand48() % 2 == 1;
            card.figure = color == RED ? (first ? SPADE : CLUBS) : (first ? DIAMOND : HEART);
        }
        return card;
    }
    if (type == CHOOSE_FIGURE && validFigure(figure)) {
        if (d <= kFigureThreshold) {
            card.figure = figure;
        } else {
            int k = static_cast<int>(engine::lrand48() % 3);
            if (k == figure) {
                k += 1;
            }
            card.figure = static_cast<POKER_CARD_FIGURE>(k);
        }
        card.color = colorOf(card.figure);
        return card;
    }
    // Nothing chosen: a card that fits no guess is not needed, any card loses.
    card.figure = static_cast<POKER_CARD_FIGURE>(engine::lrand48() % 4);
    card.color = colorOf(card.figure);
    return card;
}

double colorChance(int leftTimes, int openingStake, int bet) {
    const auto share = [](int threshold) { return static_cast<double>(threshold + 1) / kDigits; };
    switch (leftTimes) {
        case 5:
            return share(firstGuessThreshold(openingStake, bet));
        case 4: {
            if (!secondGuessCanWin(openingStake, bet)) {
                return 0.0;
            }
            // d > k for each equally likely k.
            double sum = 0.0;
            for (int k = kSecondGuessBase; k < kSecondGuessBase + kSecondGuessSpan; ++k) {
                sum += static_cast<double>(kDigits - 1 - k) / kDigits;
            }
            return sum / kSecondGuessSpan;
        }
        case 3:
        case 2:
        case 1:
            return share(kLateThresholds[static_cast<size_t>(leftTimes - 1)]);
        default:
            return 0.0;
    }
}

double figureChance(int leftTimes) {
    return leftTimes >= 1 && leftTimes <= kGuesses ? static_cast<double>(kFigureThreshold + 1) / kDigits
                                                   : 0.0;
}

int recoverGemsForBet(int bet) {
    if (bet <= 1999) {
        return 1;
    }
    if (bet <= 4999) {
        return 2;
    }
    if (bet <= 9999) {
        return 3;
    }
    return 4;
}

POKER_CARD_TYPE cardType(POKER_CARD_FIGURE figure) {
    static const std::array<POKER_CARD_TYPE, 4> kTypes = {{
        {DIAMOND, RED, "doublewin_card_diamond.png", "doublewin_card_diamond_small.png"},
        {SPADE, BLACK, "doublewin_card_spade.png", "doublewin_card_spade_small.png"},
        {HEART, RED, "doublewin_card_heart.png", "doublewin_card_heart_small.png"},
        {CLUBS, BLACK, "doublewin_card_clubs.png", "doublewin_card_clubs_small.png"},
    }};
    return kTypes[validFigure(figure) ? static_cast<size_t>(figure) : 0];
}

std::string cardNumberName(int number) {
    static const std::array<const char*, 13> kNames = {"A", "2", "3",  "4", "5", "6", "7",
                                                       "8", "9", "10", "J", "Q", "K"};
    if (number < 1 || number > 13) {
        return {};
    }
    return kNames[static_cast<size_t>(number - 1)];
}

int multiplySaturated(int value, int factor) {
    const long long product = static_cast<long long>(value) * factor;
    if (product > INT_MAX) {
        return INT_MAX;
    }
    if (product < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(product);
}

}  // namespace double_win
