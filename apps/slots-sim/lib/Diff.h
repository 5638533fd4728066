// slots-sim diff: what a change of the math tables does. Two table sets, A (the what-if) and
// B (the reference, the built-in tables unless another file is given), side by side: the
// exact par sheet of each with its difference, and the RTP by level band of the same players
// climbing the levels under each, with the 99 % band of the difference.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Bands.h"
#include "Par.h"
#include "Progression.h"
#include "Shard.h"
#include "game/slot/MathTables.h"

namespace sim {

// Progressions played under each set by default: a few seconds for both sets on 15 cores.
inline constexpr int kDiffPlayers = 300;

// A table set and how the page names it ("built-in" or the file it came from).
struct NamedTables {
    std::shared_ptr<const MathTables> tables;
    std::string name;
};

struct DiffConfig {
    NamedTables a;
    NamedTables b;
    // The players and their machine, as run --levels plays them; each player plays its whole
    // progression once under A and once under B, on the same timeline.
    ProgressionConfig progression;
};

// One entry of the tables that differs, as "where: B value -> A value".
struct TableChange {
    std::string where;
    std::string before;  // under B
    std::string after;   // under A
};

// The RTP of one band of levels under both sets and its difference.
struct BandDiff {
    LevelBand band;
    LevelFigures a;
    LevelFigures b;
    uint64_t players = 0;  // players who staked in the band under A or B (the pairs)
    double rtpA = 0.0;
    double rtpB = 0.0;
    double difference = 0.0;  // rtpA - rtpB
    // Half widths of the 99 % band of the difference: from the paired per-player differences,
    // and (for comparison) as if the two sets had been played by unrelated players.
    double halfWidth99 = 0.0;
    double unpairedHalfWidth99 = 0.0;
    // The band excludes 0.
    bool significant() const;
};

struct DiffReport {
    DiffConfig config;
    std::vector<TableChange> changes;  // every entry of the tables that differs
    std::vector<TablePar> parA;
    std::vector<TablePar> parB;
    std::vector<BandDiff> bands;        // the bands with stakes, in level order
    BandDiff all;                       // every level played
    std::vector<std::string> failures;  // players that failed (left out of both sides)
    bool failed() const { return !failures.empty(); }
};

// A figure of the par sheet: its JSON key, its titles and its member of TablePar.
struct ParFigure {
    const char* key;
    const char* title;       // the text report's heading
    const char* shortTitle;  // a table column's
    double TablePar::*value;
    int decimals;  // on the page
};
// The par sheet's five figures, in its order.
const std::vector<ParFigure>& parFigures();
// True when the figure is the same for every table under A and under B.
bool sameUnderBoth(const DiffReport& report, const ParFigure& figure);

// The entries of the tables of a that differ from those of b.
std::vector<TableChange> tableChanges(const MathTables& a, const MathTables& b);

// The par sheet of a table set (computePar with the set current on this thread).
std::vector<TablePar> parUnder(const std::shared_ptr<const MathTables>& tables);

// What one player staked and won in a band under each set: one pair of the paired estimate.
struct PairedSums {
    double stakedA = 0.0;
    double wonA = 0.0;
    double stakedB = 0.0;
    double wonB = 0.0;
};

// Fills rtpA, rtpB, difference and the two half widths of band from the players' pairs.
void estimateDifference(const std::vector<PairedSums>& pairs, BandDiff& band);

// What the players of one shard played under both sets (all of them for the whole diff).
struct DiffPlayed {
    // Per player of the diff (every index, unplayed ones zero): its sums in each band of
    // levelBands(), then over every level.
    std::vector<std::vector<PairedSums>> pairs;
    std::vector<std::string> failures;  // per player: why it failed, empty when it did not
    std::vector<LevelFigures> levelsA;  // indexed by level
    std::vector<LevelFigures> levelsB;
};
// Plays the shard's players under both sets (onProgress as runDiff's).
DiffPlayed playDiff(const DiffConfig& config, const Shard& shard,
                    const std::function<void(uint64_t done, uint64_t total)>& onProgress = {});
// The report from every player's pairs: the table changes, the par sheets and the bands.
DiffReport finishDiff(const DiffConfig& config, const DiffPlayed& played);

// Plays the progressions under both sets and computes the par sheets. onProgress, if given,
// is called on the calling thread now and then with the levels climbed (both sets) and the
// levels to climb.
DiffReport runDiff(const DiffConfig& config,
                   const std::function<void(uint64_t done, uint64_t total)>& onProgress = {});

void writeDiffText(std::ostream& out, const DiffReport& report);
// One JSON object with full precision.
void writeDiffJson(std::ostream& out, const DiffReport& report);

}  // namespace sim
