/*
 * Ranks a five-card poker hand, looks up its payout, and turns ranks into text and cards into text
 * and back. rankPokerHand fills a PokerMatch with flags and a sorted, marked copy of the hand; the
 * match's own methods read the rank and scoring places from it, and pokerMultiplier takes that
 * rank. The rank index ties the flags, sample hands, names and titles together, so their orders
 * must agree.
 */
#include "game/poker/PokerRanking.h"

#include <cctype>
#include <stdexcept>
#include <utility>

// Lower indices are the better ranks: a straight flush also has FLUSH and STRAIGHT set, and the
// scan meets STRAIGHT_FLUSH first.
int PokerMatch::rank() const {
    for (int r = 0; r < kPokerRankCount; ++r) {
        if (flags[r]) {
            return r;
        }
    }
    return kPokerNoRank;
}

// The ranked copy is in number order, so the card is found by its stored position, not by index. A
// place that no card holds gives false.
bool PokerMatch::scoresAt(int place) const {
    for (const Poker_card& card : ranked) {
        if (card.position == place) {
            return card.scoring != 0;
        }
    }
    return false;
}

unsigned PokerMatch::scoringMask() const {
    unsigned mask = 0;
    for (const Poker_card& card : ranked) {
        // The range test comes before the shift, since a negative or too large shift is undefined.
        // Cards scoring at places 0 and 3 give 1 + 8 = 9.
        if (card.scoring && card.position >= 0 && card.position < kHandSize) {
            mask |= 1u << card.position;
        }
    }
    return mask;
}

namespace {

bool isHighPair(int number) {
    return number == 1 || number > 10;
}

}  // namespace

// The steps depend on their order: sorting puts equal numbers side by side, the group search
// clears weaker flags as it finds stronger ones, and the last two steps run only when its results
// allow. Card numbers are taken to be 1 to 13 and are not checked.
PokerMatch rankPokerHand(const PokerHand& hand) {
    PokerMatch match;
    auto& flags = match.flags;
    PokerHand& c = match.ranked;
    // 1. The ranking copy: each card keeps its hand place and starts outside the combination.
    for (int i = 0; i < kHandSize; ++i) {
        c[i] = hand[i];
        // Has to be set before the sort, because afterwards it is the only link back to the card's
        // place in the hand.
        c[i].position = i;
        c[i].scoring = 0;
    }
    // 2. Highest number first; the ace (1) sorts lowest.
    for (int p = 0; p < kHandSize; ++p) {
        for (int q = p; q < kHandSize; ++q) {
            if (c[p].number < c[q].number) {
                std::swap(c[p], c[q]);
            }
        }
    }
    // 3. Equal numbers.
    bool pairSeen = false;
    for (int g = 0; g < kHandSize - 1; ++g) {
        // Without this stop, three kings would be met again from their second card as a mere pair,
        // and JACKS_OR_BETTER would be set beside THREE_OF_A_KIND.
        if (flags[FOUR_OF_A_KIND] || flags[THREE_OF_A_KIND] || flags[FULL_HOUSE]) {
            break;
        }
        const int number = c[g].number;
        int count = 1;
        for (int q = g + 1; q < kHandSize; ++q) {
            if (c[q].number != number) {
                continue;
            }
            ++count;
            // Triples and fours pass through here on their second card too, so a high pair is
            // provisional until the later branches clear it. A low pair sets pairSeen but marks no
            // card.
            if (count == 2) {
                pairSeen = true;
                if (isHighPair(number)) {
                    c[g].scoring = c[q].scoring = 1;
                    flags[JACKS_OR_BETTER] = 1;
                }
            } else if (count == 3) {
                for (int k = g; k <= q; ++k) {
                    if (c[k].number == number) {
                        c[k].scoring = 1;
                    }
                }
                int others[kHandSize];
                int otherCount = 0;
                for (int k = 0; k < kHandSize; ++k) {
                    if (c[k].number != number) {
                        others[otherCount++] = k;
                    }
                }
                // With 9 9 9 9 4 there is only one other card, so THREE_OF_A_KIND is set for the
                // moment and the fourth nine replaces it below. With K K 5 5 5 the two kings match
                // and make the full house.
                if (otherCount == 2 && c[others[0]].number == c[others[1]].number) {
                    c[others[0]].scoring = c[others[1]].scoring = 1;
                    flags[FULL_HOUSE] = 1;
                } else {
                    flags[THREE_OF_A_KIND] = 1;
                }
                flags[JACKS_OR_BETTER] = 0;
            } else if (count == 4) {
                for (int k = g; k < kHandSize; ++k) {
                    if (c[k].number == number) {
                        c[k].scoring = 1;
                    }
                }
                flags[FOUR_OF_A_KIND] = 1;
                flags[THREE_OF_A_KIND] = 0;
                flags[JACKS_OR_BETTER] = 0;
            }
        }
    }
    // 4. Two pair, with its kicker outside the combination.
    if (!flags[FOUR_OF_A_KIND] && !flags[FULL_HOUSE] && !flags[THREE_OF_A_KIND]) {
        // After sorting, two pairs can lie in three ways: 9 9 5 5 2 leaves the kicker at index 4,
        // 9 9 7 5 5 at index 2, and K 9 9 5 5 at index 0.
        const int a = c[0].number, b = c[1].number, cc = c[2].number, d = c[3].number, e = c[4].number;
        int kicker = -1;
        if (a == b && cc == d) {
            kicker = 4;
        } else if (a == b && d == e) {
            kicker = 2;
        } else if (b == cc && d == e) {
            kicker = 0;
        }
        if (kicker >= 0) {
            for (int k = 0; k < kHandSize; ++k) {
                // Every mark is written again, because step 3 marks only high pairs: with K K 5 5
                // 2 the fives are still unmarked here.
                c[k].scoring = k == kicker ? 0 : 1;
            }
            flags[TWO_PAIR] = 1;
            flags[JACKS_OR_BETTER] = 0;
        }
    }
    // 5. Straight and flush: only five different numbers can make them.
    if (!pairSeen) {
        bool flush = true;
        for (int k = 1; k < kHandSize; ++k) {
            flush = flush && c[k].suit == c[0].suit;
        }
        // The ace sorts last, so ten to ace reads 13 12 11 10 1 and fails the run test below on 10
        // - 1 = 9. Ace low, 5 4 3 2 1, passes as an ordinary run.
        const bool tenToAce = c[0].number == 13 && c[1].number == 12 && c[2].number == 11 &&
                              c[3].number == 10 && c[4].number == 1;
        bool run = true;
        for (int k = 1; k < kHandSize; ++k) {
            run = run && c[k - 1].number - c[k].number == 1;
        }
        const bool straight = run || tenToAce;
        if (straight || flush) {
            for (Poker_card& card : c) {
                card.scoring = 1;
            }
            flags[FLUSH] = flush ? 1 : 0;
            flags[STRAIGHT] = straight ? 1 : 0;
            flags[STRAIGHT_FLUSH] = (flush && straight) ? 1 : 0;
            if (flush && tenToAce) {
                flags[ROYAL_FLUSH] = 1;
                flags[STRAIGHT_FLUSH] = flags[FLUSH] = flags[STRAIGHT] = 0;
            }
        }
    }
    return match;
}

int pokerMultiplier(int rank) {
    for (const PokerPayout& row : kPokerPayoutTable) {
        if (row.rank == rank) {
            return row.multiplier;
        }
    }
    return 0;
}

namespace {

// These values index kSuitPictures and kSuitLetters, so the suit order has to match in all three.
constexpr int S = 0, H = 1, C = 2, D = 3;

// Cards outside the combination (bracketed in the payout display) are marked with 1.
Poker_card sample(int suit, int number, bool outside = false) {
    Poker_card card;
    card.suit = suit;
    card.number = number;
    // Not a hand place here, and scoring 1 means the opposite of what rankPokerHand writes. A
    // sample can still be ranked, since the ranking copy resets both fields.
    card.position = outside ? 1 : 0;
    card.scoring = outside ? 1 : 0;
    return card;
}

const std::array<PokerHand, kPokerRankCount>& sampleHands() {
    // Built on the first call and kept for the rest of the program, so the references that
    // pokerSampleHand returns stay valid.
    static const std::array<PokerHand, kPokerRankCount> hands{{
        {sample(H, 1), sample(H, 13), sample(H, 12), sample(H, 11), sample(H, 10)},
        {sample(H, 8), sample(H, 7), sample(H, 6), sample(H, 5), sample(H, 4)},
        {sample(S, 1), sample(H, 1), sample(C, 1), sample(D, 1), sample(H, 4, true)},
        {sample(S, 1), sample(H, 1), sample(C, 1), sample(D, 12), sample(H, 12)},
        {sample(H, 1), sample(H, 10), sample(H, 8), sample(H, 5), sample(H, 3)},
        {sample(S, 1), sample(H, 13), sample(C, 12), sample(D, 11), sample(H, 10)},
        {sample(S, 1), sample(H, 1), sample(C, 1), sample(D, 5, true), sample(H, 4, true)},
        {sample(S, 1), sample(H, 1), sample(C, 12), sample(D, 12), sample(H, 4, true)},
        {sample(S, 11), sample(H, 11), sample(C, 6, true), sample(D, 5, true), sample(H, 4, true)},
    }};
    return hands;
}

constexpr const char* kRankNames[kPokerRankCount] = {
    "ROYAL_FLUSH", "STRAIGHT_FLUSH",  "FOUR_OF_A_KIND", "FULL_HOUSE",      "FLUSH",
    "STRAIGHT",    "THREE_OF_A_KIND", "TWO_PAIR",       "JACKS_OR_BETTER",
};
constexpr const char* kRankTitles[kPokerRankCount] = {
    "Royal Flush", "Straight Flush",  "Four of a Kind", "Full House",      "Flush",
    "Straight",    "Three of a Kind", "Two Pair",       "Jacks or Better",
};
constexpr const char* kSuitPictures[kSuitCount] = {"doublewin_card_spade.png", "doublewin_card_heart.png",
                                                   "doublewin_card_clubs.png", "doublewin_card_diamond.png"};
constexpr char kSuitLetters[kSuitCount] = {'S', 'H', 'C', 'D'};

}  // namespace

const PokerHand& pokerSampleHand(int row) {
    if (row < 0 || row >= kPokerRankCount) {
        throw std::out_of_range("pokerSampleHand: row " + std::to_string(row) + " is outside 0 to 8");
    }
    return sampleHands()[static_cast<size_t>(row)];
}

std::string pokerRankName(int rank) {
    return rank >= 0 && rank < kPokerRankCount ? kRankNames[rank] : "NOTHING";
}

std::string pokerRankTitle(int rank) {
    return rank >= 0 && rank < kPokerRankCount ? kRankTitles[rank] : "Nothing";
}

std::string pokerNumberName(int number) {
    switch (number) {
        case 1:
            return "A";
        case 11:
            return "J";
        case 12:
            return "Q";
        case 13:
            return "K";
        default:
            return number >= 2 && number <= 10 ? std::to_string(number) : "?";
    }
}

const char* pokerSuitPicture(int suit) {
    return suit >= 0 && suit < kSuitCount ? kSuitPictures[suit] : kSuitPictures[0];
}

std::string pokerCardText(const Poker_card& card) {
    // An unknown suit or number is written as "?", which parsePokerCard rejects, so such text
    // cannot come back as a card.
    const char suit = card.suit >= 0 && card.suit < kSuitCount ? kSuitLetters[card.suit] : '?';
    return pokerNumberName(card.number) + suit;
}

// The last character is the suit and the rest is the number: "10s" splits into "10" and "S", while
// "1H" and "12H" fail because their numbers are not recognised. card is written only on success,
// and then its other fields are reset as well.
bool parsePokerCard(const std::string& text, Poker_card& card) {
    if (text.size() < 2 || text.size() > 3) {
        return false;
    }
    const std::string number = text.substr(0, text.size() - 1);
    const char suit = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    int n = 0;
    if (number.size() == 1) {
        const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(number[0])));
        switch (ch) {
            case 'A':
                n = 1;
                break;
            case 'T':
                n = 10;
                break;
            case 'J':
                n = 11;
                break;
            case 'Q':
                n = 12;
                break;
            case 'K':
                n = 13;
                break;
            default:
                n = (ch >= '2' && ch <= '9') ? ch - '0' : 0;
        }
    } else if (number == "10") {
        n = 10;
    }
    int s = -1;
    for (int k = 0; k < kSuitCount; ++k) {
        if (kSuitLetters[k] == suit) {
            s = k;
        }
    }
    if (n == 0 || s < 0) {
        return false;
    }
    card = Poker_card{};
    card.suit = s;
    card.number = n;
    return true;
}
