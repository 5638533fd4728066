// A reel layer on the scene-test driver: the built resources, a fresh player on one machine
// of the catalogue, and the host scene of MachineHost.h.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MachineHost.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/ClippingNode.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/machine/SlotMachine.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "support/ResourceKeysScope.h"

class MachineFixture : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    void SetUp() override {
        resourceKeys.emplace();
        engine::testing::SceneDriver::Options options;
        options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
        driver = std::make_unique<engine::testing::SceneDriver>(options);
        engine::Director::getInstance()->getView()->setDesignResolutionSize(
            1136.0f, 640.0f, engine::ResolutionPolicy::FIXED_WIDTH);
        resetSingletons();
        DataCenter::getInstance()->loadResources();
        SlotMachine::drumRollSoundId = 0;
    }

    void TearDown() override {
        host = nullptr;
        driver.reset();
        resetSingletons();
        SlotController::plistener = nullptr;
    }

    static void resetSingletons() {
        engine::LogCapture quiet;  // the backup call logs when no host is present
        AudioManager::destroyInstance();
        LevelManager::destroyInstance();
        RTPManager::destroyInstance();
        DataCenter::Destory();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
    }

    // Makes machine `id` current with a player at a fixed bet and runs the host scene.
    void openMachine(int id, bool fastSpin = false) {
        DataCenter* data = DataCenter::getInstance();
        data->setLevelID(id);
        const Resource& machine = data->getResource();
        DataGlobal& g = data->globalData();
        g.lineNum = g.maxLineNum = machine.getLevelLineCount();
        g.betNum = 100;
        g.totalBetNum = 10000;
        g.fastSpinOn = fastSpin ? 1 : 0;
        data->setReelsNum(machine.getLineCount());
        data->setSpinMode(0);
        AudioManager::getInstance()->loadSceneAudioRes(id);
        host = MachineHost::create();
        ASSERT_NE(host, nullptr) << driver->logText();
        driver->runScene(host);
    }

    SlotMachine& machine() const { return *host->machine; }
    const std::vector<SlotLine*>& reels() const { return host->machine->getReels(); }

    // Spins and lets time pass until the settlement (the last reel stopped).
    void spinToSettlement(double maxSeconds = 10.0) {
        const std::size_t before = host->settledAt.size();
        machine().spin();
        ASSERT_TRUE(driver->runUntil([&] { return host->settledAt.size() > before; }, maxSeconds))
            << driver->logText();
    }

    // The symbol each cell of the window shows, as the settlement reads it (entry 0 = top row).
    SymbolMatrix window() const {
        SymbolMatrix shown;
        for (SlotLine* reel : reels()) {
            std::vector<int> column;
            for (int k = 1; k <= reel->getRowCount(); ++k) {
                SlotSprite* sprite = reel->getPos(k);
                column.push_back(sprite ? sprite->getSpriteId() : -1);
            }
            shown.push_back(column);
        }
        return shown;
    }

    // Effects asked for (file names) since the record was last cleared.
    std::size_t played(const std::string& file) const {
        std::size_t n = 0;
        for (const std::string& f : driver->playedEffects()) {
            n += f == file ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<engine::testing::SceneDriver> driver;
    MachineHost* host = nullptr;
};
