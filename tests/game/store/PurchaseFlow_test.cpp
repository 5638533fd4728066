// The purchase flow: what a completed purchase credits and counts, who hears the outcome,
// spending gems, the one-time offers, bad callbacks and the counters across a restart.
#include <gtest/gtest.h>

#include <cmath>

#include "StoreFixture.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/core/base/NotificationCenter.h"
#include "game/services/HostCallbacks.h"
#include "support/TempDir.h"

namespace {

using PurchaseFlowTest = StoreFixture;

TEST_F(PurchaseFlowTest, CatalogueHoldsTwelvePacksThenThreeOffersWithPrefixedIds) {
    struct Row {
        int id;
        // 1 for coin packs, 2 for gem packs.
        int kind;
        // The amount credited. It need not match the number in the product id: credit50000000 pays
        // 800000000 coins.
        int totalNum;
        const char* sku;
        const char* iosSku;
        float price;
    };
    const Row rows[] = {
        {1, 1, 800000000, "credit50000000", "slots_ios.credit800000000", 99.99f},
        {2, 1, 240000000, "credit20000000", "slots_ios.credit30000000", 49.99f},
        {3, 1, 60000000, "credit5000000", "slots_ios.credit10000000", 19.99f},
        {4, 1, 16000000, "credit2000000", "slots_ios.credit4000000", 9.99f},
        {5, 1, 6000000, "credit1000000", "slots_ios.credit1000000", 4.99f},
        {6, 1, 1000000, "credit200000", "slots_ios.credit200000", 1.99f},
        {11, 2, 800, "gem500", "slots_ios.gem500", 99.99f},
        {12, 2, 375, "gem250", "slots_ios.gem250", 49.99f},
        {13, 2, 140, "gem100", "slots_ios.gem100", 19.99f},
        {14, 2, 65, "gem50", "slots_ios.gem50", 9.99f},
        {15, 2, 30, "gem25", "slots_ios.gem30", 4.99f},
        {16, 2, 10, "gem10", "slots_ios.gem10", 1.99f},
    };
    // With an empty prefix, bare and prefixed ids would be the same string, and the bare
    // "firstpurchase" lookup at the end would prove nothing.
    ASSERT_FALSE(purchase_catalogue::packagePrefix().empty());
    const std::vector<PurchaseItem> list = data->getAllInappPurchaseItems();
    // Stops the test on a wrong size, because the loops below index the list up to 14.
    ASSERT_EQ(list.size(), 15u);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const InappPurchaseItem pack = data->getPurchaseItem(r.id);
        EXPECT_EQ(pack.id, r.id);
        EXPECT_EQ(pack.kind, r.kind) << r.id;
        EXPECT_EQ(pack.totalNum, r.totalNum) << r.id;
        EXPECT_EQ(pack.sku, id(r.sku));
        EXPECT_EQ(pack.iosSku, id(r.iosSku));
        EXPECT_TRUE(pack.otherSku.empty());
        EXPECT_FLOAT_EQ(pack.price, r.price);
        EXPECT_EQ(list[i].id, r.id);
        EXPECT_EQ(list[i].sku, pack.sku);
    }
    const char* offers[] = {"firstpurchase", "discount9.99", "discount19.99"};
    for (int i = 0; i < 3; ++i) {
        // The offers follow the twelve packs, so list[12] to list[14] carry ids 100 to 102.
        EXPECT_EQ(list[12 + i].id, 100 + i);
        EXPECT_EQ(list[12 + i].sku, id(offers[i]));
        EXPECT_EQ(data->getDiscount(id(offers[i])).id, 100 + i);
    }
    // Id 0 is the answer for "not found". 7 falls in the gap between the coin packs (1 to 6) and
    // the gem packs (11 to 16).
    EXPECT_EQ(data->getPurchaseItem(7).id, 0);
    // Packs and offers are looked up apart: an offer's id finds no pack here, and a pack's product
    // id finds no offer through getDiscount() below.
    EXPECT_EQ(data->getPurchaseItem(100).id, 0);
    EXPECT_EQ(data->getDiscount("firstpurchase").id, 0);  // the prefix is part of the id
    EXPECT_EQ(data->getDiscount(id("gem25")).id, 0);
}

TEST_F(PurchaseFlowTest, BuyingPackOneCreditsCountsSavesAndTellsTheListener) {
    // Registers the listener that will hear the outcome and records SHOW_PAY, the first of the two
    // events checked below.
    data->justBuy(&listener, PURCHASE_COIN);
    engine::LogCapture log;
    hostAnswers(id("credit50000000"), true);

    EXPECT_EQ(data->globalData().coinNum, 20000000u + 800000000u);
    const DataWin win = data->getWinData();
    // The total is a float sum of prices, so it is compared with a tolerance.
    EXPECT_NEAR(win.buyNums, 99.99f, 1e-3);
    EXPECT_EQ(win.buyTimes, 1);
    EXPECT_EQ(win.buyCoinTimes, 1);
    EXPECT_EQ(win.buyGEMTimes, 0);
    EXPECT_EQ(win.buyCoins, 0u);  // purchases leave the bought-amount totals alone
    // 99.99 has no exact float; the nearest one prints as 99.989998 with six decimals.
    EXPECT_TRUE(log.contains("price=99.989998"));
    // Reads the stored key back and not the data center's memory, so it fails if the purchase was
    // counted but not saved. The coins get the same check: 20000000 + 800000000 = 820000000.
    EXPECT_NE(DataCenter::decodeData(save_keys::kPay).find("\"dataWin_buyTimes\":1"), std::string::npos);
    EXPECT_NE(DataCenter::decodeData(save_keys::kYB).find("\"coinNum\":820000000"), std::string::npos);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"success"});
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"SHOW_PAY", "PAY_SUCC"}));
    EXPECT_NE(events[1].params.find(id("credit50000000")), std::string::npos);
    EXPECT_NE(events[1].params.find("\"ForPay\":\"SLOTS\""), std::string::npos);
    // The outcome was delivered, so the listener is forgotten.
    EXPECT_EQ(data->getPurchaseListener(), nullptr);
}

TEST_F(PurchaseFlowTest, AGemPackIsCreditedByAnyOfItsProductIds) {
    // Two ids of the same pack, number 15, which pays 30 gems: 50 + 30 = 80 either way.
    for (const char* suffix : {"gem25", "slots_ios.gem30"}) {
        SCOPED_TRACE(suffix);
        data->globalData().gemNum = 50;
        // Both rounds need fresh counters, or the second id would bring buyGEMTimes to 2.
        data->winDataRef() = DataWin{};
        hostAnswers(id(suffix), true);
        EXPECT_EQ(data->globalData().gemNum, 80);
        EXPECT_EQ(data->getWinData().buyGEMTimes, 1);
        EXPECT_EQ(data->getWinData().buyCoinTimes, 0);
        EXPECT_EQ(data->globalData().coinNum, 20000000u);
    }
}

TEST_F(PurchaseFlowTest, CreditsStopAtTheLargestBalance) {
    data->globalData().coinNum = 4000000000u;
    data->globalData().gemNum = 2147483000;
    hostAnswers(id("credit50000000"), true);
    hostAnswers(id("gem500"), true);
    // 4000000000 + 800000000 passes the unsigned 32-bit limit. Wrapping would leave the buyer
    // 505032704 coins, so the sum is held at the maximum.
    EXPECT_EQ(data->globalData().coinNum, 4294967295u);
    // 2147483000 + 800 is 153 above the largest int, so the gems are held there too.
    EXPECT_EQ(data->globalData().gemNum, 2147483647);
}

// A purchase the balance cannot hold is refused with a message before the store hears of
// it: sold, it would be paid in full and credited in part.
TEST_F(PurchaseFlowTest, APurchaseTheBalanceCannotHoldNeverReachesTheStore) {
    std::vector<std::string> asked;
    // Stands in for the store's purchase call and notes the product id, so an empty list means the
    // store was never asked.
    engine::NativeBridge::registerStaticMethod(
        HostInterface::kBillingClass, "purchaseItem", "(Ljava/lang/String;Z)V",
        [&](const engine::NativeArgs& a) { asked.push_back(std::get<std::string>(a[0])); });
    const struct {
        const char* suffix;
        uint32_t coins;
        int gems;
        bool sold;
        // The refusal shown to the player, or null where the purchase goes through to the store.
        const char* message;
    } cases[] = {
        {"credit50000000", 4200000000u, 50, false, MarketPurchase::kCoinsTooManyMessage},
        {"credit50000000", 3494967295u, 50, true, nullptr},
        {"gem500", 4200000000u, 2147483000, false, MarketPurchase::kGemsTooManyMessage},
        {"gem500", 4200000000u, 50, true, nullptr},
        {"firstpurchase", 4294967295u, 50, false, MarketPurchase::kCoinsTooManyMessage},
    };
    // The rows probe the limit. 3494967295 + 800000000 is exactly 4294967295 and may be sold,
    // while 4200000000 + 800000000 may not. Only the currency bought counts: a gem pack passes
    // with the coins nearly full. The first-purchase offer brings both, so full coins alone refuse
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        asked.clear();
        data->globalData().coinNum = c.coins;
        data->globalData().gemNum = c.gems;
        // Offers are not among the packs, so theirs comes from a constant. Any other suffix in the
        // table must name a real pack, because the pointer found is used at once.
        const int productId = std::string(c.suffix) == "firstpurchase"
                                  ? purchase_catalogue::kFirstPurchaseId
                                  : purchase_catalogue::findPackByProductId(id(c.suffix))->id;
        engine::LogCapture log;
        MarketPurchase::purchaseById(productId);
        EXPECT_EQ(asked.size(), c.sold ? 1u : 0u);
        if (c.message) {
            EXPECT_TRUE(log.contains(std::string("MessageBox Store: ") + c.message)) << log.text();
        }
        // Asking for a purchase credits nothing, even when it is let through; coins arrive only
        // with the host's answer.
        EXPECT_EQ(data->globalData().coinNum, c.coins);
    }
}

TEST_F(PurchaseFlowTest, OffersCreditOnceAndEndTheRunningDiscount) {
    struct Case {
        const char* suffix;
        int coins;
        int gems;
        // A pointer to member, so one loop can check a different counter for each offer.
        int DataWin::*counter;
        bool endsDiscount;
    };
    const Case cases[] = {
        {"firstpurchase", 1000000, 10, &DataWin::buyfisttimes, false},
        {"discount9.99", 6000000, 65, &DataWin::buy9_99times, true},
        {"discount19.99", 16000000, 140, &DataWin::buy19_99times, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        // The rows must not see each other's purchases: the first-purchase offer is refused once
        // buyTimes is above 0, and each offer is credited only once.
        data->winDataRef() = DataWin{};
        data->globalData().coinNum = 0;
        data->globalData().gemNum = 0;
        // Nonzero means a discount is running. The two discount offers set it back to 0, the
        // first-purchase offer leaves it as it is.
        data->globalData().discountStartTime = 1700000000;
        data->justBuy(&listener, PURCHASE_GEM);
        // Drops the "cancel" heard at the end of the round before, so that the list holds this
        // purchase's outcome alone.
        listener.heard.clear();

        hostAnswers(id(c.suffix), true);
        EXPECT_EQ(data->globalData().coinNum, static_cast<uint32_t>(c.coins));
        EXPECT_EQ(data->globalData().gemNum, c.gems);
        EXPECT_EQ(data->getWinData().buyTimes, 1);
        EXPECT_EQ(data->getWinData().*c.counter, 1);
        EXPECT_EQ(data->globalData().discountStartTime, c.endsDiscount ? 0 : 1700000000);
        EXPECT_EQ(listener.heard, std::vector<std::string>{"success"});

        // Bought already: a second answer changes nothing and tells nobody.
        data->justBuy(&listener, PURCHASE_GEM);
        listener.heard.clear();
        engine::LogCapture log;
        hostAnswers(id(c.suffix), true);
        EXPECT_EQ(data->globalData().coinNum, static_cast<uint32_t>(c.coins));
        EXPECT_EQ(data->getWinData().buyTimes, 1);
        EXPECT_TRUE(listener.heard.empty());
        EXPECT_TRUE(log.contains("already bought"));
        // The refused answer left the listener registered; the cancel releases it before the next
        // round.
        data->purchaseNotify(PURCHASE_CANCEL, "");  // the player closes the store
    }
}

TEST_F(PurchaseFlowTest, TheFirstPurchaseOfferAfterAnEarlierPurchaseChangesNothing) {
    // An ordinary gem pack bought first. It raises buyTimes to 1, and that alone closes the
    // first-purchase offer.
    hostAnswers(id("gem10"), true);
    // Taken after the gem pack was credited, so any difference later comes from the offer.
    const DataGlobal before = data->getGlobalData();
    const std::string payBefore = DataCenter::decodeData(save_keys::kPay);
    EXPECT_FALSE(data->firstPurchase());

    data->justBuy(&listener, PURCHASE_COIN);
    hostAnswers(id("firstpurchase"), true);
    EXPECT_EQ(data->globalData().coinNum, before.coinNum);
    EXPECT_EQ(data->globalData().gemNum, before.gemNum);
    EXPECT_EQ(data->getWinData().buyTimes, 1);
    EXPECT_EQ(data->getWinData().buyfisttimes, 0);
    // The saved counters must be the same text as before, so a refused offer may not touch the
    // payment record at all.
    EXPECT_EQ(DataCenter::decodeData(save_keys::kPay), payBefore);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(data->getPurchaseListener(), &listener);  // still waiting for its own outcome
}

TEST_F(PurchaseFlowTest, ClosingTheStoreCancelsAndALateFailureFindsNoListener) {
    data->justBuy(&listener, PURCHASE_COIN);
    data->purchaseNotify(PURCHASE_CANCEL, "");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"cancel"});

    // The cancel already used up the listener. The late failure is then dropped whole: nobody is
    // told and no PAY_FAIL follows PAY_CANCEL.
    hostAnswers(id("credit200000"), false);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"cancel"});
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"SHOW_PAY", "PAY_CANCEL"}));
}

TEST_F(PurchaseFlowTest, AFailureTellsTheListenerAndCreditsNothing) {
    data->justBuy(&listener, PURCHASE_GEM);
    hostAnswers(id("gem100"), false);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"fail"});
    EXPECT_EQ(data->globalData().gemNum, 50);
    EXPECT_EQ(data->getWinData().buyTimes, 0);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"SHOW_PAY", "PAY_FAIL"}));
}

TEST_F(PurchaseFlowTest, ANewRequestReplacesTheWaitingListener) {
    RecordingListener other("SELECT");
    data->justBuy(&listener, PURCHASE_COIN);
    // One listener waits at a time. The first is replaced without hearing anything, not even a
    // cancel, and the gem outcome goes to the second alone.
    data->justBuy(&other, PURCHASE_GEM);
    hostAnswers(id("gem50"), true);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(other.heard, std::vector<std::string>{"success"});
}

TEST_F(PurchaseFlowTest, UnknownOrMissingProductIdsChangeNothing) {
    data->justBuy(&listener, PURCHASE_COIN);
    const std::string ybBefore = data->ybDocument();
    engine::LogCapture log;
    hostAnswers("com.other.game.credit50000000", true);
    hostAnswers("credit50000000", true);  // without the prefix
    hostAnswers("", true);
    hostAnswers("", false);
    // The JNI entry point with null for the environment and the product id. It has to treat this
    // as a missing id and get by without using either.
    Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(nullptr, nullptr, nullptr,
                                                                               true);
    // Comparing the whole saved balance document catches a change to any of its values, not just
    // to coins or gems.
    EXPECT_EQ(data->ybDocument(), ybBefore);
    EXPECT_EQ(data->getWinData().buyTimes, 0);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(log.contains("Purchase of com.other.game.credit50000000 ignored: no such product"));
    EXPECT_TRUE(log.contains("Purchase callback without a product id (success); ignored"));
    EXPECT_TRUE(log.contains("Purchase callback without a product id (failure); ignored"));
}

TEST_F(PurchaseFlowTest, ConsumeGemSpendsOrOpensTheGemStore) {
    data->globalData().gemNum = 1;
    // One gem short: nothing is taken, the gem store opens and the listener waits for its outcome.
    // False therefore means "not paid", and the caller must not hand anything over.
    EXPECT_FALSE(data->consumeGEM(2, &listener));
    EXPECT_EQ(data->globalData().gemNum, 1);
    EXPECT_EQ(data->getPurchaseListener(), &listener);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"SHOW_PAY"});
    data->purchaseNotify(PURCHASE_CANCEL, "");

    data->globalData().gemNum = 2;
    // Spending the exact balance is allowed and is saved at once. No store opens, so no listener
    // is left behind.
    EXPECT_TRUE(data->consumeGEM(2, &listener));
    EXPECT_EQ(data->globalData().gemNum, 0);
    EXPECT_NE(DataCenter::decodeData(save_keys::kYB).find("\"gemNum\":0"), std::string::npos);
    EXPECT_EQ(data->getPurchaseListener(), nullptr);

    // A negative amount would add gems: refused, with nothing opened.
    data->globalData().gemNum = 5;
    engine::LogCapture log;
    EXPECT_FALSE(data->consumeGEM(-3, &listener));
    EXPECT_EQ(data->globalData().gemNum, 5);
    EXPECT_TRUE(log.contains("consumeGEM(-3)"));
    EXPECT_EQ(data->getPurchaseListener(), nullptr);
}

TEST_F(PurchaseFlowTest, ConsumeCoinSpendsOrOpensTheCoinStore) {
    data->globalData().coinNum = 100;
    EXPECT_FALSE(data->consumeCoin(101, &listener));
    EXPECT_EQ(data->globalData().coinNum, 100u);
    EXPECT_EQ(data->getPurchaseListener(), &listener);
    // No listener is needed when the balance covers the amount, since nobody has to wait for a
    // purchase.
    EXPECT_TRUE(data->consumeCoin(100, nullptr));
    EXPECT_EQ(data->globalData().coinNum, 0u);
}

TEST_F(PurchaseFlowTest, CountersAndBalancesSurviveARestartOnTheSqliteStore) {
    TempDir dir;
    {
        // The inner block closes this store before the same folder is opened again below, so the
        // second half can only see what reached the disk.
        std::unique_ptr<engine::SqliteKeyValueStore> disk =
            engine::SqliteKeyValueStore::openInFolder(dir.file("data"));
        ASSERT_NE(disk, nullptr);
        // Only a raw pointer is handed over and the unique_ptr stays the owner, so the default has
        // to go back to the fixture's store before disk is destroyed.
        engine::setUserDefault(disk.get());
        resetSingletons();
        // The reset drops the old data center, so the pointer must be fetched again, and the
        // purchase callbacks installed again, before the host answers.
        data = DataCenter::getInstance();
        MarketPurchase::installCallbacks();
        hostAnswers(id("credit2000000"), true);
        hostAnswers(id("gem500"), true);
        hostAnswers(id("discount9.99"), true);
        resetSingletons();
        engine::setUserDefault(&store);
    }
    std::unique_ptr<engine::SqliteKeyValueStore> disk =
        engine::SqliteKeyValueStore::openInFolder(dir.file("data"));
    engine::setUserDefault(disk.get());
    data = DataCenter::getInstance();
    data->loadData();
    const DataWin win = data->getWinData();
    // Each purchase counts here, but the offer adds to neither pack counter: one coin pack, one
    // gem pack and one offer make 3, 1 and 1.
    EXPECT_EQ(win.buyTimes, 3);
    EXPECT_EQ(win.buyCoinTimes, 1);
    EXPECT_EQ(win.buyGEMTimes, 1);
    EXPECT_EQ(win.buy9_99times, 1);
    EXPECT_NEAR(win.buyNums, 9.99f + 99.99f + 9.99f, 1e-3);
    // The offer brings both currencies: 20000000 + 16000000 + 6000000 = 42000000 coins, and 50 +
    // 800 + 65 = 915 gems.
    EXPECT_EQ(data->globalData().coinNum, 20000000u + 16000000u + 6000000u);
    EXPECT_EQ(data->globalData().gemNum, 50 + 800 + 65);
    // The singletons go first, while the disk store still exists, and only then is the default
    // switched back.
    resetSingletons();
    engine::setUserDefault(&store);
}

TEST_F(PurchaseFlowTest, ACreditedPurchaseAsksBalanceScreensToRefresh) {
    int refreshes = 0;
    // A plain object that serves only as the key under which the callback is registered and later
    // removed.
    engine::Ref observer;
    engine::NotificationCenter::getInstance()->addObserver(
        &observer, [&](engine::Ref*) { ++refreshes; }, "REFRESH_COIN_GEM_NOTIFY");
    hostAnswers(id("gem10"), true);
    hostAnswers(id("unknown"), true);
    // Exactly one: the gem pack asks for a refresh, the unknown product does not.
    EXPECT_EQ(refreshes, 1);
    // The callback writes to a local of this test, so it must be gone before the test returns or a
    // later notification would reach dead stack memory.
    engine::NotificationCenter::getInstance()->removeAllObservers(&observer);
}

}  // namespace
