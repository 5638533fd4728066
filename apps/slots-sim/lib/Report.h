// slots-sim report: the designers' math report. Plays every machine asked for at every
// level of a range and a few players' lifetimes from level 1, and writes DIR/index.html, a
// page that opens from the file system with no network, with its figures as SVG beside it
// (drawn by gnuplot from the CSV written for every plotted series) and the figures as tables.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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
    // The gnuplot program; empty looks it up on PATH. Set to a missing path, the report
    // writes the tables and the CSV and says which plots are missing.
    std::string gnuplot;
};

// Writes the report; notes go to err. 0 on success, 1 when the folder cannot be written
// or a player failed (the page is still written with what was played).
int writeReport(const ReportConfig& config, std::ostream& err,
                const std::function<void(uint64_t done, uint64_t total)>& onProgress = {});

// The gnuplot program on PATH, or empty.
std::string findOnPath(const std::string& program);

}  // namespace sim
