/*
 * Sends analytics events to the host app and builds the JSON text that describes the player with
 * them. The events all pass through record, which calls one static host method chosen by name and
 * signature. Both parameter strings are read from the data center when they are built, so a pay
 * event shows the balance before or after the purchase depending on when the caller credits it.
 */
#include "game/services/AnalyticsData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "game/data/DataCenter.h"
#include "game/services/HostInterface.h"

namespace {

constexpr const char* kNotLive = HostInterface::kStaticFunctionNotLive;
// A signature must match the number and types of the arguments passed with it.
constexpr const char* kOneString = "(Ljava/lang/String;)V";
constexpr const char* kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The members every parameter string carries about the player, in their order.
void writePlayer(JsonWriter& w, const DataGlobal& g) {
    w.Key("LEVEL");
    w.Int(g.starNum);
    w.Key("Coins");
    // Written unsigned, so a balance of 3000000000 stays positive where Int would print a negative
    // number.
    w.Uint64(g.coinNum);
    w.Key("Gems");
    w.Int(g.gemNum);
}

// fill must write each key followed by its value. It runs before this returns, so the lambdas
// passed in can capture locals by reference.
template <typename Fill>
std::string compactObject(Fill fill) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    fill(writer);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The result of the call is dropped, so callers are not told when the host lacks the method.
void record(const char* method, const char* signature, const engine::NativeArgs& args) {
    HostInterface::call(HostInterface::kAnalyticsClass, method, signature, args, kNotLive);
}

}  // namespace

void AnalyticsData::recordingEvent(const std::string& event) {
    record("recording", kOneString, {event});
}

// Shares the host method name with recordingEvent; the two-string signature selects the other
// overload.
void AnalyticsData::recordingEventWithParams(const std::string& event, const std::string& params) {
    record("recording", kTwoStrings, {event, params});
}

void AnalyticsData::startRecording(const std::string& event) {
    record("startRecording", kOneString, {event});
}

void AnalyticsData::stopRecording(const std::string& event) {
    record("stopRecording", kOneString, {event});
}

std::string AnalyticsData::createParamsJsonString() {
    const DataGlobal& g = DataCenter::getInstance()->globalData();
    return compactObject([&g](JsonWriter& w) { writePlayer(w, g); });
}

std::string AnalyticsData::createPayParamsJsonString(const std::string& screenName,
                                                     const std::string& productId) {
    DataCenter* data = DataCenter::getInstance();
    const DataGlobal& g = data->globalData();
    const DataWin& win = data->winDataRef();
    return compactObject([&](JsonWriter& w) {
        w.Key("BuyITEM");
        w.String(productId.c_str(), static_cast<rapidjson::SizeType>(productId.size()));
        w.Key("ForPay");
        w.String(screenName.c_str(), static_cast<rapidjson::SizeType>(screenName.size()));
        writePlayer(w, g);
        w.Key("SignDay");
        w.Int(g.signDay);
        w.Key("BuyTimes");
        w.Int(win.buyTimes);
        w.Key("BuyCoinTimes");
        w.Int(win.buyCoinTimes);
        w.Key("BuyGEMTimes");
        w.Int(win.buyGEMTimes);
        w.Key("BuyCoinTotal");
        w.Uint64(win.buyCoins);
        w.Key("BuyGEMTotal");
        w.Int64(win.buyGEMS);
    });
}

void AnalyticsData::recordingPayEvent(const std::string& event, const std::string& screenName,
                                      const std::string& productId, const std::string&) {
    recordingEventWithParams(event, createPayParamsJsonString(screenName, productId));
}
