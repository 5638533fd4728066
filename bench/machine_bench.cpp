// The slot scene: paid spins per second of wall time of the autoplay soak (virtual play as
// fast as the frames allow; target at least 100), and, in the window on the software
// renderer, a machine opened from a tap on its lobby tile to its first interactive frame
// (target at most 300 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SdlBenchSupport.h"
#include "SlotsProgram.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/machine/SlotUIScene.h"

namespace {

using bench::Clock;

// `slots --headless --autoplay 1000` in the process; items are paid spins.
void BM_AutoplaySoakPaidSpins(benchmark::State& state) {
    const long spins = state.range(0);
    bench::TempFolder folder;
    for (auto _ : state) {
        const std::vector<std::string> args = {"slots",
                                               "--resources",
                                               SLOTS_RESOURCES_DIR,
                                               "--data-dir",
                                               folder.path + "/data" + std::to_string(state.iterations()),
                                               "--log",
                                               folder.path + "/log.txt",
                                               "--headless",
                                               "--autoplay",
                                               std::to_string(spins)};
        std::vector<const char*> argv;
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        if (slots::runSlots(static_cast<int>(argv.size()), argv.data(), out, err) != 0) {
            state.SkipWithError(("the soak did not balance: " + out.str() + err.str()).c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * spins);
}
BENCHMARK(BM_AutoplaySoakPaidSpins)
    ->Arg(1000)
    ->ArgName("spins")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

bool interactive(engine::Scene* scene) {
    auto* machine = dynamic_cast<SlotUIScene*>(scene);
    if (!machine || !machine->getLayout()) {
        return false;
    }
    engine::ui::Widget* spin = engine::ui::Helper::seekWidgetByPath(machine, "Panel_right/Button_spin");
    return spin && spin->isEnabled() && spin->isVisible();
}

// The game in its window: the lobby, its first-start popups closed, then a click on machine
// 0's tile; timed until the frame that shows the machine with its spin button ready.
void BM_OpenMachineFromLobbyTap(benchmark::State& state) {
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::TempFolder data;
        auto game = std::make_unique<bench::WindowGame>(data.path);
        if (!game->launch()) {
            state.SkipWithError("the game did not start in a window");
            return;
        }
        slots::WindowGameBackend& backend = *game->backend;
        // A first start: the day's bonus is collected, then the first-purchase offer closed.
        backend.advance(1.0);
        std::string setUp = backend.scriptTarget().tap("Panel_daily/Button_collect", 1.0 / 60.0);
        backend.advance(2.5);
        if (setUp.empty()) {
            setUp = backend.scriptTarget().tap("Panel_firstpurchase_root/Button_close", 1.0 / 60.0);
        }
        backend.advance(0.5);
        if (!setUp.empty()) {
            state.SkipWithError(("the lobby's first-start popups did not close: " + setUp).c_str());
            return;
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        const std::string problem = backend.scriptTarget().tap("Panel_level_0", 1.0 / 60.0);
        bool shown = problem.empty();
        while (shown && !interactive(engine::Director::getInstance()->getRunningScene())) {
            backend.advance(1.0 / 60.0);
            if (Clock::now() - start > std::chrono::seconds(5)) {
                shown = false;
            }
        }
        const double ms = bench::millisecondsSince(start);
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError(("machine 0 did not open: " + problem).c_str());
            return;
        }
        worst = std::max(worst, ms);
        game.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OpenMachineFromLobbyTap)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
