/*
 * Plays a store for in-app purchases: it answers each request from a fixed price list and a mode
 * setting, and keeps the outcome in two SQLite tables. An approved purchase is first committed as
 * a pending order and only then delivered to the game with its order id; consuming that id marks
 * the order delivered, and restoring hands every order still pending to the game again. The
 * methods share one database handle. When it is null the reads return nothing, consuming does
 * nothing and approvals turn into declines.
 */
#include "host/BillingSandbox.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "host/HostClasses.h"

#ifndef SLOTS_PACKAGE_PREFIX
#error "SLOTS_PACKAGE_PREFIX must name the store package prefix of the product ids"
#endif

namespace host {

namespace {

// The ledger gets a row per recorded outcome, while orders exist only for approved purchases and
// point at their ledger row through ledger_id. The ledger's INTEGER PRIMARY KEY is SQLite's rowid,
// which is what lets recordApproved read it back after the insert. IF NOT EXISTS keeps the rows of
// earlier runs.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS billing_ledger("
    "  id INTEGER PRIMARY KEY, time REAL NOT NULL, product_id TEXT NOT NULL, outcome TEXT NOT NULL,"
    "  price TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS billing_orders("
    "  order_id TEXT PRIMARY KEY, ledger_id INTEGER NOT NULL, product_id TEXT NOT NULL,"
    "  state TEXT NOT NULL);";

// The suffix is the part of the product id after the package prefix and its dot; priceList joins
// them. The price is display text and is stored in the ledger as it stands, so no arithmetic is
// done on it.
struct PriceRow {
    const char* suffix;
    const char* price;
    const char* title;
};

// What the sandbox store sells, as its console would list it.
constexpr PriceRow kPrices[] = {
    {"credit50000000", "$99.99", "800,000,000 credits"},
    {"credit20000000", "$49.99", "240,000,000 credits"},
    {"credit5000000", "$19.99", "60,000,000 credits"},
    {"credit2000000", "$9.99", "16,000,000 credits"},
    {"credit1000000", "$4.99", "6,000,000 credits"},
    {"credit200000", "$1.99", "1,000,000 credits"},
    {"gem500", "$99.99", "800 gems"},
    {"gem250", "$49.99", "375 gems"},
    {"gem100", "$19.99", "140 gems"},
    {"gem50", "$9.99", "65 gems"},
    {"gem25", "$4.99", "30 gems"},
    {"gem10", "$1.99", "10 gems"},
    {"firstpurchase", "$0.99", "First Purchase"},
    {"discount9.99", "$9.99", "Discount Portfolio"},
    {"discount19.99", "$19.99", "Discount Portfolio"},
};

// Matches the full id exactly, prefix included. The pointer goes into the static list of
// priceList, which is not changed once built, so it stays valid after the call.
const BillingSandbox::Product* findProduct(const std::string& sku) {
    for (const BillingSandbox::Product& product : BillingSandbox::priceList()) {
        if (product.sku == sku) {
            return &product;
        }
    }
    return nullptr;
}

// Takes the first word only and drops whitespace around it: "  Decline\n" gives "decline", and
// empty or blank text gives an empty word. The lambda takes unsigned char because std::tolower is
// undefined for negative values, which a plain char can hold for bytes above 127.
std::string lowerTrimmedWord(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

// Order ids must never repeat, in this run or a later one, even when the host's database
// was lost or made anew: the game credits an order id once, so a repeated id would be a
// purchase paid and never credited. Each id carries this run's random token.
const std::string& runToken() {
    static const std::string token = [] {
        std::random_device device;
        // Two values of eight hex digits each make 16 characters, which with the terminator fit
        // the 24 bytes. The static is filled once, so all order ids of a run carry the same token.
        char text[24];
        std::snprintf(text, sizeof text, "%08x%08x", device(), device());
        return std::string(text);
    }();
    return token;
}

const char* modeName(BillingSandbox::Mode mode) {
    switch (mode) {
        case BillingSandbox::Mode::Decline:
            return "decline";
        case BillingSandbox::Mode::Never:
            return "never";
        default:
            return "approve";
    }
}

}  // namespace

BillingSandbox::BillingSandbox(sqlite3* db, std::string dataFolder, Delivery deliver)
    : db_(db), dataFolder_(std::move(dataFolder)), deliver_(std::move(deliver)) {
    // The error text is read while the handle is still set; clearing it afterwards switches every
    // later method to its path without a database, so no statement is tried against missing
    // tables.
    if (db_ && sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        engine::log("Host billing: the ledger cannot be made (%s); purchases are not kept",
                    sqlite3_errmsg(db_));
        db_ = nullptr;
    }
}

const std::vector<BillingSandbox::Product>& BillingSandbox::priceList() {
    // Built on the first call and shared from then on. The row "gem10" becomes the prefix plus
    // ".gem10", type "inapp", price "$1.99", title "10 gems" and description "10 gems for the
    // casino".
    static const std::vector<Product> list = [] {
        std::vector<Product> out;
        for (const PriceRow& row : kPrices) {
            out.push_back({std::string(SLOTS_PACKAGE_PREFIX) + "." + row.suffix, "inapp", row.price,
                           row.title, std::string(row.title) + " for the casino"});
        }
        return out;
    }();
    return list;
}

BillingSandbox::Mode BillingSandbox::mode() const {
    std::string setting;
    std::string origin;
    // The environment variable wins over the settings file, but an empty one counts as unset.
    // Nothing is cached, so an edit of the file takes effect with the next purchase. With neither
    // source the setting stays empty, which parseMode reads as approve.
    if (const char* env = std::getenv(kModeVariable); env && *env) {
        setting = env;
        origin = kModeVariable;
    } else if (!dataFolder_.empty()) {
        const std::filesystem::path file = std::filesystem::path(dataFolder_) / kSettingsFile;
        std::ifstream in(file);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            setting = text.str();
            origin = file.string();
        }
    }
    return parseMode(setting, origin);
}

// The origin serves only the log line, naming where an unknown word came from. Any word other than
// the three known ones approves, as an empty setting does.
BillingSandbox::Mode BillingSandbox::parseMode(const std::string& setting, const std::string& origin) {
    const std::string word = lowerTrimmedWord(setting);
    if (word.empty() || word == "approve") {
        return Mode::Approve;
    }
    if (word == "decline") {
        return Mode::Decline;
    }
    if (word == "never") {
        return Mode::Never;
    }
    // Only the start of a long word is repeated: the setting file may hold anything.
    engine::log("Host billing: unknown answer \"%.40s\" in %s (approve, decline or never); approving",
                word.c_str(), origin.c_str());
    return Mode::Approve;
}

void BillingSandbox::purchaseItem(const std::string& productId, bool flag) {
    const Product* product = findProduct(productId);
    Mode answer = mode();
    if (!product) {
        engine::log("Host billing: %s is not sold here; declined", productId.c_str());
        // An unknown product is declined whatever the mode says, even when the mode is never. The
        // flag has no influence on the answer; it is only logged.
        answer = Mode::Decline;
    }
    engine::log("Host billing: purchase of %s (flag %s) %s", productId.c_str(), flag ? "true" : "false",
                modeName(answer));
    const std::string price = product ? product->price : std::string();
    switch (answer) {
        case Mode::Approve: {
            // A purchase the store cannot keep pending could be paid and never credited:
            // without its record it is declined.
            const std::string orderId = recordApproved(productId, price);
            // An empty id is recordApproved's sign of failure. The order is committed before the
            // delivery, so if the game stops before consuming it, the row is still pending and
            // restorePurchases can deliver it again.
            if (orderId.empty()) {
                engine::log("Host billing: purchase of %s declined: the store cannot record it",
                            productId.c_str());
                deliver_(productId, std::string(), false);
            } else {
                deliver_(productId, orderId, true);
            }
            break;
        }
        case Mode::Decline:
            record(productId, "declined", price);
            deliver_(productId, std::string(), false);
            break;
        case Mode::Never:
            // The game gets no delivery call at all here, neither success nor failure; the ledger
            // row is the only trace of the request.
            record(productId, "unanswered", price);
            break;
    }
}

std::string BillingSandbox::detailsJson(const std::string& productIds) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto put = [&writer](const char* key, const std::string& value) {
        writer.Key(key);
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartArray();
    std::set<std::string> written;
    std::istringstream in(productIds);
    std::string id;
    while (std::getline(in, id, ',')) {
        const Product* product = findProduct(id);
        // Unknown ids are left out, and the set drops repeats, so "A,A,X" with only A on sale
        // gives an array of one object. The order is that of the first mention. Ids are not
        // trimmed: a space after a comma becomes part of the id and the lookup fails. An empty
        // list gives "[]".
        if (!product || !written.insert(id).second) {
            continue;
        }
        writer.StartObject();
        put("mSku", product->sku);
        put("mType", product->type);
        put("mPrice", product->price);
        put("mTitle", product->title);
        put("mDescription", product->description);
        writer.EndObject();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void BillingSandbox::checkItemsPurchase(const std::string& productIds) {
    const std::string json = detailsJson(productIds);
    engine::NativeBridge::deliverCallback(host_class::kBilling, host_callback::kItemsDetailCallback,
                                          host_callback::kItemsDetailCallbackSignature, {json});
}

// Adds one ledger row stamped with the engine clock. A failure is logged and not reported to the
// caller, so a declined or unanswered purchase goes on as before. Inside recordApproved the insert
// belongs to the open transaction and is undone with it.
void BillingSandbox::record(const std::string& productId, const char* outcome, const std::string& price) {
    if (!db_) {
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(
            db_, "INSERT INTO billing_ledger(time, product_id, outcome, price) VALUES(?1, ?2, ?3, ?4)", -1,
            &stmt, nullptr) != SQLITE_OK) {
        engine::log("Host billing ledger: %s", sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_double(stmt, 1, engine::clock().now());
    sqlite3_bind_text(stmt, 2, productId.data(), static_cast<int>(productId.size()), SQLITE_TRANSIENT);
    // SQLITE_STATIC makes no copy, so the outcome text must outlive the statement; callers pass
    // string literals.
    sqlite3_bind_text(stmt, 3, outcome, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 4, price.data(), static_cast<int>(price.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        engine::log("Host billing ledger: %s", sqlite3_errmsg(db_));
    }
    sqlite3_finalize(stmt);
}

// Writes the ledger row and the pending order in one transaction and returns the order id, or an
// empty string when a checked step fails. The transaction keeps an order from existing without
// being committed together with its ledger entry, so a failed approval leaves neither behind.
std::string BillingSandbox::recordApproved(const std::string& productId, const std::string& price) {
    if (!db_) {
        engine::log("Host billing ledger: no database; the purchase cannot be kept");
        return std::string();
    }
    // The message is logged before the ROLLBACK, since running another statement replaces SQLite's
    // last error. If BEGIN itself failed there may be nothing to roll back, and the result of the
    // ROLLBACK is ignored.
    auto fail = [this](const char* step) {
        engine::log("Host billing ledger: %s (%s); the purchase is not kept", sqlite3_errmsg(db_), step);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return std::string();
    };
    // IMMEDIATE takes the write lock at once, so a database locked by another writer fails here,
    // before anything is inserted.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("begin");
    }
    record(productId, "approved", price);
    // The ledger row's id keeps the order within the run apart.
    const sqlite3_int64 ledgerId = sqlite3_last_insert_rowid(db_);
    char orderId[64];
    // The row id is padded to eight digits and grows beyond that if needed: row 42 gives
    // "sandbox-", the 16-digit run token, then "-00000042". Even a 19-digit row id makes 44
    // characters, well within the 64 bytes.
    std::snprintf(orderId, sizeof orderId, "sandbox-%s-%08lld", runToken().c_str(),
                  static_cast<long long>(ledgerId));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO billing_orders(order_id, ledger_id, product_id, state) "
                           "VALUES(?1, ?2, ?3, 'pending')",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        return fail("order");
    }
    sqlite3_bind_text(stmt, 1, orderId, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, ledgerId);
    sqlite3_bind_text(stmt, 3, productId.data(), static_cast<int>(productId.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    // The statement is finalized before the result is tested, so both the failure path and the
    // COMMIT run with it already closed.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        return fail("order");
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("commit");
    }
    return orderId;
}

// Moves an order from pending to delivered, after which restorePurchases passes over it. The state
// test in the WHERE clause makes a second call for the same id change no row, so it only logs.
void BillingSandbox::consumePurchase(const std::string& orderId) {
    if (!db_) {
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "UPDATE billing_orders SET state = 'delivered' WHERE order_id = ?1 AND state = "
                           "'pending'",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        engine::log("Host billing ledger: %s", sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_text(stmt, 1, orderId.data(), static_cast<int>(orderId.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // The step result is tested first because sqlite3_changes still holds the count of an earlier
    // statement when this one failed. A count of 0 after success means the id is unknown or was
    // already delivered.
    if (rc != SQLITE_DONE) {
        engine::log("Host billing ledger: %s", sqlite3_errmsg(db_));
    } else if (sqlite3_changes(db_) == 0) {
        engine::log("Host billing: consumePurchase(%s): no such pending order", orderId.c_str());
    }
}

void BillingSandbox::restorePurchases() {
    // The loop runs over a finished copy of the rows, with the query already closed, so a delivery
    // that calls consumePurchase at once can update the table without disturbing the loop. Each
    // order goes out under its original id, which lets the game recognise one it has already
    // credited.
    for (const Order& order : orders()) {
        if (order.state != "pending") {
            continue;
        }
        engine::log("Host billing: order %s (%s) is still pending; delivered again", order.orderId.c_str(),
                    order.productId.c_str());
        deliver_(order.productId, order.orderId, true);
    }
}

// Returns orders in every state, oldest purchase first, since ledger ids grow with each insert;
// callers pick by state themselves.
std::vector<BillingSandbox::Order> BillingSandbox::orders() const {
    std::vector<Order> rows;
    if (!db_) {
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT order_id, product_id, state FROM billing_orders ORDER BY ledger_id",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        engine::log("Host billing ledger: %s", sqlite3_errmsg(db_));
        return rows;
    }
    auto text = [stmt](int column) {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        // sqlite3_column_text can return null, and building a std::string from null is undefined,
        // so null becomes an empty string. The copy is needed too: SQLite's pointer is no longer
        // valid after the next step.
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.push_back({text(0), text(1), text(2)});
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Reads back the outcomes in the order they were recorded, including declined and unanswered
// requests that have no order. Column 0 is the time and is read as a number, so the text helper
// serves columns 1 to 3.
std::vector<BillingSandbox::LedgerRow> BillingSandbox::ledger() const {
    std::vector<LedgerRow> rows;
    if (!db_) {
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT time, product_id, outcome, price FROM billing_ledger ORDER BY id", -1,
                           &stmt, nullptr) != SQLITE_OK) {
        engine::log("Host billing ledger: %s", sqlite3_errmsg(db_));
        return rows;
    }
    auto text = [stmt](int column) {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_double(stmt, 0), text(1), text(2), text(3)});
    }
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace host
