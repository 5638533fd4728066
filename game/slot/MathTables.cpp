/*
 * Builds the built-in math set and switches the set a thread plays. The built-in tables are copied
 * once, on first use, while their pool rules come from the member defaults. A ScopedMathTables
 * sets two thread-local values, an owner that keeps the set alive and the raw pointer spins read,
 * and its destructor restores the earlier pair. Scopes must therefore end in reverse order on the
 * thread that opened them.
 */
#include "game/slot/MathTables.h"

#include <algorithm>
#include <utility>

#include "game/slot/SlotController.h"

namespace {

LevelBand band(int from, int to, std::vector<int> digits, BandRule rule) {
    LevelBand b;
    b.fromLevel = from;
    b.toLevel = to;
    b.lastDigits = std::move(digits);
    b.rule = rule;
    return b;
}

// Like the other with helpers, changes its own copy of the band and returns it, so the calls nest
// into one row.
LevelBand withBets(LevelBand b, double low, double high) {
    b.lowBetShare = low;
    b.highBetShare = high;
    return b;
}

LevelBand withRare(LevelBand b, int oneIn, IdRange ids) {
    b.rareOneIn = oneIn;
    b.rareIds = ids;
    return b;
}

LevelBand withIds(LevelBand b, IdRange ids) {
    b.ids = ids;
    return b;
}

LevelBand withRate(LevelBand b, int atMost, int oneIn) {
    b.rateAtMost = atMost;
    b.rateOneIn = oneIn;
    return b;
}

}  // namespace

std::vector<LevelBand> builtinBands() {
    return {
        withIds(band(1, 2, {}, BandRule::Spread), {3, 8}),
        withIds(band(3, 9, {}, BandRule::Early), {0, 8}),
        withBets(band(10, 160, {3, 6}, BandRule::Streak), 0.2, 0.8),
        withBets(withRare(band(10, 160, {2, 5}, BandRule::RareBet), 50, {5, 8}), 0.1, 0.8),
        withBets(withRare(band(10, 160, {4, 9}, BandRule::RareBet), 70, {6, 8}), 0.1, 0.8),
        withBets(withRate(band(10, 14, {0}, BandRule::Rate), 119, 2), 0.2, 0.0),
        withBets(withRate(band(10, 14, {1, 7, 8}, BandRule::Rate), 119, 3), 0.2, 0.0),
        withBets(withRare(band(15, 160, {0, 1, 7, 8}, BandRule::RareZ), 70, {6, 8}), 0.2, 0.9),
    };
}

// The first matching band wins, so order matters if bands overlap. Level 27 ends in 7 and reaches
// the RareZ row from 15; level 12 ends in 2 and takes RareBet, one in 50.
const LevelBand* PoolRules::bandOf(int level) const {
    const int digit = level % 10;
    for (const LevelBand& band : bands) {
        if (level >= band.fromLevel && level <= band.toLevel &&
            (band.lastDigits.empty() ||
             std::find(band.lastDigits.begin(), band.lastDigits.end(), digit) != band.lastDigits.end())) {
            return &band;
        }
    }
    return nullptr;
}

namespace math_tables {

namespace {

// Assembled once from the constant data the game keeps in ReelTables.cpp and SlotController.cpp.
MathTables assembleBuiltin() {
    MathTables tables;
    for (int set = 0; set < 2; ++set) {
        // Index 0 must hold the 3-reel data, because reelSet and payTable look it up there.
        const int reels = set == 0 ? 3 : 5;
        const KucunTable* source = reel_tables::tableSet(reels);
        std::copy(source, source + reel_tables::kTableCount,
                  tables.reelSets[static_cast<size_t>(set)].begin());
        const PayTableRow* pays = reel_tables::payTable(reels);
        std::copy(pays, pays + reel_tables::kSymbolCount, tables.payTables[static_cast<size_t>(set)].begin());
    }
    tables.lineTables = SlotController::builtinLineTables();
    return tables;
}

// The built-in set as a shared pointer that owns nothing: it lives as long as the program.
const std::shared_ptr<const MathTables>& builtinShared() {
    static const MathTables tables = assembleBuiltin();
    // The empty deleter keeps the last shared copy from deleting a static object.
    static const std::shared_ptr<const MathTables> shared(&tables, [](const MathTables*) {});
    return shared;
}

// detail::scoped is what the spin reads; the shared pointer keeps a what-if set alive.
thread_local std::shared_ptr<const MathTables> currentOwner;

}  // namespace

const MathTables& builtin() {
    return *builtinShared();
}

std::shared_ptr<const MathTables> currentShared() {
    return currentOwner ? currentOwner : builtinShared();
}

ScopedMathTables::ScopedMathTables(std::shared_ptr<const MathTables> tables)
    : previous_(std::move(currentOwner)) {
    if (tables) {
        currentOwner = std::move(tables);
    } else {
        // Null selects the built-in set even inside another scope; currentKey then returns its
        // address, not nullptr.
        currentOwner = builtinShared();
    }
    detail::scoped = currentOwner.get();
}

ScopedMathTables::~ScopedMathTables() {
    currentOwner = std::move(previous_);
    // After the outermost scope the owner is empty, so this is nullptr and current falls back to
    // builtin.
    detail::scoped = currentOwner.get();
}

}  // namespace math_tables
