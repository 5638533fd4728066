// The double-up gamble: one card decision (a clock reseed and its draws), the exact report
// of slots-sim gamble for every band, and openings played through the rules class.
#include <benchmark/benchmark.h>

#include "Gamble.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/gamble/DoubleWinRules.h"

namespace {

void BM_DoubleWinDecision(benchmark::State& state) {
    engine::ManualClock clock(1700000000.0);
    engine::setClock(&clock);
    int wins = 0;
    for (auto _ : state) {
        clock.advance(1.0);
        const POKER_CARD card = double_win::decide(CHOOSE_FIGURE, RED, HEART, 5, 1000, 100);
        wins += card.figure == HEART ? 1 : 0;
    }
    benchmark::DoNotOptimize(wins);
    engine::setClock(nullptr);
}
BENCHMARK(BM_DoubleWinDecision);

void BM_GambleExactReport(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::gambleReport(8000, 0, 100000.0));
    }
}
BENCHMARK(BM_GambleExactReport)->Unit(benchmark::kMillisecond);

void BM_GambleOpeningsThroughTheRules(benchmark::State& state) {
    engine::LogCapture quiet;
    const sim::GamblePolicy policy = sim::plainPolicies().back();  // suit, up to five wins
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::simulateGamble(policy, 50000, 1000, 100000.0, true, 10000, 7));
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_GambleOpeningsThroughTheRules)->Unit(benchmark::kMillisecond);

}  // namespace
