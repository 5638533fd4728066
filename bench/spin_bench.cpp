// Spin throughput on one core: the draw, the evaluation, both together, and a whole paid
// spin of the trace loop with the in-memory store.
#include <benchmark/benchmark.h>

#include <iostream>
#include <vector>

#include "GameSession.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "game/data/DataCenter.h"
#include "game/slot/SlotController.h"

namespace {

// Every player teardown would log the missing host backup; the benchmarks build many players.
const sim::HostLogFilter quietHostLog(std::cerr);

// Shapes by benchmark argument: reels, rows (every line of the shape is played).
sim::MachineConfig machineFor(const benchmark::State& state) {
    sim::MachineOptions options;
    options.reels = static_cast<int>(state.range(0));
    options.rows = static_cast<int>(state.range(1));
    options.level = 12;
    std::string error;
    return *sim::resolveMachine(options, error);
}

void shapes(benchmark::internal::Benchmark* b) {
    b->Args({5, 3})->Args({5, 4})->Args({3, 3})->ArgNames({"reels", "rows"});
}

void BM_Draw(benchmark::State& state) {
    sim::GameSession session(machineFor(state));
    int64_t t = sim::kDefaultStart;
    for (auto _ : state) {
        session.setClockTime(t++);
        benchmark::DoNotOptimize(session.data().spinNew());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Draw)->Apply(shapes);

void BM_Evaluate(benchmark::State& state) {
    const sim::MachineConfig machine = machineFor(state);
    sim::GameSession session(machine);
    std::vector<SymbolMatrix> matrices;
    for (int64_t i = 0; i < 1024; ++i) {
        session.setClockTime(sim::kDefaultStart + i);
        matrices.push_back(revertVector(SlotController::spin()));
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            SlotController::getSpinResult(matrices[i++ & 1023], machine.reels, machine.rows, machine.lines));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate)->Apply(shapes);

void BM_DrawAndEvaluate(benchmark::State& state) {
    const sim::MachineConfig machine = machineFor(state);
    sim::GameSession session(machine);
    int64_t t = sim::kDefaultStart;
    for (auto _ : state) {
        session.setClockTime(t++);
        benchmark::DoNotOptimize(SlotController::getSpinResult(revertVector(SlotController::spin()),
                                                               machine.reels, machine.rows, machine.lines));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawAndEvaluate)->Apply(shapes);

// Stake, report, draw, evaluate, settle with compute and report the win: one trace step.
void BM_TraceStep(benchmark::State& state) {
    sim::GameSession session(machineFor(state));
    int64_t t = sim::kDefaultStart;
    for (auto _ : state) {
        if (!session.coinsCoverStake()) {
            session.topUp();
        }
        benchmark::DoNotOptimize(session.paidSpin(t));
        session.clearFreeSpinState();
        t += 5;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceStep)->Apply(shapes);

}  // namespace
