// The SDL backend on the software renderer at 1136 x 640 (SDL's offscreen video driver
// unless the environment picks another): frame time of a full-screen layout of 300
// widgets (target: median at most 8 ms), start-up to the first frame (at most 1 s) and
// resident memory after start (at most 150 MB), of the showcase and of the game itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "DemoWidgets.h"
#include "WindowBackend.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/core/base/Director.h"
#include "engine/core/renderer/TextureCache.h"
#include "engine/core/scene/Scene.h"
#include "game/app/AppDelegate.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh folder for the game's saved data, removed afterwards.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slots-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

std::unique_ptr<engine::sdl::SdlPlatform> openWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Director::getInstance()->reset();
    sdldemo::useResources(SLOTS_RESOURCES_DIR);
    engine::sdl::SdlOptions options;
    options.software = true;
    options.audio = false;
    auto platform = std::make_unique<engine::sdl::SdlPlatform>(options);
    if (!platform->open()) {
        return nullptr;
    }
    engine::Director::getInstance()->getView()->setDesignResolutionSize(
        1136, 640, engine::ResolutionPolicy::FIXED_WIDTH);
    return platform;
}

void closeWindow(std::unique_ptr<engine::sdl::SdlPlatform>& platform) {
    engine::Director::getInstance()->reset();
    platform.reset();
    engine::TextureCache::getInstance()->removeAllTextures();
}

// Frames of a scene, each timed; the median and 95th percentile go into counters.
void frames(benchmark::State& state, engine::Scene* (*build)(int)) {
    auto platform = openWindow();
    if (!platform) {
        state.SkipWithError("no window");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(build(static_cast<int>(state.range(0))));
    for (int warm = 0; warm < 5; ++warm) {
        director->mainLoop(1.0f / 60.0f);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        director->mainLoop(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["draw_calls"] = static_cast<double>(platform->renderer()->lastFrameDrawCalls());
    closeWindow(platform);
}

void BM_SdlWidgetLayoutFrame(benchmark::State& state) {
    frames(state, sdldemo::createWidgetGridScene);
}
BENCHMARK(BM_SdlWidgetLayoutFrame)
    ->Arg(300)
    ->ArgName("widgets")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

void BM_SdlNodeGridFrame(benchmark::State& state) {
    frames(state, sdldemo::createGridScene);
}
BENCHMARK(BM_SdlNodeGridFrame)->Arg(300)->ArgName("nodes")->Unit(benchmark::kMillisecond)->Iterations(300);

engine::Scene* showcase(int) {
    return sdldemo::createShowcaseScene();
}

void BM_SdlShowcaseFrame(benchmark::State& state) {
    frames(state, showcase);
}
BENCHMARK(BM_SdlShowcaseFrame)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300);

// From nothing to the first frame shown: SDL, the window, the renderer, the pictures of the
// showcase decoded and uploaded, one frame. Resident memory is read after it.
void BM_SdlStartupToFirstFrame(benchmark::State& state) {
    double worst = 0.0;
    double rss = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto platform = openWindow();
        if (!platform) {
            state.SkipWithError("no window");
            return;
        }
        engine::Director::getInstance()->runWithScene(sdldemo::createShowcaseScene());
        engine::Director::getInstance()->mainLoop(0.0f);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        rss = std::max(rss, residentMegabytes());
        state.PauseTiming();
        closeWindow(platform);
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["rss_MB"] = rss;
}
BENCHMARK(BM_SdlStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game itself, as `slots` starts it in its window: SDL, the window, the game's launch
// (search paths, the data center, saved groups, catalogue), the loading scene's layout and
// pictures, and its first frame. Resident memory is read after it.
void BM_SlotsStartupToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempFolder data;
    double worst = 0.0;
    double rss = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        slots::SlotsOptions options;
        options.dataDir = data.path;
        options.resources = SLOTS_RESOURCES_DIR;
        options.software = true;
        auto backend = std::make_unique<slots::WindowGameBackend>(options);
        engine::FileUtils::getInstance()->setWritablePath(options.dataDir);
        std::unique_ptr<engine::KeyValueStore> store = engine::openUserDefaultStore(options.dataDir);
        engine::setUserDefault(store.get());
        auto app = std::make_unique<AppDelegate>(options.resources);
        if (!backend->launch(*app)) {
            state.SkipWithError("the game did not start in a window");
            return;
        }
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        rss = std::max(rss, residentMegabytes());
        state.PauseTiming();
        backend->terminate();
        app.reset();
        engine::setUserDefault(nullptr);
        store.reset();
        backend.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["rss_MB"] = rss;
}
BENCHMARK(BM_SlotsStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
