// Shared pieces of the UI tests: a headless engine with a running scene, touch targets that
// write what they hear into a journal, and the folder of the test fixtures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/ui/UI.h"
#include "engine/core/ui/widgets/BitmapFont.h"

namespace uitest {

// The fixture folder beside this file.
inline std::string dataDir() {
    // Cuts the path of this header at its last slash: "tests/engine/ui/UiTestSupport.h" gives
    // "tests/engine/ui/data". The path is as the compiler was given it, so a relative one is
    // resolved from the working directory of the test run.
    std::string file = __FILE__;
    return file.substr(0, file.find_last_of('/')) + "/data";
}

// The words used in journal entries. Expected lists must spell them exactly so, including
// "cancelled" with two l's for CANCELED.
inline const char* phaseName(engine::ui::TouchEventType type) {
    switch (type) {
        case engine::ui::TouchEventType::BEGAN:
            return "began";
        case engine::ui::TouchEventType::MOVED:
            return "moved";
        case engine::ui::TouchEventType::ENDED:
            return "ended";
        case engine::ui::TouchEventType::CANCELED:
            return "cancelled";
    }
    // Reached just for a value outside the four phases.
    return "?";
}

// Base of the UI tests. Each test gets a new fixture object and thus its own backend and journal,
// but the engine's singletons live on between tests, so SetUp and TearDown bring them back to a
// known state.
class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kept so that TearDown can put back the paths of the shared FileUtils.
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({dataDir()});
        engine::TouchDispatcher::getInstance()->reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // Runs one frame so the scene is in place before a test starts; if it is not, the
        // assertion ends the test here.
        backend.stepFrame();
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    }

    void TearDown() override {
        // Ends the running scene, so the scene pointer must not be used after this. The lines
        // below drop what a test may have left in the shared caches.
        engine::Director::getInstance()->reset();
        engine::TouchDispatcher::getInstance()->reset();
        engine::ArmatureDataManager::destroyInstance();
        engine::ui::LayoutReader::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::ui::BitmapFontCache::purge();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    // A touch-enabled panel covering `rect` of its parent, journaling its touch phases and
    // clicks as "name:phase" / "name:click".
    engine::ui::Layout* target(engine::Node* parent, const std::string& name, const engine::Rect& rect,
                               int z = 0) {
        auto* panel = engine::ui::Layout::create();
        panel->setName(name);
        panel->setContentSize(rect.size);
        // The rectangle is in the parent's space, with its origin at the panel's lower left
        // corner.
        panel->setPosition(rect.origin);
        panel->setTouchEnabled(true);
        // Comes after setName, because listen() copies the name at this point.
        listen(panel);
        parent->addChild(panel, z);
        return panel;
    }

    // The listeners keep their own copy of the name, so a later rename does not show in the
    // journal. They also hold a pointer to the fixture and must not be called after it is gone.
    void listen(engine::ui::Widget* widget) {
        const std::string name = widget->getName();
        widget->addTouchEventListener([this, name](engine::Ref*, engine::ui::TouchEventType type) {
            journal.push_back(name + ":" + phaseName(type));
        });
        widget->addClickEventListener([this, name](engine::Ref*) { journal.push_back(name + ":click"); });
    }

    // The point is in design space and goes straight to the dispatcher; no frame runs and no time
    // passes. The id tells fingers apart, so a touch keeps the same one from down to up.
    void touchDown(const engine::Vec2& p, int id = 1) {
        engine::TouchDispatcher::getInstance()->touchBegan(id, p);
    }
    void touchMove(const engine::Vec2& p, int id = 1) {
        engine::TouchDispatcher::getInstance()->touchMoved(id, p);
    }
    void touchUp(const engine::Vec2& p, int id = 1) {
        engine::TouchDispatcher::getInstance()->touchEnded(id, p);
    }
    // Down and up in the same instant, with no frame in between, so timers do not run during the
    // tap.
    void tap(const engine::Vec2& p, int id = 1) {
        touchDown(p, id);
        touchUp(p, id);
    }

    engine::HeadlessBackend backend;
    // A plain pointer; the Director keeps the scene alive until TearDown resets it.
    engine::Scene* scene = nullptr;
    // What the widgets heard, in order of arrival; a test that runs several cases has to clear it
    // itself.
    std::vector<std::string> journal;
    std::vector<std::string> savedPaths;
};

}  // namespace uitest
