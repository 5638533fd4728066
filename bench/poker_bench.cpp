// Video poker: the exact return of a pay table (ranking every hand, the subset counts and
// the 134,459 suit classes) by worker count, its parts, one deal's holds, the ranking of one
// hand, and hands played on the table's rules.
#include <benchmark/benchmark.h>

#include "PokerPlay.h"
#include "PokerReturn.h"
#include "game/poker/PokerRanking.h"

namespace {

// What `slots-sim poker return` does: the tables, then both returns.
void BM_PokerReturn(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const sim::PokerAnalyser analyser(workers);
        benchmark::DoNotOptimize(analyser.exactReturn(sim::tablePokerPays(), workers));
    }
}
BENCHMARK(BM_PokerReturn)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PokerTables(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::PokerAnalyser(1));
    }
}
BENCHMARK(BM_PokerTables)->Unit(benchmark::kMillisecond);

void BM_PokerReturnGivenTables(benchmark::State& state) {
    const sim::PokerAnalyser analyser(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyser.exactReturn(sim::tablePokerPays(), 1));
    }
}
BENCHMARK(BM_PokerReturnGivenTables)->Unit(benchmark::kMillisecond);

void BM_PokerHoldsOfOneDeal(benchmark::State& state) {
    const sim::PokerAnalyser analyser(1);
    PokerHand deal{};
    const int cards[5] = {0, 14, 28, 42, 10};
    for (int i = 0; i < 5; ++i) {
        deal[static_cast<size_t>(i)] = pokerCardAt(cards[i]);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyser.holds(deal, sim::tablePokerPays()));
    }
}
BENCHMARK(BM_PokerHoldsOfOneDeal)->Unit(benchmark::kMicrosecond);

void BM_RankPokerHand(benchmark::State& state) {
    PokerHand hand{};
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            hand[static_cast<size_t>(i)] = pokerCardAt((next + i * 11) % kPoolSize);
        }
        next = (next + 1) % kPoolSize;
        benchmark::DoNotOptimize(rankPokerHand(hand));
    }
}
BENCHMARK(BM_RankPokerHand);

void BM_PokerPlay(benchmark::State& state) {
    sim::PokerPlayConfig config;
    config.hands = 100000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::playPokerHands(config));
    }
    state.SetItemsProcessed(state.iterations() * config.hands);
}
BENCHMARK(BM_PokerPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
