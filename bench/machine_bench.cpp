// The slot scene: paid spins per second of wall time of the autoplay soak (virtual play as
// fast as the frames allow; target at least 100), and, in the window on the software
// renderer, a machine opened from a tap on its lobby tile to its first interactive frame
// (target at most 300 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SlotsProgram.h"
#include "WindowBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/app/AppDelegate.h"
#include "game/machine/SlotUIScene.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slots-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// `slots --headless --autoplay 1000` in the process; items are paid spins.
void BM_AutoplaySoakPaidSpins(benchmark::State& state) {
    const long spins = state.range(0);
    Folder folder;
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

// The game in its window: the lobby, the first-purchase offer closed, then a click on machine
// 0's tile; timed until the frame that shows the machine with its spin button ready.
void BM_OpenMachineFromLobbyTap(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder data;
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
        backend->advance(1.0);
        backend->scriptTarget().tap("Panel_firstpurchase/Button_close", 1.0 / 60.0);
        backend->advance(0.5);
        state.ResumeTiming();
        const auto start = Clock::now();
        const std::string problem = backend->scriptTarget().tap("Panel_level_0", 1.0 / 60.0);
        bool shown = problem.empty();
        while (shown && !interactive(engine::Director::getInstance()->getRunningScene())) {
            backend->advance(1.0 / 60.0);
            if (Clock::now() - start > std::chrono::seconds(5)) {
                shown = false;
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError(("machine 0 did not open: " + problem).c_str());
            return;
        }
        worst = std::max(worst, ms);
        backend->terminate();
        app.reset();
        engine::setUserDefault(nullptr);
        store.reset();
        backend.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OpenMachineFromLobbyTap)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
