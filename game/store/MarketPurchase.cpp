/*
 * Resolves catalogue ids to product ids and passes them to the host's billing class as static Java
 * calls. The calls return no result here: answers come in through the handlers that
 * installCallbacks registers, which lead to MarketPurchaseCallback and MarketItemDetailCallback.
 * The methods taking an id end in purchaseItem or checkItemsPurchase, and an id found in neither
 * catalogue list is logged without reaching the host.
 */
#include "game/store/MarketPurchase.h"

#include <string_view>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/store/MarketItemDetailCallback.h"
#include "game/store/MarketPurchaseCallback.h"
#include "game/store/PurchaseCatalogue.h"

// Wrapping one side in string_view compares the characters at compile time; two plain pointers
// would compare addresses.
static_assert(std::string_view(MarketPurchase::kBillingClass) == HostInterface::kBillingClass);

void MarketPurchase::installCallbacks() {
    HostCallbacks::setPurchaseCallbackHandler(&MarketPurchaseCallback::onPurchaseCallback);
    HostCallbacks::setPurchaseOrderCallbackHandler(&MarketPurchaseCallback::onPurchaseOrderCallback);
    HostCallbacks::setItemsDetailCallbackHandler(&MarketItemDetailCallback::itemDetailCallback);
}

void MarketPurchase::loadPurchaseItem() {
    std::string names;
    for (const PurchaseItem& item : DataCenter::getInstance()->getAllInappPurchaseItems()) {
        // The comma goes before each name except the first, so three skus give "a,b,c" with none
        // trailing.
        if (!names.empty()) {
            names += ",";
        }
        names += item.sku;
    }
    engine::log("skunames=%s", names.c_str());
    checkItemsPurchase(names);
}

void MarketPurchase::purchaseById(int id) {
    // Offer ids (100-102) and pack ids (1-6, 11-16) do not overlap, so the lookup order cannot
    // change the result. Id 11 finds no offer, then the pack whose sku ends in "gem500".
    if (const OnlyOncePurchaseItem* offer = purchase_catalogue::findOffer(id)) {
        purchaseItem(offer->sku, false);
    } else if (const InappPurchaseItem* pack = purchase_catalogue::findPack(id)) {
        purchaseItem(pack->sku, false);
    } else {
        engine::log("MarketPurchase: no product with id %d; nothing bought", id);
    }
}

void MarketPurchase::checkPurchaseItem(int id) {
    if (purchase_catalogue::findOffer(id)) {
        // The pointer is used without a null check, so the catalogue must keep its
        // kFirstPurchaseId row.
        checkItemsPurchase(purchase_catalogue::findOffer(purchase_catalogue::kFirstPurchaseId)->sku);
    } else if (const InappPurchaseItem* pack = purchase_catalogue::findPack(id)) {
        checkItemsPurchase(pack->sku);
    } else {
        engine::log("MarketPurchase: no product with id %d; no details asked", id);
    }
}

void MarketPurchase::purchaseItem(const std::string& productId, bool flag) {
    // Handlers are set before the call, so even an immediate answer has a receiver.
    installCallbacks();
    // The JNI descriptor must match the argument list: a string and a boolean, returning void.
    HostInterface::call(kBillingClass, "purchaseItem", "(Ljava/lang/String;Z)V", {productId, flag},
                        "You pressed the purchase button, and java static function is not live");
}

void MarketPurchase::checkItemsPurchase(const std::string& productIds) {
    installCallbacks();
    HostInterface::call(kBillingClass, "checkItemsPurchase", "(Ljava/lang/String;)V", {productIds},
                        "You pressed the checkItemsPurchase button, and java static function is not live");
}

// Call this only once the order's credit is saved. If the game were killed after confirming but
// before saving, the service would not deliver the order again and the purchase would be lost.
void MarketPurchase::consumePurchase(const std::string& orderId) {
    HostInterface::call(kBillingClass, "consumePurchase", "(Ljava/lang/String;)V", {orderId},
                        "The consumePurchase java static function is not live; the order may come again");
}

void MarketPurchase::restorePurchases() {
    installCallbacks();
    HostInterface::call(kBillingClass, "restorePurchases", "()V", {},
                        "The restorePurchases java static function is not live");
}
