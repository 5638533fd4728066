// What the window benchmarks share: SDL on its offscreen video and dummy audio drivers
// (unless the environment picks others), a software-rendered window at the 1136 x 640
// design size, timed frames reported as median and 95th percentile, the game itself started
// in its window as `slots` starts it, and a fresh data folder.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WindowBackend.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/core/base/Director.h"
#include "engine/core/renderer/TextureCache.h"
#include "game/app/AppDelegate.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

inline void useOffscreenSdl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A software-rendered window without sound, the director fresh and at the design size;
// nullptr when no window opens.
inline std::unique_ptr<engine::sdl::SdlPlatform> openWindow() {
    useOffscreenSdl();
    engine::Director::getInstance()->reset();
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

inline void closeWindow(std::unique_ptr<engine::sdl::SdlPlatform>& platform) {
    engine::Director::getInstance()->reset();
    platform.reset();
    engine::TextureCache::getInstance()->removeAllTextures();
}

// The wall time of frames, one director frame at 60 per second at a time; report() puts the
// median, the 95th percentile and the last frame's draw calls into the counters.
class FrameTimes {
  public:
    void frame() {
        const auto start = Clock::now();
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        ms_.push_back(millisecondsSince(start));
    }
    void report(benchmark::State& state, engine::sdl::SdlPlatform& platform) {
        if (ms_.empty()) {
            return;
        }
        std::sort(ms_.begin(), ms_.end());
        state.counters["median_ms"] = ms_[ms_.size() / 2];
        state.counters["p95_ms"] = ms_[ms_.size() * 95 / 100];
        state.counters["draw_calls"] = static_cast<double>(platform.renderer()->lastFrameDrawCalls());
    }

  private:
    std::vector<double> ms_;
};

// The game in its window as `slots` starts it (software renderer), on the data folder:
// the backend, the saved-data store and the application, torn down in the program's order.
class WindowGame {
  public:
    explicit WindowGame(const std::string& dataDir) {
        useOffscreenSdl();
        options.dataDir = dataDir;
        options.resources = SLOTS_RESOURCES_DIR;
        options.software = true;
        backend = std::make_unique<slots::WindowGameBackend>(options);
        engine::FileUtils::getInstance()->setWritablePath(options.dataDir);
        store = engine::openUserDefaultStore(options.dataDir);
        engine::setUserDefault(store.get());
        app = std::make_unique<AppDelegate>(options.resources);
    }
    ~WindowGame() {
        if (launched) {
            backend->terminate();
        }
        app.reset();
        engine::setUserDefault(nullptr);
        store.reset();
        backend.reset();
    }
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // The launch to the first frame shown.
    bool launch() { return launched = backend->launch(*app); }

    slots::SlotsOptions options;
    std::unique_ptr<slots::WindowGameBackend> backend;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<AppDelegate> app;

  private:
    bool launched = false;
};

}  // namespace bench
