// A fresh game state per test: a manual clock, an in-memory store and new singletons.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setClock(&clock);
        engine::setUserDefault(&store);
        resetSingletons();
        data = DataCenter::getInstance();
    }

    void TearDown() override {
        resetSingletons();
        SlotController::plistener = nullptr;
        engine::setUserDefault(nullptr);
        engine::setClock(nullptr);
    }

    void resetSingletons() {
        engine::LogCapture quiet;  // the backup call logs when no host is present
        LevelManager::destroyInstance();
        RTPManager::destroyInstance();
        DataCenter::Destory();
    }

    // A machine built in code with the given shape, made current.
    void useMachine(int reels, int rows, int lines, int id = 0) {
        Resource machine;
        machine.setLevelID(id);
        machine.setLineCount(reels);
        machine.setLineDisplayCount(rows);
        machine.setLevelLineCount(lines);
        data->addResource(machine);
        data->setLevelID(id);
        data->setReelsNum(reels);
    }

    void setLevel(int level) {
        data->globalData().starNum = level;
        data->refreshDataValue();
    }

    engine::ManualClock clock{1700000000.0};
    engine::MemoryKeyValueStore store;
    DataCenter* data = nullptr;
};
