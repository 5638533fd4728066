#include "game/bonus/PharaohGame.h"

#include <climits>

#include "engine/core/Random.h"

bool PharaohGame::computeMatchRate(int level) {
    engine::reseedFromClock();
    if (level <= 1) {
        return true;
    }
    if (level == 2) {
        return engine::lrand48() % 5 != 0;
    }
    if (level <= 4) {
        return engine::lrand48() % 3 == 1;
    }
    return engine::lrand48() % level == 1;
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
    // Thirty treasures in a row are beyond any real game, but a doubled int must not wrap
    // to a negative win: it stays at the largest one.
    win_ = win_ > INT_MAX / 2 ? INT_MAX : win_ * 2;
    return true;
}

void PharaohGame::nextLevel() {
    if (!over_) {
        ++level_;
    }
}
