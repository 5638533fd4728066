// The stored form of the six groups must never change a byte: players' saves from every
// earlier build are read back by the same rules (the Mission group's last member,
// "MISSION_DAY", came later; a table saved without it is read by the older rule). The reference below writes
// each group through the general JSON writer, member by member in the stored order; the game's own writer
// must produce the same documents and the same scrambled blobs on a table of states.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/data/EncryptUtil.h"
#include "support/GameFixture.h"

namespace {

using RefWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Wraps the members that fill writes in one JSON object and returns the text. The ref functions
// below each pass a fill that adds its members in stored order, and the tests compare whole
// strings, so a swapped pair of members fails as surely as a wrong value.
std::string refObject(const std::function<void(RefWriter&)>& fill) {
    rapidjson::StringBuffer buffer;
    RefWriter w(buffer);
    w.StartObject();
    fill(w);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Takes 64 bits so that signed and unsigned 32-bit fields share one path: 4294967295 is written as
// such and does not turn into -1.
void refInt(RefWriter& w, const char* key, int64_t value) {
    w.Key(key);
    w.Int64(value);
}
// The float is widened before writing, so the text shows the digits of the double: 0.1f becomes
// 0.10000000149011612. JSON has no form for NaN or infinity, and those are stored as 0.0.
void refFloat(RefWriter& w, const char* key, float value) {
    w.Key(key);
    w.Double(std::isfinite(value) ? static_cast<double>(value) : 0.0);
}
void refBool(RefWriter& w, const char* key, bool value) {
    w.Key(key);
    w.Bool(value);
}

// Coins and the two kucun values are unsigned and gems are signed. refInt widens both kinds
// without changing the value.
std::string refYB(const DataGlobal& g) {
    return refObject([&](RefWriter& w) {
        refInt(w, "coinNum", g.coinNum);
        refInt(w, "gemNum", g.gemNum);
        refFloat(w, "progressValue", g.progressValue);
        refInt(w, "curKucunValue", g.curKucunValue);
        refInt(w, "kucunBenchmark", g.kucunBenchmark);
    });
}

// speedUpRollerTimes is a member of the data center and not of DataGlobal, so it comes in as its
// own argument and still takes its place between lastRollTime and rollertimes.
std::string refGame(const DataGlobal& g, int speedUp) {
    return refObject([&](RefWriter& w) {
        refInt(w, "starNum", g.starNum);
        refInt(w, "lineNum", g.lineNum);
        refInt(w, "maxLineNum", g.maxLineNum);
        refInt(w, "betNum", g.betNum);
        refInt(w, "curBetIndex", g.curBetIndex);
        refInt(w, "totalBetNum", g.totalBetNum);
        refInt(w, "maxBetNum", g.maxBetNum);
        refInt(w, "signDay", g.signDay);
        refInt(w, "lastSignTime", g.lastSignTime);
        refInt(w, "lastRollTime", g.lastRollTime);
        refInt(w, "speedUpRollerTimes", speedUp);
        refInt(w, "rollertimes", g.rollertimes);
        refBool(w, "isGetInviteAward", g.isGetInviteAward);
        refInt(w, "luckyWheelTime", g.luckyWheelTime);
    });
}

// The three switches are stored as whole numbers, and only isRateFlag as JSON true or false.
std::string refSet(const DataGlobal& g) {
    return refObject([&](RefWriter& w) {
        refInt(w, "effectMusicOn", g.effectMusicOn);
        refInt(w, "bgMusicOn", g.bgMusicOn);
        refInt(w, "fastSpinOn", g.fastSpinOn);
        refBool(w, "isRateFlag", g.isRateFlag);
    });
}

// Writes kLevelCount rows whatever the length of levelStatus. A shorter list gives closed machines
// for the rest, and the entries beyond the count are left out.
std::string refLevel(const DataGlobal& g) {
    return refObject([&](RefWriter& w) {
        w.Key("level");
        w.StartArray();
        for (int i = 0; i < DataCenter::kLevelCount; ++i) {
            // The size is checked before the index, because levelStatus may be shorter than the
            // level count.
            const bool unlocked =
                static_cast<size_t>(i) < g.levelStatus.size() && g.levelStatus[static_cast<size_t>(i)];
            w.StartObject();
            refInt(w, "levelid", i);
            // The member named locked holds 1 for an open machine and 0 for a closed one.
            refInt(w, "locked", unlocked ? 1 : 0);
            w.EndObject();
        }
        w.EndArray();
    });
}

// The table's day: the fixture's clock day while no saved groups were loaded.
std::string refMission(int64_t day = 1700000000 / 86400) {
    // Whole-number division makes the default day 1700000000 / 86400 = 19675, counted from the
    // epoch in UTC. The day is captured by value and written once for the table.
    return refObject([day](RefWriter& w) {
        w.Key("MISSION");
        w.StartArray();
        for (int i = 0; i < DataCenter::kMissionCount; ++i) {
            const MissionItem& item = DataCenter::missions[static_cast<size_t>(i)];
            w.StartObject();
            // The id is the position in the table and not a field of the item.
            refInt(w, "MISSION_ID", i);
            refInt(w, "SUM", item.sum);
            refInt(w, "COUNT", item.count);
            refBool(w, "ISGETAWARD", item.isGetAward);
            w.EndObject();
        }
        w.EndArray();
        // Follows the closing of the array, so the day is the last member of the document.
        refInt(w, "MISSION_DAY", day);
    });
}

// Eight counters and one float, buyNums. buyCoins is unsigned and can be above the largest int.
std::string refPay(const DataWin& p) {
    return refObject([&](RefWriter& w) {
        refInt(w, "dataWin_buyTimes", p.buyTimes);
        refInt(w, "dataWin_buyCoinTimes", p.buyCoinTimes);
        refInt(w, "dataWin_buyGEMTimes", p.buyGEMTimes);
        refInt(w, "dataWin_buyCoins", p.buyCoins);
        refInt(w, "dataWin_buyGEMS", p.buyGEMS);
        refFloat(w, "dataWin_buyNums", p.buyNums);
        refInt(w, "dataWin_buyfisttimes", p.buyfisttimes);
        refInt(w, "dataWin_buy9_99times", p.buy9_99times);
        refInt(w, "dataWin_buy19_99times", p.buy19_99times);
    });
}

// One state of the player record, set over a fresh data center.
struct SaveState {
    const char* name;
    // Changes only what the state is about. The fields it leaves alone keep the values of a first
    // start and are compared too.
    std::function<void(DataCenter&)> set;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

// The table is built on the first call and then shared by reference.
const std::vector<SaveState>& states() {
    static const std::vector<SaveState> table = {
        {"first start", [](DataCenter&) {}},
        {"zeros",
         [](DataCenter& d) {
             DataGlobal& g = d.globalData();
             // Resets the whole record first, then sets five fields by hand, so they are zero
             // whatever the defaults of the struct are.
             g = DataGlobal{};
             g.coinNum = 0;
             g.gemNum = 0;
             g.curKucunValue = 0;
             g.kucunBenchmark = 0;
             // Negative zero keeps its sign in the text, as -0.0, so a writer that tests for zero
             // too early would differ here.
             g.progressValue = -0.0f;
             d.winDataRef() = DataWin{};
         }},
        {"largest values",
         [](DataCenter& d) {
             DataGlobal& g = d.globalData();
             // The unsigned fields go up to 4294967295 and the signed ones to 2147483647, ten
             // digits each. A writer with too small a buffer or a signed conversion shows here.
             g.coinNum = UINT32_MAX;
             g.gemNum = INT_MAX;
             g.curKucunValue = UINT32_MAX;
             g.kucunBenchmark = UINT32_MAX;
             g.progressValue = std::numeric_limits<float>::max();
             g.starNum = INT_MAX;
             g.lineNum = INT_MAX;
             g.betNum = INT_MAX;
             g.totalBetNum = INT_MAX;
             g.lastSignTime = UINT32_MAX;
             g.lastRollTime = UINT32_MAX;
             g.rollertimes = INT_MAX;
             g.luckyWheelTime = INT_MAX;
             d.speedUpRollerTimes = INT_MAX;
             g.levelStatus.assign(DataCenter::kLevelCount, true);
             for (MissionItem& m : DataCenter::missions) {
                 m.sum = INT_MAX;
                 m.count = INT_MAX;
                 m.isGetAward = true;
             }
             // The braces follow the member order of DataWin: the fourth value is the unsigned
             // buyCoins and the sixth the float buyNums.
             d.winDataRef() = {INT_MAX, INT_MAX, INT_MAX, UINT32_MAX, INT_MAX,
                               3.4e38f, INT_MAX, INT_MAX, INT_MAX};
         }},
        {"negative values",
         [](DataCenter& d) {
             DataGlobal& g = d.globalData();
             // INT_MIN has no positive counterpart in 32 bits, so digits made by negating an int
             // first would overflow.
             g.gemNum = INT_MIN;
             g.progressValue = -12.5f;
             g.starNum = -1;
             g.lineNum = INT_MIN;
             g.maxBetNum = -7;
             g.signDay = -3;
             g.rollertimes = INT_MIN;
             g.luckyWheelTime = -1;
             g.bgMusicOn = -1;
             g.effectMusicOn = INT_MIN;
             g.fastSpinOn = -9;
             d.speedUpRollerTimes = INT_MIN;
             for (size_t i = 0; i < DataCenter::missions.size(); ++i) {
                 // Gives each row its own negative numbers: row 0 holds -1 and INT_MIN, row 2
                 // holds -2001 and INT_MIN + 2. Rows written in the wrong order would therefore
                 // show.
                 DataCenter::missions[i].sum = -static_cast<int>(i) * 1000 - 1;
                 DataCenter::missions[i].count = INT_MIN + static_cast<int>(i);
             }
             d.winDataRef() = {-1, INT_MIN, -5, 0, INT_MIN, -0.01f, -1, -2, -3};
         }},
        {"fractions",
         [](DataCenter& d) {
             DataGlobal& g = d.globalData();
             // 41.25 is exact in binary and stays short, while 29.97f is not and gets the long
             // digits of its double.
             g.progressValue = 41.25f;
             g.coinNum = 123456789;
             d.winDataRef().buyNums = 29.97f;
         }},
        {"tiny fractions",
         [](DataCenter& d) {
             // Both values are small enough to be written with an exponent. The second is the
             // smallest float above zero, about 1.4e-45.
             d.globalData().progressValue = 1e-7f;
             d.winDataRef().buyNums = std::numeric_limits<float>::denorm_min();
         }},
        {"near full bar",
         [](DataCenter& d) {
             // The nearest float lies just under 100 and must not be rounded up to a full bar in
             // the text.
             d.globalData().progressValue = 99.99999f;
             d.winDataRef().buyNums = 0.1f;
         }},
        {"whole-number floats",
         [](DataCenter& d) {
             // A whole number keeps its fraction, as 100.0, and 1e21f is large enough to need an
             // exponent.
             d.globalData().progressValue = 100.0f;
             d.winDataRef().buyNums = 1e21f;
         }},
        {"not finite",
         [](DataCenter& d) {
             // Neither value can be stored, so the documents must hold 0.0 in both places.
             d.globalData().progressValue = std::nanf("");
             d.winDataRef().buyNums = -kInf;
         }},
        {"mixed levels and missions",
         [](DataCenter& d) {
             DataGlobal& g = d.globalData();
             g.levelStatus = {true, false, true};  // shorter than the level count
             g.isGetInviteAward = false;
             g.isRateFlag = true;
             // The numbers grow at different rates, so sum and count cannot be swapped unnoticed:
             // row 2 holds 148 and 2002. Rows 0, 3, 6 and so on are collected.
             for (size_t i = 0; i < DataCenter::missions.size(); ++i) {
                 DataCenter::missions[i].sum = static_cast<int>(i * i * 37);
                 DataCenter::missions[i].count = static_cast<int>(i * 1001);
                 DataCenter::missions[i].isGetAward = i % 3 == 0;
             }
         }},
        {"a level list longer than the count",
         [](DataCenter& d) { d.globalData().levelStatus.assign(DataCenter::kLevelCount + 5, true); }},
    };
    return table;
}

class SaveDocumentsTest : public GameFixture {};

// Takes the text by value because encryptString changes it in place. The caller's document stays
// readable.
std::string scrambled(std::string text) {
    EncryptUtil::encryptString(text, static_cast<char>(SLOTS_SAVE_KEY_FOR_TESTS));
    return text;
}

}  // namespace

TEST_F(SaveDocumentsTest, EveryGroupIsWrittenByteForByteAsTheGeneralWriterWritesIt) {
    for (const SaveState& state : states()) {
        SCOPED_TRACE(state.name);
        // Each state is set over a new data center, so nothing of the state before it is left. The
        // old pointer is replaced right after.
        resetSingletons();
        data = DataCenter::getInstance();
        {
            engine::LogCapture quiet;  // a value that is not finite is logged
            state.set(*data);
            const DataGlobal& g = data->globalData();
            // The plain documents are compared before the stored blobs. If these pass and the
            // blobs below fail, the error lies in the scrambling or the store and not in the
            // writing.
            EXPECT_EQ(data->ybDocument(), refYB(g));
            EXPECT_EQ(data->gameDocument(), refGame(g, data->speedUpRollerTimes));
            EXPECT_EQ(data->setDocument(), refSet(g));
            EXPECT_EQ(data->levelDocument(), refLevel(g));
            // Nothing is loaded in this test, so the table still has the day on which it was made,
            // which is the default of refMission.
            EXPECT_EQ(data->missionDocument(), refMission());
            EXPECT_EQ(data->payDocument(), refPay(data->winDataRef()));

            // And what reaches the store: the same documents, scrambled.
            data->saveYBData();
            data->saveGAMEData();
            data->saveSetData();
            data->saveLevelData();
            data->saveMissionData();
            data->savePayData();
            // getBlob returns an optional, so a group that was never written fails the comparison
            // and does not pass as empty.
            EXPECT_EQ(store.getBlob(save_keys::kYB), scrambled(refYB(g)));
            EXPECT_EQ(store.getBlob(save_keys::kGAME), scrambled(refGame(g, data->speedUpRollerTimes)));
            EXPECT_EQ(store.getBlob(save_keys::kSet), scrambled(refSet(g)));
            EXPECT_EQ(store.getBlob(save_keys::kLevel), scrambled(refLevel(g)));
            EXPECT_EQ(store.getBlob(save_keys::kMission), scrambled(refMission()));
            EXPECT_EQ(store.getBlob(save_keys::kPay), scrambled(refPay(data->winDataRef())));
        }
    }
}

// A save after a save of a longer document must leave nothing of the old one behind.
TEST_F(SaveDocumentsTest, AShorterSaveReplacesTheWholeStoredGroup) {
    // Ten digits here become one in the second save, and the fraction shrinks to 0.0 as well. A
    // buffer or blob that kept its old length would end in leftover characters.
    data->globalData().coinNum = UINT32_MAX;
    data->globalData().progressValue = 12.345678f;
    data->saveYBData();
    data->globalData().coinNum = 0;
    data->globalData().progressValue = 0.0f;
    data->saveYBData();
    EXPECT_EQ(store.getBlob(save_keys::kYB), scrambled(refYB(data->globalData())));
    // Shortens a number in the middle of the document from eleven characters to one, so the rows
    // behind it have to move up.
    DataCenter::missions[3].sum = INT_MIN;
    data->saveMissionData();
    DataCenter::missions[3].sum = 0;
    data->saveMissionData();
    EXPECT_EQ(store.getBlob(save_keys::kMission), scrambled(refMission()));
}
