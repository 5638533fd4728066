// The whole game on the scene-test driver, started from the built resource folder on a
// store that outlives the driver (so a test can restart the game on the same saved data),
// with a host that records the calls the lobby makes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/LoadGameScene.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/lobby/SelectLevelScene.h"
#include "game/services/HostInterface.h"
#include "support/ResourceKeysScope.h"

class LobbyFixture : public ::testing::Test {
  public:
    // The virtual clock's start (epoch seconds).
    static constexpr double kStartTime = 1700000000.0;

  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    using Player = std::function<void(DataCenter&)>;

    void SetUp() override {
        resourceKeys.emplace();
        startDriver();
        // Fresh game singletons (the scene manager's end takes the others with it).
        SceneManager::getInstance();
        SceneManager::destroyInstance();
        SceneTable::reset();
        PopupTable::reset();
    }

    void TearDown() override {
        stop();
        SceneTable::reset();
        PopupTable::reset();
    }

    // The saved player the next launch loads. By default one who has bought every offer and
    // collected today's daily bonus, so no offer and no bonus covers the page.
    void savePlayer(const Player& change = {}) {
        engine::setUserDefault(&store);
        SceneManager::destroyInstance();
        DataCenter* data = DataCenter::getInstance();
        DataWin& win = data->winDataRef();
        win.buyTimes = win.buy9_99times = win.buy19_99times = 1;
        data->globalData().lastSignTime = static_cast<uint32_t>(kStartTime);
        data->globalData().signDay = 1;
        if (change) {
            change(*data);
        }
        data->saveYBData();
        data->saveGAMEData();
        data->saveSetData();
        data->saveLevelData();
        data->saveMissionData();
        data->savePayData();
        DataCenter::Destory();
    }
    // A player at `level`, with the machines of the levels passed unlocked.
    static void atLevel(DataCenter& data, int level) {
        data.globalData().starNum = level;
        data.refreshDataValue();
        for (int machine = 0; machine < DataCenter::kLevelCount; ++machine) {
            if (LevelManager::getInstance()->getUnlockLevelStars(machine) <= level) {
                data.unlockLevel(machine);
            }
        }
    }

    // Starts the game and waits for lobby page one.
    void launch() {
        app = std::make_unique<AppDelegate>(SLOTS_RESOURCES_DIR);
        ASSERT_TRUE(driver->launch(*app));
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
    }
    // Opens a lobby page through the scene manager, as the arrows do.
    void openPage(int sceneId) {
        SceneManager::getInstance()->showGame(sceneId);
        ASSERT_TRUE(showsPage(sceneId)) << driver->logText();
    }
    // The game ends and starts again on the same saved data.
    void restart() {
        stop();
        startDriver();
        launch();
    }
    // The game ends; the player is changed in the saved data; the game starts again.
    void restartAs(const Player& change) {
        stop();
        startDriver();
        savePlayer(change);
        launch();
    }

    // Waits (a second at most) for lobby page `sceneId`; the time it opened is `pageOpenedAt`.
    bool showsPage(int sceneId) {
        const bool shown = driver->runUntil(
            [&] {
                SelectLevelScene* page = lobby();
                return page && page->page().sceneId == sceneId && page->getLayout() != nullptr;
            },
            1.0);
        pageOpenedAt = driver->now();
        return shown;
    }

    SelectLevelScene* lobby() const { return dynamic_cast<SelectLevelScene*>(driver->runningScene()); }
    DataCenter* data() const { return DataCenter::getInstance(); }
    engine::ui::ScrollView* map() const { return lobby()->getLevelScrollView(); }
    // Scrolls the map so its right end (the forward arrow) is on screen.
    void scrollMapToTheEnd() {
        map()->jumpToRight();
        driver->stepFrames(1);
    }

    std::size_t hostCalls(const std::string& method) const { return driver->host().count(method); }
    bool recorded(const std::string& event) const {
        for (const engine::testing::HostCall& call : driver->host().callsOf("recording")) {
            if (std::get<std::string>(call.args[0]) == event) {
                return true;
            }
        }
        return false;
    }

    engine::MemoryKeyValueStore store;
    std::unique_ptr<engine::testing::SceneDriver> driver;
    std::unique_ptr<AppDelegate> app;
    double pageOpenedAt = 0.0;

    // A new driver whose virtual clock starts at `startTime`.
    void startDriver(double startTime = kStartTime) {
        engine::testing::SceneDriver::Options options;
        options.backend.startTime = startTime;
        options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
        driver = std::make_unique<engine::testing::SceneDriver>(options);
        // The driver brings its own store; this one is kept across restarts.
        engine::setUserDefault(&store);
        constexpr const char* kActivity = HostInterface::kActivityClass;
        constexpr const char* kAnalytics = HostInterface::kAnalyticsClass;
        for (const char* method : {"showAd", "readyToShowAd", "rateGame"}) {
            driver->host().on(kActivity, method, "()V");
        }
        driver->host().on(kActivity, "watchRewardVideo", "(II)V");
        driver->host().on(kActivity, "saveDataToParse", "(IJIIFLjava/lang/String;)V");
        driver->host().on(kAnalytics, "recording", "(Ljava/lang/String;)V");
        driver->host().on(kAnalytics, "recording", "(Ljava/lang/String;Ljava/lang/String;)V");
    }

    void stop() {
        if (!driver) {
            return;
        }
        driver->backend().terminate();
        app.reset();
        driver.reset();
    }
};
