#include "game/store/MarketPurchaseCallback.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/base/NotificationCenter.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/store/PurchaseCatalogue.h"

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

// Both groups are written in one transaction before the screen hears of it, so a kill
// never leaves a purchase counted without being paid, or paid without being counted: the
// balances live in the YB group, the counters in the Pay group.
void saveAndAnnounce(DataCenter* data) {
    {
        SaveBatch batch;
        data->savePayData();
        data->saveYBData();
    }
    engine::NotificationCenter::getInstance()->postNotification("REFRESH_COIN_GEM_NOTIFY");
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
    saveAndAnnounce(data);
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
    saveAndAnnounce(data);
}

}  // namespace

void MarketPurchaseCallback::purchaseSuccessCallback(const std::string& productId) {
    DataCenter* data = DataCenter::getInstance();
    if (const OnlyOncePurchaseItem* offer = purchase_catalogue::findOfferByProductId(productId)) {
        if (offerAlreadyBought(*offer, data->winDataRef())) {
            engine::log("Purchase of %s ignored: the offer was already bought", productId.c_str());
            return;
        }
        creditOffer(data, *offer);
    } else if (const InappPurchaseItem* pack = purchase_catalogue::findPackByProductId(productId)) {
        creditPack(data, *pack);
    } else {
        engine::log("Purchase of %s ignored: no such product", productId.c_str());
        return;
    }
    data->purchaseNotify(SUCCESS, productId);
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
