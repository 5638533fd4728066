// The video-poker card and the Jacks or Better ranks and pays.
#pragma once

#include <array>
#include <cstdint>

// One card of the table (copied by value).
struct Poker_card {
    int suit = 0;    // 0 spade, 1 heart, 2 clubs, 3 diamond
    int number = 1;  // 1 ace, 2 .. 10, 11 jack, 12 queen, 13 king
    // In the ranking copy: the card's place (0 to 4) in the hand; in the sample hands 1 for
    // a card outside the combination; otherwise 0.
    int position = 0;
    // In the ranking copy: 1 if the card belongs to the combination; in the sample hands 1
    // for a card outside it.
    uint8_t scoring = 0;
    uint8_t dealt = 0;  // in the pool: in play in the current hand
    uint8_t held = 0;   // in the hand: the player holds it

    bool isRed() const { return suit == 1 || suit == 3; }
    bool sameCard(const Poker_card& other) const { return suit == other.suit && number == other.number; }
};

// Rank indexes, best first; the payout table and the rank flags follow this order.
enum PokerRank : int {
    ROYAL_FLUSH = 0,
    STRAIGHT_FLUSH = 1,
    FOUR_OF_A_KIND = 2,
    FULL_HOUSE = 3,
    FLUSH = 4,
    STRAIGHT = 5,
    THREE_OF_A_KIND = 6,
    TWO_PAIR = 7,
    JACKS_OR_BETTER = 8,
};
inline constexpr int kPokerRankCount = 9;
// The rank of a hand that pays nothing.
inline constexpr int kPokerNoRank = -1;

inline constexpr int kHandSize = 5;
inline constexpr int kSuitCount = 4;
inline constexpr int kNumberCount = 13;
inline constexpr int kPoolSize = kSuitCount * kNumberCount;

using PokerHand = std::array<Poker_card, kHandSize>;

// The card of pool index suit x 13 + number - 1.
inline Poker_card pokerCardAt(int index) {
    Poker_card card;
    card.suit = index / kNumberCount;
    card.number = index % kNumberCount + 1;
    return card;
}
inline int pokerCardIndex(const Poker_card& card) {
    return card.suit * kNumberCount + card.number - 1;
}
