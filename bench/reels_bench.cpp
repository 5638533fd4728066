// The reel layer: a frame of a 5 x 4 machine while all five reels spin in drum mode (the
// longest chains) on the software renderer at 1136 x 640 (targets: median at most 8 ms, 95th
// percentile at most 12 ms), and on the headless backend the processor time of one whole
// normal-mode spin, from the press to the end of the first pass of its win presentation
// (target: at most 20 ms).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "../tests/game/machine/MachineHost.h"
#include "SdlBenchSupport.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "game/app/AppDelegate.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/ResourceKeys.h"
#include "game/slot/RTPManager.h"
#include "game/ui/AudioManager.h"

namespace {

// Free-spin symbols on reels 1 and 2: drum mode from reel 2, the later reels 39 to 89 rows long.
const SymbolMatrix kDrum5x4 =
    revertVector({{2, 5, 6, 7}, {4, 2, 8, 9}, {4, 10, 11, 12}, {4, 5, 6, 7}, {8, 9, 10, 11}});
// 5 x 3: three paying lines of symbol 4 on the top row.
const SymbolMatrix kThreeLines = revertVector({{4, 5, 6}, {4, 7, 8}, {4, 9, 10}, {11, 12, 11}, {12, 11, 12}});

// A player on machine `id`, fresh singletons and the resource folder's search paths.
struct Player {
    engine::MemoryKeyValueStore store;
    explicit Player(int id) {
        engine::setUserDefault(&store);
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
        reset();
        DataCenter* data = DataCenter::getInstance();
        data->loadResources();
        data->setLevelID(id);
        data->globalData().totalBetNum = 10000;
        data->globalData().lineNum = data->getResource().getLevelLineCount();
        AudioManager::getInstance()->loadSceneAudioRes(id);
    }
    ~Player() {
        reset();
        engine::setUserDefault(nullptr);
    }
    static void reset() {
        engine::LogCapture quiet;
        AudioManager::destroyInstance();
        LevelManager::destroyInstance();
        RTPManager::destroyInstance();
        DataCenter::Destory();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
    }
};

void BM_ReelsSpinningFrame5x4DrumMode(benchmark::State& state) {
    ResourceKeys::install();
    auto platform = bench::openWindow();
    if (!platform) {
        state.SkipWithError("no window");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    {
        Player player(2);
        MachineHost* host = MachineHost::create();
        host->presentWins = false;
        director->runWithScene(host);
        director->mainLoop(1.0f / 60.0f);
        // Starts a spin and runs it into its body move, where every reel runs.
        const auto startSpin = [&] {
            for (int i = 0; i < 600 && host->machine->getIsSpinning(); ++i) {
                director->mainLoop(1.0f / 60.0f);
            }
            host->machine->queued = {kDrum5x4};
            host->machine->spin();
            for (int i = 0; i < 20; ++i) {
                director->mainLoop(1.0f / 60.0f);
            }
        };
        startSpin();
        bench::FrameTimes times;
        for (auto _ : state) {
            if (host->machine->getReels()[0]->getNumberOfRunningActions() == 0 ||
                host->machine->getMovingReels() < 5) {
                state.PauseTiming();
                startSpin();
                state.ResumeTiming();
            }
            times.frame();
        }
        times.report(state, *platform);
        director->reset();
    }
    bench::closeWindow(platform);
}
BENCHMARK(BM_ReelsSpinningFrame5x4DrumMode)->Unit(benchmark::kMillisecond)->Iterations(300);

// One normal-mode spin with three winning lines on virtual time, frame by frame at 60 per
// second: the reels run and stop, the spin settles, and the lines are shown once (6.21 s).
void BM_ReelsHeadlessSpinToFirstPresentation(benchmark::State& state) {
    engine::HeadlessBackend backend;
    engine::Director::getInstance()->getView()->setDesignResolutionSize(
        1136, 640, engine::ResolutionPolicy::FIXED_WIDTH);
    ResourceKeys::install();
    Player player(0);
    MachineHost* host = MachineHost::create();
    engine::Director::getInstance()->runWithScene(host);
    backend.stepFrame();
    const double start = backend.now();
    for (auto _ : state) {
        host->machine->queued = {kThreeLines};
        const std::size_t settled = host->settledAt.size();
        host->machine->spin();
        while (host->settledAt.size() == settled) {
            backend.stepFrame();
        }
        backend.advance(0.2 + 0.01 + 6.0 + 1.0 / 60.0);
    }
    // What each spin showed: its line texts and the virtual seconds it took.
    std::size_t lines = 0;
    for (const auto& remind : host->reminds) {
        lines += remind.second.find(" pays ") != std::string::npos &&
                 remind.second.find(" X ") != std::string::npos;
    }
    state.counters["lines_shown_per_spin"] =
        static_cast<double>(lines) / static_cast<double>(state.iterations());
    state.counters["virtual_s_per_spin"] = (backend.now() - start) / static_cast<double>(state.iterations());
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_ReelsHeadlessSpinToFirstPresentation)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(50);

}  // namespace
