// The ads, analytics, notification and backup bridges: what each asks of the host, and the
// line each writes when the host lacks the method.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/NativeBridge.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/services/HostInterface.h"
#include "game/services/PushNotifyManager.h"
#include "game/ui/Tools.h"
#include "support/GameFixture.h"

using engine::NativeArgs;
using engine::NativeBridge;

namespace {

// Checks both sides of the game's requests to its host: the call that arrives when the method is
// registered, and the log line left when it is not. One table pairs each request with its expected
// call and line, and two tests walk it, one for each case. A recorder registered on the bridge
// appends every call it receives to a list in the fixture, where class, method, signature and
// arguments are compared together. The other tests change the fixture's game data and check the
// numbers packed into the backup and the analytics JSON. Values such as level 1, 20000000 coins
// and 50 gems are the fixture's untouched data, so new starting values mean new expectations.
struct HostCall {
    std::string className;
    std::string method;
    std::string signature;
    NativeArgs args;
    bool operator==(const HostCall&) const = default;
};

class ServicesTest : public GameFixture {
  protected:
    // The bridge is reset before the base cleanup because the registered recorders point at this
    // fixture and must not be called once it is gone.
    void TearDown() override {
        NativeBridge::reset();
        GameFixture::TearDown();
    }
    // Registers a host method that records how it was called.
    void answer(const char* className, const char* method, const char* signature) {
        // The lambda copies the three pointers, not the text behind them, so the strings must stay
        // alive for as long as the method is registered. Literals and the strings of the static
        // request table do.
        NativeBridge::registerStaticMethod(className, method, signature, [=, this](const NativeArgs& a) {
            calls.push_back({className, method, signature, a});
        });
    }
    // Grows in order of arrival and is not emptied by a bridge reset, so a test that counts calls
    // more than once must clear it or expect the running total.
    std::vector<HostCall> calls;
};

struct Request {
    const char* name;
    std::function<void()> call;
    // Used twice: its class, method and signature choose what to register, and the whole value is
    // then compared with the recorded call.
    HostCall expected;
    // Stored without the line break, which the test adds before comparing.
    const char* missingLine;
};

// Built on the first call and kept until the program exits, which keeps the c_str() pointers
// handed to answer() valid.
const std::vector<Request>& requests() {
    using S = std::string;
    // The braced types matter, since an argument holds its type as well as its value: int32_t goes
    // with I, int64_t with J and float with F in the signature. Rows that reach the same host
    // method may expect different lines, as loadAd and loadInterstitialAdToShow do for
    // readyToShowAd.
    static const std::vector<Request> table = {
        {"loadAd",
         [] { AdManager::loadAd(); },
         {HostInterface::kActivityClass, "readyToShowAd", "()V", {}},
         "Java static function is not live"},
        {"showAd",
         [] { AdManager::showAd(); },
         {HostInterface::kActivityClass, "showAd", "()V", {}},
         "Java static function is not live"},
        {"showVideoAds",
         [] { AdManager::showVideoAds(2, 5000); },
         {HostInterface::kActivityClass, "watchRewardVideo", "(II)V", {int32_t{2}, int32_t{5000}}},
         "JNI pushNotification is not exist"},
        {"pushNotifyBonusIsFull",
         [] { PushNotifyManager::getInstance()->pushNotifyBonusIsFull(); },
         {HostInterface::kActivityClass, "pushNotifyRollerBonusIsFull", "()V", {}},
         "JNI pushNotification is not exist"},
        {"loadInterstitialAdToShow",
         [] { Tools::loadInterstitialAdToShow(); },
         {HostInterface::kActivityClass, "readyToShowAd", "()V", {}},
         "JNI readyToShowAd is not exist"},
        {"recordingEvent",
         [] { AnalyticsData::recordingEvent("Play_Roller"); },
         {HostInterface::kAnalyticsClass, "recording", "(Ljava/lang/String;)V", {S("Play_Roller")}},
         "Java static function is not live"},
        {"recordingEventWithParams",
         [] { AnalyticsData::recordingEventWithParams("Play_luckyWheel", "{}"); },
         {HostInterface::kAnalyticsClass,
          "recording",
          "(Ljava/lang/String;Ljava/lang/String;)V",
          {S("Play_luckyWheel"), S("{}")}},
         "Java static function is not live"},
        {"startRecording",
         [] { AnalyticsData::startRecording("Enter_LuckyWheel"); },
         {HostInterface::kAnalyticsClass, "startRecording", "(Ljava/lang/String;)V", {S("Enter_LuckyWheel")}},
         "Java static function is not live"},
        {"stopRecording",
         [] { AnalyticsData::stopRecording("Enter_LuckyWheel"); },
         {HostInterface::kAnalyticsClass, "stopRecording", "(Ljava/lang/String;)V", {S("Enter_LuckyWheel")}},
         "Java static function is not live"},
        {"saveDataToParse",
         [] { DataCenter::saveDataToParse(); },
         {HostInterface::kActivityClass,
          "saveDataToParse",
          "(IJIIFLjava/lang/String;)V",
          {int32_t{1}, int64_t{20000000}, int32_t{50}, int32_t{0}, 0.0f, S("null")}},
         "JNI saveDataToParse is not exist"},
    };
    return table;
}

}  // namespace

TEST_F(ServicesTest, EachRequestReachesItsHostMethodWithItsArguments) {
    for (const Request& r : requests()) {
        SCOPED_TRACE(r.name);
        calls.clear();
        // Only this row's method is registered, so a request sent under another name or signature
        // leaves the list empty.
        answer(r.expected.className.c_str(), r.expected.method.c_str(), r.expected.signature.c_str());
        engine::LogCapture log;
        r.call();
        // Stops the test here if nothing was recorded, because the next line reads the first
        // element.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], r.expected);
        EXPECT_EQ(log.text(), "");
        // Clears the way for the next row; if the assertion above ends the test early, TearDown
        // does the reset.
        NativeBridge::reset();
    }
}

TEST_F(ServicesTest, AMissingHostMethodWritesOnlyItsLineAndPlayGoesOn) {
    for (const Request& r : requests()) {
        SCOPED_TRACE(r.name);
        engine::LogCapture log;
        r.call();
        // The whole captured text is compared, so a second line or a different wording fails as
        // well.
        EXPECT_EQ(log.text(), std::string(r.missingLine) + "\n");
    }
    // A host that has the class but another signature is still missing the method.
    answer(HostInterface::kActivityClass, "watchRewardVideo", "(I)V");
    engine::LogCapture log;
    AdManager::showVideoAds(0, 2);
    EXPECT_EQ(log.text(), "JNI pushNotification is not exist\n");
    // The registered one-integer method must not be run with the two integers that were sent.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ServicesTest, TheBackupCarriesTheUnsignedBalanceAndThePurchaseTotals) {
    answer(HostInterface::kActivityClass, "saveDataToParse", "(IJIIFLjava/lang/String;)V");
    data->globalData().starNum = 42;
    // Above 2147483647, the largest signed 32-bit value, so a balance passed through a signed int
    // would arrive as -1294967296 instead of 3000000000.
    data->globalData().coinNum = 3000000000u;
    data->globalData().gemNum = 7;
    data->winDataRef().buyTimes = 3;
    data->winDataRef().buyNums = 24.97f;
    data->userEmail = "player@example.com";
    DataCenter::saveDataToParse();
    ASSERT_EQ(calls.size(), 1u);
    // The order is stars, coins, gems, number of purchases, sum of purchases, email. The float can
    // be compared exactly because the same literal is stored and expected.
    EXPECT_EQ(calls[0].args, (NativeArgs{int32_t{42}, int64_t{3000000000}, int32_t{7}, int32_t{3}, 24.97f,
                                         std::string("player@example.com")}));
    // Leaving the game sends it once more.
    DataCenter::Destory();
    // Two in total, as the list still holds the first backup.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ServicesTest, TheStandardParameterString) {
    // Compared as raw text, so key order and the absence of spaces are part of what is fixed here.
    EXPECT_EQ(AnalyticsData::createParamsJsonString(), R"({"LEVEL":1,"Coins":20000000,"Gems":50})");
    data->globalData().starNum = 5;
    // The largest unsigned 32-bit value, which would print as -1 if treated as signed; the gem
    // count below is signed and keeps its minus.
    data->globalData().coinNum = 4294967295u;
    data->globalData().gemNum = -3;
    EXPECT_EQ(AnalyticsData::createParamsJsonString(), R"({"LEVEL":5,"Coins":4294967295,"Gems":-3})");
}

TEST_F(ServicesTest, ThePayEventParameterString) {
    data->globalData().signDay = 4;
    // Filled by position, so reordering the struct's fields changes the meaning. The first five
    // values appear below as BuyTimes, BuyCoinTimes, BuyGEMTimes, BuyCoinTotal and BuyGEMTotal;
    // the last four have no key in the string.
    data->winDataRef() = {6, 4, 2, 3500000000u, 250, 49.94f, 1, 1, 0};
    // The second argument becomes BuyITEM and the first ForPay, the reverse of the order in which
    // they are passed.
    EXPECT_EQ(AnalyticsData::createPayParamsJsonString("LayerPurchase", "com.game.coins1"),
              R"({"BuyITEM":"com.game.coins1","ForPay":"LayerPurchase","LEVEL":1,"Coins":20000000,"Gems":50,)"
              R"("SignDay":4,"BuyTimes":6,"BuyCoinTimes":4,"BuyGEMTimes":2,"BuyCoinTotal":3500000000,)"
              R"("BuyGEMTotal":250})");

    answer(HostInterface::kAnalyticsClass, "recording", "(Ljava/lang/String;Ljava/lang/String;)V");
    // The fourth argument must leave no trace: the recorded parameters equal the string built from
    // the two before it.
    AnalyticsData::recordingPayEvent("PAY_SUCC", "LayerPurchase", "com.game.coins1", "ignored");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "PAY_SUCC");
    EXPECT_EQ(std::get<std::string>(calls[0].args[1]),
              AnalyticsData::createPayParamsJsonString("LayerPurchase", "com.game.coins1"));
}

TEST_F(ServicesTest, OutsideTextInAParameterStringStaysOneJsonString) {
    // Pasted in unescaped, this text would close its own string, add a second LEVEL of 999 and
    // leave a bare line break inside a string.
    const std::string hostile = "x\",\"LEVEL\":999,\"y\":\"\n";
    rapidjson::Document doc;
    const std::string text = AnalyticsData::createPayParamsJsonString(hostile, hostile);
    doc.Parse(text.c_str());
    // Looking up members needs an object, so the test stops here on a parse failure and prints the
    // text.
    ASSERT_TRUE(doc.IsObject()) << text;
    EXPECT_EQ(doc["BuyITEM"].GetString(), hostile);
    EXPECT_EQ(doc["LEVEL"].GetInt(), 1);
    // RapidJSON keeps duplicate keys, so a smuggled LEVEL would raise the count above the eleven
    // keys of the pay string even if the lookup above still found 1.
    EXPECT_EQ(doc.MemberCount(), 11u);
}
