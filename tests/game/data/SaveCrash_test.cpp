// A process killed at any moment while saving leaves every group whole: a child saves all
// six groups in a tight loop into a real SQLite file and is killed with SIGKILL at random
// moments; after each kill every group decodes and parses, and no saved progress is lost.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

// Every group written from one counter, so a group that mixes two saves shows.
void fillFromCounter(DataCenter* data, uint32_t i) {
    DataGlobal& g = data->globalData();
    g.coinNum = i;
    g.curKucunValue = i;
    g.kucunBenchmark = i;
    g.lastRollTime = i;
    g.luckyWheelTime = static_cast<int>(i);
    g.effectMusicOn = static_cast<int>(i % 2);
    g.bgMusicOn = static_cast<int>(i % 2);
    for (size_t m = 1; m < g.levelStatus.size(); ++m) {
        g.levelStatus[m] = (i % 2) != 0;
    }
    for (MissionItem& m : DataCenter::missions) {
        m.count = static_cast<int>(i % 1000);
    }
    data->winDataRef().buyTimes = static_cast<int>(i);
    data->winDataRef().buyCoinTimes = static_cast<int>(i);
}

[[noreturn]] void saveUntilKilled(const std::string& folder) {
    engine::setLogSink([](const std::string&) {});
    std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::openInFolder(folder);
    if (!store) {
        _exit(3);
    }
    engine::setUserDefault(store.get());
    DataCenter::Destory();  // whatever the test process held before the fork
    DataCenter* data = DataCenter::getInstance();
    data->loadData();
    const pid_t parent = getppid();
    // Bounded, and ends when the test that started it is gone.
    for (uint32_t i = data->globalData().coinNum + 1; getppid() == parent && i < 50000000u; ++i) {
        fillFromCounter(data, i);
        data->saveYBData();
        data->saveGAMEData();
        data->saveSetData();
        data->saveLevelData();
        data->saveMissionData();
        data->savePayData();
    }
    _exit(0);
}

// Kills the child even when an assertion ends the round early.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

int64_t member(const rapidjson::Value& doc, const char* name) {
    auto it = doc.FindMember(name);
    return it != doc.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : -1;
}

}  // namespace

TEST(SaveCrash, EveryGroupIsWholeAfterAKillAtAnyMoment) {
    TempDir dir;
    const std::string folder = dir.path().string();
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> killAfterUs(200, 25000);
    int64_t lastCoins = 0;
    int roundsWithData = 0;
    const char* const keys[] = {save_keys::kYB,    save_keys::kGAME,    save_keys::kSet,
                                save_keys::kLevel, save_keys::kMission, save_keys::kPay};

    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            saveUntilKilled(folder);
        }
        {
            ChildGuard child{pid};
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(rng)));
        }

        engine::LogCapture log;
        std::unique_ptr<engine::SqliteKeyValueStore> store =
            engine::SqliteKeyValueStore::openInFolder(folder);
        ASSERT_TRUE(store) << log.text();
        engine::setUserDefault(store.get());
        int64_t coins = -1;
        for (const char* key : keys) {
            SCOPED_TRACE(key);
            const std::string text = DataCenter::decodeData(key);
            if (text.empty()) {
                continue;  // killed before this group was first written
            }
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());
            ASSERT_FALSE(doc.HasParseError()) << text;
            ASSERT_TRUE(doc.IsObject()) << text;
            const std::string k = key;
            if (k == save_keys::kYB) {
                coins = member(doc, "coinNum");
                EXPECT_EQ(member(doc, "curKucunValue"), coins);
                EXPECT_EQ(member(doc, "kucunBenchmark"), coins);
            } else if (k == save_keys::kGAME) {
                EXPECT_EQ(member(doc, "lastRollTime"), member(doc, "luckyWheelTime"));
            } else if (k == save_keys::kSet) {
                EXPECT_EQ(member(doc, "effectMusicOn"), member(doc, "bgMusicOn"));
            } else if (k == save_keys::kLevel || k == save_keys::kMission) {
                const rapidjson::Value& rows = doc.MemberBegin()->value;
                ASSERT_TRUE(rows.IsArray());
                ASSERT_GE(rows.Size(), 8u);
                // Machine 0 is always open; every other entry comes from the counter.
                const bool level = k == save_keys::kLevel;
                const char* field = level ? "locked" : "COUNT";
                const rapidjson::Value& last = rows[rows.Size() - 1];
                for (rapidjson::SizeType j = level ? 1 : 0; j < rows.Size(); ++j) {
                    EXPECT_EQ(member(rows[j], field), member(last, field));
                }
            } else {
                EXPECT_EQ(member(doc, "dataWin_buyTimes"), member(doc, "dataWin_buyCoinTimes"));
            }
        }
        // What was saved before a kill is never lost by a later one.
        if (coins >= 0) {
            EXPECT_GE(coins, lastCoins);
            lastCoins = coins;
            ++roundsWithData;
        }
        // The game itself loads the same file without a word.
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        DataCenter::getInstance()->loadData();
        EXPECT_EQ(log.text(), "");
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        engine::setUserDefault(nullptr);
    }
    EXPECT_GT(roundsWithData, 30);
    EXPECT_GT(lastCoins, 20000000 + 100);  // the children started from the default balance
}
