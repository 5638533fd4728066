// The data center's purchase operations: opening the store for a screen, spending gems and
// coins, delivering a purchase outcome and looking products up.
#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/DataScreens.h"
#include "game/services/AnalyticsData.h"

namespace {

// What the player reads when a purchase ends or a balance falls short.
constexpr const char* kNoticeApproved = "Thank you! Your purchase is in your balance.";
constexpr const char* kNoticeDeclined = "The purchase did not go through. Nothing was charged.";
constexpr const char* kNoticeFewCoins = "Not enough coins for this bet. Get more in the store!";
constexpr const char* kNoticeFewGems = "Not enough gems. Get more in the store!";

// A null listener gives an empty name, so callers can build an analytics record without checking
// first.
std::string listenerName(PurchaseListener* listener) {
    return listener ? listener->getPurchageListerName() : std::string();
}

}  // namespace

// Shared by both spending methods when the balance is too low. Without installed screens only the
// notice is skipped: justBuy still registers the listener for the outcome.
void DataCenter::buyForShortfall(PurchaseListener* listener, PurchaseKinds kind) {
    if (DataScreens* screens = DataScreens::installed()) {
        screens->tellPlayer(kind == PURCHASE_COIN ? kNoticeFewCoins : kNoticeFewGems);
    }
    justBuy(listener, kind);
}

// There is one waiting slot, so a second call replaces the earlier listener, and a null one
// empties the slot and leaves purchaseNotify to ask the running screen. The pointer is kept raw
// until an outcome arrives, so a listener that goes away earlier has to be withdrawn through
// forgetPurchaseListener.
void DataCenter::justBuy(PurchaseListener* listener, PurchaseKinds kind) {
    purchaseListener = listener;
    if (DataScreens* screens = DataScreens::installed()) {
        screens->showPurchase(kind == PURCHASE_COIN ? PURCHASE_COIN : PURCHASE_GEM);
    }
    if (listener) {
        AnalyticsData::recordingPayEvent("SHOW_PAY", listenerName(listener), "", "");
    }
}

// True means the gems are spent and the group is saved. With 50 gems, a cost of 30 leaves 20; a
// cost of 80 returns false, keeps the 50 and opens the store.
bool DataCenter::consumeGEM(int n, PurchaseListener* listener) {
    // A negative amount would pass the balance check below, and subtracting it would add gems.
    if (n < 0) {
        engine::log("consumeGEM(%d): a negative amount spends nothing", n);
        return false;
    }
    if (global.gemNum < n) {
        buyForShortfall(listener, PURCHASE_GEM);
        return false;
    }
    global.gemNum = std::max(global.gemNum - n, 0);
    saveYBData();
    return true;
}

bool DataCenter::consumeCoin(uint32_t n, PurchaseListener* listener) {
    // The balance is unsigned, so this has to come before the subtraction: 100 - 150 would wrap to
    // 4294967246 coins.
    if (global.coinNum < n) {
        buyForShortfall(listener, PURCHASE_COIN);
        return false;
    }
    global.coinNum -= n;
    saveYBData();
    return true;
}

bool DataCenter::firstPurchase() const {
    return winData.buyTimes <= 0;
}

void DataCenter::purchaseNotify(PurchaseResult result, const std::string& productId) {
    DataScreens* screens = DataScreens::installed();
    // An outcome nobody waits for goes to the screen on view that takes one (the lobby).
    if (!purchaseListener && screens) {
        purchaseListener = screens->runningPurchaseListener();
    }
    if (!purchaseListener) {
        return;
    }
    PurchaseListener* listener = purchaseListener;
    // The slot is emptied before the callback, so a listener that opens the store again from
    // inside it keeps its new registration.
    purchaseListener = nullptr;
    // Taken before the callbacks because the failure branch records its event after buyFail(),
    // when the listener may no longer exist.
    const std::string name = listenerName(listener);
    switch (result) {
        case PURCHASE_SUCCESS:
            AnalyticsData::recordingPayEvent("PAY_SUCC", name, productId, "");
            if (screens) {
                screens->hidePurchase();
                screens->tellPlayer(kNoticeApproved);
            }
            listener->buySuccess();
            break;
        // Unlike the other two outcomes, this branch neither hides the store nor shows a notice.
        case PURCHASE_CANCEL:
            AnalyticsData::recordingPayEvent("PAY_CANCEL", name, productId, "");
            listener->buyCancel();
            break;
        case PURCHASE_FAILED:
            if (screens) {
                screens->hidePurchase();
                screens->tellPlayer(kNoticeDeclined);
            }
            listener->buyFail();
            AnalyticsData::recordingPayEvent("PAY_FAIL", name, productId, "");
            break;
        default:
            engine::log("purchaseNotify: unknown outcome %d for %s; ignored", static_cast<int>(result),
                        productId.c_str());
            // Put back so that a later, recognised outcome still reaches the same listener.
            purchaseListener = listener;
            break;
    }
}

// An unknown id gives a default-built item, not an error.
InappPurchaseItem DataCenter::getPurchaseItem(int id) const {
    const InappPurchaseItem* pack = purchase_catalogue::findPack(id);
    return pack ? *pack : InappPurchaseItem{};
}

std::string DataCenter::getRealPriceById(int id) const {
    // A pack of the store or an offer (first purchase, discounts): the price the store
    // described for one of its product ids.
    std::vector<std::string> skus;
    if (const InappPurchaseItem* pack = purchase_catalogue::findPack(id)) {
        skus = {pack->sku, pack->iosSku, pack->otherSku};
    } else if (const OnlyOncePurchaseItem* offer = purchase_catalogue::findOffer(id)) {
        skus = {offer->sku, offer->iosSku, offer->otherSku};
    }
    for (const ItemDetailBean& detail : itemDetails) {
        // Skipping empty ids keeps a detail without one from matching a pack that leaves one of
        // its three ids blank.
        if (!detail.mSku.empty() && std::find(skus.begin(), skus.end(), detail.mSku) != skus.end()) {
            return detail.mPrice;
        }
    }
    return "";
}

OnlyOncePurchaseItem DataCenter::getDiscount(const std::string& productId) const {
    const OnlyOncePurchaseItem* offer = purchase_catalogue::findOfferByProductId(productId);
    return offer ? *offer : OnlyOncePurchaseItem{};
}

// Built on first use and returned as a copy, so a caller's changes don't reach the cached list.
std::vector<PurchaseItem> DataCenter::getAllInappPurchaseItems() {
    if (purchaseItems.empty()) {
        purchaseItems = purchase_catalogue::buildPurchasableList();
    }
    return purchaseItems;
}

// Only the matching listener is cleared, so a closing screen can't drop a registration another one
// has since made.
void DataCenter::forgetPurchaseListener(const PurchaseListener* listener) {
    if (listener && purchaseListener == listener) {
        purchaseListener = nullptr;
    }
}
