// The table's rules without the screen: dealing never repeats a card, the first deal keeps
// the opening hand in play, holds survive the draw, the pay and its pool report, the
// double-up's factor and settlement, the gem price and the ad counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/poker/JacksOrBetterTable.h"
#include "support/GameFixture.h"

namespace {

using PokerTable = GameFixture;

// Exercises the poker table's rules directly, with money, gems and the current win read and set in
// the global data that the table works on. A round resets the pool, fills the five places, toggles
// holds, then changes each place, which leaves held cards alone; ranking has to come before the
// automatic hold and the pay. The hand check used after deals and draws wants five different
// cards, each marked as dealt in the pool, because those marks are what keeps a card from coming
// twice.
void expectDistinct(const PokerHand& hand, const std::array<Poker_card, kPoolSize>& pool) {
    std::set<int> seen;
    for (const Poker_card& card : hand) {
        EXPECT_TRUE(seen.insert(pokerCardIndex(card)).second) << "twice: " << pokerCardText(card);
        EXPECT_TRUE(pool[static_cast<size_t>(pokerCardIndex(card))].dealt) << pokerCardText(card);
    }
}

TEST_F(PokerTable, AHandNeverHoldsOneCardTwice) {
    JacksOrBetterTable table;
    table.initNewHand();
    expectDistinct(table.hand(), table.pool());
    std::set<int> beforeDraw;
    for (int round = 0; round < 3000; ++round) {
        // Starts each round from a full pool; a round can use up to ten cards, so the dealt marks
        // of earlier rounds must not pile up.
        table.resetCardPool();
        for (int p = 0; p < kHandSize; ++p) {
            table.refreshTableCard(p);
        }
        expectDistinct(table.hand(), table.pool());
        beforeDraw.clear();
        for (const Poker_card& card : table.hand()) {
            beforeDraw.insert(pokerCardIndex(card));
        }
        // Hold a varying set, draw the rest: the new cards are none of the dealt five.
        for (int p = 0; p < kHandSize; ++p) {
            // The low five bits of the round choose the places to toggle: round 5, binary 00101,
            // toggles places 0 and 2. All 32 combinations come round every 32 rounds.
            if ((round >> p) & 1) {
                table.toggleHold(p);
            }
        }
        const PokerHand dealt = table.hand();
        for (int p = 0; p < kHandSize; ++p) {
            table.changeTableOneCard(p);
        }
        for (int p = 0; p < kHandSize; ++p) {
            const Poker_card& now = table.card(p);
            if (dealt[static_cast<size_t>(p)].held) {
                EXPECT_TRUE(now.sameCard(dealt[static_cast<size_t>(p)]));
            } else {
                // The set holds all five dealt cards, so a discarded card is barred from each
                // place, not just from the one it left.
                EXPECT_EQ(beforeDraw.count(pokerCardIndex(now)), 0u) << pokerCardText(now);
            }
        }
        expectDistinct(table.hand(), table.pool());
        // Stops at the first bad round, so one fault does not fill the log with thousands of
        // messages.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

// Deals with three or four cards of one suit, the rest drawn to them: the flushes made must
// be those of a uniform draw from the 47 cards left (9 in 47 for four, 45 in 1081 for three).
// Drawing the suit from lrand48() % 4 fails this by more than five standard deviations.
TEST_F(PokerTable, DrawingToAFlushFillsItAsOftenAsAFairDeck) {
    // A fixed seed makes the run repeatable: the same deals and the same result each time.
    engine::srand48(1700000000);
    JacksOrBetterTable table;
    double expected = 0.0;
    double variance = 0.0;
    int64_t made = 0;
    for (int deal = 0; deal < 1500000; ++deal) {
        table.resetCardPool();
        for (int p = 0; p < kHandSize; ++p) {
            table.refreshTableCard(p);
        }
        std::array<int, kSuitCount> count{};
        for (const Poker_card& card : table.hand()) {
            ++count[static_cast<size_t>(card.suit)];
        }
        const auto most = std::max_element(count.begin(), count.end());
        // Below three of a suit the hand is not one of the draws measured, and with five the flush
        // is already made. Three or more of five cards can belong to one suit only, so the largest
        // count is never tied.
        if (*most < 3 || *most == 5) {
            continue;
        }
        const int suit = static_cast<int>(most - count.begin());
        // toggleHold flips a flag, so holds must be cleared first for the loop to leave exactly
        // the suited cards held.
        table.clearHolds();
        for (int p = 0; p < kHandSize; ++p) {
            if (table.card(p).suit == suit) {
                table.toggleHold(p);
            }
        }
        for (int p = 0; p < kHandSize; ++p) {
            table.changeTableOneCard(p);
        }
        made += std::all_of(table.hand().begin(), table.hand().end(),
                            [suit](const Poker_card& c) { return c.suit == suit; });
        // Four held leave 13 - 4 = 9 of the suit in 47 cards. Three held leave 10, and two of them
        // are needed: 45 pairs out of 47 * 46 / 2 = 1081.
        const double chance = *most == 4 ? 9.0 / 47.0 : 45.0 / 1081.0;
        expected += chance;
        // The deals are independent yes-or-no trials, so their variances p(1 - p) add up, even
        // with the two different chances mixed.
        variance += chance * (1.0 - chance);
    }
    // Four standard deviations: a fair draw would fall outside for only about one seed in 16,000.
    EXPECT_NEAR(static_cast<double>(made), expected, 4.0 * std::sqrt(variance));
}

TEST_F(PokerTable, TheFirstDealKeepsTheOpeningHandInPlay) {
    JacksOrBetterTable table;
    table.initNewHand();
    const PokerHand opening = table.hand();
    table.resetCardPool();
    // The order matters: the reset frees the whole pool, then the opening five are marked as dealt
    // again. Without this mark a replaced card could be drawn straight back.
    table.markHandDealt();
    for (int p = 0; p < kHandSize; ++p) {
        table.changeTableOneCard(p);
    }
    for (const Poker_card& drawn : table.hand()) {
        for (const Poker_card& old : opening) {
            EXPECT_FALSE(drawn.sameCard(old)) << pokerCardText(drawn);
        }
    }
}

TEST_F(PokerTable, AutoHoldKeepsExactlyTheScoringCards) {
    JacksOrBetterTable table;
    for (int row = 0; row < kPokerRankCount; ++row) {
        for (int p = 0; p < kHandSize; ++p) {
            table.changePayoutTableCard(row, p);
        }
        // Must come before autoHold, which works from the match found here; the places were filled
        // with the row's sample hand just above.
        table.computeMatchResult();
        const int held = table.autoHold();
        EXPECT_EQ(table.rank(), row);
        for (int p = 0; p < kHandSize; ++p) {
            EXPECT_EQ(table.card(p).held != 0, table.match().scoresAt(p));
        }
        EXPECT_EQ(held, table.holdCount());
    }
}

TEST_F(PokerTable, ComputeWinPaysTheTotalBetTimesTheRowAndReportsEvenNothing) {
    JacksOrBetterTable table;
    DataGlobal& g = data->globalData();
    g.totalBetNum = 400;
    const uint32_t coins = g.coinNum;
    for (int p = 0; p < kHandSize; ++p) {
        table.changePayoutTableCard(FULL_HOUSE, p);
    }
    table.computeMatchResult();
    const PokerHandPay pay = table.computeWin();
    EXPECT_EQ(pay.rank, FULL_HOUSE);
    // The full house pays 10 times the total bet: 10 * 400 = 4000.
    EXPECT_EQ(pay.win, 4000);
    EXPECT_EQ(g.curWinNum, 4000);
    EXPECT_EQ(g.coinNum, coins + 4000);
    // The next win replaces the last one.
    for (int p = 0; p < kHandSize; ++p) {
        table.changePayoutTableCard(JACKS_OR_BETTER, p);
    }
    table.computeMatchResult();
    EXPECT_EQ(table.computeWin().win, 400);
    EXPECT_EQ(g.curWinNum, 400);
    // Coins add up over both hands, 4000 + 400, while the current win holds only the latest 400.
    EXPECT_EQ(g.coinNum, coins + 4400);
}

TEST_F(PokerTable, DoubleFactorCountsTheAceHighest) {
    struct Case {
        int picked, dealer, factor;
    } cases[] = {{13, 12, DOUBLE_WON}, {12, 13, DOUBLE_LOST}, {7, 7, DOUBLE_TIE},  {1, 13, DOUBLE_WON},
                 {13, 1, DOUBLE_LOST}, {1, 1, DOUBLE_TIE},    {2, 1, DOUBLE_LOST}, {1, 2, DOUBLE_WON}};
    for (const Case& c : cases) {
        EXPECT_EQ(JacksOrBetterTable::doubleFactor(c.picked, c.dealer), c.factor)
            << c.picked << " v " << c.dealer;
    }
}

TEST_F(PokerTable, DoubleUpSettlesWinTieAndLoss) {
    JacksOrBetterTable table;
    DataGlobal& g = data->globalData();
    g.coinNum = 10000;
    g.curWinNum = 400;
    table.setGemPrice(2);
    // The steps build on each other through the global data. This one adds the 400 at stake to the
    // 10000 coins, makes the win 800 and doubles the gem price from 2 to 4.
    PokerDoubleUp won = table.settleDoubleUp(DOUBLE_WON);
    EXPECT_EQ(won.win, 800);
    EXPECT_EQ(g.coinNum, 10400u);
    EXPECT_EQ(g.curWinNum, 800);
    EXPECT_EQ(table.gemPrice(), 4);
    table.settleDoubleUp(DOUBLE_TIE);
    EXPECT_EQ(g.coinNum, 10400u);
    EXPECT_EQ(g.curWinNum, 800);
    EXPECT_EQ(table.gemPrice(), 4);
    // Takes the whole doubled win: 10400 - 800 = 9600. The 800 moves to savedWin, since curWinNum
    // is set to 0.
    table.settleDoubleUp(DOUBLE_LOST);
    EXPECT_EQ(g.coinNum, 9600u);
    EXPECT_EQ(g.curWinNum, 0);
    EXPECT_EQ(table.savedWin(), 800);
    // A long run of doubles stops at the largest win instead of wrapping negative.
    g.curWinNum = 2000000000;
    // Twice 2,000,000,000 is 4,000,000,000, more than a 32-bit int can hold, so the win is capped
    // at 2147483647.
    EXPECT_EQ(table.settleDoubleUp(DOUBLE_WON).win, 2147483647);
    EXPECT_GT(g.curWinNum, 0);
}

TEST_F(PokerTable, ALostDoubleUpOf400IsKeptFor2Gems) {
    JacksOrBetterTable table;
    DataGlobal& g = data->globalData();
    g.coinNum = 10000;
    g.gemNum = 5;
    g.curWinNum = 400;
    table.setGemPrice(2);
    table.settleDoubleUp(DOUBLE_LOST);
    EXPECT_EQ(g.coinNum, 9600u);
    // Relies on the loss settled just before, which left the saved win and the price: 5 - 2 = 3
    // gems remain and 9600 + 400 coins are back.
    ASSERT_TRUE(table.keepWin(nullptr));
    EXPECT_EQ(g.gemNum, 3);
    EXPECT_EQ(g.coinNum, 10000u);
    EXPECT_EQ(g.curWinNum, 400);
}

TEST_F(PokerTable, GemPriceFollowsTheBetAndAdsTheDealCount) {
    EXPECT_EQ(JacksOrBetterTable::gemPriceFor(2), 1);
    // Each step starts exactly at its limit: 1999 still costs 1 gem and 2000 costs 2.
    EXPECT_EQ(JacksOrBetterTable::gemPriceFor(1999), 1);
    EXPECT_EQ(JacksOrBetterTable::gemPriceFor(2000), 2);
    EXPECT_EQ(JacksOrBetterTable::gemPriceFor(4999), 2);
    EXPECT_EQ(JacksOrBetterTable::gemPriceFor(5000), 3);
    EXPECT_EQ(JacksOrBetterTable::gemPriceFor(9999), 3);
    EXPECT_EQ(JacksOrBetterTable::gemPriceFor(10000), 4);
    JacksOrBetterTable table;
    for (int i = 0; i < 3; ++i) {
        // Asked before counting, so the counter is 0, 1 and 2 here. The third deal brings it to 3,
        // the first value above two, and the ad taken after a win sets it back to 0.
        EXPECT_FALSE(table.takeAdTurn(true)) << i;
        table.countDeal();
    }
    EXPECT_TRUE(table.takeAdTurn(true));
    EXPECT_EQ(table.dealCounter(), 0);
    for (int i = 0; i < 10; ++i) {
        table.countDeal();
        // Here the deal is counted first, so the values asked about are 1 to 10; after a loss only
        // the eleventh deal earns the ad.
        EXPECT_FALSE(table.takeAdTurn(false)) << i;
    }
    table.countDeal();
    EXPECT_TRUE(table.takeAdTurn(false));
}

}  // namespace
