// The desktop stand-in for the host app: it answers every host method the game calls and
// keeps the analytics events and backups it was sent.
#include "host/DesktopHost.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/services/HostCallbacks.h"
#include "host/HostClasses.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

using engine::NativeBridge;
using host::DesktopHost;

namespace {

// Drives a DesktopHost through the static-method registry of NativeBridge, directly or by way of
// the game's own services, and then reads back what it stored or logged. Each test builds its own
// host on a database in a temporary folder and installs it before the first call, since a call
// reaches the host only through the registered methods. Times come from the fixture's clock, which
// moves only when a test advances it, so stored times can be compared exactly. The last test
// stands outside the fixture and clears the registry itself.
struct Method {
    const char* className;
    const char* method;
    const char* signature;
};

// Every call of the host interface.
const Method kHostInterface[] = {
    {host::host_class::kActivity, "saveDataToParse", "(IJIIFLjava/lang/String;)V"},
    {host::host_class::kActivity, "rateGame", "()V"},
    {host::host_class::kActivity, "logInFacebook", "(Z)V"},
    {host::host_class::kActivity, "readyToShowAd", "()V"},
    {host::host_class::kActivity, "showAd", "()V"},
    {host::host_class::kActivity, "watchRewardVideo", "(II)V"},
    {host::host_class::kActivity, "pushNotifyRollerBonusIsFull", "()V"},
    {host::host_class::kAnalytics, "recording", "(Ljava/lang/String;)V"},
    {host::host_class::kAnalytics, "recording", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {host::host_class::kAnalytics, "startRecording", "(Ljava/lang/String;)V"},
    {host::host_class::kAnalytics, "stopRecording", "(Ljava/lang/String;)V"},
    {"com/vedrix/client/marketbilling/BillingController", "purchaseItem", "(Ljava/lang/String;Z)V"},
    {"com/vedrix/client/marketbilling/BillingController", "checkItemsPurchase", "(Ljava/lang/String;)V"},
};

class DesktopHostTest : public GameFixture {
  protected:
    // Hosts are locals of the test bodies and are gone by now, so the registry is emptied before
    // the base fixture takes the game down; a call made from there then finds no handler of a dead
    // host.
    void TearDown() override {
        NativeBridge::reset();
        GameFixture::TearDown();
    }
    // Must stay above database, whose initialiser asks it for a path: members are built in the
    // order they are declared.
    TempDir dir;
    std::string database = dir.file(DesktopHost::kDatabaseName);
};

}  // namespace

TEST_F(DesktopHostTest, RegistersEveryHostMethodUntilUninstalled) {
    DesktopHost host(database);
    ASSERT_TRUE(host.isOpen());
    host.install();
    engine::NativeMethodInfo info;
    // A method is looked up by class, name and signature together; "recording" is listed twice and
    // differs only in its signature.
    for (const Method& m : kHostInterface) {
        EXPECT_TRUE(NativeBridge::getStaticMethodInfo(info, m.className, m.method, m.signature))
            << m.method << m.signature;
    }
    host.uninstall();
    for (const Method& m : kHostInterface) {
        EXPECT_FALSE(NativeBridge::getStaticMethodInfo(info, m.className, m.method, m.signature)) << m.method;
    }
}

TEST_F(DesktopHostTest, KeepsAnalyticsEventsWithTheirTimeAndParameters) {
    {
        DesktopHost host(database);
        host.install();
        AnalyticsData::recordingEvent("Play_Roller");
        clock.advance(2.5);
        AnalyticsData::startRecording("Enter_LuckyWheel");
        // The clock now stands at 1700000000 + 2.5 + 30 = 1700000032.5, the time the next three
        // events share.
        clock.advance(30);
        AnalyticsData::recordingEventWithParams("Play_luckyWheel", AnalyticsData::createParamsJsonString());
        AnalyticsData::stopRecording("Enter_LuckyWheel");
        // Quotes and a piece of SQL: the name has to be stored as plain text, since pasting it
        // into a statement would end the string early.
        AnalyticsData::recordingEvent("it's \"quoted\"'); DROP TABLE analytics; --");
    }
    // Kept in the host's own database across a restart of the host.
    DesktopHost host(database);
    // This host is never installed; reading the rows needs only the database.
    const auto rows = host.analytics();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_DOUBLE_EQ(rows[0].time, 1700000000.0);
    EXPECT_EQ(rows[0].kind, "event");
    EXPECT_EQ(rows[0].event, "Play_Roller");
    // An event recorded without parameters reads back with an empty string.
    EXPECT_EQ(rows[0].params, "");
    EXPECT_EQ(rows[1].kind, "start");
    EXPECT_DOUBLE_EQ(rows[1].time, 1700000002.5);
    EXPECT_EQ(rows[2].params, R"({"LEVEL":1,"Coins":20000000,"Gems":50})");
    EXPECT_EQ(rows[3].kind, "stop");
    EXPECT_EQ(rows[3].event, "Enter_LuckyWheel");
    // 1700000032.5 - 1700000002.5; halves are exact in a double, so nothing is lost in the
    // difference.
    EXPECT_DOUBLE_EQ(rows[3].time - rows[1].time, 30.0);
    EXPECT_EQ(rows[4].event, "it's \"quoted\"'); DROP TABLE analytics; --");
}

TEST_F(DesktopHostTest, KeepsEveryBackupWithItsTime) {
    DesktopHost host(database);
    host.install();
    // Above the signed 32-bit limit of 2147483647, so the amount survives only if it travels as
    // the J (64-bit) argument and is stored as wide.
    data->globalData().coinNum = 3000000000u;
    data->userEmail = "a@b.c";
    DataCenter::saveDataToParse();
    clock.advance(60);
    data->globalData().starNum = 2;
    data->winDataRef().buyTimes = 1;
    data->winDataRef().buyNums = 4.99f;
    // data is not used after this call, which ends the data center it points to.
    DataCenter::Destory();  // leaving the game sends the last one
    const auto rows = host.backups();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].time, 1700000000.0);
    EXPECT_EQ(rows[0].coinNum, 3000000000);
    // The first row keeps the values of its own moment; the later change to 2 shows only in the
    // second row.
    EXPECT_EQ(rows[0].starNum, 1);
    EXPECT_EQ(rows[0].gemNum, 50);
    EXPECT_EQ(rows[0].userEmail, "a@b.c");
    EXPECT_DOUBLE_EQ(rows[1].time, 1700000060.0);
    EXPECT_EQ(rows[1].starNum, 2);
    EXPECT_EQ(rows[1].buyTimes, 1);
    // The amount crosses the bridge as a float, and 4.99f widened to double is not 4.99, so it is
    // narrowed again before comparing.
    EXPECT_FLOAT_EQ(static_cast<float>(rows[1].buyNums), 4.99f);
}

TEST_F(DesktopHostTest, RatingAnswersWithAfterRateRefresh) {
    DesktopHost host(database);
    host.install();
    int refreshed = 0;
    HostCallbacks::setAfterRateRefreshHandler([&] { ++refreshed; });
    EXPECT_TRUE(NativeBridge::callStaticVoidMethod(host::host_class::kActivity, "rateGame", "()V"));
    // Checked straight after the call with no frame in between, so the answer has to arrive inside
    // rateGame itself.
    EXPECT_EQ(refreshed, 1);
}

TEST_F(DesktopHostTest, AdsNotificationsBillingAndLoginAreLogged) {
    DesktopHost host(database);
    host.install();
    // Capturing starts after install, so the lines looked for below can only come from the calls
    // that follow.
    engine::LogCapture log;
    AdManager::loadAd();
    AdManager::showAd();
    AdManager::showVideoAds(1, 300);
    NativeBridge::callStaticVoidMethod(host::host_class::kActivity, "pushNotifyRollerBonusIsFull", "()V");
    NativeBridge::callStaticVoidMethod(host::host_class::kActivity, "logInFacebook", "(Z)V", {false});
    NativeBridge::callStaticVoidMethod(host::host_class::kBilling, "purchaseItem", "(Ljava/lang/String;Z)V",
                                       {std::string("com.game.coins1"), false});
    NativeBridge::callStaticVoidMethod(host::host_class::kBilling, "checkItemsPurchase",
                                       "(Ljava/lang/String;)V", {std::string("a,b")});
    // Arguments are logged in brackets in call order, with booleans as words: {"com.game.coins1",
    // false} becomes "(com.game.coins1, false)".
    for (const char* line : {"Host: readyToShowAd", "Host: showAd", "Host: watchRewardVideo(1, 300)",
                             "Host: pushNotifyRollerBonusIsFull", "Host: logInFacebook(false)",
                             "Host: purchaseItem(com.game.coins1, false)", "Host: checkItemsPurchase(a,b)"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
    // Logged, not kept.
    EXPECT_TRUE(host.analytics().empty());
}

TEST_F(DesktopHostTest, AnUnopenableDatabaseStillAnswersEveryCall) {
    // "plain" is a file, so no path below it can be opened, whatever rights the user running the
    // test has. The temporary stream closes at the end of the statement.
    std::ofstream(dir.file("plain")) << "x";
    // Has to exist before the host, because the failed open is reported while the host is being
    // built.
    engine::LogCapture log;
    DesktopHost host(dir.file("plain/host.sqlite"));
    EXPECT_FALSE(host.isOpen());
    EXPECT_TRUE(log.contains("cannot be opened"));
    host.install();
    // Drops the message about the failed open, so the checks below judge the two calls alone.
    log.clear();
    AnalyticsData::recordingEvent("Play_Roller");
    DataCenter::saveDataToParse();
    EXPECT_FALSE(log.contains("not live"));
    EXPECT_FALSE(log.contains("not exist"));
    // Reading without a database gives empty lists rather than an error.
    EXPECT_TRUE(host.analytics().empty());
    EXPECT_TRUE(host.backups().empty());
}

TEST(DesktopHostDatabase, AWriteWaitsForAnotherConnectionInsteadOfFailing) {
    TempDir dir;
    const std::string path = dir.file(DesktopHost::kDatabaseName);
    DesktopHost host(path);
    ASSERT_TRUE(host.isOpen());
    host.install();
    // Another connection holds the write lock for a moment shorter than the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would leave it free until the first
    // write and the host would have nothing to wait for.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is already held when the thread starts, and the rollback comes about 50 ms later,
    // while the main thread is waiting in its write.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    engine::LogCapture log;
    NativeBridge::callStaticVoidMethod(host::host_class::kAnalytics, "recording", "(Ljava/lang/String;)V",
                                       {std::string("Spin")});
    // The thread still uses the connection until it ends, so the join has to come before the
    // close.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(log.text().find("database is locked"), std::string::npos) << log.text();
    ASSERT_EQ(host.analytics().size(), 1u);
    EXPECT_EQ(host.analytics()[0].event, "Spin");
    // No fixture cleans up here, so the test removes its registrations before host goes out of
    // scope.
    host.uninstall();
    NativeBridge::reset();
}
