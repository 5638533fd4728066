// The saved groups of the data center: their documents, their stored form, the loading
// rules and the remote backup.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/EncryptUtil.h"
#include "game/data/SaveBatch.h"
#include "game/services/HostInterface.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

constexpr char kSaveKey = static_cast<char>(SLOTS_SAVE_KEY);

template <typename Fill>
std::string writeObject(Fill fill) {
    // One buffer and writer per thread, reused: every spin saves the YB group several times,
    // and a fresh writer allocates its nesting stack each time.
    thread_local rapidjson::StringBuffer buffer;
    thread_local JsonWriter writer(buffer);
    buffer.Clear();
    writer.Reset(buffer);
    writer.StartObject();
    fill(writer);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Member names are the group's own constants, plain ASCII with nothing to escape, so they
// are written as they are instead of through the writer's escaping (a third of a save).
void putKey(JsonWriter& w, const char* key) {
    char quoted[64];
    const size_t length = std::strlen(key);
    if (length + 2 > sizeof quoted) {
        w.Key(key);
        return;
    }
    quoted[0] = '"';
    std::memcpy(quoted + 1, key, length);
    quoted[length + 1] = '"';
    w.RawValue(quoted, length + 2, rapidjson::kStringType);
}
void putInt(JsonWriter& w, const char* key, int value) {
    putKey(w, key);
    w.Int(value);
}
void putInt64(JsonWriter& w, const char* key, int64_t value) {
    putKey(w, key);
    w.Int64(value);
}
void putFloat(JsonWriter& w, const char* key, float value) {
    putKey(w, key);
    // The writer cannot express NaN or infinity and would leave the whole group unreadable
    // (and every coin in it lost at the next start); such a value is stored as 0.
    if (!std::isfinite(value)) {
        engine::log("Save: \"%s\" is not a finite number; stored as 0", key);
        value = 0.0f;
    }
    w.Double(static_cast<double>(value));
}
void putBool(JsonWriter& w, const char* key, bool value) {
    putKey(w, key);
    w.Bool(value);
}

}  // namespace

std::string DataCenter::ybDocument() const {
    return writeObject([this](JsonWriter& w) {
        putInt64(w, "coinNum", static_cast<int64_t>(global.coinNum));
        putInt(w, "gemNum", global.gemNum);
        putFloat(w, "progressValue", global.progressValue);
        putInt64(w, "curKucunValue", static_cast<int64_t>(global.curKucunValue));
        putInt64(w, "kucunBenchmark", static_cast<int64_t>(global.kucunBenchmark));
    });
}

std::string DataCenter::gameDocument() const {
    return writeObject([this](JsonWriter& w) {
        putInt(w, "starNum", global.starNum);
        putInt(w, "lineNum", global.lineNum);
        putInt(w, "maxLineNum", global.maxLineNum);
        putInt(w, "betNum", global.betNum);
        putInt(w, "curBetIndex", global.curBetIndex);
        putInt(w, "totalBetNum", global.totalBetNum);
        putInt(w, "maxBetNum", global.maxBetNum);
        putInt(w, "signDay", global.signDay);
        putInt64(w, "lastSignTime", static_cast<int64_t>(global.lastSignTime));
        putInt64(w, "lastRollTime", static_cast<int64_t>(global.lastRollTime));
        putInt(w, "speedUpRollerTimes", speedUpRollerTimes);
        putInt(w, "rollertimes", global.rollertimes);
        putBool(w, "isGetInviteAward", global.isGetInviteAward);
        putInt(w, "luckyWheelTime", global.luckyWheelTime);
    });
}

std::string DataCenter::setDocument() const {
    return writeObject([this](JsonWriter& w) {
        putInt(w, "effectMusicOn", global.effectMusicOn);
        putInt(w, "bgMusicOn", global.bgMusicOn);
        putInt(w, "fastSpinOn", global.fastSpinOn);
        putBool(w, "isRateFlag", global.isRateFlag);
    });
}

std::string DataCenter::levelDocument() const {
    return writeObject([this](JsonWriter& w) {
        w.Key("level");
        w.StartArray();
        for (int i = 0; i < kLevelCount; ++i) {
            const bool unlocked = static_cast<size_t>(i) < global.levelStatus.size() &&
                                  global.levelStatus[static_cast<size_t>(i)];
            w.StartObject();
            putInt(w, "levelid", i);
            putInt(w, "locked", unlocked ? 1 : 0);
            w.EndObject();
        }
        w.EndArray();
    });
}

std::string DataCenter::missionDocument() const {
    return writeObject([](JsonWriter& w) {
        w.Key("MISSION");
        w.StartArray();
        for (int i = 0; i < kMissionCount; ++i) {
            const MissionItem& item = missions[static_cast<size_t>(i)];
            w.StartObject();
            putInt(w, "MISSION_ID", i);
            putInt(w, "SUM", item.sum);
            putInt(w, "COUNT", item.count);
            putBool(w, "ISGETAWARD", item.isGetAward);
            w.EndObject();
        }
        w.EndArray();
    });
}

std::string DataCenter::payDocument() const {
    return writeObject([this](JsonWriter& w) {
        putInt(w, "dataWin_buyTimes", winData.buyTimes);
        putInt(w, "dataWin_buyCoinTimes", winData.buyCoinTimes);
        putInt(w, "dataWin_buyGEMTimes", winData.buyGEMTimes);
        putInt64(w, "dataWin_buyCoins", static_cast<int64_t>(winData.buyCoins));
        putInt64(w, "dataWin_buyGEMS", static_cast<int64_t>(winData.buyGEMS));
        putFloat(w, "dataWin_buyNums", winData.buyNums);
        putInt(w, "dataWin_buyfisttimes", winData.buyfisttimes);
        putInt(w, "dataWin_buy9_99times", winData.buy9_99times);
        putInt(w, "dataWin_buy19_99times", winData.buy19_99times);
    });
}

void DataCenter::saveYBData() {
    encodeSaveData(save_keys::kYB, ybDocument());
}
void DataCenter::saveGAMEData() {
    encodeSaveData(save_keys::kGAME, gameDocument());
}
void DataCenter::saveSetData() {
    encodeSaveData(save_keys::kSet, setDocument());
}
void DataCenter::saveLevelData() {
    encodeSaveData(save_keys::kLevel, levelDocument());
}
void DataCenter::saveMissionData() {
    encodeSaveData(save_keys::kMission, missionDocument());
}
void DataCenter::savePayData() {
    encodeSaveData(save_keys::kPay, payDocument());
}

void DataCenter::encodeSaveData(const std::string& key, const std::string& text) {
    thread_local std::string scrambled;
    scrambled.assign(text);
    EncryptUtil::encryptString(scrambled, kSaveKey);
    if (engine::WriteBatch* batch = SaveBatch::current()) {
        batch->put(key, scrambled);
        return;
    }
    engine::userDefault().setBlob(key, scrambled);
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

constexpr int kSecondsPerDay = 86400;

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
template <typename Fill>
void loadGroup(const char* key, Fill fill) {
    const std::string text = DataCenter::decodeData(key);
    if (text.empty()) {
        return;
    }
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested damaged blob cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        engine::log(
            "Saved group %s is damaged (not valid JSON: %s at offset %zu); its fields keep their values", key,
            rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return;
    }
    if (!doc.IsObject()) {
        engine::log("Saved group %s is damaged (not a JSON object); its fields keep their values", key);
        return;
    }
    fill(GroupReader(key, doc));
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
    // Missions count for one day: they come back only when the last daily bonus was
    // collected today (whole UTC days); otherwise the table keeps its start values.
    const int64_t today = engine::clock().epochSeconds() / kSecondsPerDay;
    if (global.signDay == 0 || static_cast<int64_t>(global.lastSignTime / kSecondsPerDay) != today) {
        return;
    }
    loadGroup(save_keys::kMission, [](const GroupReader& r) {
        const rapidjson::Value* rows = r.find("MISSION");
        if (!rows || !rows->IsArray()) {
            if (rows) {
                r.reject("MISSION", "an array");
            }
            return;
        }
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

void DataCenter::loadData() {
    loadYBData();
    loadGAMEData();
    loadSetData();
    loadLevelData();
    loadMissionData();  // needs the GAME group's sign-in pair
    loadPayData();
}
