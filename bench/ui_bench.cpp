// UI speed: a tap's hit test over a screen of 500 widgets, and loading a layout file of 300
// widgets. Targets: a tap at most 20 microseconds, a layout at most 2 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <string>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/ui/UI.h"

namespace {

using namespace engine;

// Quiet log for the run (missing pictures would otherwise be reported once each).
struct QuietLog {
    QuietLog() : previous(setLogSink([](const std::string&) {})) {}
    ~QuietLog() { setLogSink(previous); }
    LogSink previous;
};

// 25 panels of 20 buttons each (500 widgets), in a 5 x 5 grid over the screen, under a root
// panel; every button listens for touches.
ui::Layout* buildScreen(int& clicks) {
    auto* root = ui::Layout::create();
    root->setContentSize(Size(1136, 640));
    for (int p = 0; p < 25; ++p) {
        auto* panel = ui::Layout::create();
        panel->setContentSize(Size(220, 120));
        panel->setPosition(Vec2(static_cast<float>(p % 5) * 226.0f, static_cast<float>(p / 5) * 126.0f));
        root->addChild(panel);
        for (int b = 0; b < 19; ++b) {
            auto* button = ui::Button::create();
            button->setContentSize(Size(40, 24));
            button->setPosition(
                Vec2(22.0f + static_cast<float>(b % 5) * 44.0f, 14.0f + static_cast<float>(b / 5) * 28.0f));
            button->addClickEventListener([&clicks](Ref*) { ++clicks; });
            panel->addChild(button);
        }
    }
    return root;  // 1 + 25 + 475 = 501 widgets
}

void tapBenchmark(benchmark::State& state, const Vec2& point) {
    QuietLog quiet;
    HeadlessBackend backend;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    backend.stepFrame();
    int clicks = 0;
    scene->addChild(buildScreen(clicks));
    backend.stepFrame();
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    for (auto _ : state) {
        dispatcher->touchBegan(1, point);
        dispatcher->touchEnded(1, point);
        ReleasePool::current().clear();  // the touch object, as the frame would
    }
    benchmark::DoNotOptimize(clicks);
    state.counters["clicks"] = clicks;
}

// A button near the top of the drawing order: found after testing a few widgets.
void BM_TapHitTest500_TopButton(benchmark::State& state) {
    tapBenchmark(state, Vec2(4 * 226.0f + 22.0f + 3 * 44.0f, 4 * 126.0f + 14.0f + 3 * 28.0f));
}
BENCHMARK(BM_TapHitTest500_TopButton);

// A point between buttons: every widget is tested and nothing takes the touch.
void BM_TapHitTest500_Miss(benchmark::State& state) {
    tapBenchmark(state, Vec2(1130.0f, 635.0f));
}
BENCHMARK(BM_TapHitTest500_Miss);

// A button at the bottom of the drawing order: every widget above it is tested first.
void BM_TapHitTest500_BottomButton(benchmark::State& state) {
    tapBenchmark(state, Vec2(22.0f, 14.0f));
}
BENCHMARK(BM_TapHitTest500_BottomButton);

std::string png(int w, int h) {
    // A valid header is all the texture cache reads for a size; the pixels are one row.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::string ihdr = "IHDR" + be32(static_cast<uint32_t>(w)) + be32(static_cast<uint32_t>(h)) +
                       std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(0);
}

// A layout of 300 widgets: 20 panels, each with 5 buttons, 4 bitmap labels, 5 images.
std::string layoutJson() {
    std::string json =
        R"({"version":1,"root":{"type":"Panel","name":"Panel_root","size":[1136,640],"children":[)";
    for (int p = 0; p < 20; ++p) {
        if (p) {
            json += ",";
        }
        json += R"({"type":"Panel","name":"Panel_)" + std::to_string(p) +
                R"(","position":[10,10],"size":[300,200],"backgroundColor":"#203040","children":[)";
        for (int i = 0; i < 14; ++i) {
            if (i) {
                json += ",";
            }
            const std::string name = "\"name\":\"W_" + std::to_string(p) + "_" + std::to_string(i) + "\"";
            if (i < 5) {
                json += R"({"type":"Button",)" + name +
                        R"(,"normal":"btn.png","pressed":"btn.png","position":[40,30],"title":"GO","tag":3})";
            } else if (i < 9) {
                json += R"({"type":"TextBMFont",)" + name +
                        R"(,"font":"num.fnt","text":"1,234,567","position":[100,50]})";
            } else {
                json += R"({"type":"ImageView",)" + name +
                        R"(,"image":"btn.png","position":[150,80],"scale":0.5,"visible":true,"opacity":200})";
            }
        }
        json += "]}";
    }
    json += "]}}";
    return json;  // 1 + 20 + 280 = 301 widgets
}

void BM_LoadLayout300(benchmark::State& state) {
    QuietLog quiet;
    HeadlessBackend backend;
    char dirTemplate[] = "/tmp/ui_bench_XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = dir;
    auto write = [&](const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("btn.png", png(120, 40));
    std::string fnt = "common lineHeight=32 base=26\npage id=0 file=\"num.png\"\n";
    for (char c : std::string("0123456789,")) {
        fnt += "char id=" + std::to_string(static_cast<int>(c)) +
               " x=0 y=0 width=16 height=24 xoffset=0 yoffset=4 xadvance=18\n";
    }
    write("num.fnt", fnt);
    write("num.png", png(64, 64));
    write("screen.json", layoutJson());
    const std::vector<std::string> saved = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({folder});

    std::size_t widgets = 0;
    for (auto _ : state) {
        RefPtr<ui::Widget> root = ui::LayoutReader::getInstance()->widgetFromJsonFile("screen.json");
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        widgets = root ? 1 + root->getChildrenCount() * 15 : 0;
        root.reset();
        ReleasePool::current().clear();
        state.ResumeTiming();
    }
    state.counters["widgets"] = static_cast<double>(widgets);
    FileUtils::getInstance()->setSearchPaths(saved);
    for (const char* name : {"btn.png", "num.fnt", "num.png", "screen.json"}) {
        std::remove((folder + "/" + name).c_str());
    }
    rmdir(folder.c_str());
    ui::BitmapFontCache::purge();
    ui::LayoutReader::destroyInstance();
}
BENCHMARK(BM_LoadLayout300)->Unit(benchmark::kMicrosecond);

}  // namespace
