// The six saved groups: what a new data center restores from what the old one saved, and
// what it does with groups that are damaged.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "game/data/EncryptUtil.h"
#include "support/GameFixture.h"

namespace {

// Plays a player's restart on one store. A test saves through the data center or stores a document
// by hand, calls restart, and checks what the new data center holds and what was logged. Since
// restart replaces the data center, anything needed from the old one has to be copied out first.
class SaveGroupsTest : public GameFixture {
  protected:
    // Quits and starts again on the same store: a new data center with its defaults,
    // then every saved group loaded over them.
    void restart() {
        // The defaults have to be in place before loading, because a member that is absent or
        // refused keeps the value it finds.
        fresh();
        data->loadData();
    }

    // A new data center with its defaults and nothing loaded.
    void fresh() {
        {
            // Covers just the teardown. It has ended before the caller loads the groups, so what
            // loading logs reaches the capture of the test.
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        // The old pointer is dead after Destory, and so is any reference taken from it.
        data = DataCenter::getInstance();
    }

    // A group stored exactly as the game stores it, from a plain document.
    static void storeGroup(const char* key, const std::string& document) {
        // Goes through the game's own encoding, so loading finds a properly scrambled blob and any
        // damage lies in the document itself.
        DataCenter::encodeSaveData(key, document);
    }

    // Looks through data on each call, so it follows a restart. A reference kept from before would
    // not.
    DataGlobal& g() { return data->globalData(); }
};

// Listed in the order in which loadData reads them, which the last test relies on.
const char* const kAllKeys[] = {save_keys::kYB,    save_keys::kGAME,    save_keys::kSet,
                                save_keys::kLevel, save_keys::kMission, save_keys::kPay};

}  // namespace

TEST_F(SaveGroupsTest, ANewDataCenterLoadsWhatTheOldOneSaved) {
    g().coinNum = 123456789;
    g().gemNum = 77;
    g().progressValue = 41.25f;
    g().curKucunValue = 31000000;
    g().kucunBenchmark = 21000000;
    g().starNum = 23;
    data->refreshDataValue();
    // Called for its effect: afterwards curBetIndex is 17, and the next line uses the betNum that
    // goes with it.
    data->getBetNum(17);
    g().totalBetNum = g().betNum * 100;
    g().lineNum = 25;
    g().maxLineNum = 25;
    g().signDay = 3;
    g().lastSignTime = static_cast<uint32_t>(clock.epochSeconds() - 60);
    g().lastRollTime = 1699999000;
    data->speedUpRollerTimes = 4;
    g().rollertimes = 9;
    g().isGetInviteAward = false;
    g().luckyWheelTime = 6;
    g().bgMusicOn = 0;
    g().effectMusicOn = 0;
    g().fastSpinOn = 1;
    g().isRateFlag = true;
    // unlockLevel stores the level group by itself, which is why no saveLevelData stands among the
    // saves below.
    data->unlockLevel(3);
    data->unlockLevel(11);
    data->addTimesToMissionTable(0);
    data->addTimesToMissionTable(0);
    DataCenter::missions[2].isGetAward = true;
    DataWin& w = data->winDataRef();
    // Fills the members in order. The fourth, buyCoins, is above the largest int, so a signed path
    // would lose it.
    w = {5, 3, 2, 4000000000u, 120, 29.97f, 1, 1, 0};
    data->saveYBData();
    data->saveGAMEData();
    data->saveSetData();
    data->saveMissionData();
    data->savePayData();

    // Copied as text before the restart destroys the data center they came from.
    const std::vector<std::string> before{data->ybDocument(),      data->gameDocument(),
                                          data->setDocument(),     data->levelDocument(),
                                          data->missionDocument(), data->payDocument()};
    restart();
    const std::vector<std::string> after{data->ybDocument(),    data->gameDocument(),    data->setDocument(),
                                         data->levelDocument(), data->missionDocument(), data->payDocument()};
    EXPECT_EQ(after, before);
    // Equal documents could also mean that a field was never saved and has its default on both
    // sides of the comparison. These checks name the values that were set.
    EXPECT_EQ(g().coinNum, 123456789u);
    EXPECT_FLOAT_EQ(g().progressValue, 41.25f);
    EXPECT_EQ(g().curBetIndex, 17);
    EXPECT_EQ(data->speedUpRollerTimes, 4);
    EXPECT_EQ(g().levelStatus, (std::vector<bool>{true, false, false, true, false, false, false, false, false,
                                                  false, false, true}));
    EXPECT_EQ(DataCenter::missions[0].count, 2);
    EXPECT_TRUE(DataCenter::missions[2].isGetAward);
    EXPECT_EQ(data->getWinData().buyCoins, 4000000000u);
    EXPECT_FLOAT_EQ(data->getWinData().buyNums, 29.97f);
}

// A group that is absent is no damage, so the load must also stay silent.
TEST_F(SaveGroupsTest, NothingStoredKeepsTheFirstStartDefaults) {
    engine::LogCapture log;
    restart();
    EXPECT_EQ(g().coinNum, 20000000u);
    EXPECT_EQ(g().gemNum, 50);
    EXPECT_EQ(g().starNum, 1);
    EXPECT_EQ(g().levelStatus.size(), 12u);
    EXPECT_EQ(log.text(), "");
}

TEST_F(SaveGroupsTest, CoinsAboveTheSignedRangeAreStoredPositiveAndRestoredExactly) {
    // As a signed 32-bit number this would be -1294967296, so both the saving and the loading side
    // have to stay unsigned.
    g().coinNum = 3000000000u;
    g().curKucunValue = 4294967295u;
    data->saveYBData();
    // The comma closes the number, so extra digits would not match.
    EXPECT_NE(data->ybDocument().find("\"coinNum\":3000000000,"), std::string::npos);
    EXPECT_NE(data->ybDocument().find("\"curKucunValue\":4294967295,"), std::string::npos);
    restart();
    EXPECT_EQ(g().coinNum, 3000000000u);
    EXPECT_EQ(g().curKucunValue, 4294967295u);
}

TEST_F(SaveGroupsTest, NumbersOutsideTheirFieldsRangeAreDamageAndKeepTheField) {
    // The unsigned fields are saved widened without sign and gems are never spent below 0,
    // so a valid save holds none of these: each is refused with a log line.
    struct Case {
        const char* key;
        const char* document;
        const char* member;
    };
    // The load has to check the range before it narrows: cut to 32 bits, 2^40 + 5 would become a
    // believable 5 and 4294967296 would become 0. The largest value here does not even fit a
    // signed 64-bit number.
    const Case cases[] = {
        {save_keys::kYB, R"({"coinNum":-5})", "coinNum"},
        {save_keys::kYB, R"({"coinNum":1099511627781})", "coinNum"},  // 2^40 + 5
        {save_keys::kYB, R"({"coinNum":4294967296})", "coinNum"},
        {save_keys::kYB, R"({"curKucunValue":-1})", "curKucunValue"},
        {save_keys::kYB, R"({"kucunBenchmark":18446744073709551615})", "kucunBenchmark"},
        {save_keys::kYB, R"({"gemNum":-5})", "gemNum"},
        {save_keys::kGAME, R"({"lastRollTime":-1})", "lastRollTime"},
        {save_keys::kPay, R"({"dataWin_buyCoins":-1})", "dataWin_buyCoins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        storeGroup(c.key, c.document);
        engine::LogCapture log;
        restart();
        // Matches the group, the member and the start of the message, and leaves the wording of
        // the expected range open.
        EXPECT_TRUE(log.contains(std::string("Saved group ") + c.key + ": \"" + c.member + "\" is not"))
            << log.text();
        EXPECT_EQ(g().coinNum, 20000000u);
        EXPECT_EQ(g().gemNum, 50);
        EXPECT_EQ(g().lastRollTime, 0u);
        EXPECT_EQ(data->getWinData().buyCoins, 0u);
        engine::userDefault().setBlob(c.key, "");
    }
    // The edges of the range are values a game can hold, and load.
    storeGroup(save_keys::kYB, R"({"coinNum":4294967295,"gemNum":0,"curKucunValue":0})");
    restart();
    EXPECT_EQ(g().coinNum, 4294967295u);
    EXPECT_EQ(g().gemNum, 0);
    EXPECT_EQ(g().curKucunValue, 0u);
}

// A table belongs to its UTC day, whatever the daily bonus did: the day is saved with it.
// A table saved before the day was kept (no "MISSION_DAY") belongs to the day of the last
// collection, daily or welcome-back.
TEST_F(SaveGroupsTest, MissionsComeBackOnTheirOwnDay) {
    // For a clock at 1700000000, today is 19675 and dayStart is 1699920000. One second less
    // belongs to the day before.
    const int64_t now = clock.epochSeconds();
    const int64_t today = now / 86400;
    const int64_t dayStart = today * 86400;
    struct Case {
        const char* name;
        int signDay;
        int64_t lastSignTime;
        int64_t missionDay;  // -1: a table saved without its day
        bool restored;
    };
    // A table with its own day ignores the bonus: today's comes back even if nothing was
    // collected. A day ahead of the clock is accepted up to seven days and refused at eight.
    // Without a day the last collection decides, with the limit between dayStart - 1 and dayStart.
    const Case cases[] = {
        {"today's table, bonus collected today", 2, now - 60, today, true},
        {"today's table, bonus not collected yet", 2, dayStart - 1, today, true},
        {"today's table on a welcome-back day", 0, now - 60, today, true},
        {"today's table, never collected", 0, 0, today, true},
        {"yesterday's table, bonus collected today", 3, now - 60, today - 1, false},
        {"a later day's table (clock set back)", 2, now - 60, today + 1, true},
        {"a table a week ahead", 2, now - 60, today + 7, true},
        {"a table more than a week ahead (damaged)", 2, now - 60, today + 8, false},
        {"no day, collected earlier today", 2, now - 60, -1, true},
        {"no day, collected at the first second of today", 1, dayStart, -1, true},
        {"no day, welcome-back collected today", 0, now - 60, -1, true},
        {"no day, collected yesterday", 2, dayStart - 1, -1, false},
        {"no day, no collection at all", 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with the start-up missions, whose sums go into the rows below.
        fresh();
        g().signDay = c.signDay;
        g().lastSignTime = static_cast<uint32_t>(c.lastSignTime);
        // The sign-in time is read back from the game group, so it has to be stored before the
        // restart for the cases without a day.
        data->saveGAMEData();
        std::string rows;
        for (int i = 0; i < DataCenter::kMissionCount; ++i) {
            // Rows 0 and 6 have one count and row 6 is also collected, so both kinds of progress
            // can be checked. The rest of the table stays at zero.
            rows += std::string(i ? "," : "") + "{\"MISSION_ID\":" + std::to_string(i) +
                    ",\"SUM\":" + std::to_string(DataCenter::missions[static_cast<size_t>(i)].sum) +
                    ",\"COUNT\":" + (i == 0 || i == 6 ? "1" : "0") +
                    ",\"ISGETAWARD\":" + (i == 6 ? "true" : "false") + "}";
        }
        // The day is added only when the case has one. Otherwise the document ends after the
        // array, as an older table did.
        storeGroup(
            save_keys::kMission,
            "{\"MISSION\":[" + rows + "]" +
                (c.missionDay >= 0 ? ",\"MISSION_DAY\":" + std::to_string(c.missionDay) : std::string()) +
                "}");
        {
            engine::LogCapture quiet;  // a table too far ahead is logged
            restart();
        }
        EXPECT_EQ(DataCenter::missions[0].count, c.restored ? 1 : 0);
        EXPECT_EQ(DataCenter::missions[6].count, c.restored ? 1 : 0);
        EXPECT_EQ(DataCenter::missions[6].isGetAward, c.restored);
        // A table that does not come back is today's from now on, saved as such.
        restart();
        EXPECT_EQ(DataCenter::missions[6].isGetAward, c.restored);
        // A table from ahead keeps its own day, so today + 1 is written again as today + 1. The
        // others carry today, including a table without a day that was accepted.
        EXPECT_NE(data->missionDocument().find(
                      "\"MISSION_DAY\":" +
                      std::to_string(c.restored && c.missionDay > today ? c.missionDay : today)),
                  std::string::npos);
    }
}

// Day D: three spins. Day D+1: the fresh table (not saved by anything yet) must not give
// way to D's table once D+1's bonus is collected.
TEST_F(SaveGroupsTest, YesterdaysTableNeverComesBackAfterTodaysCollection) {
    // Divides and multiplies back to reach the start of the day, then adds ten minutes. For
    // 1700000000 this gives 1699920600.
    const int64_t d = clock.epochSeconds() / 86400 * 86400 + 600;  // early on day D
    clock.set(static_cast<double>(d));
    g().signDay = 1;
    g().lastSignTime = static_cast<uint32_t>(d);
    data->saveGAMEData();
    for (int i = 0; i < 3; ++i) {
        data->addTimesToMissionTable(0);
    }
    // Marks the whole table as collected, so a single row that came back later would be seen.
    for (int id = 0; id < DataCenter::kMissionCount; ++id) {
        DataCenter::missions[static_cast<size_t>(id)].isGetAward = true;
    }
    data->saveMissionData();
    // 25 hours on, which is 01:10 of the next day. D's table is out of date at this load.
    clock.set(static_cast<double>(d + 90000));
    restart();
    EXPECT_EQ(DataCenter::missions[0].count, 0);
    // Collects the bonus of D+1 and saves only the game group. The last mission save made by the
    // test itself is still the one from day D.
    g().signDay = 2;
    g().lastSignTime = static_cast<uint32_t>(clock.epochSeconds());
    data->saveGAMEData();
    // One hour later, still D+1. The last collection is now from today, so a load that judged by
    // it alone would bring D's table back. The day stored with the table prevents that.
    clock.set(static_cast<double>(d + 93600));
    restart();
    EXPECT_EQ(DataCenter::missions[0].count, 0);
    for (const MissionItem& m : DataCenter::missions) {
        EXPECT_FALSE(m.isGetAward) << m.title;
    }
}

TEST_F(SaveGroupsTest, MissionsResetOnALaterDay) {
    g().signDay = 4;
    g().lastSignTime = static_cast<uint32_t>(clock.epochSeconds());
    data->saveGAMEData();
    // Each call also stores the mission group, so the restart below finds three without a save
    // here.
    for (int i = 0; i < 3; ++i) {
        data->addTimesToMissionTable(1);
    }
    restart();
    EXPECT_EQ(DataCenter::missions[1].count, 3);
    // Exactly one day on, so the clock is on the next UTC day whatever the hour was.
    clock.advance(86400);
    restart();
    for (const MissionItem& m : DataCenter::missions) {
        EXPECT_EQ(m.count, 0) << m.title;
        EXPECT_FALSE(m.isGetAward) << m.title;
    }
    // The start values include the targets of the mission table.
    EXPECT_EQ(DataCenter::missions[0].sum, 200);
}

TEST_F(SaveGroupsTest, MissionRowsAreTakenByPositionAndOnlyJsonTrueCollects) {
    // The document below has no day of its own, so it is loaded only because the sign-in was
    // stored as today's.
    g().signDay = 1;
    g().lastSignTime = static_cast<uint32_t>(clock.epochSeconds());
    data->saveGAMEData();
    // Row 0 has a wrong id and a 1 where true is expected, row 1 is no object, and row 2 has no
    // sum. Five empty rows fill places 3 to 7, which leaves the count of 99 in ninth place. A row
    // that is not an object still takes up its place here.
    storeGroup(save_keys::kMission, R"({"MISSION":[{"MISSION_ID":5,"SUM":9,"COUNT":4,"ISGETAWARD":1},7,)"
                                    R"({"COUNT":2,"ISGETAWARD":true},{},{},{},{},{},{"COUNT":99}]})");
    restart();
    EXPECT_EQ(DataCenter::missions[0].sum, 9);  // MISSION_ID is not consulted
    EXPECT_EQ(DataCenter::missions[0].count, 4);
    EXPECT_FALSE(DataCenter::missions[0].isGetAward);
    EXPECT_EQ(DataCenter::missions[1].count, 0);  // not an object
    EXPECT_EQ(DataCenter::missions[2].count, 2);
    EXPECT_EQ(DataCenter::missions[2].sum, 10);  // missing members keep the table's values
    EXPECT_TRUE(DataCenter::missions[2].isGetAward);
    EXPECT_EQ(DataCenter::missions[7].count, 0);  // a ninth row is ignored
}

TEST_F(SaveGroupsTest, WithoutLastSignTimeTheSignInStartsOver) {
    // One document lacks the time and the other has text in its place. Both must count as no time
    // at all.
    const char* documents[] = {
        R"({"starNum":5,"signDay":6})",
        R"({"starNum":5,"signDay":6,"lastSignTime":"yesterday"})",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        g().signDay = 3;
        g().lastSignTime = 1699990000;
        data->saveGAMEData();
        // Replaces the group just saved. Its signDay of 6 is valid by itself but is dropped, since
        // a day in the row means nothing without the time it was collected.
        storeGroup(save_keys::kGAME, document);
        engine::LogCapture quiet;
        restart();
        // The rest of the group is still loaded, so only the sign-in starts over.
        EXPECT_EQ(g().starNum, 5);
        EXPECT_EQ(g().signDay, 0);
        EXPECT_EQ(g().lastSignTime, 0u);
    }
    // The same day with a valid time is kept, which shows that the missing time caused the reset
    // above.
    storeGroup(save_keys::kGAME, R"({"signDay":6,"lastSignTime":1699990000})");
    restart();
    EXPECT_EQ(g().signDay, 6);
    EXPECT_EQ(g().lastSignTime, 1699990000u);
}

TEST_F(SaveGroupsTest, ToggleRewritesTheWholeSetGroup) {
    g().bgMusicOn = 0;
    data->saveSetData();
    const std::string stored = DataCenter::decodeData(save_keys::kSet);
    // One switch was changed, yet the group is stored whole. The exact text also fixes the order
    // of the members.
    EXPECT_EQ(stored, R"({"effectMusicOn":1,"bgMusicOn":0,"fastSpinOn":0,"isRateFlag":false})");
    restart();
    EXPECT_EQ(g().bgMusicOn, 0);
    EXPECT_EQ(g().effectMusicOn, 1);
}

TEST_F(SaveGroupsTest, ACollectedInvitationStaysCollected) {
    // False means that the reward has been collected. A load that fell back to true would let it
    // be paid again.
    g().isGetInviteAward = false;
    data->saveGAMEData();
    restart();
    EXPECT_FALSE(g().isGetInviteAward);
    // Only JSON true counts as true.
    storeGroup(save_keys::kGAME, R"({"isGetInviteAward":1})");
    restart();
    EXPECT_FALSE(g().isGetInviteAward);
    storeGroup(save_keys::kSet, R"({"isRateFlag":"true"})");
    restart();
    EXPECT_FALSE(g().isRateFlag);
}

TEST_F(SaveGroupsTest, LevelFlagsRestoreInArrayOrder) {
    // Joins the entries as they are, so a case can also pass entries that are no objects.
    auto levelDocument = [](const std::vector<std::string>& entries) {
        std::string doc = R"({"level":[)";
        for (size_t i = 0; i < entries.size(); ++i) {
            doc += (i ? "," : "") + entries[i];
        }
        return doc + "]}";
    };
    // Takes locked as a number and not as a flag, because one case below needs a 7.
    auto entry = [](int id, int locked) {
        return R"({"levelid":)" + std::to_string(id) + R"(,"locked":)" + std::to_string(locked) + "}";
    };
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::vector<bool> expected;
    };
    std::vector<std::string> twelve;
    // Opens machines 1, 4, 7 and 10. Machine 0 is stored closed although it starts open, so the
    // first case also shows that a stored flag wins over the start-up state.
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(entry(i, i % 3 == 1 ? 1 : 0));
    }
    // In the mixed list the two entries that are no objects take no place, unlike mission rows, so
    // the six objects fill machines 0 to 5. Any whole number but 0 opens a machine: 7 does, and so
    // does 4294967296, which would be 0 if cut to 32 bits. True and 0.5 are not whole numbers and
    // leave theirs closed.
    const Case cases[] = {
        {"twelve objects",
         twelve,
         {false, true, false, false, true, false, false, true, false, false, true, false}},
        // A short list restores what it has; the rest keep their start-up state.
        {"three objects",
         {entry(0, 0), entry(1, 1), entry(2, 1)},
         {false, true, true, false, false, false, false, false, false, false, false, false}},
        {"empty list",
         {},
         {true, false, false, false, false, false, false, false, false, false, false, false}},
        // Non-objects are skipped; a missing or non-integer "locked" is locked.
        {"mixed",
         {"5", entry(0, 1), "\"x\"", R"({"levelid":1})", R"({"locked":true})", entry(3, 7),
          R"({"locked":4294967296})", R"({"locked":0.5})"},
         {true, false, false, true, true, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeGroup(save_keys::kLevel, levelDocument(c.entries));
        engine::LogCapture quiet;
        restart();
        EXPECT_EQ(g().levelStatus, c.expected);
        // Whatever was stored, saving again writes all twelve machines.
        data->saveLevelData();
        EXPECT_NE(DataCenter::decodeData(save_keys::kLevel).find(R"({"levelid":11,"locked":)"),
                  std::string::npos);
    }
    // A list longer than the machine count is loaded in full, so code that walks levelStatus
    // cannot assume twelve entries.
    std::vector<std::string> fourteen = twelve;
    fourteen.push_back(entry(12, 1));
    fourteen.push_back(entry(13, 1));
    storeGroup(save_keys::kLevel, levelDocument(fourteen));
    restart();
    EXPECT_EQ(g().levelStatus.size(), 14u);
}

TEST_F(SaveGroupsTest, AShortLevelListIsLogged) {
    // The single entry is valid and is used, but a list this short is unusual enough to be logged
    // with both counts.
    storeGroup(save_keys::kLevel, R"({"level":[{"levelid":0,"locked":1}]})");
    engine::LogCapture log;
    restart();
    EXPECT_TRUE(log.contains("SLOTLEVELDATA holds 1 of 12 machines")) << log.text();
}

TEST_F(SaveGroupsTest, LevelWithoutAnArrayKeepsTheStartUpFlags) {
    // An object in place of the array and a document without the member end the same way: no flag
    // is touched, and machine 0 stays open.
    for (const char* document : {R"({"level":{"0":1}})", R"({"other":[]})"}) {
        storeGroup(save_keys::kLevel, document);
        engine::LogCapture quiet;
        restart();
        EXPECT_EQ(g().levelStatus, (std::vector<bool>{true, false, false, false, false, false, false, false,
                                                      false, false, false, false}));
    }
}

TEST_F(SaveGroupsTest, ADamagedGroupIsSkippedWithALineNamingItsKey) {
    // Each text fails in its own way: it ends too early, has the wrong kind at the top, is no
    // JSON, or goes on after a complete object. The binary one needs its length of 10 given,
    // because it holds a zero byte. The nested one would exhaust the call stack of a parser that
    // recurses for each bracket.
    const std::string damaged[] = {
        "{\"coinNum\":",  // cut short
        "[1,2,3]",        // not an object
        "42",
        std::string("\x01\xff\x00garbage", 10),
        "{\"a\":1} trailing",
        std::string(100000, '['),  // deeper than any stack
    };
    for (const std::string& text : damaged) {
        for (const char* key : kAllKeys) {
            // Cut to 20 characters, since one of the texts is 100000 long.
            SCOPED_TRACE(std::string(key) + " <- " + text.substr(0, 20));
            // Stores a collection made today, so a mission table without its own day would count
            // as current and is not passed over for its age.
            if (std::string(key) == save_keys::kMission) {
                g().signDay = 1;
                g().lastSignTime = static_cast<uint32_t>(clock.epochSeconds());
                data->saveGAMEData();
            }
            storeGroup(key, text);
            engine::LogCapture log;
            restart();
            EXPECT_TRUE(log.contains(std::string("Saved group ") + key + " is damaged")) << log.text();
            // Values from several groups are checked each time: damage in one group must not
            // disturb the others.
            EXPECT_EQ(g().coinNum, 20000000u);
            EXPECT_EQ(g().levelStatus.size(), 12u);
            EXPECT_EQ(data->getWinData().buyTimes, 0);
            EXPECT_EQ(DataCenter::missions[0].count, 0);
            // Clean up for the next key.
            engine::userDefault().setBlob(key, "");
            if (std::string(key) == save_keys::kMission) {
                engine::userDefault().setBlob(save_keys::kGAME, "");
            }
        }
    }
}

// A damaged group comes back as its last good copy left it, not as the defaults: the
// player at level 8 with 3,000,000,000 coins finds both again.
TEST_F(SaveGroupsTest, ADamagedGroupComesBackFromItsLastGoodCopy) {
    g().starNum = 8;
    data->refreshDataValue();
    g().coinNum = 3000000000u;
    data->unlockLevel(3);
    data->saveGAMEData();
    data->saveYBData();
    // Stores a copy of each group under its key with the suffix added. The loop below compares
    // both after decoding.
    DataCenter::keepLastGoodCopies();
    for (const char* key : kAllKeys) {
        EXPECT_EQ(DataCenter::decodeData(std::string(key) + save_keys::kLastGoodSuffix),
                  DataCenter::decodeData(key))
            << key;
    }
    for (const char* key : {save_keys::kGAME, save_keys::kYB, save_keys::kLevel}) {
        // Cut short, so none of the three groups can be parsed and each has to come from its copy.
        storeGroup(key, "{\"starNum\":");
    }
    // A damaged group is never copied over its last good copy.
    DataCenter::keepLastGoodCopies();
    engine::LogCapture log;
    restart();
    EXPECT_EQ(g().starNum, 8);
    EXPECT_EQ(g().coinNum, 3000000000u);
    EXPECT_TRUE(g().levelStatus[3]);
    // The log has to name the damage as well as the rescue, so a recovered group does not go
    // unnoticed.
    EXPECT_TRUE(log.contains("Saved group SLOTGAMEDATA is damaged (not valid JSON: ")) << log.text();
    EXPECT_TRUE(log.contains("its last good copy is loaded")) << log.text();
}

TEST_F(SaveGroupsTest, MembersOfTheWrongKindKeepTheirFields) {
    struct Case {
        const char* key;
        const char* document;
        const char* member;
    };
    // Besides the wrong kinds, some numbers are refused for their range: 0 and 161 for starNum, -1
    // and 51 for curBetIndex, and 2^32 for gems, which would turn into 0 if cut to an int.
    const Case cases[] = {
        {save_keys::kYB, R"({"coinNum":"lots","gemNum":7})", "coinNum"},
        {save_keys::kYB, R"({"gemNum":1.5})", "gemNum"},
        {save_keys::kYB, R"({"gemNum":4294967296})", "gemNum"},
        {save_keys::kYB, R"({"progressValue":"half"})", "progressValue"},
        {save_keys::kGAME, R"({"starNum":0})", "starNum"},
        {save_keys::kGAME, R"({"starNum":161})", "starNum"},
        {save_keys::kGAME, R"({"curBetIndex":51})", "curBetIndex"},
        {save_keys::kGAME, R"({"curBetIndex":-1})", "curBetIndex"},
        {save_keys::kGAME, R"({"lineNum":null})", "lineNum"},
        {save_keys::kPay, R"({"dataWin_buyfisttimes":1e12})", "dataWin_buyfisttimes"},
        {save_keys::kPay, R"({"dataWin_buyCoins":2.5})", "dataWin_buyCoins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        storeGroup(c.key, c.document);
        engine::LogCapture log;
        restart();
        EXPECT_TRUE(log.contains(std::string("Saved group ") + c.key + ": \"" + c.member + "\" is not"))
            << log.text();
        // These are the start-up values. Each case must leave them, whichever member it spoils.
        EXPECT_EQ(g().coinNum, 20000000u);
        EXPECT_EQ(g().starNum, 1);
        EXPECT_EQ(g().curBetIndex, 0);
        EXPECT_EQ(g().lineNum, 30);
        EXPECT_EQ(data->getWinData().buyfisttimes, 0);
        EXPECT_EQ(data->getWinData().buyCoins, 0u);
        engine::userDefault().setBlob(c.key, "");
    }
    // The other members of the same group are still taken.
    storeGroup(save_keys::kYB, R"({"coinNum":"lots","gemNum":7})");
    engine::LogCapture quiet;
    restart();
    // The coins in front of it were refused, but the load went on to the next member.
    EXPECT_EQ(g().gemNum, 7);
}

TEST_F(SaveGroupsTest, PayCountersAreTruncatedNumbers) {
    // The pay counters accept fractions and drop them towards zero, so 1.9 gives 1 and -0.5 gives
    // 0. That differs from gems and dataWin_buyCoins, where a fraction is refused.
    storeGroup(
        save_keys::kPay,
        R"({"dataWin_buyTimes":3,"dataWin_buyGEMS":-4,"dataWin_buyNums":4.99,"dataWin_buyfisttimes":1.9,)"
        R"("dataWin_buy9_99times":2,"dataWin_buy19_99times":-0.5})");
    restart();
    const DataWin w = data->getWinData();
    EXPECT_EQ(w.buyTimes, 3);
    EXPECT_EQ(w.buyGEMS, -4);
    EXPECT_FLOAT_EQ(w.buyNums, 4.99f);
    EXPECT_EQ(w.buyfisttimes, 1);
    EXPECT_EQ(w.buy9_99times, 2);
    EXPECT_EQ(w.buy19_99times, 0);
}

TEST_F(SaveGroupsTest, AFloatBeyondItsRangeSaturates) {
    // Fits a double but lies far above the largest float, about 3.4e38. Clamping keeps the field
    // finite; an infinity would be stored as 0.0 by the next save.
    storeGroup(save_keys::kYB, R"({"progressValue":1e300})");
    restart();
    EXPECT_FLOAT_EQ(g().progressValue, FLT_MAX);
}

TEST_F(SaveGroupsTest, LoadingReadsTheGroupsInTheirOrder) {
    // Reads are observed through a store that records them.
    struct RecordingStore : engine::MemoryKeyValueStore {
        std::vector<std::string> reads;
        // Notes the key and then answers from memory as usual, so loading behaves the same while
        // it is watched.
        std::optional<std::string> getBlob(const std::string& key) override {
            reads.push_back(key);
            return MemoryKeyValueStore::getBlob(key);
        }
    } recording;
    // Put in place before the save, so the game group is written to the same store that loadData
    // reads.
    engine::setUserDefault(&recording);
    g().signDay = 1;
    g().lastSignTime = static_cast<uint32_t>(clock.epochSeconds());
    data->saveGAMEData();
    data->loadData();
    // The recording store is local to this test, so the default has to point back to the fixture's
    // store before it goes out of scope.
    engine::setUserDefault(&store);
    // Compares the full list: six reads, one for each group, and none of a last good copy. The
    // game group has to come before the missions, because a mission table without its day is
    // judged by the sign-in time just loaded.
    EXPECT_EQ(recording.reads, (std::vector<std::string>(std::begin(kAllKeys), std::end(kAllKeys))));
}
