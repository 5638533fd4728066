// A reel layer on the scene-test driver: the built resources, a fresh player on one machine
// of the catalogue, and a small host scene that holds the SlotMachine in a clipped panel and
// answers the settlement as the slot scene does (win presentation in the spin's mode), with
// a record of the listener calls, the remind texts and the "AUTO_SPIN" posts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
#include "game/data/ResourceKeys.h"
#include "game/machine/SlotMachine.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"

// A reel layer whose spins land on chosen matrices (strip order: entry 0 of a column is its
// bottom row); without one queued it spins as the game does.
class ScriptedMachine : public SlotMachine {
  public:
    ENGINE_CREATE_FUNC(ScriptedMachine)
    std::vector<SymbolMatrix> queued;

  protected:
    SymbolMatrix drawMatrix() override {
        if (queued.empty()) {
            return SlotMachine::drawMatrix();
        }
        SymbolMatrix next = queued.front();
        queued.erase(queued.begin());
        return next;
    }
};

// The host: a scene with the reel layer clipped to its window, standing in for the slot scene.
class MachineHost : public engine::Scene, public SlotUISceneListener {
  public:
    ENGINE_CREATE_FUNC(MachineHost)

    bool init() override {
        if (!engine::Scene::init()) {
            return false;
        }
        machine = ScriptedMachine::create();
        if (!machine) {
            return false;
        }
        const Resource& m = *machine->getResource();
        const float w = m.getSpriteWidth();
        const float h = m.getSpriteHeight();
        const int reels = m.getLineCount();
        const int rows = m.getLineDisplayCount();
        // The window of the reels in the layer's space (see SlotMachine.h).
        const float left = machine->getLinePos(0).x - w / 2;
        const float right = machine->getLinePos(reels - 1).x + w / 2;
        window = engine::Rect(left, -h / 2, right - left, static_cast<float>(rows) * h);
        clip = engine::ClippingNode::create();
        clip->setClippingRect(window);
        // Centred on the 1136 x 640 design screen.
        clip->setPosition(568.0f - (left + right) / 2, 320.0f - (window.origin.y + window.size.height / 2));
        clip->addChild(machine);
        addChild(clip);
        machine->setRemindTarget([this](const std::string& text) { reminds.emplace_back(now(), text); });
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { autoSpins.push_back(now()); }, SlotMachine::kAutoSpinNotification);
        SlotController::plistener = this;
        return true;
    }
    ~MachineHost() override {
        if (SlotController::plistener == this) {
            SlotController::plistener = nullptr;
        }
    }

    // The settlement, answered as the slot scene answers it.
    void onRefreshSlotUIScene() override { calls.push_back("onRefreshSlotUIScene"); }
    void showDoubleWin() override { calls.push_back("showDoubleWin"); }
    void showSpinResult() override { settled("showSpinResult", 0); }
    void showFreeSpin() override { settled("showFreeSpin", 2); }
    void showAutoSpin() override { settled("showAutoSpin", 1); }
    void showFreeSpinAnim() override { calls.push_back("showFreeSpinAnim"); }
    void showBigWinAnim() override { calls.push_back("showBigWinAnim"); }
    void showFiveofkindAnim() override { calls.push_back("showFiveofkindAnim"); }
    void showMegaWinAnim() override { calls.push_back("showMegaWinAnim"); }
    void showBonusAnim() override { calls.push_back("showBonusAnim"); }

    static double now() { return engine::clock().now(); }

    ScriptedMachine* machine = nullptr;
    engine::ClippingNode* clip = nullptr;
    engine::Rect window;
    std::vector<std::string> calls;
    std::vector<std::pair<double, std::string>> reminds;
    std::vector<double> autoSpins;
    std::vector<double> settledAt;
    // Whether the host starts the win presentation on settlement (the slot scene does).
    bool presentWins = true;

  private:
    void settled(const char* name, int mode) {
        calls.push_back(name);
        settledAt.push_back(now());
        if (presentWins) {
            machine->startWinFrameAction(mode);
        }
    }
};

class MachineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResourceKeys::install();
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
