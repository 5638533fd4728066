// The card decision of the double-up gamble against its table of chances, on a fixed
// sequence of clock seconds (the decision reseeds from the clock on every call), and the
// cards it picks for won and lost guesses.
#include "game/gamble/DoubleWinRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"

namespace {

constexpr int kBet = 100;

// The two-sided normal quantile for a 99 % bound shared by `cells` checks (Bonferroni), so
// the whole test holds at 99 % whatever the number of cells.
double zFor99(int cells) {
    const double alpha = 0.01 / cells;
    // Bisection on the normal tail: erfc(z / sqrt 2) = alpha.
    double lo = 0.0, hi = 10.0;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (std::erfc(mid / std::sqrt(2.0)) > alpha ? lo : hi) = mid;
    }
    return hi;
}

class DoubleWinRulesTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::setClock(&clock); }
    void TearDown() override { engine::setClock(nullptr); }

    // The next second of the fixed sequence: spread over about six years, so that the
    // reseeds are unrelated (consecutive seconds give related first draws).
    void nextSecond() { clock.set(static_cast<double>(1600000000 + seconds(rng) % 200000000)); }

    engine::ManualClock clock{1700000000.0};
    std::mt19937_64 rng{20261224};
    std::uniform_int_distribution<int64_t> seconds{0, 1LL << 40};
};

bool fits(const POKER_CARD& card) {
    return card.number >= 1 && card.number <= 13 && card.figure >= DIAMOND && card.figure <= CLUBS &&
           card.color == double_win::colorOf(card.figure);
}

}  // namespace

TEST_F(DoubleWinRulesTest, ASuitGuessWinsThirtyPercentOnEveryGuessAndForEveryStake) {
    constexpr int kDraws = 4000;
    const std::vector<int> stakes = {50 * kBet, 250 * kBet, 350 * kBet, 500 * kBet};
    const double z = zFor99(5 * static_cast<int>(stakes.size()));
    for (int leftTimes = 5; leftTimes >= 1; --leftTimes) {
        EXPECT_DOUBLE_EQ(double_win::figureChance(leftTimes), 0.3);
        for (int stake : stakes) {
            int wins = 0;
            for (int i = 0; i < kDraws; ++i) {
                nextSecond();
                const auto guess = static_cast<POKER_CARD_FIGURE>(i % 4);
                const POKER_CARD card = double_win::decide(CHOOSE_FIGURE, RED, guess, leftTimes, stake, kBet);
                ASSERT_TRUE(fits(card));
                wins += card.figure == guess ? 1 : 0;
            }
            const double bound = z * std::sqrt(0.3 * 0.7 / kDraws);
            EXPECT_NEAR(static_cast<double>(wins) / kDraws, 0.3, bound)
                << "leftTimes " << leftTimes << ", stake " << stake;
        }
    }
}

TEST_F(DoubleWinRulesTest, ColourChancesFollowTheGuessCountAndTheOpeningStakeAgainstTheBet) {
    // Chance of a colour win by leftTimes 5, 4, 3, 2, 1 for an opening stake of `bets` bets.
    struct Row {
        int bets;
        double chances[5];
    };
    const std::vector<Row> table = {
        {1, {0.7, 0.4, 0.4, 0.3, 0.2}},   {100, {0.7, 0.4, 0.4, 0.3, 0.2}}, {101, {0.6, 0.4, 0.4, 0.3, 0.2}},
        {200, {0.6, 0.4, 0.4, 0.3, 0.2}}, {201, {0.5, 0.4, 0.4, 0.3, 0.2}}, {299, {0.5, 0.4, 0.4, 0.3, 0.2}},
        {300, {0.5, 0.0, 0.4, 0.3, 0.2}}, {400, {0.5, 0.0, 0.4, 0.3, 0.2}}, {401, {0.3, 0.0, 0.4, 0.3, 0.2}},
    };
    constexpr int kDraws = 3000;
    const double z = zFor99(static_cast<int>(table.size()) * 5);
    for (const Row& row : table) {
        const int stake = row.bets * kBet;
        for (int leftTimes = 5; leftTimes >= 1; --leftTimes) {
            const double expected = row.chances[5 - leftTimes];
            // The simulator's exact figures read the same table.
            EXPECT_DOUBLE_EQ(double_win::colorChance(leftTimes, stake, kBet), expected)
                << row.bets << " bets, leftTimes " << leftTimes;
            int wins = 0;
            for (int i = 0; i < kDraws; ++i) {
                nextSecond();
                const auto guess = static_cast<POKER_CARD_COLOR>(i % 2);
                const POKER_CARD card =
                    double_win::decide(CHOOSE_COLOR, guess, DIAMOND, leftTimes, stake, kBet);
                ASSERT_TRUE(fits(card));
                wins += card.color == guess ? 1 : 0;
            }
            const double share = static_cast<double>(wins) / kDraws;
            if (expected == 0.0) {
                // The second guess of a stake of 300 bets or more never wins.
                EXPECT_EQ(wins, 0) << row.bets << " bets, leftTimes " << leftTimes;
            } else {
                EXPECT_NEAR(share, expected, z * std::sqrt(expected * (1 - expected) / kDraws))
                    << row.bets << " bets, leftTimes " << leftTimes;
            }
        }
    }
}

TEST_F(DoubleWinRulesTest, WonAndLostCardsFitTheGuess) {
    int redWins[4] = {}, blackWins[4] = {}, suitLosses[4][4] = {};
    for (int i = 0; i < 4000; ++i) {
        nextSecond();
        const auto color = static_cast<POKER_CARD_COLOR>(i % 2);
        const POKER_CARD c = double_win::decide(CHOOSE_COLOR, color, DIAMOND, 5, kBet, kBet);
        if (c.color == color) {
            (color == RED ? redWins : blackWins)[c.figure] += 1;
        } else {
            // A lost colour guess shows a card of the other colour.
            EXPECT_EQ(c.color, color == RED ? BLACK : RED);
        }
        const auto figure = static_cast<POKER_CARD_FIGURE>(i % 4);
        const POKER_CARD s = double_win::decide(CHOOSE_FIGURE, RED, figure, 3, kBet, kBet);
        if (s.figure != figure) {
            suitLosses[figure][s.figure] += 1;
        }
    }
    // Red wins show diamonds and hearts, black wins spades and clubs, both suits of a colour.
    EXPECT_GT(redWins[DIAMOND], 0);
    EXPECT_GT(redWins[HEART], 0);
    EXPECT_EQ(redWins[SPADE] + redWins[CLUBS], 0);
    EXPECT_GT(blackWins[SPADE], 0);
    EXPECT_GT(blackWins[CLUBS], 0);
    EXPECT_EQ(blackWins[DIAMOND] + blackWins[HEART], 0);
    // A lost suit guess never shows the guessed suit.
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(suitLosses[f][f], 0) << "suit " << f;
    }
}

TEST_F(DoubleWinRulesTest, TheDecisionReseedsFromTheClockOnEveryCall) {
    // Two guesses in the same second see the same card, whatever was drawn in between.
    clock.set(1700000123.2);
    const POKER_CARD first = double_win::decide(CHOOSE_FIGURE, RED, SPADE, 5, kBet, kBet);
    engine::lrand48();
    clock.set(1700000123.9);
    const POKER_CARD again = double_win::decide(CHOOSE_FIGURE, RED, SPADE, 5, kBet, kBet);
    EXPECT_EQ(first.figure, again.figure);
    EXPECT_EQ(first.number, again.number);
    // The draws are those of srand48(seconds): number first, then d.
    engine::srand48(1700000123);
    EXPECT_EQ(first.number, static_cast<int>(engine::lrand48() % 13) + 1);
    const bool wins = engine::lrand48() % 10 <= 2;
    EXPECT_EQ(first.figure == SPADE, wins);
}

TEST_F(DoubleWinRulesTest, NoGuessOutsideTheFiveAndNoChoiceEverWins) {
    for (int i = 0; i < 300; ++i) {
        nextSecond();
        for (int leftTimes : {0, -1, 6}) {
            EXPECT_NE(double_win::decide(CHOOSE_COLOR, RED, DIAMOND, leftTimes, kBet, kBet).color, RED);
            EXPECT_EQ(double_win::colorChance(leftTimes, kBet, kBet), 0.0);
            EXPECT_EQ(double_win::figureChance(leftTimes), 0.0);
        }
        const POKER_CARD none = double_win::decide(CHOOSE_NOTHING, RED, DIAMOND, 5, kBet, kBet);
        EXPECT_TRUE(fits(none));
        const POKER_CARD badSuit =
            double_win::decide(CHOOSE_FIGURE, RED, static_cast<POKER_CARD_FIGURE>(7), 5, kBet, kBet);
        EXPECT_TRUE(fits(badSuit));
    }
}

TEST_F(DoubleWinRulesTest, HugeBetsCompareWithoutWrapping) {
    // 400 x a bet near the int limit wraps in 32 bits; the stake is still below it.
    const int bet = 2000000000;
    EXPECT_DOUBLE_EQ(double_win::colorChance(5, 2000000000, bet), 0.7);
    EXPECT_DOUBLE_EQ(double_win::colorChance(4, 2000000000, bet), 0.4);
}

TEST(DoubleWinTables, GemPriceByBetCardTypesAndNames) {
    const std::pair<int, int> prices[] = {{0, 1},    {1999, 1}, {2000, 2}, {3000, 2},
                                          {4999, 2}, {5000, 3}, {9999, 3}, {10000, 4}};
    for (const auto& [bet, gems] : prices) {
        EXPECT_EQ(double_win::recoverGemsForBet(bet), gems) << "bet " << bet;
    }
    const char* images[] = {"doublewin_card_diamond.png", "doublewin_card_spade.png",
                            "doublewin_card_heart.png", "doublewin_card_clubs.png"};
    for (int f = DIAMOND; f <= CLUBS; ++f) {
        const POKER_CARD_TYPE type = double_win::cardType(static_cast<POKER_CARD_FIGURE>(f));
        EXPECT_EQ(type.figure, f);
        EXPECT_EQ(type.color, f % 2);
        EXPECT_EQ(type.image, images[f]);
        EXPECT_EQ(type.smallImage,
                  std::string(images[f]).insert(std::string(images[f]).size() - 4, "_small"));
    }
    const std::string names[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (int n = 1; n <= 13; ++n) {
        EXPECT_EQ(double_win::cardNumberName(n), names[n - 1]);
    }
    EXPECT_EQ(double_win::cardNumberName(0), "");
    EXPECT_EQ(double_win::cardNumberName(14), "");
    EXPECT_EQ(double_win::multiplySaturated(1 << 29, 4), 2147483647);
    EXPECT_EQ(double_win::multiplySaturated(1000, 4), 4000);
}
