// A headless engine with a running scene, for tests of nodes, actions and timers.
#pragma once

#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"

namespace enginetest {

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        backend.stepFrame();  // the scene becomes the running one at this frame boundary
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    }

    // A plain node added to the running scene.
    engine::Node* addNode(int z = 0) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node, z);
        return node;
    }

    // Frames at 60 per second.
    void frames(int n) { backend.stepFrames(n); }

    engine::HeadlessBackend backend;
    engine::Scene* scene = nullptr;
};

}  // namespace enginetest
