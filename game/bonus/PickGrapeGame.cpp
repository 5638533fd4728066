/*
 * Deals prizes and insects over a level's bunches, adds up the picks and decides when the game
 * ends. A level runs from startLevel through the picks to flipOthers and showNext, and `state_`
 * refuses a step that comes out of order. The win and the level carry over from one deal to the
 * next, while picks and insects start afresh.
 */
#include "game/bonus/PickGrapeGame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/Random.h"
#include "game/bonus/BonusDraw.h"

PickGrapeGame::PickGrapeGame(int totalBet) : totalBet_(totalBet) {
    engine::reseedFromClock();
    // Half the bet, rounded down: a bet of 25 starts the win at 12.
    win_ = static_cast<int>(totalBet * 0.5);
}

void PickGrapeGame::initPrizeValue(int level, int totalBet, int* values, int count) {
    const double t = totalBet;
    int low = 0;
    int high = 0;
    int prizes = 0;
    switch (level) {
        case 1:
            low = static_cast<int>(t * 0.5);
            high = totalBet;
            prizes = count - 4;
            break;
        case 2:
            low = totalBet;
            high = static_cast<int>(t * 1.5);
            prizes = count - 6;
            break;
        default:
            low = static_cast<int>(t * 2);
            high = static_cast<int>(t * 2.5);
            prizes = count - 9;
            break;
    }
    // The prizes split about 60/20/20 into low, high and half the bet, and the rest are insects.
    // On level 1 with a bet of 100 and 14 bunches, 10 are prizes: six of 50, two of 100, two of
    // 50, then four zeros.
    const int lowEnd = static_cast<int>(0.6 * prizes);
    const int highEnd = static_cast<int>(0.8 * prizes);
    const int half = static_cast<int>(t * 0.5);
    for (int i = 0; i < count; ++i) {
        values[i] = i < lowEnd ? low : i < highEnd ? high : i < prizes ? half : 0;
    }
}

void PickGrapeGame::resetPrize(int* values, int count) {
    for (int i = 0; i < count; ++i) {
        // A Fisher-Yates shuffle: place i swaps with itself or a later place, so places already
        // drawn stay put.
        std::swap(values[i], values[i + bonus_draw::below(count - i)]);
    }
}

void PickGrapeGame::startLevel(int count) {
    // A count that can't be used, such as 0 from a screen without bunches, gives way to the
    // level's own.
    if (count <= 0 || count > kMostBunches) {
        count = kBunchCounts[level_ - 1];
    }
    count_ = count;
    initPrizeValue(level_, totalBet_, values_.data(), count);
    resetPrize(values_.data(), count);
    begin();
}

void PickGrapeGame::startLevelWith(std::vector<int> values) {
    // The values keep their given order, and those beyond kMostBunches are dropped.
    count_ = std::min(static_cast<int>(values.size()), kMostBunches);
    std::copy(values.begin(), values.begin() + count_, values_.begin());
    begin();
}

void PickGrapeGame::begin() {
    picked_.fill(false);
    picks_ = 0;
    insects_ = 0;
    state_ = PICKING;
}

int PickGrapeGame::value(int index) const {
    // An index out of range gives 0, the same as an insect.
    return index >= 0 && index < bunchCount() ? values_[static_cast<std::size_t>(index)] : 0;
}

bool PickGrapeGame::isPicked(int index) const {
    return index >= 0 && index < bunchCount() && picked_[static_cast<std::size_t>(index)];
}

PickGrapeGame::Pick PickGrapeGame::pick(int index) {
    if (state_ != PICKING || picks_ >= kMaxPicks || index < 0 || index >= bunchCount() || isPicked(index)) {
        return Pick::Ignored;
    }
    ++picks_;
    picked_[static_cast<std::size_t>(index)] = true;
    const int v = values_[static_cast<std::size_t>(index)];
    win_ += v;
    if (v != 0) {
        return Pick::Prize;
    }
    // The count restarts with each level, so it takes two insects in one level to end the game.
    if (++insects_ >= 2) {
        state_ = OVER;
    }
    return Pick::Insect;
}

bool PickGrapeGame::flipOthers() {
    if (state_ != PICKING) {
        return false;
    }
    state_ = LEVEL_WON;
    return true;
}

bool PickGrapeGame::showNext() {
    if (state_ != LEVEL_WON) {
        return false;
    }
    if (level_ < kLevels) {
        ++level_;
        // Picks are refused in this state until startLevel deals the new level.
        state_ = STARTING;
        return true;
    }
    state_ = OVER;
    return false;
}
