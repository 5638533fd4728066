// The saved groups of the data center: their documents, their stored form, the loading
// rules and the remote backup.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/EncryptUtil.h"
#include "game/data/SaveBatch.h"
#include "game/data/SaveFailure.h"
#include "game/services/HostInterface.h"

namespace {

constexpr char kSaveKey = static_cast<char>(SLOTS_SAVE_KEY);
// The furthest a saved mission table's day may lie ahead of today and still come back.
constexpr int64_t kMostMissionDaysAhead = 7;

// The text of one group as the general JSON writer would write it (no spaces, members in
// order, integers as i64toa and floats as dtoa write them), built straight into a fixed
// buffer: every spin saves the YB and mission groups, and the general writer's per-value
// bookkeeping was most of a spin's time. The members are the groups' own ASCII names with
// nothing to escape; a test pins every group to the general writer's output.
class SaveText {
  public:
    void open() {
        end_ = text_;
        *end_++ = '{';
        first_ = true;
    }
    void close() { *end_++ = '}'; }

    // Keys are the groups' literals: their length is known when the code is compiled.
    template <size_t N>
    void putInt(const char (&key)[N], int64_t value) {
        putKey(key);
        end_ = rapidjson::internal::i64toa(value, end_);
    }
    template <size_t N>
    void putFloat(const char (&key)[N], float value) {
        putKey(key);
        // Not a number or an infinity cannot be written as JSON and would leave the whole
        // group unreadable (and every coin in it lost at the next start); stored as 0.
        if (!std::isfinite(value)) {
            engine::log("Save: \"%s\" is not a finite number; stored as 0", key);
            value = 0.0f;
        }
        end_ = rapidjson::internal::dtoa(static_cast<double>(value), end_);
    }
    template <size_t N>
    void putBool(const char (&key)[N], bool value) {
        putKey(key);
        if (value) {
            std::memcpy(end_, "true", 4);
            end_ += 4;
        } else {
            std::memcpy(end_, "false", 5);
            end_ += 5;
        }
    }
    // `"key":[`; the array's objects follow with openItem/closeItem.
    template <size_t N>
    void openArray(const char (&key)[N]) {
        putKey(key);
        *end_++ = '[';
        firstItem_ = true;
    }
    void closeArray() { *end_++ = ']'; }
    void openItem() {
        if (!firstItem_) {
            *end_++ = ',';
        }
        firstItem_ = false;
        *end_++ = '{';
        first_ = true;
    }
    void closeItem() { *end_++ = '}'; }

    std::string_view view() const { return {text_, static_cast<size_t>(end_ - text_)}; }
    void scramble() {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(text_);
        const size_t size = static_cast<size_t>(end_ - text_);
        for (size_t i = 0; i < size; ++i) {
            bytes[i] ^= static_cast<unsigned char>(kSaveKey);
        }
    }

  private:
    template <size_t N>
    void putKey(const char (&key)[N]) {
        if (!first_) {
            *end_++ = ',';
        }
        first_ = false;
        *end_++ = '"';
        std::memcpy(end_, key, N - 1);
        end_ += N - 1;
        *end_++ = '"';
        *end_++ = ':';
    }

    // The largest group, the mission list, is under 700 bytes at the widest values.
    char text_[2048];
    char* end_ = text_;
    bool first_ = true;
    bool firstItem_ = true;
};

void fillYB(SaveText& w, const DataGlobal& g) {
    w.putInt("coinNum", g.coinNum);
    w.putInt("gemNum", g.gemNum);
    w.putFloat("progressValue", g.progressValue);
    w.putInt("curKucunValue", g.curKucunValue);
    w.putInt("kucunBenchmark", g.kucunBenchmark);
}

void fillGame(SaveText& w, const DataGlobal& g, int speedUpRollerTimes) {
    w.putInt("starNum", g.starNum);
    w.putInt("lineNum", g.lineNum);
    w.putInt("maxLineNum", g.maxLineNum);
    w.putInt("betNum", g.betNum);
    w.putInt("curBetIndex", g.curBetIndex);
    w.putInt("totalBetNum", g.totalBetNum);
    w.putInt("maxBetNum", g.maxBetNum);
    w.putInt("signDay", g.signDay);
    w.putInt("lastSignTime", g.lastSignTime);
    w.putInt("lastRollTime", g.lastRollTime);
    w.putInt("speedUpRollerTimes", speedUpRollerTimes);
    w.putInt("rollertimes", g.rollertimes);
    w.putBool("isGetInviteAward", g.isGetInviteAward);
    w.putInt("luckyWheelTime", g.luckyWheelTime);
}

void fillSet(SaveText& w, const DataGlobal& g) {
    w.putInt("effectMusicOn", g.effectMusicOn);
    w.putInt("bgMusicOn", g.bgMusicOn);
    w.putInt("fastSpinOn", g.fastSpinOn);
    w.putBool("isRateFlag", g.isRateFlag);
}

void fillLevel(SaveText& w, const DataGlobal& g) {
    w.openArray("level");
    for (int i = 0; i < DataCenter::kLevelCount; ++i) {
        const bool unlocked =
            static_cast<size_t>(i) < g.levelStatus.size() && g.levelStatus[static_cast<size_t>(i)];
        w.openItem();
        w.putInt("levelid", i);
        w.putInt("locked", unlocked ? 1 : 0);
        w.closeItem();
    }
    w.closeArray();
}

// The table and the day it counts for travel together: a table is restored only on its own
// day, whatever the daily bonus did.
void fillMission(SaveText& w, int64_t day) {
    w.openArray("MISSION");
    for (int i = 0; i < DataCenter::kMissionCount; ++i) {
        const MissionItem& item = DataCenter::missions[static_cast<size_t>(i)];
        w.openItem();
        w.putInt("MISSION_ID", i);
        w.putInt("SUM", item.sum);
        w.putInt("COUNT", item.count);
        w.putBool("ISGETAWARD", item.isGetAward);
        w.closeItem();
    }
    w.closeArray();
    w.putInt("MISSION_DAY", day);
}

void fillPay(SaveText& w, const DataWin& p) {
    w.putInt("dataWin_buyTimes", p.buyTimes);
    w.putInt("dataWin_buyCoinTimes", p.buyCoinTimes);
    w.putInt("dataWin_buyGEMTimes", p.buyGEMTimes);
    w.putInt("dataWin_buyCoins", p.buyCoins);
    w.putInt("dataWin_buyGEMS", p.buyGEMS);
    w.putFloat("dataWin_buyNums", p.buyNums);
    w.putInt("dataWin_buyfisttimes", p.buyfisttimes);
    w.putInt("dataWin_buy9_99times", p.buy9_99times);
    w.putInt("dataWin_buy19_99times", p.buy19_99times);
}

template <typename Fill>
SaveText& render(Fill fill) {
    thread_local SaveText text;  // one per thread, reused: no allocation on a save
    text.open();
    fill(text);
    text.close();
    return text;
}

template <typename Fill>
std::string documentOf(Fill fill) {
    return std::string(render(fill).view());
}

// Where every stored group goes, scrambled: the groups' own saves and encodeSaveData.
// Into the save batch when one is open (several groups commit together), else the store.
void storeScrambled(const std::string& key, std::string_view scrambled) {
    if (engine::WriteBatch* batch = SaveBatch::current()) {
        batch->put(key, scrambled);
        return;
    }
    save_failure::report(engine::userDefault().setBlob(key, scrambled));
}

// Renders, scrambles in place and stores a group without an intermediate string; the keys
// are built once, as the store takes them as strings.
template <typename Fill>
void storeGroup(const char* name, Fill fill) {
    thread_local std::map<const char*, std::string> keys;
    auto it = keys.find(name);
    if (it == keys.end()) {
        it = keys.emplace(name, std::string(name)).first;
    }
    SaveText& text = render(fill);
    text.scramble();
    storeScrambled(it->second, text.view());
}

}  // namespace

std::string DataCenter::ybDocument() const {
    return documentOf([this](SaveText& w) { fillYB(w, global); });
}
std::string DataCenter::gameDocument() const {
    return documentOf([this](SaveText& w) { fillGame(w, global, speedUpRollerTimes); });
}
std::string DataCenter::setDocument() const {
    return documentOf([this](SaveText& w) { fillSet(w, global); });
}
std::string DataCenter::levelDocument() const {
    return documentOf([this](SaveText& w) { fillLevel(w, global); });
}
std::string DataCenter::missionDocument() const {
    return documentOf([this](SaveText& w) { fillMission(w, missionTableDay()); });
}
std::string DataCenter::payDocument() const {
    return documentOf([this](SaveText& w) { fillPay(w, winData); });
}

void DataCenter::saveYBData() {
    storeGroup(save_keys::kYB, [this](SaveText& w) { fillYB(w, global); });
}
void DataCenter::saveGAMEData() {
    storeGroup(save_keys::kGAME, [this](SaveText& w) { fillGame(w, global, speedUpRollerTimes); });
}
void DataCenter::saveSetData() {
    storeGroup(save_keys::kSet, [this](SaveText& w) { fillSet(w, global); });
}
void DataCenter::saveLevelData() {
    storeGroup(save_keys::kLevel, [this](SaveText& w) { fillLevel(w, global); });
}
void DataCenter::saveMissionData() {
    storeGroup(save_keys::kMission, [this](SaveText& w) { fillMission(w, missionTableDay()); });
}
void DataCenter::savePayData() {
    storeGroup(save_keys::kPay, [this](SaveText& w) { fillPay(w, winData); });
}

void DataCenter::encodeSaveData(const std::string& key, const std::string& text) {
    thread_local std::string scrambled;
    scrambled.assign(text);
    EncryptUtil::encryptString(scrambled, kSaveKey);
    storeScrambled(key, scrambled);
}

std::string DataCenter::decodeData(const std::string& key) {
    // A key saved in the open batch reads as it will be stored.
    const engine::WriteBatch* batch = SaveBatch::current();
    const std::string* pending = batch ? batch->find(key) : nullptr;
    std::string text = pending ? *pending : engine::userDefault().getBlob(key).value_or(std::string());
    EncryptUtil::decryptString(text, kSaveKey);
    return text;
}

void DataCenter::saveDataToParse() {
    const DataCenter* data = getInstance();
    const DataGlobal& g = data->global;
    const engine::NativeArgs args{
        int32_t{g.starNum},
        static_cast<int64_t>(g.coinNum),  // widened without sign
        int32_t{g.gemNum},
        int32_t{data->winData.buyTimes},
        data->winData.buyNums,
        data->userEmail,
    };
    HostInterface::call(HostInterface::kActivityClass, "saveDataToParse", "(IJIIFLjava/lang/String;)V", args,
                        "JNI saveDataToParse is not exist");
}

namespace {

// Reads the members of one stored group into fields. Every member is optional; one of the
// wrong kind, or out of the range the game can hold, is logged and leaves its field.
class GroupReader {
  public:
    GroupReader(const char* key, const rapidjson::Value& object) : key_(key), object_(object) {}

    const rapidjson::Value* find(const char* name) const {
        auto it = object_.FindMember(name);
        return it == object_.MemberEnd() ? nullptr : &it->value;
    }

    // A JSON integer within [min, max].
    void readInt(const char* name, int& field, int min = INT_MIN, int max = INT_MAX) const {
        const rapidjson::Value* v = find(name);
        if (!v) {
            return;
        }
        if (!v->IsInt64() || v->GetInt64() < min || v->GetInt64() > max) {
            reject(name, "an integer the game can hold");
            return;
        }
        field = static_cast<int>(v->GetInt64());
    }

    // A JSON integer within the unsigned 32-bit range. Those fields are saved widened
    // without sign, so a valid save never holds a value outside it: a negative one, or one
    // of 2^32 and more, is damage and is refused rather than wrapped into a huge balance
    // (-5 coins) or a tiny one (2^40 + 5).
    void readUnsigned32(const char* name, uint32_t& field) const {
        const rapidjson::Value* v = find(name);
        if (!v) {
            return;
        }
        std::optional<uint32_t> value = unsigned32(*v);
        if (!value) {
            reject(name, "an integer from 0 to 4294967295");
            return;
        }
        field = *value;
    }

    // Any JSON number, converted to float (saturating at the float range).
    void readFloat(const char* name, float& field) const {
        const rapidjson::Value* v = find(name);
        if (!v) {
            return;
        }
        if (!v->IsNumber()) {
            reject(name, "a number");
            return;
        }
        field = static_cast<float>(
            std::clamp(v->GetDouble(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    }

    // Any JSON number within the int range, truncated toward zero.
    void readTruncated(const char* name, int& field) const {
        const rapidjson::Value* v = find(name);
        if (!v) {
            return;
        }
        const double value = v->IsNumber() ? std::trunc(v->GetDouble()) : 0.0;
        if (!v->IsNumber() || value < static_cast<double>(INT_MIN) || value > static_cast<double>(INT_MAX)) {
            reject(name, "a number the game can hold");
            return;
        }
        field = static_cast<int>(value);
    }

    // When present, true only if it is JSON true.
    void readFlag(const char* name, bool& field) const {
        if (const rapidjson::Value* v = find(name)) {
            field = v->IsTrue();
        }
    }

    static bool isNonZeroInteger(const rapidjson::Value& v) {
        return (v.IsInt64() && v.GetInt64() != 0) || (v.IsUint64() && v.GetUint64() != 0);
    }

    static std::optional<uint32_t> unsigned32(const rapidjson::Value& v) {
        if (v.IsUint64() && v.GetUint64() <= UINT32_MAX) {
            return static_cast<uint32_t>(v.GetUint64());
        }
        return std::nullopt;
    }

    void reject(const char* name, const char* expected) const {
        engine::log("Saved group %s: \"%s\" is not %s; the field keeps its value", key_, name, expected);
    }

    const char* key() const { return key_; }

  private:
    const char* key_;
    const rapidjson::Value& object_;
};

// Reads a stored group and hands its object to fill. A group never stored is skipped
// silently (a fresh install); one that is not valid JSON or not an object is skipped with
// a log line naming its key, and every field keeps its value.
// A stored group's text parsed into doc; false when it is not a JSON object.
bool parseGroup(const std::string& text, rapidjson::Document& doc) {
    // Iterative parsing: a deeply nested damaged blob cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !doc.HasParseError() && doc.IsObject();
}

// A damaged group is read from its last good copy (DataCenter::keepLastGoodCopies) when
// that reads well, so the player finds the group as it was a screen ago rather than the
// defaults (a level of 8 back at 1).
template <typename Fill>
void loadGroup(const char* key, Fill fill) {
    const std::string text = DataCenter::decodeData(key);
    if (text.empty()) {
        return;
    }
    rapidjson::Document doc;
    if (parseGroup(text, doc)) {
        fill(GroupReader(key, doc));
        return;
    }
    const std::string why = doc.HasParseError() ? std::string("not valid JSON: ") +
                                                      rapidjson::GetParseError_En(doc.GetParseError()) +
                                                      " at offset " + std::to_string(doc.GetErrorOffset())
                                                : std::string("not a JSON object");
    rapidjson::Document copy;
    if (parseGroup(DataCenter::decodeData(std::string(key) + save_keys::kLastGoodSuffix), copy)) {
        engine::log("Saved group %s is damaged (%s); its last good copy is loaded", key, why.c_str());
        fill(GroupReader(key, copy));
        return;
    }
    engine::log("Saved group %s is damaged (%s); its fields keep their values", key, why.c_str());
}

}  // namespace

void DataCenter::loadYBData() {
    loadGroup(save_keys::kYB, [this](const GroupReader& r) {
        r.readUnsigned32("coinNum", global.coinNum);
        // Gems are never spent below 0, so a negative count is damage too.
        r.readInt("gemNum", global.gemNum, 0, INT_MAX);
        r.readFloat("progressValue", global.progressValue);
        r.readUnsigned32("curKucunValue", global.curKucunValue);
        r.readUnsigned32("kucunBenchmark", global.kucunBenchmark);
    });
}

void DataCenter::loadGAMEData() {
    loadGroup(save_keys::kGAME, [this](const GroupReader& r) {
        // The level and the bet index select rows of fixed tables; a value no game could
        // have saved is refused rather than carried into them.
        r.readInt("starNum", global.starNum, 1, kMaxLevel);
        r.readInt("lineNum", global.lineNum);
        r.readInt("maxLineNum", global.maxLineNum);
        r.readInt("betNum", global.betNum);
        r.readInt("curBetIndex", global.curBetIndex, 0, kBetCount - 1);
        r.readInt("totalBetNum", global.totalBetNum);
        r.readInt("maxBetNum", global.maxBetNum);
        r.readUnsigned32("lastRollTime", global.lastRollTime);
        r.readInt("luckyWheelTime", global.luckyWheelTime);
        r.readInt("speedUpRollerTimes", speedUpRollerTimes);
        r.readInt("rollertimes", global.rollertimes);
        r.readFlag("isGetInviteAward", global.isGetInviteAward);
        // The sign-in pair goes together: without a stored time both start over.
        const rapidjson::Value* lastSign = r.find("lastSignTime");
        std::optional<uint32_t> signTime = lastSign ? GroupReader::unsigned32(*lastSign) : std::nullopt;
        if (lastSign && !signTime) {
            engine::log(
                "Saved group %s: \"lastSignTime\" is not an integer from 0 to 4294967295; the sign-in starts "
                "over",
                r.key());
        }
        if (signTime) {
            global.lastSignTime = *signTime;
            r.readInt("signDay", global.signDay);
        } else {
            global.lastSignTime = 0;
            global.signDay = 0;
        }
    });
}

void DataCenter::loadSetData() {
    loadGroup(save_keys::kSet, [this](const GroupReader& r) {
        r.readInt("bgMusicOn", global.bgMusicOn);
        r.readInt("effectMusicOn", global.effectMusicOn);
        r.readInt("fastSpinOn", global.fastSpinOn);
        r.readFlag("isRateFlag", global.isRateFlag);
    });
}

void DataCenter::loadLevelData() {
    loadGroup(save_keys::kLevel, [this](const GroupReader& r) {
        const rapidjson::Value* level = r.find("level");
        if (!level) {
            return;
        }
        if (!level->IsArray()) {
            r.reject("level", "an array");
            return;
        }
        const std::vector<bool> startUp = global.levelStatus;
        std::vector<bool> restored;
        for (const rapidjson::Value& entry : level->GetArray()) {
            if (!entry.IsObject()) {
                continue;
            }
            auto locked = entry.FindMember("locked");
            const bool unlocked = locked != entry.MemberEnd() && GroupReader::isNonZeroInteger(locked->value);
            restored.push_back(unlocked);
        }
        // A short list restores the machines it has; the others keep their start-up state,
        // so there is always a flag for every machine of the lobby.
        if (restored.size() < static_cast<size_t>(kLevelCount)) {
            engine::log("Saved group %s holds %zu of %d machines; the others keep their start-up state",
                        r.key(), restored.size(), kLevelCount);
            for (size_t i = restored.size(); i < static_cast<size_t>(kLevelCount); ++i) {
                restored.push_back(i < startUp.size() ? static_cast<bool>(startUp[i]) : i == 0);
            }
        }
        global.levelStatus = std::move(restored);
    });
}

void DataCenter::loadMissionData() {
    // Missions count for one UTC day: the table comes back only on the day it was saved for
    // ("MISSION_DAY"; a table saved before the day was kept belongs to the day of the last
    // daily or welcome-back collection). A table of a later day (the clock set back, by a
    // week at most) comes back too, so its claimed missions cannot be claimed again. Otherwise the table
    // keeps its start values, is today's, and is saved as such at once: the stored one of an earlier day must
    // not come back later today.
    const int64_t today = engine::clock().epochSeconds() / kSecondsPerDay;
    bool restored = false;
    int64_t restoredDay = today;
    loadGroup(save_keys::kMission, [this, today, &restored, &restoredDay](const GroupReader& r) {
        int day = -1;
        if (r.find("MISSION_DAY")) {
            r.readInt("MISSION_DAY", day, 0, INT_MAX);
        } else if (global.lastSignTime != 0) {
            day = static_cast<int>(global.lastSignTime / kSecondsPerDay);
        }
        if (day < 0 || day < today) {
            return;
        }
        // A clock set back by more than a week (or a damaged day) would hold the table for
        // as long: such a table starts afresh instead.
        if (day > today + kMostMissionDaysAhead) {
            engine::log(
                "Saved group %s: \"MISSION_DAY\" is %lld days ahead of today; the missions start afresh",
                r.key(), static_cast<long long>(day - today));
            return;
        }
        const rapidjson::Value* rows = r.find("MISSION");
        if (!rows || !rows->IsArray()) {
            if (rows) {
                r.reject("MISSION", "an array");
            }
            return;
        }
        restored = true;
        restoredDay = day;
        const rapidjson::SizeType count = std::min<rapidjson::SizeType>(rows->Size(), kMissionCount);
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            const rapidjson::Value& row = (*rows)[i];
            if (!row.IsObject()) {
                continue;
            }
            MissionItem& item = missions[i];
            const GroupReader rowReader(r.key(), row);
            rowReader.readInt("SUM", item.sum);
            rowReader.readInt("COUNT", item.count);
            rowReader.readFlag("ISGETAWARD", item.isGetAward);
        }
    });
    missionDay = restoredDay;
    if (!restored) {
        saveMissionData();
    }
}

void DataCenter::loadPayData() {
    loadGroup(save_keys::kPay, [this](const GroupReader& r) {
        r.readInt("dataWin_buyTimes", winData.buyTimes);
        r.readInt("dataWin_buyCoinTimes", winData.buyCoinTimes);
        r.readInt("dataWin_buyGEMTimes", winData.buyGEMTimes);
        r.readUnsigned32("dataWin_buyCoins", winData.buyCoins);
        r.readInt("dataWin_buyGEMS", winData.buyGEMS);
        r.readFloat("dataWin_buyNums", winData.buyNums);
        r.readTruncated("dataWin_buyfisttimes", winData.buyfisttimes);
        r.readTruncated("dataWin_buy9_99times", winData.buy9_99times);
        r.readTruncated("dataWin_buy19_99times", winData.buy19_99times);
    });
}

void DataCenter::keepLastGoodCopies() {
    SaveBatch batch;
    for (const char* key : {save_keys::kYB, save_keys::kGAME, save_keys::kSet, save_keys::kLevel,
                            save_keys::kMission, save_keys::kPay}) {
        const std::string text = decodeData(key);
        const std::string copyKey = std::string(key) + save_keys::kLastGoodSuffix;
        rapidjson::Document doc;
        if (!text.empty() && parseGroup(text, doc) && decodeData(copyKey) != text) {
            encodeSaveData(copyKey, text);
        }
    }
}

void DataCenter::loadData() {
    loadYBData();
    loadGAMEData();
    loadSetData();
    loadLevelData();
    loadMissionData();  // a table saved without its day needs the GAME group's sign-in pair
    loadPayData();
}
