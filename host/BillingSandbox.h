// The desktop host's sandbox store behind the billing bridge. A purchase answers at once
// with the product id and an order id (approved unless a setting says otherwise), a
// details request through jniItemsDetailCallback with a JSON array from the host's own
// price list, and every purchase is written to the ledger table of the host's database.
//
// Like a real billing service, an approved purchase stays pending until the game confirms
// that it has credited and saved it ("consumePurchase" with the order id); "restorePurchases"
// (which the game calls once its saved data is loaded) delivers every purchase still
// pending again, through the same callback. The approval and its pending order are written
// in one transaction, so a kill at any moment leaves the purchase either not made or
// pending until the game has confirmed it.
//
// The answer to a purchase is chosen by, first, the environment variable
// SLOTS_BILLING_SANDBOX, else the first word of the file "billing_sandbox.txt" in the host's
// data folder (the folder of its database), else "approve":
//   approve   the purchase succeeds
//   decline   the purchase fails (the store reports a failure)
//   never     no answer ever comes, as with a store that hangs; the player closes the store
#pragma once

#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace host {

class BillingSandbox {
  public:
    enum class Mode { Approve, Decline, Never };
    static constexpr const char* kModeVariable = "SLOTS_BILLING_SANDBOX";
    static constexpr const char* kSettingsFile = "billing_sandbox.txt";

    // One product the sandbox store sells.
    struct Product {
        std::string sku;
        std::string type;
        std::string price;  // as the store formats it
        std::string title;
        std::string description;
    };
    // Where the store's answers go: the purchase callback with its order id.
    using Delivery =
        std::function<void(const std::string& productId, const std::string& orderId, bool success)>;

    struct Order {
        std::string orderId;
        std::string productId;
        std::string state;  // "pending" until the game confirms it, then "delivered"
    };
    struct LedgerRow {
        double time = 0;  // engine clock seconds
        std::string productId;
        std::string outcome;  // "approved", "declined" or "unanswered"
        std::string price;    // empty for a product the store does not sell
    };

    // db may be null: the store still answers but keeps no ledger and no pending orders.
    BillingSandbox(sqlite3* db, std::string dataFolder, Delivery deliver);

    // The answer chosen by the settings above, read at every purchase.
    Mode mode() const;
    // The answer a setting's text chooses: its first word, in any case; anything else
    // approves, with a log line naming origin.
    static Mode parseMode(const std::string& setting, const std::string& origin);
    void purchaseItem(const std::string& productId, bool flag);
    void checkItemsPurchase(const std::string& productIds);
    // The game has credited and saved the order: it is no longer delivered again.
    void consumePurchase(const std::string& orderId);
    // Delivers every order still pending again, oldest first.
    void restorePurchases();

    std::vector<LedgerRow> ledger() const;
    // Every order the store approved, oldest first.
    std::vector<Order> orders() const;

    // The host's price list: every product id of the game's catalogue that the store sells.
    static const std::vector<Product>& priceList();
    // The details answer for a comma-separated list of product ids: the known ones, in the
    // order asked, each once.
    static std::string detailsJson(const std::string& productIds);

  private:
    void record(const std::string& productId, const char* outcome, const std::string& price);
    // The ledger row and the pending order of an approved purchase, in one transaction;
    // the new order id (empty when the database failed, with a log line).
    std::string recordApproved(const std::string& productId, const std::string& price);

    sqlite3* db_ = nullptr;
    std::string dataFolder_;
    Delivery deliver_;
};

}  // namespace host
