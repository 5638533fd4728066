// The outcome of one spin: paying lines, special symbols, win class.
#pragma once

#include <vector>

struct Pos {
    int col = 0;  // reel index from 0
    int row = 0;  // row from 0, 0 = top row on screen
    bool operator==(const Pos&) const = default;
};

struct LineResult {
    int lineId = 0;  // payline number from 1
    int symbol = 0;  // the paying symbol
    int count = 0;   // matching reels from the left, 3 to 5
    int win = 0;     // coins; 0 until the settlement sets it
    bool operator==(const LineResult&) const = default;
};

struct SpinResult {
    std::vector<LineResult> lineResults;
    std::vector<Pos> freeSpinPos;
    int freeSpinCount = 0;
    int bonusCount = 0;
    std::vector<Pos> bonusPos;
    std::vector<Pos> gemPos;
    int drumColumn = -1;
    bool isFiveOfKind = false;
    bool isMegaWin = false;
    bool isBigWin = false;
    bool isBonus = false;
    int totalWin = 0;
    std::vector<bool> drumReels;
};

// Symbol roles shared by every machine.
enum SymbolRole {
    SYMBOL_BONUS = 0,
    SYMBOL_WILD = 1,
    SYMBOL_FREE_SPIN = 2,
    SYMBOL_GEM = 3,
};

// One column of visible symbols per reel.
using SymbolMatrix = std::vector<std::vector<int>>;
