#include "game/store/MarketPurchaseCallback.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/base/NotificationCenter.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/store/MarketPurchase.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/PurchaseOrders.h"

namespace {

// Gems are an int count: a credit that would pass the largest stops there.
void addGems(DataGlobal& global, int amount) {
    if (amount <= 0) {
        return;
    }
    global.gemNum = global.gemNum > INT_MAX - amount ? INT_MAX : global.gemNum + amount;
}

bool offerAlreadyBought(const OnlyOncePurchaseItem& offer, const DataWin& win) {
    switch (offer.id) {
        case purchase_catalogue::kFirstPurchaseId:
            return win.buyTimes > 0;
        case purchase_catalogue::kDiscount9_99Id:
            return win.buy9_99times > 0;
        case purchase_catalogue::kDiscount19_99Id:
            return win.buy19_99times > 0;
        default:
            return false;
    }
}

void creditOffer(DataCenter* data, const OnlyOncePurchaseItem& offer) {
    DataWin& win = data->winDataRef();
    DataGlobal& global = data->globalData();
    engine::log("price=%f", static_cast<double>(offer.price));
    win.buyNums += offer.price;
    win.buyTimes += 1;
    data->addCoins(static_cast<uint64_t>(offer.coinAward));
    addGems(global, offer.gemAward);
    switch (offer.id) {
        case purchase_catalogue::kFirstPurchaseId:
            win.buyfisttimes += 1;
            break;
        case purchase_catalogue::kDiscount9_99Id:
            global.discountStartTime = 0;  // the running discount ends with its purchase
            win.buy9_99times += 1;
            break;
        case purchase_catalogue::kDiscount19_99Id:
            global.discountStartTime = 0;
            win.buy19_99times += 1;
            break;
        default:
            break;
    }
}

void creditPack(DataCenter* data, const InappPurchaseItem& pack) {
    DataWin& win = data->winDataRef();
    engine::log("price=%f", static_cast<double>(pack.price));
    win.buyNums += pack.price;
    win.buyTimes += 1;
    if (pack.kind == InappPurchaseItem::kCoins) {
        win.buyCoinTimes += 1;
        data->addCoins(static_cast<uint64_t>(pack.totalNum));
    } else {
        win.buyGEMTimes += 1;
        addGems(data->globalData(), pack.totalNum);
    }
}

// Credits the purchase and, in the same durable transaction, saves both groups it changed
// and the order id it came with: a kill (or a power cut) never leaves a purchase counted
// without being paid, paid without being counted, or credited without its order id (which
// would credit it again when the billing service delivers it once more). A save that fails
// takes the credit back in memory too, so no later save can store coins whose order id was
// never stored; the order then stays with the billing service, pending. Then the screens
// hear of it.
template <typename Credit>
MarketPurchaseCallback::Settlement creditAndSave(DataCenter* data, const std::string& orderId,
                                                 Credit credit) {
    const DataWin winBefore = data->getWinData();
    const DataGlobal globalBefore = data->getGlobalData();
    {
        SaveBatch batch(SaveBatch::Durability::Durable);
        credit();
        data->savePayData();
        data->saveYBData();
        if (!orderId.empty()) {
            purchase_orders::markCredited(orderId);
        }
        if (!batch.commit(MarketPurchaseCallback::kNotSavedMessage)) {
            data->winDataRef() = winBefore;
            data->globalData() = globalBefore;
            engine::log("Purchase %s is not credited: it could not be saved; it stays pending",
                        orderId.empty() ? "without an order id" : orderId.c_str());
            return MarketPurchaseCallback::Settlement::NotSaved;
        }
    }
    engine::NotificationCenter::getInstance()->postNotification("REFRESH_COIN_GEM_NOTIFY");
    return MarketPurchaseCallback::Settlement::Credited;
}

// Orders left pending by a save that failed are asked for again at the next scene switch.
bool retryOwed = false;

}  // namespace

void MarketPurchaseCallback::purchaseSuccessCallback(const std::string& productId) {
    settlePurchase(productId, std::string());
}

MarketPurchaseCallback::Settlement MarketPurchaseCallback::settlePurchase(const std::string& productId,
                                                                          const std::string& orderId) {
    DataCenter* data = DataCenter::getInstance();
    Settlement settled = Settlement::Ignored;
    if (const OnlyOncePurchaseItem* offer = purchase_catalogue::findOfferByProductId(productId)) {
        if (offerAlreadyBought(*offer, data->winDataRef())) {
            engine::log("Purchase of %s ignored: the offer was already bought", productId.c_str());
            return Settlement::Ignored;
        }
        settled = creditAndSave(data, orderId, [&] { creditOffer(data, *offer); });
    } else if (const InappPurchaseItem* pack = purchase_catalogue::findPackByProductId(productId)) {
        settled = creditAndSave(data, orderId, [&] { creditPack(data, *pack); });
    } else {
        engine::log("Purchase of %s ignored: no such product", productId.c_str());
        return Settlement::Ignored;
    }
    data->purchaseNotify(settled == Settlement::Credited ? SUCCESS : FAILED, productId);
    return settled;
}

void MarketPurchaseCallback::purchaseFailedCallback(const std::string& productId) {
    DataCenter::getInstance()->purchaseNotify(FAILED, productId);
}

void MarketPurchaseCallback::onPurchaseCallback(const std::string& productId, bool success) {
    if (productId.empty()) {
        engine::log("Purchase callback without a product id (%s); ignored", success ? "success" : "failure");
        return;
    }
    if (success) {
        purchaseSuccessCallback(productId);
    } else {
        purchaseFailedCallback(productId);
    }
}

void MarketPurchaseCallback::onPurchaseOrderCallback(const std::string& productId, const std::string& orderId,
                                                     bool success) {
    if (!success || orderId.empty()) {
        onPurchaseCallback(productId, success);
        return;
    }
    if (productId.empty()) {
        engine::log("Purchase callback for order %s without a product id; ignored", orderId.c_str());
        return;
    }
    if (purchase_orders::isCredited(orderId)) {
        // Credited and saved before, but the confirmation never reached the billing service
        // (the game was killed in between): confirm it again, credit nothing.
        engine::log("Purchase order %s (%s) was credited before; confirmed again", orderId.c_str(),
                    productId.c_str());
    } else if (settlePurchase(productId, orderId) == Settlement::NotSaved) {
        // Not confirmed: the billing service keeps it pending and delivers it again, at
        // the next start or at the retry below.
        retryOwed = true;
        return;
    }
    // Confirmed after the credit is saved; an order that credits nothing (an offer already
    // bought, a product the game does not sell) is confirmed too, or it would come back at
    // every start.
    MarketPurchase::consumePurchase(orderId);
}

void MarketPurchaseCallback::retryUnsavedPurchases() {
    if (!retryOwed) {
        return;
    }
    retryOwed = false;
    engine::log("Purchases left pending by a failed save are asked for again");
    MarketPurchase::restorePurchases();
}
