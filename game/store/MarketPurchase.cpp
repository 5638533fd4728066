/*
 * Turns catalogue ids into product ids and passes them to the host's billing class through
 * HostInterface. Purchases by id first pass a check that the balance can hold the goods. Nothing
 * is credited here: results come back later through the handlers set by installCallbacks, which
 * lead to MarketPurchaseCallback and MarketItemDetailCallback.
 */
#include "game/store/MarketPurchase.h"

#include <climits>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/ui/MessageBox.h"
#include "game/data/DataCenter.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/store/MarketItemDetailCallback.h"
#include "game/store/MarketPurchaseCallback.h"
#include "game/store/PurchaseCatalogue.h"

// string_view compares the characters, not the pointers, so the build stops if the two class names
// ever differ.
static_assert(std::string_view(MarketPurchase::kBillingClass) == HostInterface::kBillingClass);

void MarketPurchase::installCallbacks() {
    HostCallbacks::setPurchaseCallbackHandler(&MarketPurchaseCallback::onPurchaseCallback);
    HostCallbacks::setPurchaseOrderCallbackHandler(&MarketPurchaseCallback::onPurchaseOrderCallback);
    HostCallbacks::setItemsDetailCallbackHandler(&MarketItemDetailCallback::itemDetailCallback);
}

void MarketPurchase::loadPurchaseItem() {
    std::string names;
    for (const PurchaseItem& item : DataCenter::getInstance()->getAllInappPurchaseItems()) {
        // The comma goes before each name except the first, so the list has no leading or trailing
        // separator.
        if (!names.empty()) {
            names += ",";
        }
        names += item.sku;
    }
    engine::log("skunames=%s", names.c_str());
    checkItemsPurchase(names);
}

namespace {

// A purchase whose coins or gems the balance cannot hold would be paid for and credited
// only in part (coins stop at 4,294,967,295, gems at 2,147,483,647): it is refused before
// it reaches the store, and the player is told why.
bool balanceTakes(const std::string& productId, int64_t coins, int64_t gems) {
    const DataGlobal& g = DataCenter::getInstance()->globalData();
    // The sums are made in 64 bits, so they cannot wrap before the comparison. With 4,294,967,000
    // coins, a pack of 295 just fits and one of 296 is refused. If neither amount fits, the
    // message names the coins.
    const bool coinsFit = int64_t{g.coinNum} + coins <= int64_t{UINT32_MAX};
    const bool gemsFit = int64_t{g.gemNum} + gems <= int64_t{INT_MAX};
    if (coinsFit && gemsFit) {
        return true;
    }
    engine::log("MarketPurchase: %s refused: the balance cannot hold its %s", productId.c_str(),
                coinsFit ? "gems" : "coins");
    engine::ui::MessageBox::show(
        coinsFit ? MarketPurchase::kGemsTooManyMessage : MarketPurchase::kCoinsTooManyMessage,
        MarketPurchase::kRefusedTitle);
    return false;
}

}  // namespace

void MarketPurchase::purchaseById(int id) {
    // Offers are looked up before packs. An offer may award both coins and gems, so both amounts
    // are checked.
    if (const OnlyOncePurchaseItem* offer = purchase_catalogue::findOffer(id)) {
        if (balanceTakes(offer->sku, offer->coinAward, offer->gemAward)) {
            purchaseItem(offer->sku, false);
        }
    } else if (const InappPurchaseItem* pack = purchase_catalogue::findPack(id)) {
        const bool coins = pack->kind == InappPurchaseItem::kCoins;
        // A pack holds one kind only; the other amount is passed as 0.
        if (balanceTakes(pack->sku, coins ? pack->totalNum : 0, coins ? 0 : pack->totalNum)) {
            purchaseItem(pack->sku, false);
        }
    } else {
        engine::log("MarketPurchase: no product with id %d; nothing bought", id);
    }
}

void MarketPurchase::checkPurchaseItem(int id) {
    if (purchase_catalogue::findOffer(id)) {
        // The result is used without a null test, so the catalogue must keep its first-purchase
        // offer.
        checkItemsPurchase(purchase_catalogue::findOffer(purchase_catalogue::kFirstPurchaseId)->sku);
    } else if (const InappPurchaseItem* pack = purchase_catalogue::findPack(id)) {
        checkItemsPurchase(pack->sku);
    } else {
        engine::log("MarketPurchase: no product with id %d; no details asked", id);
    }
}

void MarketPurchase::purchaseItem(const std::string& productId, bool flag) {
    installCallbacks();
    // The JNI signature takes a String and a boolean and returns nothing; the argument list must
    // match it in order and type.
    HostInterface::call(kBillingClass, "purchaseItem", "(Ljava/lang/String;Z)V", {productId, flag},
                        "You pressed the purchase button, and java static function is not live");
}

void MarketPurchase::checkItemsPurchase(const std::string& productIds) {
    installCallbacks();
    HostInterface::call(kBillingClass, "checkItemsPurchase", "(Ljava/lang/String;)V", {productIds},
                        "You pressed the checkItemsPurchase button, and java static function is not live");
}

// Called by the order callback after the credit is saved; confirming earlier could lose a paid
// order if the save failed.
void MarketPurchase::consumePurchase(const std::string& orderId) {
    HostInterface::call(kBillingClass, "consumePurchase", "(Ljava/lang/String;)V", {orderId},
                        "The consumePurchase java static function is not live; the order may come again");
}

void MarketPurchase::restorePurchases() {
    // Set before the request because restored orders arrive through these handlers.
    installCallbacks();
    HostInterface::call(kBillingClass, "restorePurchases", "()V", {},
                        "The restorePurchases java static function is not live");
}
