// Ranking a five-card hand the Jacks or Better way, the payout table and the sample hand
// of each payout row. Plain functions: the table, the analyser and the tests share them.
#pragma once

#include <array>
#include <string>

#include "game/poker/PokerCard.h"

struct PokerMatch {
    // One flag per rank index; several can be set at once (a straight flush also sets
    // FLUSH and STRAIGHT), the hand's rank is the first set one.
    std::array<uint8_t, kPokerRankCount> flags{};
    // The ranking copy, sorted by number highest first (the ace lowest); each card keeps its
    // hand place in `position` and says in `scoring` whether it makes the combination.
    PokerHand ranked{};

    // The first set flag, or kPokerNoRank.
    int rank() const;
    // Whether the card at hand place `place` (0 to 4) makes the combination.
    bool scoresAt(int place) const;
    // Bit p set when the card at hand place p scores.
    unsigned scoringMask() const;
};

// Ranks the hand (computeMatchResult).
PokerMatch rankPokerHand(const PokerHand& hand);

// A multiple of the total bet for one rank.
struct PokerPayout {
    int rank;
    int multiplier;
};
inline constexpr std::array<PokerPayout, kPokerRankCount> kPokerPayoutTable{{{ROYAL_FLUSH, 250},
                                                                             {STRAIGHT_FLUSH, 50},
                                                                             {FOUR_OF_A_KIND, 20},
                                                                             {FULL_HOUSE, 10},
                                                                             {FLUSH, 8},
                                                                             {STRAIGHT, 5},
                                                                             {THREE_OF_A_KIND, 3},
                                                                             {TWO_PAIR, 2},
                                                                             {JACKS_OR_BETTER, 1}}};

// The table's multiplier of a rank; 0 for kPokerNoRank (or anything outside the table).
int pokerMultiplier(int rank);

// The example hand of payout row `row` (0 to 8, the rank index); the cards outside the
// combination have position and scoring 1. Throws std::out_of_range for another row.
const PokerHand& pokerSampleHand(int row);

// "ROYAL_FLUSH" ... "JACKS_OR_BETTER", "NOTHING" for kPokerNoRank.
std::string pokerRankName(int rank);
// "Royal Flush" ... "Jacks or Better", as the payout rows read.
std::string pokerRankTitle(int rank);

// "A", "2" ... "10", "J", "Q", "K" for numbers 1 to 13.
std::string pokerNumberName(int number);
// The face picture of a suit: "doublewin_card_spade.png", "_heart", "_clubs", "_diamond".
const char* pokerSuitPicture(int suit);
// "AH", "10S", "QC", "2D": the short form the analyser reads and writes.
std::string pokerCardText(const Poker_card& card);
// Reads "AH", "10s", "Td", "kc" (number A 2-10 T J Q K, suit S H C D); false when it is not a card.
bool parsePokerCard(const std::string& text, Poker_card& card);
