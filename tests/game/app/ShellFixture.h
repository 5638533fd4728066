// The whole game started on the headless backend from the built resource folder, with an
// in-memory store, a host that counts the calls the start-up and the switches make, and
// stand-in scenes for the screens that later work adds.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/LoadGameScene.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/services/HostInterface.h"
#include "support/ResourceKeysScope.h"

// Stands in for a screen that is not written yet; remembers the id it was built for.
class StandInScene : public engine::Scene {
  public:
    static StandInScene* create(int id) {
        return engine::createWith<StandInScene>([id](StandInScene& scene) {
            scene.id = id;
            return scene.init();
        });
    }
    int id = -1;
};

class ShellFixture : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test (the launched game
    // installs the resource keys).
    FileHooksScope fileHooks;

    struct Build {
        int id;
        bool whileLoadingShown;  // the loading scene was the running scene during the build
    };

    void SetUp() override {
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::setUserDefault(&store);
        // A fresh scene manager and, through its end, fresh game singletons.
        SceneManager::getInstance();
        SceneManager::destroyInstance();
        SceneTable::reset();
        logs.clear();
        for (const char* method : {"saveDataToParse", "showAd", "readyToShowAd"}) {
            countHostMethod(method);
        }
        engine::HeadlessBackend::Options options;
        options.startTime = 1700000000.0;
        backend = std::make_unique<engine::HeadlessBackend>(options);
    }

    void TearDown() override {
        if (backend && app) {
            backend->terminate();
        }
        app.reset();
        backend.reset();
        SceneManager::destroyInstance();
        SceneTable::reset();
        engine::NativeBridge::reset();
        engine::setUserDefault(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    void launch(const std::string& resources = SLOTS_RESOURCES_DIR) {
        app = std::make_unique<AppDelegate>(resources);
        ASSERT_TRUE(backend->launch(*app));
    }

    // Screens `ids` build stand-ins from now on.
    void offerScreens(const std::vector<int>& ids) {
        for (int id : ids) {
            SceneTable::setFactory(id, [this, id] { return buildStandIn(id); });
        }
    }
    void offerGenericMachine() {
        SceneTable::setGenericMachineFactory([this] {
            return buildStandIn(SceneManager::getInstance()->getTargetSceneID() + kGenericMarker);
        });
    }

    engine::Scene* running() const { return engine::Director::getInstance()->getRunningScene(); }
    bool loadingShown() const { return dynamic_cast<LoadGameScene*>(running()) != nullptr; }
    // The id of the stand-in on screen, or -1.
    int shownId() const {
        auto* scene = dynamic_cast<StandInScene*>(running());
        return scene ? scene->id : -1;
    }
    int hostCalls(const std::string& method) const {
        const auto it = calls.find(method);
        return it == calls.end() ? 0 : it->second;
    }
    int backups() const { return hostCalls("saveDataToParse"); }

    // Added to the level id by the generic machine stand-in, to tell it from named screens.
    static constexpr int kGenericMarker = 100000;

    engine::LogCapture logs;
    engine::MemoryKeyValueStore store;
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<AppDelegate> app;
    std::vector<Build> builds;
    std::map<std::string, int> calls;

  private:
    engine::Scene* buildStandIn(int id) {
        builds.push_back({id, loadingShown()});
        return StandInScene::create(id);
    }

    void countHostMethod(const char* method) {
        const std::string signature =
            std::string(method) == "saveDataToParse" ? "(IJIIFLjava/lang/String;)V" : "()V";
        engine::NativeBridge::registerStaticMethod(
            HostInterface::kActivityClass, method, signature,
            [this, name = std::string(method)](const engine::NativeArgs&) { ++calls[name]; });
    }

    std::vector<std::string> savedPaths;
};
