// The persistent player record, its purchase counters, the sign-in pair and mission rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/gamble/PokerCard.h"
#include "game/slot/GameRules.h"

// These structs only hold state, and their initialisers are the values before anything is loaded;
// the rules sit in the code that changes them. LevelManager, for one, treats starNum as the
// player's level and progressValue as a percentage of the experience bar.
struct DataGlobal {
    uint32_t coinNum = 20000000;
    int starNum = 1;
    int gemNum = 50;
    int lineNum = 30;
    int maxLineNum = 30;
    int betNum = 0;
    int curBetIndex = 0;
    int totalBetNum = 0;
    int curWinNum = 0;
    float progressValue = 0.0f;
    int maxBetNum = 0;
    uint32_t curKucunValue = 30000000;
    uint32_t kucunBenchmark = 20000000;
    // Starts empty, so check an index against size() first, as LevelManager::managerLevel does.
    std::vector<bool> levelStatus;
    uint32_t lastSignTime = 0;
    int signDay = 0;
    GameRules gameRules;
    uint32_t lastRollTime = 0;
    int luckyWheelTime = 0;
    std::vector<POKER_CARD> doubleWinCards;
    int rollertimes = 0;
    bool isGetInviteAward = true;
    int bgMusicOn = 1;
    int effectMusicOn = 1;
    int fastSpinOn = 0;
    bool isRateFlag = false;
    int discountStartTime = 0;
};

struct DataWin {
    int buyTimes = 0;
    int buyCoinTimes = 0;
    int buyGEMTimes = 0;
    uint32_t buyCoins = 0;
    int buyGEMS = 0;
    float buyNums = 0.0f;
    int buyfisttimes = 0;
    int buy9_99times = 0;
    int buy19_99times = 0;
};

// Repeats two members of DataGlobal with the same types and defaults, but as separate storage:
// writing one pair leaves the other unchanged.
struct DailyBonus {
    uint32_t lastSignTime = 0;
    int signDay = 0;
};

struct MissionItem {
    std::string title;
    int sum = 0;
    int count = 0;
    int award = 0;  // above 99 paid in coins, 99 or less in gems
    bool isGetAward = false;
};
