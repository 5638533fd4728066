// One opening of the double-up gamble played through its rules class: the stake and the
// gem price through won and lost guesses, the recovery once per opening, the settlement
// into coins, pool and scene exactly once, and the card history.
#include "game/gamble/DoubleWinGame.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/GameFixture.h"
#include "support/RefreshCounter.h"

class DoubleWinGameTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        SlotController::plistener = &scene;
        setBet(100);
    }

    // The bet-ladder value the gamble reads (DataCenter::getBetNum()).
    void setBet(int bet) { DataCenter::betParas[static_cast<size_t>(data->globalData().curBetIndex)] = bet; }
    // A spin paid `win`: already credited, as the spin settlement does.
    void lastSpinPaid(int win) {
        data->globalData().curWinNum = win;
        data->globalData().coinNum += static_cast<uint32_t>(win);
    }

    // Moves the clock on, second by second, to one where the next colour (or suit) guess
    // wins or loses as asked; the decision depends only on the second, so the game's own
    // guess at that second sees the card probed here.
    void arrange(bool win, ChooseType type, POKER_CARD_COLOR color, POKER_CARD_FIGURE figure) {
        for (int i = 0; i < 1000; ++i) {
            clock.advance(1.0);
            const POKER_CARD card =
                SlotController::getPokerDoubleWin(type, color, figure, game.getLeftTimes());
            const bool wins = type == CHOOSE_COLOR ? card.color == color : card.figure == figure;
            if (wins == win) {
                return;
            }
        }
        FAIL() << "no second in 1000 gives that outcome";
    }
    void colour(bool win, POKER_CARD_COLOR color = RED) {
        arrange(win, CHOOSE_COLOR, color, DIAMOND);
        ASSERT_TRUE(game.guessColor(color));
        EXPECT_EQ(game.reveal(), win);
    }
    void suit(bool win, POKER_CARD_FIGURE figure = HEART) {
        arrange(win, CHOOSE_FIGURE, RED, figure);
        ASSERT_TRUE(game.guessFigure(figure));
        EXPECT_EQ(game.reveal(), win);
    }
    int doubleUpMissionCount() const { return DataCenter::missions[2].count; }

    RefreshCounter scene;
    DoubleWinGame game;
};

TEST_F(DoubleWinGameTest, TheGemPriceAfterTwoWonColourGuessesAtBet3000IsEight) {
    setBet(3000);
    lastSpinPaid(1000);
    game.open();
    EXPECT_EQ(game.getRecoverGems(), 2);
    colour(true);
    colour(true, BLACK);
    EXPECT_EQ(game.getWinNum(), 4000);
    EXPECT_EQ(game.getRecoverGems(), 8);
    // A won suit multiplies both by four.
    suit(true);
    EXPECT_EQ(game.getWinNum(), 16000);
    EXPECT_EQ(game.getRecoverGems(), 32);
}

TEST_F(DoubleWinGameTest, LostBoughtBackAndLostAgainClosesWithNothingAndTheOpeningStakeGone) {
    lastSpinPaid(5000);
    const uint32_t coins = data->globalData().coinNum;
    const int missions = doubleUpMissionCount();
    game.open();
    colour(false);
    EXPECT_EQ(game.getWinNum(), 0);
    EXPECT_EQ(game.gameStatus(), DOUBLE_WIN_REVEALING);
    ASSERT_TRUE(game.offerRecovery());
    ASSERT_TRUE(game.restore());
    EXPECT_EQ(game.getWinNum(), 5000);
    EXPECT_EQ(game.getLeftTimes(), 4);  // the guess it used stays used
    suit(false);
    EXPECT_FALSE(game.offerRecovery());  // once per opening
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(data->globalData().curWinNum, 0);
    EXPECT_EQ(data->globalData().coinNum, coins - 5000);
    EXPECT_EQ(doubleUpMissionCount(), missions + 1);
    EXPECT_EQ(scene.refreshes, 1);
    EXPECT_FALSE(game.settle());  // exactly once
    EXPECT_EQ(data->globalData().coinNum, coins - 5000);
}

TEST_F(DoubleWinGameTest, FiveWonColourGuessesMakeThirtyTwoTimesTheStake) {
    lastSpinPaid(1000);  // ten bets: every colour guess can win
    const uint32_t coins = data->globalData().coinNum;
    game.open();
    for (int i = 0; i < 5; ++i) {
        ASSERT_FALSE(game.noGuessesLeft());
        colour(true, i % 2 == 0 ? RED : BLACK);
    }
    EXPECT_EQ(game.getWinNum(), 32000);
    EXPECT_TRUE(game.noGuessesLeft());
    EXPECT_FALSE(game.guessColor(RED));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(data->globalData().coinNum, coins + 31000);
    EXPECT_EQ(data->globalData().curWinNum, 32000);
}

TEST_F(DoubleWinGameTest, CollectingAtOnceKeepsTheCoinsAndStillCountsTheMission) {
    lastSpinPaid(2500);
    const uint32_t coins = data->globalData().coinNum;
    const int missions = doubleUpMissionCount();
    game.open();
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(data->globalData().coinNum, coins);
    EXPECT_EQ(data->globalData().curWinNum, 2500);
    EXPECT_EQ(doubleUpMissionCount(), missions + 1);
    EXPECT_EQ(scene.refreshes, 1);
}

TEST_F(DoubleWinGameTest, ARecoveryOnTheFifthGuessRestoresTheStakeAndLeavesNothingToGuess) {
    lastSpinPaid(1000);
    game.open();
    for (int i = 0; i < 4; ++i) {
        colour(true);
    }
    colour(false);
    ASSERT_TRUE(game.offerRecovery());
    ASSERT_TRUE(game.restore());
    EXPECT_EQ(game.getWinNum(), 16000);
    EXPECT_TRUE(game.noGuessesLeft());
}

TEST_F(DoubleWinGameTest, GuessesAndCollectingWaitForTheTurningCard) {
    lastSpinPaid(1000);
    game.open();
    arrange(false, CHOOSE_FIGURE, RED, CLUBS);
    ASSERT_TRUE(game.guessFigure(CLUBS));
    EXPECT_FALSE(game.guessColor(RED));  // a card is turning
    EXPECT_FALSE(game.settle());         // its guess has decided the stake already
    EXPECT_FALSE(game.restore());
    EXPECT_FALSE(game.reveal());
    EXPECT_EQ(game.getWinNum(), 0);
    EXPECT_FALSE(game.guessFigure(CLUBS));  // lost: nothing to guess until a recovery
    EXPECT_FALSE(game.reveal());
}

TEST_F(DoubleWinGameTest, TheHistoryKeepsTheLastFiveCardsOldestFirstAcrossOpenings) {
    lastSpinPaid(1000);
    ASSERT_TRUE(DoubleWinGame::history().empty());
    game.open();
    const std::vector<POKER_CARD> first = DoubleWinGame::history();
    ASSERT_EQ(first.size(), 5u);
    std::vector<POKER_CARD> revealed;
    for (int i = 0; i < 3; ++i) {
        colour(true);
        revealed.push_back(game.getCard());
    }
    game.settle();

    lastSpinPaid(1000);
    DoubleWinGame next;
    next.open();  // a later opening keeps the history
    std::vector<POKER_CARD> expected(first.begin() + 3, first.end());
    expected.insert(expected.end(), revealed.begin(), revealed.end());
    const std::vector<POKER_CARD> after = DoubleWinGame::history();
    ASSERT_EQ(after.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(after[i].figure, expected[i].figure) << i;
        EXPECT_EQ(after[i].number, expected[i].number) << i;
    }
}

TEST_F(DoubleWinGameTest, ADamagedHistoryIsToppedUpOrCutToFiveNewest) {
    lastSpinPaid(1000);
    std::vector<POKER_CARD>& cards = data->globalData().doubleWinCards;
    cards.assign(2, POKER_CARD{CLUBS, BLACK, 7});
    game.open();
    ASSERT_EQ(DoubleWinGame::history().size(), 5u);
    EXPECT_EQ(DoubleWinGame::history()[4].number, 7);
    cards.assign(8, POKER_CARD{});
    cards.back().number = 12;
    game.open();
    ASSERT_EQ(DoubleWinGame::history().size(), 5u);
    EXPECT_EQ(DoubleWinGame::history()[4].number, 12);
}

TEST_F(DoubleWinGameTest, SettlementLossLargerThanTheBalanceLeavesTheBalance) {
    data->globalData().coinNum = 300;
    SlotController::saveDoubleWin(0, 1000);
    EXPECT_EQ(data->globalData().coinNum, 300u);
    EXPECT_EQ(data->globalData().curWinNum, 0);
    EXPECT_EQ(scene.refreshes, 1);
    // Negative amounts are bad input: they count as 0, with a line saying so.
    engine::LogCapture log;
    SlotController::saveDoubleWin(-5, 100);
    EXPECT_TRUE(log.contains("saveDoubleWin: a negative final stake (-5) counts as 0")) << log.text();
    EXPECT_EQ(data->globalData().coinNum, 200u);
    EXPECT_EQ(data->globalData().curWinNum, 0);
    SlotController::plistener = nullptr;
    SlotController::saveDoubleWin(100, 0);  // no scene to tell
    EXPECT_EQ(data->globalData().coinNum, 300u);
}

TEST_F(DoubleWinGameTest, AHugeStakeHoldsAtTheLargestIntInsteadOfWrapping) {
    // A casino win (total bet = bet x 10,000) gambled on suits passes 2^31 on the second win.
    lastSpinPaid(400000000);
    data->globalData().coinNum = 4000000000u;
    setBet(100000000);
    game.open();
    suit(true);
    suit(true);
    EXPECT_EQ(game.getWinNum(), INT_MAX);
    // Held there, a further guess could only lose: it is not taken.
    EXPECT_FALSE(game.guessFigure(HEART));
    EXPECT_EQ(game.getWinNum(), INT_MAX);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(data->globalData().curWinNum, INT_MAX);
    EXPECT_EQ(data->globalData().coinNum, UINT32_MAX);  // credited up to the largest balance
}

// Held at the largest int a guess could only lose: none is taken, collecting still settles.
TEST_F(DoubleWinGameTest, AtTheCapOnlyCollectingIsOffered) {
    struct Case {
        const char* name;
        int openingStake;
        bool suitFirst;  // a won suit guess brings the stake to the cap
    };
    const Case cases[] = {{"opened at the cap", INT_MAX, false},
                          {"a won suit reaches it", INT_MAX / 4 + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->globalData().coinNum = 0;
        lastSpinPaid(c.openingStake);
        game = DoubleWinGame{};
        game.open();
        if (c.suitFirst) {
            EXPECT_TRUE(game.canGuess());
            suit(true);
        }
        EXPECT_EQ(game.getWinNum(), INT_MAX);
        EXPECT_TRUE(game.stakeAtCap());
        EXPECT_FALSE(game.canGuess());
        const int left = game.getLeftTimes();
        EXPECT_FALSE(game.guessColor(RED));
        EXPECT_FALSE(game.guessFigure(SPADE));
        EXPECT_EQ(game.getLeftTimes(), left);
        EXPECT_EQ(game.phase(), DoubleWinGame::Phase::Waiting);
        ASSERT_TRUE(game.settle());
        EXPECT_EQ(data->globalData().coinNum, static_cast<uint32_t>(INT_MAX));
        EXPECT_EQ(data->globalData().curWinNum, INT_MAX);
    }
}
