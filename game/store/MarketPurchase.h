// The game's side of the billing bridge: asks the host's billing class for product details
// and purchases, and hands its two answers to the purchase flow.
#pragma once

#include <string>

class MarketPurchase {
  public:
    static constexpr const char* kBillingClass = "com/vedrix/client/marketbilling/BillingController";

    // Asks for the details of every purchasable product (their first ids, joined by ",").
    static void loadPurchaseItem();
    static constexpr const char* kRefusedTitle = "Store";
    static constexpr const char* kCoinsTooManyMessage =
        "Your balance cannot hold the coins of this purchase (at most 4,294,967,295 coins). Play "
        "some of them first.";
    static constexpr const char* kGemsTooManyMessage =
        "Your balance cannot hold the gems of this purchase (at most 2,147,483,647 gems). Spend "
        "some of them first.";
    // Buys an offer's first product id or a pack's sku; an unknown id does nothing. A
    // product whose coins or gems the balance cannot hold is refused with a message box and
    // never reaches the store.
    static void purchaseById(int id);
    // Asks for the details of one pack's sku; any offer id asks for the first-purchase offer.
    static void checkPurchaseItem(int id);
    // The bridge calls themselves. The game always passes flag false.
    static void purchaseItem(const std::string& productId, bool flag);
    static void checkItemsPurchase(const std::string& productIds);
    // Tells the billing service that the order is credited and saved, so it is not
    // delivered again.
    static void consumePurchase(const std::string& orderId);
    // Asks the billing service to deliver every purchase still pending (approved but never
    // confirmed); called once at start-up, after the saved data is loaded.
    static void restorePurchases();
    static void initPurchase() {}
    static void destoryPurchase() {}

    // Points the bridge's two exported callbacks at the purchase flow. Every bridge call
    // above does it first, since an answer only follows a request.
    static void installCallbacks();
};
