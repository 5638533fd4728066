// Purchases and settlements through a file system that loses power (support/PowerCutVfs.h):
// the game and the desktop host buy packs and settle changes of two groups, and the power
// goes at every write in turn. After each cut both databases are opened again as the
// next start does: every order the host keeps as delivered is credited, no group is torn
// (the coins agree with the orders credited and the settlements stored), and the start's
// redelivery credits every approved order exactly once. The same flow checks a save that
// fails for a full disk or a lock held by another program: the purchase is not confirmed,
// the player is told, and a later start credits it once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/SaveBatch.h"
#include "game/data/SaveFailure.h"
#include "game/slot/RTPManager.h"
#include "game/store/MarketPurchase.h"
#include "game/store/MarketPurchaseCallback.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/PurchaseOrders.h"
#include "host/DesktopHost.h"
#include "support/PowerCutVfs.h"
#include "support/TempDir.h"

namespace {

constexpr uint64_t kStartCoins = 20000000;
constexpr int kStartGems = 50;
const char* const kProducts[] = {"credit200000", "gem10", "credit1000000", "gem25"};

// One start of the game on folder, as the program wires it: the saved groups loaded, the
// desktop host installed, every pending purchase delivered again.
struct Start {
    std::unique_ptr<engine::SqliteKeyValueStore> store;
    std::unique_ptr<host::DesktopHost> host;
    DataCenter* data = nullptr;
    bool opened = false;

    explicit Start(const TempDir& folder) {
        store = engine::SqliteKeyValueStore::openInFolder(folder.path().string());
        if (!store) {
            return;
        }
        engine::setUserDefault(store.get());
        data = DataCenter::getInstance();
        data->loadData();
        host = std::make_unique<host::DesktopHost>(folder.file(host::DesktopHost::kDatabaseName));
        host->install();
        MarketPurchase::restorePurchases();
        opened = true;
    }
    ~Start() {
        LevelManager::destroyInstance();
        RTPManager::destroyInstance();
        DataCenter::Destory();
        host.reset();
        engine::NativeBridge::reset();
        engine::setUserDefault(nullptr);
        store.reset();
    }
};

// A settlement of two groups in one commit: a coin and a counter of GAME, so a torn one
// shows as coins that disagree with the counter.
void settle(DataCenter* data) {
    SaveBatch batch;
    data->addCoins(1);
    data->globalData().rollertimes += 1;
    data->saveYBData();
    data->saveGAMEData();
}

void play(const TempDir& folder) {
    Start start(folder);
    if (!start.opened) {
        return;  // the power went while the saved game was made
    }
    for (int round = 0; round < 5; ++round) {
        for (const char* product : kProducts) {
            MarketPurchase::purchaseItem(purchase_catalogue::productId(product), false);
            settle(start.data);
        }
    }
}

struct Paid {
    uint64_t coins = 0;
    int gems = 0;
};

Paid paidFor(const std::string& productId) {
    const InappPurchaseItem* pack = purchase_catalogue::findPackByProductId(productId);
    if (!pack) {
        return {};
    }
    return pack->kind == InappPurchaseItem::kCoins ? Paid{static_cast<uint64_t>(pack->totalNum), 0}
                                                   : Paid{0, pack->totalNum};
}

// What the disk kept agrees with itself: the orders the host delivered are credited, the
// coins and gems are what the credited orders and the stored settlements paid.
void checkAgrees(const Start& start, bool allDelivered) {
    ASSERT_TRUE(start.opened);
    std::map<std::string, std::string> approved;  // order id -> product
    std::set<std::string> delivered;
    for (const host::BillingSandbox::Order& order : start.host->billing().orders()) {
        approved[order.orderId] = order.productId;
        if (order.state == "delivered") {
            delivered.insert(order.orderId);
        }
    }
    const std::vector<std::string> creditedList = purchase_orders::credited();
    const std::set<std::string> credited(creditedList.begin(), creditedList.end());
    EXPECT_EQ(credited.size(), creditedList.size()) << "an order credited twice";
    Paid paid;
    for (const std::string& id : credited) {
        ASSERT_TRUE(approved.count(id)) << id << " credited but never approved";
        const Paid one = paidFor(approved[id]);
        paid.coins += one.coins;
        paid.gems += one.gems;
    }
    for (const std::string& id : delivered) {
        EXPECT_TRUE(credited.count(id)) << "the host was told " << id << " was credited, and it is not";
    }
    if (allDelivered) {
        EXPECT_EQ(delivered.size(), approved.size());
    }
    const DataGlobal& g = start.data->globalData();
    EXPECT_EQ(uint64_t{g.coinNum}, kStartCoins + paid.coins + static_cast<uint64_t>(g.rollertimes));
    EXPECT_EQ(g.gemNum, kStartGems + paid.gems);
    EXPECT_EQ(start.data->getWinData().buyTimes, static_cast<int>(credited.size()));
}

class PowerCutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setClock(&clock);
        engine::setLogSink([](const std::string&) {});
    }
    void TearDown() override {
        // Nothing of a failed save reaches the next test: the retry it owes goes to no host.
        MarketPurchaseCallback::retryUnsavedPurchases();
        save_failure::report(true);
        engine::setLogSink(nullptr);
        engine::setClock(nullptr);
    }
    engine::ManualClock clock{1700000000.0};
};

TEST_F(PowerCutTest, APowerCutAtAnyWriteLosesNoConfirmedOrderAndTearsNoGroup) {
    long writes = 0;
    {
        TempDir folder;
        powercut::Vfs vfs;
        play(folder);
        writes = vfs.writes();
    }
    ASSERT_GT(writes, 250);
    long withDelivered = 0;
    for (long cut = 1; cut <= writes; ++cut) {
        SCOPED_TRACE("power cut at write " + std::to_string(cut) + " of " + std::to_string(writes));
        TempDir folder;
        powercut::Vfs vfs;
        vfs.cutAtWrite(cut);
        play(folder);
        ASSERT_TRUE(vfs.cut());
        vfs.restore();
        {
            // An order the host keeps as delivered is not delivered again: were its credit
            // lost, the coins below would show it.
            Start start(folder);
            checkAgrees(start, true);
            for (const host::BillingSandbox::Order& order : start.host->billing().orders()) {
                withDelivered += order.state == "delivered";
            }
        }
        if (HasFailure()) {
            break;
        }
    }
    std::printf("power cuts: %ld cut points, %ld orders delivered after them\n", writes, withDelivered);
}

// A save that fails: the purchase is not confirmed, the player hears why, and the next
// start (or a retry while running) credits it exactly once.
TEST_F(PowerCutTest, APurchaseWhoseSaveFailsStaysPendingAndIsCreditedOnceLater) {
    enum class Fault { FullDisk, HeldLock };
    for (Fault fault : {Fault::FullDisk, Fault::HeldLock}) {
        SCOPED_TRACE(fault == Fault::FullDisk ? "full disk" : "held lock");
        TempDir folder;
        powercut::Vfs vfs;
        const std::string pack = purchase_catalogue::productId("credit50000000");
        const uint64_t packCoins = paidFor(pack).coins;
        {
            Start start(folder);
            ASSERT_TRUE(start.opened);
            sqlite3* other = nullptr;
            if (fault == Fault::FullDisk) {
                vfs.fullPath(engine::SqliteKeyValueStore::kFileName + std::string("-wal"));
            } else {
                sqlite3_open(folder.file(engine::SqliteKeyValueStore::kFileName).c_str(), &other);
                ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            }
            std::string said;
            engine::setLogSink([&](const std::string& line) { said += line + "\n"; });
            MarketPurchase::purchaseItem(pack, false);
            engine::setLogSink([](const std::string&) {});
            EXPECT_NE(said.find("MessageBox Saving: Your purchase could not be saved"), std::string::npos)
                << said;
            EXPECT_EQ(uint64_t{start.data->globalData().coinNum}, kStartCoins);
            ASSERT_EQ(start.host->billing().orders().size(), 1u);
            EXPECT_EQ(start.host->billing().orders()[0].state, "pending");
            // A later save that works does not store the credit without its order.
            vfs.fullPath("");
            if (other) {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(other);
            }
            settle(start.data);
            EXPECT_EQ(uint64_t{start.data->globalData().coinNum}, kStartCoins + 1);
        }
        Start later(folder);
        checkAgrees(later, true);
        EXPECT_EQ(uint64_t{later.data->globalData().coinNum}, kStartCoins + packCoins + 1);
        Start again(folder);
        EXPECT_EQ(uint64_t{again.data->globalData().coinNum}, kStartCoins + packCoins + 1);
    }
}

TEST_F(PowerCutTest, APurchaseLeftPendingIsCreditedByTheRetryWhileRunning) {
    TempDir folder;
    powercut::Vfs vfs;
    Start start(folder);
    ASSERT_TRUE(start.opened);
    vfs.fullPath(std::string(engine::SqliteKeyValueStore::kFileName) + "-wal");
    MarketPurchase::purchaseItem(purchase_catalogue::productId("gem10"), false);
    EXPECT_EQ(start.data->globalData().gemNum, kStartGems);
    vfs.fullPath("");
    MarketPurchaseCallback::retryUnsavedPurchases();
    EXPECT_EQ(start.data->globalData().gemNum, kStartGems + 10);
    EXPECT_EQ(start.host->billing().orders()[0].state, "delivered");
    MarketPurchaseCallback::retryUnsavedPurchases();  // nothing owed now
    EXPECT_EQ(start.data->globalData().gemNum, kStartGems + 10);
}

}  // namespace
