// slots-sim run: many paid spins with their free-spin series, on parallel independent players.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "RunStats.h"
#include "Shard.h"
#include "SimOptions.h"

namespace sim {

struct RunConfig {
    MachineConfig machine;
    Timeline timeline;  // timeline.spins counts paid spins
    int workers = 1;
    // When the coins no longer cover the stake: true puts the balance back to the starting
    // balance (counted as a top-up), false stops that worker.
    bool refill = true;
    // The workers this run plays: all of them, or one shard's (each as in the whole run).
    Shard shard;
    // For the report: above 0, each worker keeps its pool rate after every sampleEvery-th
    // paid spin and measures the streak holds. 0 (run) leaves the loop as it was.
    uint64_t sampleEvery = 0;
};

// The streak lengths whose rule holds the table choice (RTPManager::getKucunId).
inline constexpr int kStreakHolds[] = {10, 30, 50};

// How long the low-table streak stayed at one value: runs of consecutive paid spins that
// met the same streak length before their draw.
struct StreakHold {
    uint64_t holds = 0;  // runs seen (ended or still running at the end)
    uint64_t spins = 0;  // paid spins in them
    uint64_t longest = 0;
    void merge(const StreakHold& o);
};

struct WorkerReport {
    int worker = 0;
    uint64_t assignedSpins = 0;
    RunStats stats;
    uint32_t bet = 0;
    uint32_t stake = 0;
    uint32_t coins = 0;
    uint32_t curKucunValue = 0;
    uint32_t kucunBenchmark = 0;
    int poolRate = 0;
    uint64_t topUps = 0;
    bool stopped = false;  // ran out of coins with refill off, or failed
    bool failed = false;   // the game raised an error; this player's figures are left out
    std::string stopMessage;
    std::vector<int> poolRates;  // with sampleEvery: the rate after every sampleEvery-th paid spin
    std::array<StreakHold, std::size(kStreakHolds)> streakHolds{};
};

struct RunReport {
    RunConfig config;
    RunStats total;
    std::vector<WorkerReport> workers;
    uint64_t topUps() const;
};

// Worker w's share of n paid spins: n / W, the first n % W workers one more.
uint64_t workerShare(uint64_t spins, int workers, int worker);
// Clock time of the j-th spin (paid or free) that worker w of W plays. The workers take the
// steps of one timeline in turn, so no two spins of a run share a second whatever number of
// free spins each plays (a shared second would repeat the reseeded draws); with one worker
// spin j is at start + j x step, as in trace.
int64_t spinTime(const Timeline& timeline, int workers, int worker, uint64_t j);

// Plays worker w's share on the calling thread; progress (if given) counts its paid spins.
WorkerReport playWorker(const RunConfig& config, int worker, std::atomic<uint64_t>* progress);

// Runs body(t) for every t below threads, each on its own thread with the calling thread's
// math tables current (math_tables::ScopedMathTables); until all are done,
// onProgress (if given) is called on the calling thread now and then with progress and total.
void runThreads(int threads, const std::function<void(int)>& body, const std::atomic<uint64_t>& progress,
                uint64_t total, const std::function<void(uint64_t, uint64_t)>& onProgress);

// Runs every worker of the shard on its own thread and merges the results in worker order. onProgress, if
// given, is called on the calling thread now and then with paid spins done and the total.
RunReport runSimulation(const RunConfig& config,
                        const std::function<void(uint64_t done, uint64_t total)>& onProgress = {});

void writeRunText(std::ostream& out, const RunReport& report);
void writeRunJson(std::ostream& out, const RunReport& report);

}  // namespace sim
