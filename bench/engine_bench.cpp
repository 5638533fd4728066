// Engine frame cost: a headless frame of a 1,000-node tree with 300 running actions and
// 50 timers (target: at most 100 microseconds).
#include <benchmark/benchmark.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"

namespace {

using namespace engine;

// 20 panels of 49 sprites, plus the scene's own nodes: 1,000 nodes below the scene.
void buildTree(Scene* scene, int& timerCalls) {
    Texture2D* texture = TextureCache::getInstance()->addTexture("bench_symbol.png", 128, 128);
    int actions = 0;
    int timers = 0;
    int nodes = 0;
    for (int p = 0; p < 20; ++p) {
        Node* panel = Node::create();
        panel->setPosition(static_cast<float>(p * 50), 100.0f);
        panel->setCascadeOpacityEnabled(true);
        // Draw orders 0, 1 and 2 repeat across the panels, so insertion order is not drawing
        // order.
        scene->addChild(panel, p % 3);
        ++nodes;
        for (int i = 0; i < 49; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(static_cast<float>(i % 7) * 20.0f, static_cast<float>(i / 7) * 20.0f);
            panel->addChild(sprite, i % 4);
            ++nodes;
            // One action per sprite until 300 are placed: 150 moves, 100 rotations, 50 fades. At
            // 49 sprites a panel they fill six panels (294) and six sprites of the seventh.
            if (actions < 150) {
                auto* move = MoveBy::create(0.5f, Vec2(10, 0));
                // The reverse brings the sprite back to its start, so it does not drift however
                // many frames are run.
                sprite->runAction(RepeatForever::create(Sequence::create(move, move->reverse(), nullptr)));
                ++actions;
            } else if (actions < 250) {
                sprite->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
                ++actions;
            } else if (actions < 300) {
                sprite->runAction(RepeatForever::create(Sequence::create(
                    FadeTo::create(0.3f, 80), EaseSineOut::create(FadeTo::create(0.3f, 255)), nullptr)));
                ++actions;
            }
            // Matches i = 0, 10, 20, 30 and 40, five timers a panel, so the first ten panels hold
            // all 50.
            if (timers < 50 && i % 10 == 0) {
                // The counter is captured by reference and must outlive the stepped frames.
                sprite->schedule([&timerCalls](float) { ++timerCalls; }, 0.1f, "bench_timer");
                ++timers;
            }
        }
    }
    // A wrong count is only logged; the benchmark still runs.
    if (nodes != 1000 || actions != 300 || timers != 50) {
        log("engine_bench: tree of %d nodes, %d actions, %d timers", nodes, actions, timers);
    }
}

void BM_HeadlessFrame1000Nodes(benchmark::State& state) {
    HeadlessBackend backend;
    Director::getInstance()->runWithScene(Scene::create());
    // Stepped once so that the scene is running before the tree is added to it.
    backend.stepFrame();
    int timerCalls = 0;
    buildTree(Director::getInstance()->getRunningScene(), timerCalls);
    // An untimed frame takes the new tree's first-time work out of the measurement.
    backend.stepFrame();
    for (auto _ : state) {
        backend.stepFrame();
    }
    // Each RepeatForever counts once, whatever it wraps, so 300 is expected.
    state.counters["actions"] =
        static_cast<double>(Director::getInstance()->getActionManager()->getNumberOfRunningActions());
    state.counters["quads_per_frame"] = static_cast<double>(backend.renderer().lastFrame().quads);
    benchmark::DoNotOptimize(timerCalls);
}
BENCHMARK(BM_HeadlessFrame1000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
