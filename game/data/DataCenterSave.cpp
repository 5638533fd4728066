// The saved groups of the data center: their documents, their stored form, the backup.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/EncryptUtil.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

constexpr char kSaveKey = static_cast<char>(SLOTS_SAVE_KEY);

template <typename Fill>
std::string writeObject(Fill fill) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    fill(writer);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void putInt(JsonWriter& w, const char* key, int value) {
    w.Key(key);
    w.Int(value);
}
void putInt64(JsonWriter& w, const char* key, int64_t value) {
    w.Key(key);
    w.Int64(value);
}
void putFloat(JsonWriter& w, const char* key, float value) {
    w.Key(key);
    w.Double(static_cast<double>(value));
}
void putBool(JsonWriter& w, const char* key, bool value) {
    w.Key(key);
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
    std::string scrambled = text;
    EncryptUtil::encryptString(scrambled, kSaveKey);
    engine::userDefault().setBlob(key, scrambled);
}

std::string DataCenter::decodeData(const std::string& key) {
    std::string text = engine::userDefault().getBlob(key).value_or(std::string());
    EncryptUtil::decryptString(text, kSaveKey);
    return text;
}

void DataCenter::saveDataToParse() {
    // The host bridge answers this once it is plugged in; without a host the call is missing.
    engine::log("JNI saveDataToParse is not exist");
}

// Loading arrives with the saved-data work; until then the defaults stand.
void DataCenter::loadYBData() {}
void DataCenter::loadGAMEData() {}
void DataCenter::loadSetData() {}
void DataCenter::loadLevelData() {}
void DataCenter::loadMissionData() {}
void DataCenter::loadPayData() {}
void DataCenter::loadData() {
    loadYBData();
    loadGAMEData();
    loadSetData();
    loadLevelData();
    loadMissionData();
    loadPayData();
}
