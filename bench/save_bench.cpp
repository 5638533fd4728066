// Saving and loading the player's groups: one YB save into the SQLite store and into the
// in-memory store, one mission save into the in-memory store, a purchase's two groups batched
// and as two commits, and loading all six groups at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"

namespace {

// A fresh store in a temporary folder, removed afterwards.
class DiskStore {
  public:
    DiskStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slots-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            folder_ = pattern;
            store_ = engine::SqliteKeyValueStore::openInFolder(folder_);
        }
    }
    ~DiskStore() {
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    engine::KeyValueStore* get() { return store_.get(); }

  private:
    std::string folder_;
    std::unique_ptr<engine::SqliteKeyValueStore> store_;
};

// A player with every group saved, on the given store.
DataCenter* playerOn(engine::KeyValueStore* store) {
    engine::setUserDefault(store);
    DataCenter* data = DataCenter::getInstance();
    data->globalData().signDay = 1;
    data->saveYBData();
    data->saveGAMEData();
    data->saveSetData();
    data->saveLevelData();
    data->saveMissionData();
    data->savePayData();
    return data;
}

void finish() {
    engine::setLogSink([](const std::string&) {});
    DataCenter::Destory();
    engine::setLogSink(nullptr);
    engine::setUserDefault(nullptr);
}

void saveYB(benchmark::State& state, engine::KeyValueStore* store) {
    if (!store) {
        state.SkipWithError("store cannot be opened");
        return;
    }
    DataCenter* data = playerOn(store);
    uint32_t coins = 20000000;
    for (auto _ : state) {
        data->globalData().coinNum = ++coins;  // each save writes a new balance
        data->saveYBData();
    }
    finish();
}

void BM_SaveYBToSqlite(benchmark::State& state) {
    DiskStore disk;
    saveYB(state, disk.get());
}
BENCHMARK(BM_SaveYBToSqlite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveYBToMemory(benchmark::State& state) {
    engine::MemoryKeyValueStore memory;
    saveYB(state, &memory);
}
BENCHMARK(BM_SaveYBToMemory)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The mission group, saved on every paid spin (mission 0 counts each spin).
void BM_SaveMissionToMemory(benchmark::State& state) {
    engine::MemoryKeyValueStore memory;
    DataCenter* data = playerOn(&memory);
    for (auto _ : state) {
        DataCenter::missions[0].count += 1;
        data->saveMissionData();
    }
    finish();
}
BENCHMARK(BM_SaveMissionToMemory)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadAllGroupsFromSqlite(benchmark::State& state) {
    DiskStore disk;
    if (!disk.get()) {
        state.SkipWithError("store cannot be opened");
        return;
    }
    DataCenter* data = playerOn(disk.get());
    for (auto _ : state) {
        data->loadData();
        benchmark::DoNotOptimize(data->globalData().coinNum);
    }
    finish();
}
BENCHMARK(BM_LoadAllGroupsFromSqlite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// A purchase's saves (Pay and YB) into the SQLite store: as one batch, and as the two
// commits they were before batches, for comparison.
void savePurchase(benchmark::State& state, bool batched) {
    DiskStore disk;
    if (!disk.get()) {
        state.SkipWithError("store cannot be opened");
        return;
    }
    DataCenter* data = playerOn(disk.get());
    for (auto _ : state) {
        data->winDataRef().buyTimes += 1;
        data->globalData().coinNum += 1;
        if (batched) {
            SaveBatch batch;
            data->savePayData();
            data->saveYBData();
        } else {
            data->savePayData();
            data->saveYBData();
        }
    }
    finish();
}

void BM_SavePurchaseBatchedToSqlite(benchmark::State& state) {
    savePurchase(state, true);
}
BENCHMARK(BM_SavePurchaseBatchedToSqlite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SavePurchaseTwoCommitsToSqlite(benchmark::State& state) {
    savePurchase(state, false);
}
BENCHMARK(BM_SavePurchaseTwoCommitsToSqlite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
