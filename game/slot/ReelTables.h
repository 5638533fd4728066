// The constant reel compositions (two sets of eleven tables) and the pay table.
#pragma once

#include <cstdint>

struct symbolNumInCol {
    int32_t symbol;
    int32_t count;  // -1: the set does not have the symbol
    bool operator==(const symbolNumInCol&) const = default;
};

struct ReelCol {
    symbolNumInCol entries[13];
    bool operator==(const ReelCol&) const = default;
};

struct KucunTable {
    int32_t id;
    ReelCol reels[5];
    bool operator==(const KucunTable&) const = default;
};

struct PayTableRow {
    int32_t symbol;
    float pay5;
    float pay4;
    float pay3;
    bool operator==(const PayTableRow&) const = default;
};

namespace reel_tables {

constexpr int kTableCount = 11;
constexpr int kMaxReels = 5;
constexpr int kSymbolCount = 13;
constexpr int kStripCells = 13;

// The set of eleven tables for a reel count (3: the 3-reel set, otherwise the 5-reel set).
const KucunTable* tableSet(int reels);
// The pay table for a reel count (3: the 3-reel table, otherwise the 5-reel table).
const PayTableRow* payTable(int reels);

}  // namespace reel_tables
