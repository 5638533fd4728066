/*
 * Runs the key-picking rounds as a small state machine on status_. A round goes randKey(),
 * setStatus(TREASURE_WAITING), choose(), showResult(); a call out of turn to the last two returns
 * false and changes nothing. After a right key below the top row the status stays
 * TREASURE_OPENING, so the caller must set it back to waiting for the next round.
 */
#include "game/bonus/SleepingTreasureGame.h"

#include "engine/core/Random.h"

const std::array<Treasure_Key, SleepingTreasureGame::kKeyCount> SleepingTreasureGame::kKeys = {{
    {0, "bonus_treasure_key_red.png", "bonus_treasure_key_red_choosed.png"},
    {1, "bonus_treasure_key_green.png", "bonus_treasure_key_green_choosed.png"},
    {2, "bonus_treasure_key_blue.png", "bonus_treasure_key_blue_choosed.png"},
    {3, "bonus_treasure_key_purple.png", "bonus_treasure_key_purple_choosed.png"},
}};

SleepingTreasureGame::SleepingTreasureGame(int totalBet) {
    const float t = static_cast<float>(totalBet);
    // For a total bet of 25, row 1 holds 25 x 4 = 100 and row 8 holds 25 x 11 = 275; the
    // consolation 12.5 becomes 12.
    for (int k = 1; k <= kRows; ++k) {
        rows_[static_cast<std::size_t>(k - 1)] = static_cast<int>(t * static_cast<float>(k + 3));
    }
    consolation_ = static_cast<int>(t * 0.5f);
}

void SleepingTreasureGame::randKey() {
    left_ = static_cast<int>(engine::lrand48() % kKeyCount);
    // Redraws until the colours differ, so the number of draws taken varies.
    do {
        right_ = static_cast<int>(engine::lrand48() % kKeyCount);
    } while (right_ == left_);
    winningSide_ = (engine::lrand48() & 1) != 0 ? 1 : 0;
}

bool SleepingTreasureGame::choose(int side) {
    if (status_ != TREASURE_WAITING || (side != 0 && side != 1)) {
        return false;
    }
    status_ = TREASURE_OPENING;
    chosenSide_ = side;
    return true;
}

bool SleepingTreasureGame::showResult() {
    if (status_ != TREASURE_OPENING) {
        return false;
    }
    if (!chosenRight()) {
        status_ = TREASURE_OVER;
        return false;
    }
    ++rights_;
    if (rights_ >= kRows) {
        status_ = TREASURE_OVER;
    }
    return true;
}

void SleepingTreasureGame::setKeys(int left, int right, int winningSide) {
    left_ = left;
    right_ = right;
    winningSide_ = winningSide;
}
