// Purchases that carry an order id: credited at most once however often the billing
// service delivers them, saved in one transaction with the order id, then confirmed.
#include "game/store/PurchaseOrders.h"

#include <set>

#include "StoreFixture.h"
#include "game/data/SaveBatch.h"
#include "game/services/HostInterface.h"
#include "support/RecordingStore.h"

namespace {

class PurchaseOrdersTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        engine::NativeBridge::registerStaticMethod(
            HostInterface::kBillingClass, "consumePurchase", "(Ljava/lang/String;)V",
            [this](const engine::NativeArgs& a) { confirmed.push_back(std::get<std::string>(a[0])); });
    }
    static void deliver(const std::string& productId, const std::string& orderId, bool success = true) {
        MarketPurchaseCallback::onPurchaseOrderCallback(productId, orderId, success);
    }
    // A restart on the same store: a new data center loading what was saved.
    void restart() {
        resetSingletons();
        data = DataCenter::getInstance();
        data->loadData();
    }
    std::vector<std::string> confirmed;
};

}  // namespace

TEST_F(PurchaseOrdersTest, AnOrderDeliveredAgainIsConfirmedAgainButCreditedOnce) {
    const uint32_t coins = data->globalData().coinNum;
    deliver(id("credit200000"), "order-1");
    EXPECT_EQ(data->globalData().coinNum, coins + 1000000u);
    EXPECT_EQ(confirmed, std::vector<std::string>{"order-1"});
    // The confirmation was lost (killed before it reached the host): the host delivers the
    // order again at the next start.
    restart();
    engine::LogCapture log;
    deliver(id("credit200000"), "order-1");
    EXPECT_EQ(data->globalData().coinNum, coins + 1000000u);
    EXPECT_EQ(data->getWinData().buyTimes, 1);
    EXPECT_TRUE(log.contains("Purchase order order-1 (" + id("credit200000") + ") was credited before"))
        << log.text();
    EXPECT_EQ(confirmed, (std::vector<std::string>{"order-1", "order-1"}));
    // A new order of the same product is a new purchase.
    deliver(id("credit200000"), "order-2");
    EXPECT_EQ(data->globalData().coinNum, coins + 2000000u);
    EXPECT_EQ(purchase_orders::credited(), (std::vector<std::string>{"order-1", "order-2"}));
}

TEST_F(PurchaseOrdersTest, TheCreditTheCountersAndTheOrderIdAreOneCommit) {
    RecordingStore recording;
    engine::setUserDefault(&recording);
    // The confirmation goes out only after the commit.
    engine::NativeBridge::registerStaticMethod(HostInterface::kBillingClass, "consumePurchase",
                                               "(Ljava/lang/String;)V", [&](const engine::NativeArgs&) {
                                                   EXPECT_EQ(recording.writes.size(), 1u);
                                                   confirmed.push_back("after commit");
                                               });
    deliver(id("gem10"), "order-7");
    ASSERT_EQ(recording.writes.size(), 1u);
    EXPECT_EQ(recording.writes[0],
              (std::set<std::string>{save_keys::kYB, save_keys::kPay, purchase_orders::kStoreKey}));
    EXPECT_EQ(confirmed, std::vector<std::string>{"after commit"});
    // The six groups keep their format: the order ids live only in their own key.
    for (const std::string& document : {data->ybDocument(), data->payDocument()}) {
        EXPECT_EQ(document.find("order-7"), std::string::npos) << document;
    }
    engine::setUserDefault(&store);
}

TEST_F(PurchaseOrdersTest, OrdersThatCreditNothingAreStillConfirmedAndFailuresAreNot) {
    data->winDataRef().buyTimes = 1;  // the first-purchase offer counts as bought
    const DataWin before = data->getWinData();
    const uint32_t coins = data->globalData().coinNum;
    struct Case {
        std::string productId;
        std::string orderId;
        bool success;
        bool confirmed;
    };
    const Case cases[] = {
        {id("firstpurchase"), "order-a", true, true},  // an offer already bought
        {id("no.such.product"), "order-b", true, true},
        {id("credit200000"), "order-c", false, false},  // declined: nothing to confirm
        {"", "order-d", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderId);
        confirmed.clear();
        deliver(c.productId, c.orderId, c.success);
        EXPECT_EQ(confirmed.size(), c.confirmed ? 1u : 0u);
        EXPECT_EQ(data->globalData().coinNum, coins);
        EXPECT_EQ(data->getWinData().buyTimes, before.buyTimes);
    }
    EXPECT_TRUE(purchase_orders::credited().empty());
}

TEST_F(PurchaseOrdersTest, ADamagedOrderKeyIsReportedAndReadsAsEmpty) {
    DataCenter::encodeSaveData(purchase_orders::kStoreKey, R"({"orders":"order-1"})");
    engine::LogCapture log;
    EXPECT_TRUE(purchase_orders::credited().empty());
    EXPECT_TRUE(log.contains("Saved key PAYORDERS is damaged")) << log.text();
    // The next credit writes the key whole again.
    deliver(id("gem10"), "order-9");
    EXPECT_EQ(purchase_orders::credited(), std::vector<std::string>{"order-9"});
}
