/*
 * Keeps the cards, their places and the running win while the caller drives the stages. A level
 * goes through startLevel, cover, startShuffle, repeated changeCard, two picks, reveal and
 * showNext, and most steps check the state the one before has set. Swaps exchange the places of
 * cards, not their array slots, so an index names the same card for the whole level.
 */
#include "game/bonus/GuessPokerGame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/Random.h"
#include "game/bonus/BonusDraw.h"

void GuessPokerGame::initBonusValue(int level, int totalBet, BonusGuessPokerCard* cards, int count) {
    const double t = totalBet;
    int rabbit = 0;
    int camel = 0;
    int prizes = 0;
    switch (level) {
        case 1:
            rabbit = static_cast<int>(t * 0.8);
            camel = totalBet;
            prizes = count - 4;
            break;
        case 2:
            rabbit = totalBet;
            camel = static_cast<int>(t * 1.5);
            prizes = count - 6;
            break;
        default:
            rabbit = static_cast<int>(t * 1.5);
            camel = static_cast<int>(t * 2);
            prizes = count - 9;
            break;
    }
    // Twelve cards at level 1 give 8 prizes, and 0.8 of 8 is cut from 6.4 to 6: six rabbits, two
    // camels and four boards.
    const int rabbits = static_cast<int>(0.8 * prizes);
    for (int i = 0; i < count; ++i) {
        if (i < rabbits) {
            cards[i] = {RABBIT, rabbit};
        } else if (i < prizes) {
            cards[i] = {CAMEL, camel};
        } else {
            cards[i] = {BOARD, 0};
        }
    }
}

void GuessPokerGame::resetPrize(BonusGuessPokerCard* cards, int count) {
    for (int i = 0; i < count; ++i) {
        // The first draw is taken in every position; past the middle a second one decides.
        const long r = bonus_draw::below(count - i);
        // Of 12 cards, positions 0 to 6 swap with themselves or a later one, and 7 to 11 with an
        // earlier one. There i is at least 1, so the range is never empty.
        const long j = i <= count / 2 ? i + r : bonus_draw::below(i);
        std::swap(cards[i], cards[j]);
    }
}

void GuessPokerGame::startLevel() {
    BonusGuessPokerCard entries[kMostCards];
    const int n = std::min(row().cards, kMostCards);
    initBonusValue(row().level, totalBet_, entries, n);
    resetPrize(entries, n);
    lay(entries, n);
    engine::reseedFromClock();
}

void GuessPokerGame::startLevelWith(const std::vector<BonusGuessPokerCard>& entries) {
    lay(entries.data(), static_cast<int>(entries.size()));
}

// The win is left alone here because it adds up over the levels, while picks, swap count and speed
// start afresh.
void GuessPokerGame::lay(const BonusGuessPokerCard* entries, int count) {
    cardCount_ = std::min(count, kMostCards);
    for (int i = 0; i < cardCount_; ++i) {
        cards_[static_cast<std::size_t>(i)] = {entries[i].kind, entries[i].value, i, false};
    }
    picks_ = 0;
    swapCounter_ = 0;
    speed_ = kStartSpeed;
    state_ = SHOWN;
}

GuessPokerGame::Swap GuessPokerGame::changeCard(const std::function<bool(int)>& moving) {
    Swap swap;
    if (state_ != SHUFFLING) {
        return swap;
    }
    // The count includes runs that find no free pair. At level 1 the 21st run is the last: it may
    // still swap, but choosing is already open and later runs return an empty Swap.
    if (++swapCounter_ > row().swaps) {
        swap.last = true;
        state_ = CHOOSING;
    }
    const int n = cardCount_;
    const auto free = [&moving](int k) { return !moving || !moving(k); };
    int draws = 0;
    while (draws < 6 && swap.first < 0) {
        const int k = static_cast<int>(bonus_draw::below(n));
        ++draws;
        if (free(k)) {
            swap.first = k;
        }
    }
    // Both searches share the six draws, so a first card found on the sixth leaves none for a
    // second.
    while (draws < 6 && swap.first >= 0 && swap.second < 0) {
        const int k = static_cast<int>(bonus_draw::below(n));
        ++draws;
        if (k != swap.first && free(k)) {
            swap.second = k;
        }
    }
    if (swap.second < 0) {
        // Clearing first keeps the result whole: either both indices are set or both are -1.
        swap.first = -1;
        return swap;
    }
    std::swap(cards_[static_cast<std::size_t>(swap.first)].place,
              cards_[static_cast<std::size_t>(swap.second)].place);
    // Only a completed swap adds speed. Level 1 climbs from 200 to its limit of 1000 in four
    // swaps.
    speed_ = std::min(speed_ + row().speedStep, row().topSpeed);
    return swap;
}

bool GuessPokerGame::pick(int index) {
    if (state_ != CHOOSING || picks_ >= kPicks || index < 0 || index >= cardCount_ ||
        cards_[static_cast<std::size_t>(index)].chosen) {
        return false;
    }
    Card& card = cards_[static_cast<std::size_t>(index)];
    card.chosen = true;
    ++picks_;
    win_ += card.value;
    return true;
}

void GuessPokerGame::reveal() {
    if (state_ == CHOOSING && picks_ >= kPicks) {
        state_ = REVEALING;
    }
}

bool GuessPokerGame::foundCamel() const {
    // The search stops at cardCount_, since slots beyond it may still hold cards from a longer
    // level.
    return std::any_of(cards_.begin(), cards_.begin() + cardCount_,
                       [](const Card& c) { return c.chosen && c.kind == CAMEL; });
}

bool GuessPokerGame::showNext() {
    if (state_ != REVEALING) {
        return false;
    }
    if (row().level < kLevels && foundCamel()) {
        // The old cards stay laid out until startLevel, which reads the new row and so must come
        // after this call.
        ++rowIndex_;
        state_ = SHOWN;
        return true;
    }
    state_ = OVER;
    return false;
}
