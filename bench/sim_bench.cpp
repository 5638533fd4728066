// The designers' tool as a whole: par over all tables, run throughput by worker count, the
// catalogue's cost to a run, whole progressions, and a diff at its default size.
#include <benchmark/benchmark.h>

#include <iostream>
#include <thread>

#include "Catalogue.h"
#include "Diff.h"
#include "GameSession.h"
#include "Par.h"
#include "PlayerClock.h"
#include "Progression.h"
#include "Run.h"
#include "SimLog.h"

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

// The timeline's cost: one worker's run on the fixed clock (0) and on the paced one (1). The
// draws differ (other seconds), so the figure is the spins, paid and free, per second of each.
void BM_RunTimeline(benchmark::State& state) {
    sim::RunConfig config;
    sim::MachineOptions options;
    options.level = 30;
    std::string error;
    config.machine = *sim::resolveMachine(options, error);
    config.timeline.spins = kSpinsPerWorker;
    config.timeline.paced = state.range(0) == 1;
    uint64_t spins = 0;
    for (auto _ : state) {
        const sim::RunReport report = sim::runSimulation(config);
        // Free spins count: the two clocks' draws win other numbers of them.
        spins += report.total.paidSpins + report.total.freeSpins;
    }
    state.SetItemsProcessed(static_cast<int64_t>(spins));
}
BENCHMARK(BM_RunTimeline)->Arg(0)->Arg(1)->ArgName("paced")->UseRealTime()->Unit(benchmark::kMillisecond);

// The paced clock's own work for one paid spin (its time, the reels' seconds, the pace), against
// the fixed clock's: what the timeline adds to a spin whatever it draws.
void BM_PlayerClockPerSpin(benchmark::State& state) {
    sim::MachineOptions options;
    std::string error;
    const sim::MachineConfig machine = *sim::resolveMachine(options, error);
    sim::Timeline timeline;
    timeline.paced = state.range(0) == 1;
    sim::PlayerClock clock(timeline, 1, 0, machine);
    sim::SpinOutcome spin;
    spin.drumColumn = -1;
    int64_t sum = 0;
    for (auto _ : state) {
        sum += clock.next();
        clock.paidSettled(spin);
        clock.paidDone();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlayerClockPerSpin)->Arg(0)->Arg(1)->ArgName("paced");

// slots-sim diff at its defaults (every player from level 1 to 160 under two sets, here the
// built-in tables and a copy with one pay raised), by worker count: the command's wall time.
void BM_DiffDefault(benchmark::State& state) {
    sim::HostLogFilter quiet(std::cerr);
    auto raised = std::make_shared<MathTables>(math_tables::builtin());
    raised->payTables[1][9].pay3 = 0.3f;
    sim::DiffConfig config;
    config.a = {raised, "raised"};
    config.b = {std::make_shared<MathTables>(math_tables::builtin()), "built-in"};
    sim::MachineOptions options;
    std::string error;
    config.progression.machine = *sim::resolveMachine(options, error);
    config.progression.timeline.spins = 1000000;
    config.progression.players = sim::kDiffPlayers;
    config.progression.workers = static_cast<int>(state.range(0));
    uint64_t spins = 0;
    for (auto _ : state) {
        const sim::DiffReport report = sim::runDiff(config);
        spins += report.all.a.spins.paidSpins + report.all.b.spins.paidSpins;
    }
    state.SetItemsProcessed(static_cast<int64_t>(spins));
}
BENCHMARK(BM_DiffDefault)
    ->Apply(workerCounts)
    ->ArgName("workers")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Reading the shipped catalogue: the file, its unscrambling and the parse into machines.
void BM_CatalogueLoad(benchmark::State& state) {
    const std::string dir = sim::defaultResourcesDir();
    for (auto _ : state) {
        const sim::LoadedCatalogue loaded = sim::loadCatalogue(dir);
        if (!loaded.machines) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded.machines->size());
    }
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMicrosecond);

// A player's set-up: arg 0 builds the machine in code, arg 1 copies the loaded catalogue
// into the player's data center, as every worker of a --machine run does.
void BM_SessionSetup(benchmark::State& state) {
    sim::HostLogFilter quiet(std::cerr);
    sim::MachineOptions options;
    std::shared_ptr<const sim::Catalogue> catalogue;
    if (state.range(0) == 1) {
        catalogue = sim::loadCatalogue(sim::defaultResourcesDir()).machines;
        if (!catalogue) {
            state.SkipWithError("no catalogue");
            return;
        }
        options.machine = 0;
    }
    std::string error;
    const sim::MachineConfig machine = *sim::resolveMachine(options, error, catalogue);
    for (auto _ : state) {
        sim::GameSession session(machine);
        benchmark::DoNotOptimize(session.stake());
    }
}
BENCHMARK(BM_SessionSetup)->Arg(0)->Arg(1)->ArgName("catalogue")->Unit(benchmark::kMicrosecond);

// One player's progression from level 1 to 20 on the default 5 x 3 machine.
void BM_Progression(benchmark::State& state) {
    sim::HostLogFilter quiet(std::cerr);
    sim::ProgressionConfig config;
    std::string error;
    config.machine = *sim::resolveMachine(sim::MachineOptions{}, error);
    config.timeline.spins = 1000000;
    config.toLevel = static_cast<int>(state.range(0));
    uint64_t spins = 0;
    for (auto _ : state) {
        const sim::ProgressionReport report = sim::runProgression(config);
        spins += report.players.front().paidSpins;
    }
    state.SetItemsProcessed(static_cast<int64_t>(spins));
}
BENCHMARK(BM_Progression)
    ->Arg(20)
    ->Arg(160)
    ->ArgName("to_level")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
