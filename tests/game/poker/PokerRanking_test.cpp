// The Jacks or Better ranking as the table plays it: a table of hands for every rank with
// the cards each marks, the whole deck of hands against an independent rule-book ranking,
// the sample hands of the payout rows, and the card names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

#include "game/poker/PokerRanking.h"

namespace {

PokerHand handOf(const std::string& text) {
    std::istringstream in(text);
    PokerHand hand{};
    std::string word;
    for (Poker_card& card : hand) {
        in >> word;
        EXPECT_TRUE(parsePokerCard(word, card)) << word;
    }
    return hand;
}

// The mask of scoring hand places from a "x.xx." picture (x = marked).
unsigned maskOf(const char* marks) {
    unsigned mask = 0;
    for (int p = 0; p < kHandSize; ++p) {
        mask |= marks[p] == 'x' ? 1u << p : 0u;
    }
    return mask;
}

struct RankCase {
    const char* hand;
    int rank;
    const char* marks;  // hand places that score
};

class PokerRankTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(PokerRankTest, RanksAndMarksTheCombination) {
    const RankCase c = GetParam();
    const PokerMatch match = rankPokerHand(handOf(c.hand));
    EXPECT_EQ(match.rank(), c.rank) << c.hand << " ranks " << pokerRankName(match.rank());
    EXPECT_EQ(match.scoringMask(), maskOf(c.marks)) << c.hand;
}

INSTANTIATE_TEST_SUITE_P(
    EveryRank, PokerRankTest,
    ::testing::Values(
        // Two pair over jacks or better: the kings do not also pay as jacks or better.
        RankCase{"KH KC 7S 7D 2C", TWO_PAIR, "xxxx."}, RankCase{"7S 2C KH 7D KC", TWO_PAIR, "x.xxx"},
        RankCase{"2C 3D 3S AH 2H", TWO_PAIR, "xxx.x"}, RankCase{"9C 5D 9S 5H QH", TWO_PAIR, "xxxx."},
        // The full house marks all five; also with the pair above the three.
        RankCase{"QS QD QC 5H 5S", FULL_HOUSE, "xxxxx"}, RankCase{"KS KD 5C 5H 5S", FULL_HOUSE, "xxxxx"},
        RankCase{"AS AD AC KH KS", FULL_HOUSE, "xxxxx"},
        // The ace-low straight, the ace-high straight, no wrap round the king.
        RankCase{"5C 4D 3S 2H AS", STRAIGHT, "xxxxx"}, RankCase{"AS KH QC JD 10H", STRAIGHT, "xxxxx"},
        RankCase{"9C KD 10S JH QS", STRAIGHT, "xxxxx"}, RankCase{"KS AH 2C 3D 4H", kPokerNoRank, "....."},
        // The royal flush alone (not also a straight flush, flush and straight).
        RankCase{"AH KH QH JH 10H", ROYAL_FLUSH, "xxxxx"}, RankCase{"10S JS QS KS AS", ROYAL_FLUSH, "xxxxx"},
        RankCase{"8H 7H 6H 5H 4H", STRAIGHT_FLUSH, "xxxxx"},
        RankCase{"AD 2D 3D 4D 5D", STRAIGHT_FLUSH, "xxxxx"},
        RankCase{"KC QC JC 10C 9C", STRAIGHT_FLUSH, "xxxxx"}, RankCase{"AH 10H 8H 5H 3H", FLUSH, "xxxxx"},
        // Four of a kind leaves the fifth card out, wherever it lies.
        RankCase{"AS AH AC AD 4H", FOUR_OF_A_KIND, "xxxx."},
        RankCase{"5S KH 5C 5D 5H", FOUR_OF_A_KIND, "x.xxx"},
        RankCase{"AS AH AC 5D 4H", THREE_OF_A_KIND, "xxx.."},
        RankCase{"2S 9H 2C KD 2H", THREE_OF_A_KIND, "x.x.x"},
        // Jacks or better: jacks, queens, kings and aces only.
        RankCase{"JS JH 6C 5D 4H", JACKS_OR_BETTER, "xx..."},
        RankCase{"3S AH 6C AD 9H", JACKS_OR_BETTER, ".x.x."},
        RankCase{"QS 2H QC 5D 4H", JACKS_OR_BETTER, "x.x.."},
        // A low pair scores nothing and marks nothing; nor does a high card.
        RankCase{"10D 10S 9C 4H 2D", kPokerNoRank, "....."},
        RankCase{"AS KD 9C 4H 2D", kPokerNoRank, "....."},
        RankCase{"2S 2H 6C 5D 4H", kPokerNoRank, "....."}));

// The rule book's rank of five pool indexes, written independently of the table's steps.
int ruleBookRank(const int* cards) {
    std::array<int, 14> count{};
    bool flush = true;
    for (int i = 0; i < 5; ++i) {
        ++count[static_cast<size_t>(cards[i] % 13 + 1)];
        flush = flush && cards[i] / 13 == cards[0] / 13;
    }
    std::array<int, 5> shape{};  // how many numbers appear once, twice, ...
    for (int n = 1; n <= 13; ++n) {
        ++shape[static_cast<size_t>(std::min(count[static_cast<size_t>(n)], 4))];
    }
    bool straight = false;
    for (int low = 1; low <= 10; ++low) {  // low card of the run; 10 is ten to ace
        bool run = true;
        for (int k = 0; k < 5; ++k) {
            const int n = low + k == 14 ? 1 : low + k;
            run = run && count[static_cast<size_t>(n)] == 1;
        }
        straight = straight || run;
    }
    const bool royal = straight && count[1] && count[13] && count[10];
    if (straight && flush) {
        return royal ? ROYAL_FLUSH : STRAIGHT_FLUSH;
    }
    if (shape[4]) {
        return FOUR_OF_A_KIND;
    }
    if (shape[3] && shape[2]) {
        return FULL_HOUSE;
    }
    if (flush) {
        return FLUSH;
    }
    if (straight) {
        return STRAIGHT;
    }
    if (shape[3]) {
        return THREE_OF_A_KIND;
    }
    if (shape[2] == 2) {
        return TWO_PAIR;
    }
    for (int n : {1, 11, 12, 13}) {
        if (count[static_cast<size_t>(n)] == 2) {
            return JACKS_OR_BETTER;
        }
    }
    return kPokerNoRank;
}

TEST(PokerRanking, EveryHandOfTheDeckRanksAsTheRuleBookSays) {
    std::array<int, kPokerRankCount + 1> counts{};
    int disagreements = 0;
    std::string first;
    int c[5];
    for (c[4] = 4; c[4] < 52; ++c[4]) {
        for (c[3] = 3; c[3] < c[4]; ++c[3]) {
            for (c[2] = 2; c[2] < c[3]; ++c[2]) {
                for (c[1] = 1; c[1] < c[2]; ++c[1]) {
                    for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                        PokerHand hand;
                        for (int i = 0; i < 5; ++i) {
                            hand[static_cast<size_t>(i)] = pokerCardAt(c[i]);
                        }
                        const int rank = rankPokerHand(hand).rank();
                        ++counts[static_cast<size_t>(rank == kPokerNoRank ? kPokerRankCount : rank)];
                        if (rank != ruleBookRank(c) && disagreements++ == 0) {
                            for (const Poker_card& card : hand) {
                                first += pokerCardText(card) + " ";
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0) << "first: " << first;
    // The well-known counts of each rank among the 2,598,960 hands.
    const std::array<int, kPokerRankCount + 1> known{4,     36,    624,    3744,   5108,
                                                     10200, 54912, 123552, 337920, 2062860};
    EXPECT_EQ(counts, known);
}

TEST(PokerRanking, EachSampleHandShowsItsRowWithTheBracketedCardsOutside) {
    for (int row = 0; row < kPokerRankCount; ++row) {
        const PokerHand& sample = pokerSampleHand(row);
        const PokerMatch match = rankPokerHand(sample);
        EXPECT_EQ(match.rank(), row) << pokerRankName(row);
        for (int p = 0; p < kHandSize; ++p) {
            const bool outside = sample[static_cast<size_t>(p)].scoring != 0;
            EXPECT_EQ(sample[static_cast<size_t>(p)].position, outside ? 1 : 0);
            EXPECT_EQ(match.scoresAt(p), !outside) << pokerRankName(row) << " place " << p;
        }
    }
    EXPECT_THROW(pokerSampleHand(9), std::out_of_range);
    EXPECT_THROW(pokerSampleHand(-1), std::out_of_range);
}

TEST(PokerRanking, PaysTheTableAndNothingForNoRank) {
    const int expected[kPokerRankCount] = {250, 50, 20, 10, 8, 5, 3, 2, 1};
    for (int r = 0; r < kPokerRankCount; ++r) {
        EXPECT_EQ(pokerMultiplier(r), expected[r]);
    }
    EXPECT_EQ(pokerMultiplier(kPokerNoRank), 0);
}

TEST(PokerRanking, CardNamesPicturesAndTexts) {
    EXPECT_EQ(pokerNumberName(1), "A");
    EXPECT_EQ(pokerNumberName(10), "10");
    EXPECT_EQ(pokerNumberName(13), "K");
    EXPECT_STREQ(pokerSuitPicture(0), "doublewin_card_spade.png");
    EXPECT_STREQ(pokerSuitPicture(1), "doublewin_card_heart.png");
    EXPECT_STREQ(pokerSuitPicture(2), "doublewin_card_clubs.png");
    EXPECT_STREQ(pokerSuitPicture(3), "doublewin_card_diamond.png");
    Poker_card card;
    ASSERT_TRUE(parsePokerCard("td", card));
    EXPECT_EQ(pokerCardText(card), "10D");
    EXPECT_TRUE(card.isRed());
    for (const char* bad : {"", "1H", "11S", "AX", "ZH", "10", "A"}) {
        EXPECT_FALSE(parsePokerCard(bad, card)) << bad;
    }
}

}  // namespace
