/*
 * Deals the three levels in turn and watches the turned cards for the first equal pair. startLevel
 * fills and shuffles a table, then hands it to startLevelWith, which clears the last level's turns
 * through begin before storing it. From then on turn is what changes the state, until a pair sets
 * decided_ and further turns are ignored until another level starts.
 */
#include "game/bonus/FindTwoKindGame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/Random.h"
#include "game/bonus/BonusDraw.h"

void FindTwoKindGame::initBonusValue(int level, int totalBet, int& low, int& high) {
    const double t = totalBet;
    switch (level) {
        case 1:
            low = static_cast<int>(t * 1.5);
            high = static_cast<int>(t * 3);
            break;
        case 2:
            low = static_cast<int>(t * 4);
            high = static_cast<int>(t * 6);
            break;
        default:
            low = static_cast<int>(t * 8);
            high = static_cast<int>(t * 10);
            break;
    }
}

void FindTwoKindGame::initLevelValue(int level, int totalBet, int* values, int count) {
    int low = 0;
    int high = 0;
    initBonusValue(level, totalBet, low, high);
    // Twelve cards at level 1 with a bet of 100 leave 8 prizes, lowEnd 4 and midEnd 6: four cards
    // of 150, two of 250, two of 300, then four higher cards.
    const int prizes = level == 1 ? count - 4 : level == 2 ? count - 3 : count;
    const int lowEnd = static_cast<int>(0.6 * prizes);
    const int midEnd = static_cast<int>(0.8 * prizes);
    for (int i = 0; i < count; ++i) {
        if (i < lowEnd) {
            values[i] = low;
        } else if (i < midEnd) {
            values[i] = low + totalBet;
        } else if (i < prizes) {
            values[i] = high;
        } else {
            values[i] = kHigher;
        }
    }
}

// Slot i swaps with itself or a later slot and is then settled, so values only change places and
// the count of each stays as dealt.
void FindTwoKindGame::randLevelData(int* values, int count) {
    engine::reseedFromClock();
    for (int i = 0; i < count; ++i) {
        const long k = bonus_draw::below(count - i);
        if (k != 0) {
            std::swap(values[i], values[i + k]);
        }
    }
}

int FindTwoKindGame::getData(const int* values, int index, int count) {
    return index >= 0 && index < count ? values[index] : 0;
}

void FindTwoKindGame::begin(int totalBet) {
    ++level_;
    totalBet_ = totalBet;
    turned_.clear();
    decided_ = false;
    pairFirst_ = pairSecond_ = -1;
}

void FindTwoKindGame::startLevel(int totalBet, int count) {
    // level_ is raised only later, in begin, so the table must be built for the level after it,
    // held at the last one.
    const int next = std::min(level_ + 1, kLevels);
    if (count <= 0) {
        count = kCardCounts[next - 1];
    }
    std::vector<int> values(static_cast<std::size_t>(count));
    initLevelValue(next, totalBet, values.data(), count);
    randLevelData(values.data(), count);
    startLevelWith(totalBet, std::move(values));
}

void FindTwoKindGame::startLevelWith(int totalBet, std::vector<int> values) {
    begin(totalBet);
    level_ = std::min(level_, kLevels);
    values_ = std::move(values);
}

bool FindTwoKindGame::isTurned(int index) const {
    return std::find(turned_.begin(), turned_.end(), index) != turned_.end();
}

FindTwoKindGame::Turn FindTwoKindGame::turn(int index) {
    if (decided_ || index < 0 || index >= cardCount() || isTurned(index)) {
        return Turn::Ignored;
    }
    const int v = values_[static_cast<std::size_t>(index)];
    // The new card is compared before it joins turned_, so it cannot match itself.
    for (int earlier : turned_) {
        if (values_[static_cast<std::size_t>(earlier)] == v) {
            decided_ = true;
            pairFirst_ = earlier;
            pairSecond_ = index;
            win_ = v;
            break;
        }
    }
    turned_.push_back(index);
    return decided_ ? Turn::Pair : Turn::Single;
}
