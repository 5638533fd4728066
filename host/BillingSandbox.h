// The desktop host's sandbox store behind the billing bridge. A purchase answers at once
// through jniPurchaseCallback with the product id (approved unless a setting says
// otherwise), a details request through jniItemsDetailCallback with a JSON array from the
// host's own price list, and every purchase is written to the ledger table of the host's
// database.
//
// The answer to a purchase is chosen by, first, the environment variable
// SLOTS_BILLING_SANDBOX, else the first word of the file "billing_sandbox.txt" in the host's
// data folder (the folder of its database), else "approve":
//   approve   the purchase succeeds
//   decline   the purchase fails (the store reports a failure)
//   never     no answer ever comes, as with a store that hangs; the player closes the store
#pragma once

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
    struct LedgerRow {
        double time = 0;  // engine clock seconds
        std::string productId;
        std::string outcome;  // "approved", "declined" or "unanswered"
        std::string price;    // empty for a product the store does not sell
    };

    // db may be null: the store still answers but keeps no ledger.
    BillingSandbox(sqlite3* db, std::string dataFolder);

    // The answer chosen by the settings above, read at every purchase.
    Mode mode() const;
    void purchaseItem(const std::string& productId, bool flag);
    void checkItemsPurchase(const std::string& productIds);

    std::vector<LedgerRow> ledger() const;

    // The host's price list: every product id of the game's catalogue that the store sells.
    static const std::vector<Product>& priceList();
    // The details answer for a comma-separated list of product ids: the known ones, in the
    // order asked, each once.
    static std::string detailsJson(const std::string& productIds);

  private:
    void record(const std::string& productId, const char* outcome, const std::string& price);

    sqlite3* db_ = nullptr;
    std::string dataFolder_;
};

}  // namespace host
