// What the billing bridge's purchase answer does: credits a completed purchase and
// delivers the outcome to the waiting screen.
#pragma once

#include <string>

#include "game/store/PurchaseListener.h"

class MarketPurchaseCallback {
  public:
    static constexpr PurchaseResult FAILED = PURCHASE_FAILED;
    static constexpr PurchaseResult SUCCESS = PURCHASE_SUCCESS;

    // A completed purchase of productId: credits the pack or offer, counts it, saves and
    // delivers success. An unknown id or an offer already bought changes nothing.
    static void purchaseSuccessCallback(const std::string& productId);
    // What a delivered purchase came to.
    enum class Settlement {
        Credited,  // credited and saved
        Ignored,   // credits nothing (an offer already bought, an unknown product)
        NotSaved,  // the save failed: nothing credited, the player told, the order not confirmed
    };
    static constexpr const char* kNotSavedMessage =
        "Your purchase could not be saved, so it is not credited yet. The store keeps it and "
        "the game credits it as soon as it can save.";
    // The same for a purchase that carries an order id (empty: none). The credit, both
    // groups and the order id are saved in one durable transaction.
    static Settlement settlePurchase(const std::string& productId, const std::string& orderId);
    // The billing service refused or failed: delivers failure.
    static void purchaseFailedCallback(const std::string& productId);
    // The exported jniPurchaseCallback: ignores an empty product id with a log line.
    static void onPurchaseCallback(const std::string& productId, bool success);
    // The purchase answer with its order id (jniPurchaseOrderCallback). Each order id is
    // credited at most once, however often the billing service delivers it; once its
    // credit is saved (or it was credited before) the order is confirmed to the billing
    // service (MarketPurchase::consumePurchase), which then stops delivering it.
    static void onPurchaseOrderCallback(const std::string& productId, const std::string& orderId,
                                        bool success);
    // Asks the billing service for its pending orders again when a save failed since the
    // last ask (the scene manager calls it at every scene switch), so a purchase whose save
    // failed is credited once saving works, without a restart.
    static void retryUnsavedPurchases();
};
