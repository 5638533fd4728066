// slots-sim report: the designers' math report. Plays every machine asked for at every
// level of a range and a few players' lifetimes from level 1, and writes DIR/index.html, a
// page that opens from the file system with no network, with its figures as SVG beside it
// (drawn by gnuplot from the CSV written for every plotted series) and the figures as tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Diff.h"
#include "Progression.h"
#include "Run.h"
#include "Shard.h"
#include "SimOptions.h"

namespace sim {

struct ReportConfig {
    std::vector<MachineConfig> machines;  // each at level 1; the report sets the level per run
    std::vector<MachineOptions> options;  // what each machine was asked as, to resolve per level
    std::shared_ptr<const Catalogue> catalogue;
    int fromLevel = 1;
    int toLevel = kMaxLevel;
    int64_t spins = 20000;      // paid spins per machine and level, over the workers
    int players = 20;           // lifetimes from level 1 per machine
    int64_t lifetimeSpins = 0;  // the most paid spins of one lifetime (0: 20 x spins)
    int workers = 4;
    Timeline timeline;  // start and step; spins unused
    std::string outDir;
    // The --tables file the report plays, as given (empty: the built-in tables, or not known).
    std::string tablesName;
    // The gnuplot program; empty looks it up on PATH. Set to a missing path, the report
    // writes the tables and the CSV and says which plots are missing.
    std::string gnuplot;
    // report --against: the report's tables (A) compared with another set (B) on a page of its
    // own, "compare.html", linked from the index. Unset, the report is the same as without.
    struct Against {
        NamedTables a;
        NamedTables b;
        int players = kDiffPlayers;  // progressions under each set per machine
    };
    std::optional<Against> against;
};

struct LevelRun {
    int level = 0;
    RunReport report;
};

// What the report plays for one machine: a run per level, and the lifetimes.
struct MachineResults {
    MachineConfig machine;
    std::vector<LevelRun> runs;
    ProgressionReport lifetimes;
};

struct ReportResults {
    std::vector<MachineResults> machines;
    bool failed = false;  // a player failed; its figures are left out
    // With against: each machine's comparison, in the order of machines.
    std::vector<DiffReport> comparisons;
};

// Plays the shard's players of every run of the report (all of them for a whole shard).
ReportResults playReport(const ReportConfig& config, const Shard& shard, std::ostream& err,
                         const std::function<void(uint64_t done, uint64_t total)>& onProgress = {});
// Writes the page, the CSV and the figures of results into config.outDir.
int renderReport(const ReportConfig& config, const ReportResults& results, std::ostream& err);
// Makes the report's folder and checks that a file can be written in it: the report checks this
// before it plays anything, so that a bad --out costs nothing. Sets error to one line.
bool prepareOutDir(const std::string& dir, std::string& error);
// report --shard: the shard's runs as one partial result for slots-sim merge --out DIR.
void writeReportPartial(std::ostream& out, const ReportConfig& config, const ReportResults& results,
                        const Shard& shard);
// The whole report from every shard's partial (checked by the merge); writes it to outDir.
// Throws std::runtime_error on a partial that does not fit the others.
int mergeReport(const std::vector<Piece>& pieces, const std::string& outDir, std::ostream& err);

// Writes the report (playReport then renderReport); notes go to err. 0 on success, 1 when the folder cannot
// be written or a player failed (the page is still written with what was played).
int writeReport(const ReportConfig& config, std::ostream& err,
                const std::function<void(uint64_t done, uint64_t total)>& onProgress = {});

// The gnuplot program on PATH, or empty.
std::string findOnPath(const std::string& program);

}  // namespace sim
