// The SDL backend on the software renderer at 1136 x 640 (SDL's offscreen video driver
// unless the environment picks another): frame time of a full-screen layout of 300
// widgets (target: median at most 8 ms), start-up to the first frame (at most 1 s) and
// resident memory after start (at most 150 MB), of the showcase and of the game itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "DemoScene.h"
#include "DemoWidgets.h"
#include "SdlBenchSupport.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"

namespace {

using bench::Clock;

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

// The window with the demo's pictures.
std::unique_ptr<engine::sdl::SdlPlatform> openWindow() {
    sdldemo::useResources(SLOTS_RESOURCES_DIR);
    return bench::openWindow();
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
    bench::FrameTimes times;
    for (auto _ : state) {
        times.frame();
    }
    times.report(state, *platform);
    bench::closeWindow(platform);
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
        worst = std::max(worst, bench::millisecondsSince(start));
        rss = std::max(rss, residentMegabytes());
        state.PauseTiming();
        bench::closeWindow(platform);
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
    bench::TempFolder data;
    double worst = 0.0;
    double rss = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto game = std::make_unique<bench::WindowGame>(data.path);
        if (!game->launch()) {
            state.SkipWithError("the game did not start in a window");
            return;
        }
        worst = std::max(worst, bench::millisecondsSince(start));
        rss = std::max(rss, residentMegabytes());
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["rss_MB"] = rss;
}
BENCHMARK(BM_SlotsStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
