#include "game/bonus/PharaohGame.h"

#include <climits>

#include "engine/core/Random.h"

long PharaohGame::drawModulus(int level) {
    return level <= 1 ? 1 : level == 2 ? 5 : level <= 4 ? 3 : level;
}

bool PharaohGame::isTreasure(int level, long residue) {
    if (level <= 1) {
        return true;
    }
    return level == 2 ? residue != 0 : residue == 1;
}

bool PharaohGame::computeMatchRate(int level) {
    engine::reseedFromClock();
    if (level <= 1) {
        return true;
    }
    return isTreasure(level, engine::lrand48() % drawModulus(level));
}

bool PharaohGame::openBox() {
    if (over_) {
        return false;
    }
    if (!computeMatchRate(level_)) {
        over_ = true;
        return false;
    }
    previousWin_ = win_;
    // A doubled int must not wrap to a negative win: it stays at the largest one, which a
    // casino game at its top bets reaches on the fifth treasure.
    win_ = win_ > INT_MAX / 2 ? INT_MAX : win_ * 2;
    return true;
}

void PharaohGame::nextLevel() {
    if (!over_) {
        ++level_;
    }
}
