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
    // The billing service refused or failed: delivers failure.
    static void purchaseFailedCallback(const std::string& productId);
    // The exported jniPurchaseCallback: ignores an empty product id with a log line.
    static void onPurchaseCallback(const std::string& productId, bool success);
};
