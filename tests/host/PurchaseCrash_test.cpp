// A purchase killed at any instruction is credited exactly once after the restart: a
// child buys pack after pack from the sandbox store (the host's ledger and pending orders
// in "host.sqlite", the game's groups and credited order ids in "userdata.sqlite") and is
// killed with SIGKILL at random moments. Each new child starts as the game does: it loads
// the saved groups, then has every pending purchase delivered again. After each kill the
// balances equal what the credited orders paid, no order is credited twice, and no order
// the host counts as delivered is missing from the game.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "game/data/DataCenter.h"
#include "game/store/MarketPurchase.h"
#include "game/store/MarketPurchaseCallback.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/PurchaseOrders.h"
#include "host/BillingSandbox.h"
#include "support/KillChild.h"
#include "support/TempDir.h"

namespace {

constexpr uint32_t kStartCoins = 20000000;
constexpr int kStartGems = 50;
const char* const kProducts[] = {"credit200000", "gem10", "gem25", "credit1000000"};

// The game and the sandbox store wired as the desktop host wires them: answers go to the
// purchase flow, its confirmations back to the store.
struct Wiring {
    sqlite3* db = nullptr;
    std::unique_ptr<host::BillingSandbox> sandbox;

    explicit Wiring(const std::string& folder) {
        sqlite3_open((folder + "/host.sqlite").c_str(), &db);
        sqlite3_busy_timeout(db, 1000);
        sandbox = std::make_unique<host::BillingSandbox>(
            db, folder, [](const std::string& productId, const std::string& orderId, bool success) {
                MarketPurchaseCallback::onPurchaseOrderCallback(productId, orderId, success);
            });
        engine::NativeBridge::registerStaticMethod(
            MarketPurchase::kBillingClass, "consumePurchase", "(Ljava/lang/String;)V",
            [this](const engine::NativeArgs& a) { sandbox->consumePurchase(std::get<std::string>(a[0])); });
    }
    ~Wiring() {
        engine::NativeBridge::reset();
        sandbox.reset();
        sqlite3_close(db);
    }
};

[[noreturn]] void buyUntilKilled(const std::string& folder, unsigned seed) {
    engine::setLogSink([](const std::string&) {});
    auto store = engine::SqliteKeyValueStore::openInFolder(folder);
    if (!store) {
        _exit(3);
    }
    engine::setUserDefault(store.get());
    DataCenter::Destory();
    DataCenter* data = DataCenter::getInstance();
    data->loadData();
    Wiring wiring(folder);
    wiring.sandbox->restorePurchases();
    std::mt19937 rng(seed);
    const pid_t parent = getppid();
    for (int i = 0; i < 100000 && getppid() == parent; ++i) {
        wiring.sandbox->purchaseItem(purchase_catalogue::productId(kProducts[rng() % 4]), false);
    }
    _exit(0);
}

struct Pay {
    uint64_t coins = 0;
    int64_t gems = 0;
};

Pay payOf(const std::string& productId) {
    const InappPurchaseItem* pack = purchase_catalogue::findPackByProductId(productId);
    if (!pack) {
        return {};
    }
    return pack->kind == InappPurchaseItem::kCoins ? Pay{static_cast<uint64_t>(pack->totalNum), 0}
                                                   : Pay{0, pack->totalNum};
}

}  // namespace

TEST(PurchaseCrash, APurchaseKilledAtAnyMomentIsCreditedExactlyOnce) {
    TempDir dir;
    const std::string folder = dir.path().string();
    std::mt19937 rng(424242);
    std::uniform_int_distribution<int> killAfterUs(300, 20000);
    size_t pendingSeen = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(killChildAfter([&folder, round] { buyUntilKilled(folder, static_cast<unsigned>(round)); },
                                   std::chrono::microseconds(killAfterUs(rng))));

        engine::LogCapture log;
        auto store = engine::SqliteKeyValueStore::openInFolder(folder);
        ASSERT_TRUE(store) << log.text();
        engine::setUserDefault(store.get());
        DataCenter::Destory();
        DataCenter* data = DataCenter::getInstance();
        data->loadData();
        const std::vector<std::string> credited = purchase_orders::credited();
        std::map<std::string, host::BillingSandbox::Order> orders;
        {
            Wiring wiring(folder);
            for (const host::BillingSandbox::Order& order : wiring.sandbox->orders()) {
                orders[order.orderId] = order;
            }
        }
        Pay paid;
        std::set<std::string> once;
        for (const std::string& id : credited) {
            EXPECT_TRUE(once.insert(id).second) << id << " credited twice";
            ASSERT_TRUE(orders.count(id)) << id << " credited but never approved";
            const Pay pay = payOf(orders[id].productId);
            paid.coins += pay.coins;
            paid.gems += pay.gems;
        }
        for (const auto& [id, order] : orders) {
            if (order.state == "delivered") {
                EXPECT_TRUE(once.count(id)) << id << " confirmed to the host but never credited";
            } else {
                ++pendingSeen;
            }
        }
        EXPECT_EQ(data->getWinData().buyTimes, static_cast<int>(credited.size()));
        EXPECT_EQ(data->globalData().coinNum, kStartCoins + paid.coins);
        EXPECT_EQ(data->globalData().gemNum, kStartGems + paid.gems);
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        engine::setUserDefault(nullptr);
    }
    // Kills landed between the approval and the credit or the confirmation, and the next
    // start delivered those purchases again (else the checks above saw nothing pending).
    EXPECT_GT(pendingSeen, 0u);
}
