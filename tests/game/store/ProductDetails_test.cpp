// The billing bridge: the calls the game makes, what it logs when the host lacks them, and
// the product-detail answers, good and bad.
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "game/store/MarketItemDetailCallback.h"

namespace {

// Tests that want a working bridge call recordBillingCalls first; without it the host methods are
// not there.
class ProductDetailsTest : public StoreFixture {
  protected:
    // Records the billing bridge calls instead of a host.
    void recordBillingCalls() {
        // The signature must match the game's call: a product id and a boolean, with no result.
        // The lambda keeps a pointer to the fixture, so it may run only while the test is alive.
        engine::NativeBridge::registerStaticMethod(MarketPurchase::kBillingClass, "purchaseItem",
                                                   "(Ljava/lang/String;Z)V",
                                                   [this](const engine::NativeArgs& a) {
                                                       purchases.push_back(std::get<std::string>(a[0]));
                                                       // The boolean is expected to be false for every
                                                       // product, packs and offers alike.
                                                       EXPECT_FALSE(std::get<bool>(a[1]));
                                                   });
        engine::NativeBridge::registerStaticMethod(
            MarketPurchase::kBillingClass, "checkItemsPurchase", "(Ljava/lang/String;)V",
            [this](const engine::NativeArgs& a) { checks.push_back(std::get<std::string>(a[0])); });
    }
    std::vector<std::string> purchases;
    std::vector<std::string> checks;
};

// Numeric ids are turned into full product ids before they reach the host. 15 becomes the gem25
// pack and 102 the discount19.99 offer, while 7 belongs to nothing and is only logged.
TEST_F(ProductDetailsTest, TheBridgeIsAskedByProductId) {
    recordBillingCalls();
    MarketPurchase::purchaseById(1);
    MarketPurchase::purchaseById(15);
    MarketPurchase::purchaseById(102);
    engine::LogCapture log;
    MarketPurchase::purchaseById(7);
    EXPECT_EQ(purchases, (std::vector<std::string>{id("credit50000000"), id("gem25"), id("discount19.99")}));
    EXPECT_TRUE(log.contains("no product with id 7"));

    MarketPurchase::checkPurchaseItem(4);
    MarketPurchase::checkPurchaseItem(101);  // any offer asks for the first-purchase offer
    EXPECT_EQ(checks, (std::vector<std::string>{id("credit2000000"), id("firstpurchase")}));

    checks.clear();
    MarketPurchase::loadPurchaseItem();
    // The whole catalogue is asked for in one call, as a single comma-separated list.
    ASSERT_EQ(checks.size(), 1u);
    std::string expected;
    for (const PurchaseItem& item : data->getAllInappPurchaseItems()) {
        // The comma goes in front of each id except the first, so the list has none at either end.
        expected += (expected.empty() ? "" : ",") + item.sku;
    }
    EXPECT_EQ(checks[0], expected);
    // Checks the start against a fixed id as well, since the expected text above is built from the
    // same catalogue as the call.
    EXPECT_EQ(checks[0].substr(0, id("credit50000000,").size()), id("credit50000000,"));
    EXPECT_TRUE(log.contains("skunames=" + expected));
}

// A missing host method does not count as a failed purchase: the listener hears nothing and stays
// registered.
TEST_F(ProductDetailsTest, AMissingBridgeMethodOnlyLogs) {
    data->justBuy(&listener, PURCHASE_COIN);
    engine::LogCapture log;
    MarketPurchase::purchaseById(1);
    MarketPurchase::loadPurchaseItem();
    EXPECT_TRUE(log.contains("You pressed the purchase button, and java static function is not live"));
    EXPECT_TRUE(
        log.contains("You pressed the checkItemsPurchase button, and java static function is not live"));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(data->getPurchaseListener(), &listener);
}

TEST_F(ProductDetailsTest, DetailsGiveTheStoresPriceOfAPackByAnyOfItsIds) {
    // Before any answer from the store the price is an empty text.
    EXPECT_EQ(data->getRealPriceById(1), "");
    const std::string json =
        "[{\"mSku\":\"" + id("credit50000000") +
        "\",\"mType\":\"inapp\",\"mPrice\":\"US$99.99\",\"mTitle\":\"t\",\"mDescription\":\"d\"},"
        "{\"mSku\":\"" +
        id("slots_ios.gem30") + "\",\"mPrice\":\"4,99 EUR\"}]";
    // The second product is named by its other id, and pack 15 must still find its price.
    hostDetails(json.c_str());
    EXPECT_EQ(data->getRealPriceById(1), "US$99.99");
    EXPECT_EQ(data->getRealPriceById(15), "4,99 EUR");
    // Pack 2 is known but was not in the answer; 99 is no pack. Both give an empty price.
    EXPECT_EQ(data->getRealPriceById(2), "");
    EXPECT_EQ(data->getRealPriceById(99), "");
    const std::vector<ItemDetailBean> details = data->getItemDetails();
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].mType, "inapp");
    EXPECT_EQ(details[0].mTitle, "t");
    EXPECT_EQ(details[0].mDescription, "d");
    EXPECT_EQ(details[1].mType, "");  // absent members stay empty
}

// A bad answer must not wipe prices the game already has. The table covers text that cannot be
// parsed, JSON that is not an array, and arrays without a usable product.
TEST_F(ProductDetailsTest, BadDetailAnswersKeepThePreviousDetails) {
    const std::string good = "[{\"mSku\":\"" + id("gem10") + "\",\"mPrice\":\"$1.99\"}]";
    hostDetails(good.c_str());
    // Every case below compares with this price, so the test stops here if it was not stored.
    ASSERT_EQ(data->getRealPriceById(16), "$1.99");

    struct Case {
        const char* json;
        const char* logLine;
    };
    const Case cases[] = {
        {"", "Parse json failed"},
        {"not json", "Parse json failed"},
        {"[{\"mSku\":", "Parse json failed"},
        {"{\"mSku\":\"x\"}", "not a JSON array"},
        {"\"text\"", "not a JSON array"},
        {"[]", "held no product"},
        {"[1, \"two\", null, [], true]", "Product detail 0 is not an object; skipped"},
        {"[{\"mPrice\":\"$0.01\"}]", "Product detail 0 has no product id; skipped"},
        {"[{\"mSku\":7,\"mPrice\":\"$0.01\"}]", "Product detail 0: \"mSku\" is not a string; left empty"},
        {"[{\"mSku\":\"\",\"mPrice\":\"$0.01\"}]", "has no product id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        hostDetails(c.json);
        EXPECT_TRUE(log.contains(c.logLine)) << log.text();
        // Had the bad answer replaced the details, the gem10 price would be gone.
        EXPECT_EQ(data->getRealPriceById(16), "$1.99");
        EXPECT_EQ(data->getItemDetails().size(), 1u);
    }
    engine::LogCapture log;
    // A null answer from the host is handled like text that cannot be parsed.
    hostDetails(nullptr);
    EXPECT_TRUE(log.contains("Parse json failed"));
    EXPECT_EQ(data->getRealPriceById(16), "$1.99");
}

// One usable element is enough to replace the whole list. The number 7 and the empty object are
// skipped, while the product with a numeric price is kept and only that member is left empty.
TEST_F(ProductDetailsTest, GoodElementsAmongBadOnesStillReplaceTheDetails) {
    const std::string json =
        "[7, {\"mSku\":\"" + id("gem50") + "\",\"mPrice\":12, \"mTitle\":\"50 gems\"}, {}]";
    engine::LogCapture log;
    hostDetails(json.c_str());
    const std::vector<ItemDetailBean> details = data->getItemDetails();
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].mSku, id("gem50"));
    EXPECT_EQ(details[0].mPrice, "");  // a number is not the store's text
    EXPECT_EQ(details[0].mTitle, "50 gems");
    // The index is logged for each element, including the skipped ones.
    for (const char* line : {"Parse count 0", "Parse count 1", "Parse count 2"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

}  // namespace
