// The bonus games' math: one whole game through each rule class with a random-picking
// player (the simulator plays one per triggered bonus), and the bonus subcommand's figures
// for all seven layer classes (a million games simulated for each of the two that are not
// enumerated), on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "BonusOdds.h"
#include "engine/core/Clock.h"
#include "game/bonus/BonusChoice.h"

namespace {

void BM_BonusGame(benchmark::State& state) {
    const std::string layer = bonus_choice::allLayers()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(layer);
    engine::ManualClock clock(1700000000.0);
    engine::setClock(&clock);
    engine::Rand48 player;
    player.seed(3);
    const sim::BonusKind kind = sim::bonusKindOf(layer);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::playBonusGame(kind, 1000, player, nullptr, &clock));
    }
    engine::setClock(nullptr);
}
BENCHMARK(BM_BonusGame)->DenseRange(0, 6)->Unit(benchmark::kNanosecond);

void BM_BonusFigures(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& layer : bonus_choice::allLayers()) {
            benchmark::DoNotOptimize(sim::bonusFigures(layer, sim::BonusOptions{}));
        }
    }
}
BENCHMARK(BM_BonusFigures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
