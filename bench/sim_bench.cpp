// The designers' tool as a whole: par over all tables, and run throughput by worker count.
#include <benchmark/benchmark.h>

#include <thread>

#include "Par.h"
#include "Run.h"

namespace {

void BM_Par(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::computePar());
    }
}
BENCHMARK(BM_Par)->Unit(benchmark::kMillisecond);

// Each worker plays the same number of paid spins, so perfect scaling keeps the time flat
// and multiplies spins/s by the worker count.
constexpr int64_t kSpinsPerWorker = 100000;

void BM_Run(benchmark::State& state) {
    sim::RunConfig config;
    sim::MachineOptions options;
    options.level = 12;
    std::string error;
    config.machine = *sim::resolveMachine(options, error);
    config.workers = static_cast<int>(state.range(0));
    config.timeline.spins = kSpinsPerWorker * config.workers;
    uint64_t spins = 0;
    for (auto _ : state) {
        const sim::RunReport report = sim::runSimulation(config);
        spins += report.total.paidSpins;
    }
    state.SetItemsProcessed(static_cast<int64_t>(spins));
}

void workerCounts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int w = 1; w < cores; w *= 2) {
        b->Arg(w);
    }
    b->Arg(cores);
}
BENCHMARK(BM_Run)->Apply(workerCounts)->ArgName("workers")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
