// The game played headless: spins, bet changes, switches, an unlock and missions, then it
// quits the way the application ends and starts again on the same database file. Damaged
// saved data never stops it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "game/services/AnalyticsData.h"
#include "host/DesktopHost.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

class HeadlessRestartTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        host.install();
        launch();
    }
    void TearDown() override {
        GameFixture::TearDown();
        storeOnDisk.reset();
        engine::NativeBridge::reset();
    }

    // Start-up: the store of the writable folder, a data center with its defaults, every
    // saved group over them, one machine.
    void launch() {
        storeOnDisk = engine::openUserDefaultStore(dir.path().string());
        engine::setUserDefault(storeOnDisk.get());
        data = DataCenter::getInstance();
        data->loadData();
        useMachine(5, 3, 30);
    }

    // Application end: the stock pool saves itself, the data center sends the backup.
    void quit() {
        RTPManager::destroyInstance();
        DataCenter::Destory();
        engine::setUserDefault(nullptr);
        storeOnDisk.reset();
    }

    // One paid spin along the road a slot scene takes.
    void spin() {
        clock.advance(3);
        DataGlobal& g = data->globalData();
        ASSERT_GE(g.coinNum, static_cast<uint32_t>(g.totalBetNum));
        g.coinNum -= static_cast<uint32_t>(g.totalBetNum);
        data->saveYBData();
        RTPManager::getInstance()->computeKucun(7, static_cast<unsigned long>(g.totalBetNum));
        data->addTimesToMissionTable(0);
        const SymbolMatrix matrix = SlotController::spin();
        SlotController::compute(SlotController::getSpinResult(matrix, 5, 3, g.lineNum));
        const int win = data->getSpinResult().totalWin;
        if (win > 0) {
            RTPManager::getInstance()->computeKucun(6, static_cast<unsigned long>(win));
        }
    }

    std::vector<std::string> documents() const {
        return {data->ybDocument(),    data->gameDocument(),    data->setDocument(),
                data->levelDocument(), data->missionDocument(), data->payDocument()};
    }

    TempDir dir;
    host::DesktopHost host{dir.file(host::DesktopHost::kDatabaseName)};
    std::unique_ptr<engine::KeyValueStore> storeOnDisk;
};

}  // namespace

TEST_F(HeadlessRestartTest, ASecondLaunchShowsWhatTheFirstLeft) {
    data->saveSignData(
        {static_cast<uint32_t>(clock.epochSeconds()), 1});  // today's bonus, so missions count today
    setLevel(12);
    data->getBetNum(7);
    data->globalData().totalBetNum = data->globalData().betNum * 100;
    data->saveGAMEData();
    for (int i = 0; i < 150; ++i) {
        spin();
        if (i == 60) {
            data->getBetNum(data->globalData().curBetIndex + 1);
            data->globalData().totalBetNum = data->globalData().betNum * 100;
            data->saveGAMEData();
        }
    }
    data->globalData().fastSpinOn = 1;
    data->globalData().bgMusicOn = 0;
    data->saveSetData();
    data->unlockLevel(4);
    AnalyticsData::recordingEvent("Play_Roller");

    const DataGlobal before = data->getGlobalData();
    const std::vector<MissionItem> missionsBefore(DataCenter::missions.begin(), DataCenter::missions.end());
    ASSERT_NE(before.coinNum, 20000000u);
    ASSERT_EQ(missionsBefore[0].count, 150);
    RTPManager::destroyInstance();  // saves the pool, part of what the next launch must show
    const std::vector<std::string> saved = documents();
    const DataGlobal quitting = data->getGlobalData();
    quit();

    clock.advance(600);
    launch();
    EXPECT_EQ(documents(), saved);
    const DataGlobal& after = data->globalData();
    EXPECT_EQ(after.coinNum, before.coinNum);
    EXPECT_EQ(after.gemNum, before.gemNum);
    EXPECT_EQ(after.starNum, 12);
    EXPECT_EQ(after.curBetIndex, 8);
    EXPECT_EQ(after.betNum, before.betNum);
    EXPECT_EQ(after.totalBetNum, before.totalBetNum);
    EXPECT_EQ(after.fastSpinOn, 1);
    EXPECT_EQ(after.bgMusicOn, 0);
    EXPECT_EQ(after.effectMusicOn, 1);
    EXPECT_EQ(after.levelStatus, before.levelStatus);
    EXPECT_TRUE(after.levelStatus[4]);
    EXPECT_EQ(after.curKucunValue, quitting.curKucunValue);
    EXPECT_EQ(after.kucunBenchmark, quitting.kucunBenchmark);
    EXPECT_FLOAT_EQ(after.progressValue, before.progressValue);
    for (size_t i = 0; i < missionsBefore.size(); ++i) {
        EXPECT_EQ(DataCenter::missions[i].count, missionsBefore[i].count) << i;
        EXPECT_EQ(DataCenter::missions[i].isGetAward, missionsBefore[i].isGetAward) << i;
    }

    // The host kept what the game sent it.
    const auto backups = host.backups();
    ASSERT_FALSE(backups.empty());
    EXPECT_EQ(backups.back().coinNum, static_cast<int64_t>(quitting.coinNum));
    EXPECT_EQ(backups.back().starNum, 12);
    const auto events = host.analytics();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, "Play_Roller");

    // Spinning on after the restart works from the restored state.
    spin();
    EXPECT_EQ(DataCenter::missions[0].count, 151);
}

TEST_F(HeadlessRestartTest, ADamagedBlobOnlyCostsItsGroup) {
    data->globalData().gemNum = 99;
    data->saveYBData();
    data->unlockLevel(2);
    quit();

    // Garbage written straight into the YB row of the database file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("userdata.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE kv SET value = randomblob(40) WHERE key = 'SLOTYBDATA'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    launch();
    EXPECT_TRUE(log.contains("Saved group SLOTYBDATA is damaged")) << log.text();
    EXPECT_EQ(data->globalData().gemNum, 50);        // the damaged group keeps its defaults
    EXPECT_TRUE(data->globalData().levelStatus[2]);  // the others are restored
    // The next save writes the group whole again.
    spin();
    const uint32_t coins = data->globalData().coinNum;
    quit();
    launch();
    EXPECT_EQ(data->globalData().coinNum, coins);
}

TEST_F(HeadlessRestartTest, ADamagedDatabaseRunsOnMemorySayingSo) {
    quit();
    std::ofstream(dir.file("userdata.sqlite"), std::ios::binary | std::ios::trunc)
        << std::string(8192, '\x7f');
    std::filesystem::remove(dir.file("userdata.sqlite-wal"));
    std::filesystem::remove(dir.file("userdata.sqlite-shm"));
    engine::LogCapture log;
    launch();
    EXPECT_TRUE(log.contains("cannot be opened")) << log.text();
    EXPECT_TRUE(log.contains("Progress will not be kept")) << log.text();
    EXPECT_EQ(data->globalData().coinNum, 20000000u);
    for (int i = 0; i < 5; ++i) {
        spin();
    }
    EXPECT_EQ(DataCenter::missions[0].count, 5);
}
