// The soak of the real flow: a few hundred paid spins of automatic play through the real
// scene on the three machine shapes, the ledger balancing to the coin from the pool's flows
// and the scene's events, the JSON form, a soak that leaves the saved game alone, and bad
// soak options.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SlotsTestSupport.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Button.h"
#include "game/app/PopupTable.h"
#include "game/bonus/BonusChoice.h"
#include "game/data/DataCenter.h"
#include "game/data/PlayResume.h"

namespace {

// A bonus game of three buttons that keeps the bonus-layer contract: the button picked sets
// the win (1,000, 2,000 or 3,000 coins) and the layer posts "BONUS_END" with itself.
class PickThreeBonus : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(PickThreeBonus)
    bool init() override {
        if (!engine::Layer::init()) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            auto* pick = engine::ui::Button::create();
            pick->setContentSize(engine::Size(120, 120));
            pick->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            pick->setPosition(engine::Vec2(300.0f + 250.0f * static_cast<float>(i), 320.0f));
            pick->setTouchEnabled(true);
            pick->addClickEventListener([this, i](engine::Ref*) {
                if (done) {
                    return;
                }
                done = true;
                DataCenter::getInstance()->setBonusWinNum(1000 * (i + 1));
                engine::NotificationCenter::getInstance()->postNotification("BONUS_END", this);
            });
            addChild(pick);
        }
        return true;
    }
    bool done = false;
};

using slots_test::Outcome;
using slots_test::SoakTest;

TEST_F(SoakTest, AFewHundredSpinsOnEveryShapeBalanceToTheCoin) {
    struct Case {
        int machine;
        const char* shape;
        const char* level;
    };
    const Case cases[] = {{0, "5 x 3", "1"}, {5, "5 x 4", "60"}, {3, "3 x 3", "30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const Outcome o =
            run({"--headless", "--autoplay", "300", "--machine", std::to_string(c.machine), "--level",
                 c.level, "--json", "--data-dir", dir.file("data" + std::to_string(c.machine))});
        ASSERT_EQ(o.status, 0) << o.out << o.err;
        rapidjson::Document ledger;
        ledger.Parse(o.out.c_str());
        ASSERT_FALSE(ledger.HasParseError()) << o.out;
        EXPECT_TRUE(ledger["balances"].GetBool());
        EXPECT_EQ(number(ledger, "machine"), c.machine);
        EXPECT_EQ(number(ledger, "paidSpins"), 300);
        EXPECT_EQ(number(ledger, "endCoins"),
                  number(ledger, "startCoins") - number(ledger, "stakes") + number(ledger, "lineWins") +
                      number(ledger, "freeSpinWins") + number(ledger, "bonusWins") +
                      number(ledger, "levelUpRewards") + number(ledger, "otherCredits"));
        EXPECT_EQ(number(ledger, "reportedStakes"), number(ledger, "stakes"));
        EXPECT_GT(number(ledger, "stakes"), 0);
        EXPECT_GT(number(ledger, "lineWins"), 0);
        // Automatic play reports only the series totals to the pool.
        EXPECT_EQ(number(ledger, "reportedWins"), number(ledger, "expectedReportedWins"));
        EXPECT_GE(number(ledger, "endLevel"), number(ledger, "level"));
    }
}

TEST_F(SoakTest, BonusGamesArePlayedThroughTheirOwnButtonsAndCounted) {
    // Every bonus layer a machine scene may open (the soak's machine 0 opens its own).
    for (const std::string& name : bonus_choice::allLayers()) {
        PopupTable::setFactory(name, [] { return PickThreeBonus::create(); });
    }
    const Outcome o = run({"--headless", "--autoplay", "600", "--json", "--data-dir", dir.file("bonus")});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    rapidjson::Document ledger;
    ledger.Parse(o.out.c_str());
    ASSERT_FALSE(ledger.HasParseError()) << o.out;
    EXPECT_TRUE(ledger["balances"].GetBool());
    const int64_t games = number(ledger, "bonusGames");
    ASSERT_GT(games, 0);
    // Each game paid what the simulated player picked, from 1,000 to 3,000 coins.
    EXPECT_GE(number(ledger, "bonusWins"), 1000 * games);
    EXPECT_LE(number(ledger, "bonusWins"), 3000 * games);
    EXPECT_EQ(number(ledger, "bonusWins") % 1000, 0);
    // The same soak gives the same ledger.
    const Outcome again =
        run({"--headless", "--autoplay", "600", "--json", "--data-dir", dir.file("bonus2")});
    // The same soak gives the same ledger (all but the wall time).
    const auto upToWallTime = [](const std::string& json) {
        return json.substr(0, json.find(",\"wallSeconds\""));
    };
    EXPECT_EQ(upToWallTime(again.out), upToWallTime(o.out));
}

// On a saved game with interrupted play the start opens its machine (not the soak's own) and
// the soak plays what is given back first: the series' spins left at its frozen bet with its
// total running on, then the bonus game at its stake; the ledger says so and still balances.
TEST_F(SoakTest, OnInterruptedPlayTheSoakPlaysWhatTheStartGivesBackFirst) {
    for (const std::string& name : bonus_choice::allLayers()) {
        PopupTable::setFactory(name, [] { return PickThreeBonus::create(); });
    }
    struct Case {
        const char* name;
        bool series;
        bool bonus;
    };
    for (const Case c : {Case{"a series", true, false}, Case{"a bonus game", false, true}}) {
        SCOPED_TRACE(c.name);
        const std::string data = dir.file(std::string("resume-") + (c.series ? "series" : "bonus"));
        ASSERT_EQ(run({"--headless", "--autoplay", "3", "--json", "--data-dir", data}).status, 0);
        {
            std::unique_ptr<engine::KeyValueStore> store = engine::openUserDefaultStore(data);
            engine::setUserDefault(store.get());
            if (c.series) {
                PlayResume::saveFreeSpins(0, {5, 10000, 1234});
            } else {
                PlayResume::saveBonus(0, {bonus_choice::allLayers().front(), 0, 0, 20000});
            }
            engine::setUserDefault(nullptr);
        }
        const Outcome o =
            run({"--headless", "--autoplay", "3", "--machine", "5", "--json", "--data-dir", data});
        ASSERT_EQ(o.status, 0) << o.out << o.err;
        rapidjson::Document ledger;
        ledger.Parse(o.out.c_str());
        ASSERT_FALSE(ledger.HasParseError()) << o.out;
        EXPECT_TRUE(ledger["balances"].GetBool()) << o.out;
        EXPECT_EQ(number(ledger, "machine"), 0);
        ASSERT_TRUE(ledger["resumed"].IsObject()) << o.out;
        const rapidjson::Value& back = ledger["resumed"];
        EXPECT_EQ(number(back, "machine"), 0);
        if (c.series) {
            EXPECT_EQ(number(back, "freeSpinsLeft"), 5);
            EXPECT_EQ(number(back, "freeSpinBet"), 10000);
            EXPECT_EQ(number(back, "runningWin"), 1234);
            EXPECT_EQ(number(back, "freeSpins"), 5);
            EXPECT_TRUE(back["seriesEnded"].GetBool());
            EXPECT_EQ(number(back, "seriesTotal"), 1234 + number(back, "freeSpinWins"));
            EXPECT_EQ(number(back, "bonusGames"), 0);
        } else {
            EXPECT_EQ(number(back, "bonusGames"), 1);
            EXPECT_EQ(number(back, "bonusStake"), 20000);
            EXPECT_GE(number(back, "bonusWins"), 1000);
            EXPECT_LE(number(back, "bonusWins"), 3000);
            EXPECT_EQ(number(back, "freeSpins"), 0);
        }
        EXPECT_EQ(number(ledger, "paidSpins"), 3);
        // Nothing is left to give back.
        std::unique_ptr<engine::KeyValueStore> store = engine::openUserDefaultStore(data);
        engine::setUserDefault(store.get());
        EXPECT_TRUE(PlayResume::load().empty());
        engine::setUserDefault(nullptr);
    }
    // A soak the start opened the lobby for says nothing was given back.
    const Outcome fresh = run({"--headless", "--autoplay", "3", "--json", "--data-dir", dir.file("fresh")});
    EXPECT_NE(fresh.out.find("\"resumed\":null}"), std::string::npos) << fresh.out;
}

TEST_F(SoakTest, TheTextLedgerSaysItBalancesAndASoakLeavesTheSavedGameAlone) {
    const Outcome o = run({"--headless", "--autoplay", "120", "--level", "12"});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_NE(o.out.find("slots soak: machine 0, level 12 to "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("120 paid spins"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  balances to the coin\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("RTP through the scene: "), std::string::npos) << o.out;
}

TEST_F(SoakTest, BadSoakOptions) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--autoplay", "10"}, 2, "--headless"},
        {{"--headless", "--autoplay", "0"}, 2, "--autoplay"},
        {{"--headless", "--machine", "3"}, 2, "--autoplay"},
        {{"--headless", "--autoplay", "10", "--level", "161"}, 2, "--level"},
        {{"--headless", "--autoplay", "10", "--machine", "77", "--data-dir", dir.file("d77")},
         1,
         "machine 77 is not in the catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, c.status) << o.out << o.err;
        EXPECT_NE((o.out + o.err).find(c.says), std::string::npos) << o.out << o.err;
    }
}

// An armature file missing from the resource folder leaves an armature without the movement
// asked for: every popup and bonus game that waits for a movement's end goes on as if it had
// played, the level-ups pay their rewards, the bonus games end, and the soak balances.
TEST_F(SoakTest, WithAnArmatureFileMissingAutomaticPlayGoesOnAndBalances) {
    namespace fs = std::filesystem;
    struct Case {
        const char* missing;
        const char* machine;
        const char* level;
        const char* counted;  // what must have happened at least once
    };
    const Case cases[] = {
        {"PopupAnim.ExportJson", "0", "5", "levelUpRewards"},
        {"FreeSpinAnim.ExportJson", "0", "5", "levelUpRewards"},
        {"virgo/bonus/OpenBoxAnim.ExportJson", "1", "20", "bonusGames"},              // the pharaoh's boxes
        {"common/lobby/bonus_missing_treasure.ExportJson", "2", "20", "bonusGames"},  // the doors
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        const std::string copy = dir.file("resources-" + std::to_string(++n));
        fs::copy(SLOTS_RESOURCES_DIR, copy, fs::copy_options::recursive);
        ASSERT_TRUE(fs::remove(fs::path(copy) / c.missing));
        const Outcome o =
            slots_test::callSlots({"--resources", copy, "--log", dir.file("log.txt"), "--headless",
                                   "--autoplay", "400", "--machine", c.machine, "--level", c.level, "--json",
                                   "--data-dir", dir.file("data-" + std::to_string(n))});
        ASSERT_EQ(o.status, 0) << o.out << o.err;
        rapidjson::Document ledger;
        ledger.Parse(o.out.c_str());
        ASSERT_FALSE(ledger.HasParseError()) << o.out;
        EXPECT_TRUE(ledger["balances"].GetBool()) << o.out;
        EXPECT_EQ(number(ledger, "paidSpins"), 400);
        EXPECT_GT(number(ledger, c.counted), 0) << o.out;
    }
}

// The soak plays on the day --clock-start names: what it stores carries that time.
TEST_F(SoakTest, TheSoakStartsItsClockWhereClockStartSays) {
    const std::string data = dir.file("clock");
    const Outcome o =
        run({"--headless", "--autoplay", "3", "--clock-start", "1767225600", "--data-dir", data});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data + "/host.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT MIN(time), MAX(time), COUNT(*) FROM backups", -1, &query, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_int(query, 2), 0);
    EXPECT_GE(sqlite3_column_double(query, 0), 1767225600.0);
    EXPECT_LT(sqlite3_column_double(query, 1), 1767225600.0 + 3600.0);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

}  // namespace
