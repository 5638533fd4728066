// The desktop host's sandbox store: it approves, declines or never answers as its setting
// says, describes the products it sells, and writes every purchase to its ledger.
#include "host/BillingSandbox.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "engine/core/NativeBridge.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/services/HostCallbacks.h"
#include "game/store/MarketPurchase.h"
#include "game/store/PurchaseCatalogue.h"
#include "host/DesktopHost.h"
#include "host/HostClasses.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

using host::BillingSandbox;
using host::DesktopHost;

namespace {

// Collects what the store sends back: purchase answers become "<product id> approved" or "<product
// id> declined" in answers, and the product JSON lands in details. A test builds its own host or
// sandbox, buys, then compares these records with the ledger and the orders. The settings file and
// the database share one temporary folder, which is where the sandbox looks for its setting.
class BillingSandboxTest : public GameFixture {
  protected:
    // The mode variable is cleared first because it outranks the settings file: a value left in
    // the shell that runs the tests would change every outcome.
    void SetUp() override {
        GameFixture::SetUp();
        unsetenv(BillingSandbox::kModeVariable);
        HostCallbacks::setPurchaseCallbackHandler([this](const std::string& productId, bool success) {
            answers.push_back(productId + (success ? " approved" : " declined"));
        });
        // The sandbox answers with the order id; what the test hears is the same.
        HostCallbacks::setPurchaseOrderCallbackHandler(
            [this](const std::string& productId, const std::string&, bool success) {
                answers.push_back(productId + (success ? " approved" : " declined"));
            });
        HostCallbacks::setItemsDetailCallbackHandler([this](const std::string& json) { details = json; });
    }
    // Hosts are locals of the test bodies, so they are already destroyed when the bridge is reset
    // here. The inner braces end the log capture as soon as the scene manager is gone.
    void TearDown() override {
        unsetenv(BillingSandbox::kModeVariable);
        {
            engine::LogCapture quiet;
            SceneManager::destroyInstance();
        }
        engine::NativeBridge::reset();
        GameFixture::TearDown();
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // the next purchase can read it. Opening it truncates, so a new setting replaces the old one.
    void setting(const std::string& text) { std::ofstream(dir.file(BillingSandbox::kSettingsFile)) << text; }
    static std::string id(const char* suffix) { return purchase_catalogue::productId(suffix); }
    // Goes through the native bridge by class, method and signature rather than calling the
    // sandbox directly, so a host must be installed first. The arguments have to match the
    // signature: one string, one boolean.
    static void buy(const std::string& productId) {
        engine::NativeBridge::callStaticVoidMethod(host::host_class::kBilling, "purchaseItem",
                                                   "(Ljava/lang/String;Z)V", {productId, false});
    }

    engine::LogCapture log;
    TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    std::string database = dir.file(DesktopHost::kDatabaseName);
    std::vector<std::string> answers;
    std::string details;
};

// One host serves all the cases, which shows that the setting is looked up at each purchase and
// not once at construction.
TEST_F(BillingSandboxTest, TheSettingChoosesTheAnswerAndTheLedgerKeepsEveryPurchase) {
    DesktopHost host(database);
    host.install();
    struct Case {
        const char* settingsFile;  // nullptr: no file
        const char* environment;   // nullptr: unset
        const char* outcome;
        bool answered;
        bool success;
    };
    // The words are matched without regard to case or surrounding white space: "decline\n"
    // declines and "  NEVER  " leaves the purchase unanswered.
    const Case cases[] = {
        {nullptr, nullptr, "approved", true, true},
        {"decline\n", nullptr, "declined", true, false},
        {"  NEVER  ", nullptr, "unanswered", false, false},
        {"approve", nullptr, "approved", true, true},
        {"decline", "approve", "approved", true, true},  // the environment wins over the file
        {"approve", "never", "unanswered", false, false},
        {"maybe", nullptr, "approved", true, true},  // unknown words approve, with a log line
    };
    size_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settingsFile ? c.settingsFile : "-") + " / " +
                     (c.environment ? c.environment : "-"));
        // A file left by the previous case would otherwise decide a case that wants none. On the
        // first pass there is nothing to remove, and the failure is ignored.
        std::remove(dir.file(BillingSandbox::kSettingsFile).c_str());
        if (c.settingsFile) {
            setting(c.settingsFile);
        }
        if (c.environment) {
            setenv(BillingSandbox::kModeVariable, c.environment, 1);
        } else {
            unsetenv(BillingSandbox::kModeVariable);
        }
        answers.clear();
        // Gives each purchase its own time, so the time check below cannot be met by an earlier
        // row.
        clock.advance(1.0);
        buy(id("gem25"));
        if (c.answered) {
            EXPECT_EQ(answers,
                      std::vector<std::string>{id("gem25") + (c.success ? " approved" : " declined")});
        } else {
            EXPECT_TRUE(answers.empty());
        }
        const std::vector<BillingSandbox::LedgerRow> ledger = host.billing().ledger();
        // The ledger grows by one row per case, unanswered ones included: 1 after the first, 7
        // after the last. It is an ASSERT because back() on an empty vector is undefined.
        ASSERT_EQ(ledger.size(), ++row);
        EXPECT_EQ(ledger.back().productId, id("gem25"));
        EXPECT_EQ(ledger.back().outcome, c.outcome);
        EXPECT_EQ(ledger.back().price, "$4.99");
        EXPECT_DOUBLE_EQ(ledger.back().time, clock.now());
    }
    EXPECT_TRUE(log.contains("Host billing: unknown answer \"maybe\""));
    // The existing log line of the call stays.
    EXPECT_TRUE(log.contains("Host: purchaseItem(" + id("gem25") + ", false)"));
}

// No setting is given, and the default would approve, so the decline comes from the unknown
// product alone. With no price to look up, the ledger row keeps an empty one.
TEST_F(BillingSandboxTest, AProductTheStoreDoesNotSellIsDeclined) {
    DesktopHost host(database);
    host.install();
    // The quote would end an SQL string literal if the id were pasted into the statement; reading
    // the ledger afterwards also shows that its table is still there.
    const std::string odd = "x'); DROP TABLE billing_ledger; --";
    buy(odd);
    EXPECT_EQ(answers, std::vector<std::string>{odd + " declined"});
    const std::vector<BillingSandbox::LedgerRow> ledger = host.billing().ledger();
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].productId, odd);  // kept as text, never run
    EXPECT_EQ(ledger[0].outcome, "declined");
    EXPECT_EQ(ledger[0].price, "");
}

TEST_F(BillingSandboxTest, TheLedgerOutlivesTheHost) {
    {
        DesktopHost host(database);
        host.install();
        buy(id("credit200000"));
    }
    // The first host is closed by the scope above before this one opens the same file. It is never
    // installed, since the ledger is read straight from the database.
    DesktopHost again(database);
    ASSERT_EQ(again.billing().ledger().size(), 1u);
    EXPECT_EQ(again.billing().ledger()[0].productId, id("credit200000"));
}

TEST_F(BillingSandboxTest, DetailsDescribeTheAskedProductsItSells) {
    DesktopHost host(database);
    host.install();
    // Four entries and a trailing comma: a repeated id, an unknown one and an empty one. Two
    // objects are expected, in the order first asked: gem10, then firstpurchase.
    const std::string asked = id("gem10") + ",unknown," + id("firstpurchase") + "," + id("gem10") + ",";
    engine::NativeBridge::callStaticVoidMethod(host::host_class::kBilling, "checkItemsPurchase",
                                               "(Ljava/lang/String;)V", {asked});
    rapidjson::Document doc;
    doc.Parse(details.c_str());
    // Must stop the test on failure, because rapidjson asserts when Size() or an index is used on
    // a value that is not an array.
    ASSERT_TRUE(doc.IsArray()) << details;
    ASSERT_EQ(doc.Size(), 2u);
    EXPECT_EQ(std::string(doc[0]["mSku"].GetString()), id("gem10"));
    EXPECT_EQ(std::string(doc[0]["mPrice"].GetString()), "$1.99");
    EXPECT_EQ(std::string(doc[1]["mSku"].GetString()), id("firstpurchase"));
    EXPECT_EQ(std::string(doc[1]["mPrice"].GetString()), "$0.99");
    for (const char* member : {"mSku", "mType", "mPrice", "mTitle", "mDescription"}) {
        EXPECT_TRUE(doc[0].HasMember(member) && doc[0][member].IsString()) << member;
    }
}

// Checks one direction only: each catalogue item needs a price, as a product without one would be
// declined. Extra entries in the price list go unnoticed.
TEST_F(BillingSandboxTest, SellsEveryProductOfTheGamesCatalogue) {
    for (const PurchaseItem& item : data->getAllInappPurchaseItems()) {
        const auto& prices = BillingSandbox::priceList();
        EXPECT_TRUE(std::any_of(prices.begin(), prices.end(), [&](const auto& p) {
            return p.sku == item.sku;
        })) << item.sku;
    }
}

TEST_F(BillingSandboxTest, TheGameBuysThroughTheSandboxAndGetsItsPrices) {
    DesktopHost host(database);
    host.install();
    // From here the fixture's answers and details no longer record anything, so results are read
    // from the game's data.
    MarketPurchase::loadPurchaseItem();  // the game's own callbacks take over
    EXPECT_EQ(data->getRealPriceById(1), "$99.99");
    EXPECT_EQ(data->getRealPriceById(16), "$1.99");

    MarketPurchase::purchaseById(14);
    // The game starts with 50 gems and this pack adds 65, making 115.
    EXPECT_EQ(data->globalData().gemNum, 50 + 65);
    MarketPurchase::purchaseById(100);
    EXPECT_EQ(data->getWinData().buyTimes, 1);  // the offer came after a purchase: refused

    setting("decline");
    MarketPurchase::purchaseById(1);
    EXPECT_EQ(data->globalData().coinNum, 20000000u);
    const std::vector<BillingSandbox::LedgerRow> ledger = host.billing().ledger();
    // The refused offer has its row too: the store handled that purchase, and it was the game that
    // did not count it. The coins above stay at their starting 20,000,000 because the last
    // purchase was declined.
    ASSERT_EQ(ledger.size(), 3u);
    EXPECT_EQ(ledger[0].outcome, "approved");
    EXPECT_EQ(ledger[1].productId, id("firstpurchase"));
    EXPECT_EQ(ledger[2].outcome, "declined");
}

}  // namespace

// Drives the sandbox without a host, on a connection the test owns, so that the sandbox can be
// destroyed and rebuilt over the same database.
TEST_F(BillingSandboxTest, AnApprovedPurchaseStaysPendingUntilTheGameConfirmsIt) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    std::vector<std::string> delivered;
    auto sandbox = std::make_unique<BillingSandbox>(
        db, dir.path().string(), [&](const std::string& productId, const std::string& orderId, bool success) {
            delivered.push_back(productId + " " + orderId + (success ? " approved" : " declined"));
        });
    sandbox->purchaseItem(id("gem10"), false);
    sandbox->purchaseItem(id("credit200000"), false);
    // The callback runs before purchaseItem returns, so both answers are already here.
    ASSERT_EQ(delivered.size(), 2u);
    const std::vector<BillingSandbox::Order> orders = sandbox->orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_NE(orders[0].orderId, orders[1].orderId);
    EXPECT_EQ(delivered[0], id("gem10") + " " + orders[0].orderId + " approved");
    EXPECT_EQ(orders[0].state, "pending");

    // The game confirmed the first one only; at the next start the second comes again,
    // through the same callback and with the same order id.
    sandbox->consumePurchase(orders[0].orderId);
    // Stands for a restart: nothing held in memory survives, so the second sandbox can know the
    // pending order only from the database.
    sandbox.reset();
    sandbox = std::make_unique<BillingSandbox>(
        db, dir.path().string(), [&](const std::string& productId, const std::string& orderId, bool success) {
            delivered.push_back(productId + " " + orderId + (success ? " approved" : " declined"));
        });
    // Drops the two first deliveries, so the comparison sees only what restorePurchases sends.
    delivered.clear();
    sandbox->restorePurchases();
    EXPECT_EQ(delivered,
              std::vector<std::string>{id("credit200000") + " " + orders[1].orderId + " approved"});
    // A confirmed order is kept and changes state; it is not removed from the list.
    EXPECT_EQ(sandbox->orders()[0].state, "delivered");
    sandbox->consumePurchase(orders[1].orderId);
    delivered.clear();
    sandbox->restorePurchases();
    EXPECT_TRUE(delivered.empty());
    // A confirmation of an order it does not hold is logged and changes nothing.
    sandbox->consumePurchase("no-such-order");
    EXPECT_TRUE(log.contains("consumePurchase(no-such-order): no such pending order")) << log.text();
    // The ledger still has one approved row per purchase.
    EXPECT_EQ(sandbox->ledger().size(), 2u);
    // The sandbox uses the connection, so it has to go before the connection is closed.
    sandbox.reset();
    sqlite3_close(db);
}

TEST_F(BillingSandboxTest, WithoutADatabaseNothingIsApproved) {
    // An approval the store cannot keep pending could be paid and never credited: without
    // its database the store declines every purchase, with no order id.
    std::vector<std::pair<std::string, bool>> answers;
    engine::LogCapture log;
    BillingSandbox sandbox(nullptr, dir.path().string(),
                           [&](const std::string&, const std::string& orderId, bool success) {
                               answers.emplace_back(orderId, success);
                           });
    // No setting is present, so with a database both of these would be approved.
    sandbox.purchaseItem(id("gem10"), false);
    sandbox.purchaseItem(id("credit50000000"), false);
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{"", false}, {"", false}}));
    EXPECT_TRUE(sandbox.orders().empty());
    EXPECT_TRUE(log.contains("declined: the store cannot record it")) << log.text();
}
