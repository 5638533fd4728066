// What a screen that can start a purchase hears back, and the store's page and outcome kinds.
#pragma once

#include <string>

// The store page a purchase opens on.
enum PurchaseKinds { PURCHASE_COIN = 0, PURCHASE_GEM = 1 };

// The outcome delivered to the listener.
enum PurchaseResult { PURCHASE_FAILED = 0, PURCHASE_SUCCESS = 1, PURCHASE_CANCEL = 2 };

class PurchaseListener {
  public:
    virtual ~PurchaseListener() = default;
    // The purchase completed and was credited.
    virtual void buySuccess() = 0;
    // The billing service reported a failure.
    virtual void buyFail() = 0;
    // The player closed the store without buying.
    virtual void buyCancel() = 0;
    // The screen's name in the pay analytics events ("SELECT", "SLOTS", ...).
    virtual std::string getPurchageListerName() = 0;
};
