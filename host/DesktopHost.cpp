/*
 * Connects the game's static method calls to desktop handlers and keeps analytics events and
 * backups in SQLite. The constructor opens one connection and lends it to both sandboxes; a null
 * db_ means that nothing can be kept. install registers the handlers from methodTable and the
 * social provider, and uninstall walks the same table to take them out. In between, a call from
 * the game runs its handler, which logs, writes a row or passes the arguments to a sandbox.
 * Handlers and provider point into this object, so they must be removed before it is destroyed.
 */
#include "host/DesktopHost.h"

#include "host/HostDatabase.h"

#include <sqlite3.h>

#include <cinttypes>
#include <filesystem>
#include <functional>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "host/HostClasses.h"

namespace host {

namespace {

using engine::NativeArgs;

// IF NOT EXISTS lets the same script run at every start and keep the rows of earlier runs. It also
// means that a column added here does not reach a table that already exists.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS analytics("
    "  id INTEGER PRIMARY KEY, time REAL NOT NULL, kind TEXT NOT NULL, event TEXT NOT NULL, params TEXT);"
    "CREATE TABLE IF NOT EXISTS backups("
    "  id INTEGER PRIMARY KEY, time REAL NOT NULL, star_num INTEGER NOT NULL, coin_num INTEGER NOT NULL,"
    "  gem_num INTEGER NOT NULL, buy_times INTEGER NOT NULL, buy_nums REAL NOT NULL, user_email TEXT NOT "
    "NULL);";

struct MethodEntry {
    const char* className;
    const char* method;
    const char* signature;
};

// The reference points into args, so it is valid only as long as the call's arguments are.
// std::get throws when argument i holds another type, so the index must match the method's
// signature.
const std::string& text(const NativeArgs& args, size_t i) {
    return std::get<std::string>(args[i]);
}

// SQLite owns the returned bytes and may drop them at the next step, so they are copied here. A
// NULL column, such as params of an event without parameters, becomes an empty string.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* value = sqlite3_column_text(stmt, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

// Every statement of the host's records goes through the shared runner.
bool run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind,
         const std::function<void(sqlite3_stmt*)>& row) {
    return runStatement(db, sql, bind, row);
}

}  // namespace

// The setup steps are chained with ||, so the first failure skips the rest and leads to the branch
// that gives up the database. The sandboxes are created either way and then receive a null db_.
DesktopHost::DesktopHost(const std::string& databasePath) : path_(databasePath) {
    // The same busy timeout as the saved game's store: a second connection (a tool reading
    // the ledger, a test) makes a write wait briefly instead of failing with "database is
    // locked".
    if (sqlite3_open_v2(databasePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_busy_timeout(db_, engine::kSqliteBusyTimeoutMs) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        // Every record the host keeps is an answer the game was (or will be) given: an
        // approval, a delivery. Each commit reaches the disk before the answer goes out.
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The error text belongs to the connection, so it has to be read before the close below. A
        // failed open usually still yields a handle; it is null only when SQLite could not
        // allocate one.
        engine::log("Host database %s cannot be opened (%s); analytics and backups are not kept",
                    databasePath.c_str(), db_ ? sqlite3_errmsg(db_) : "out of memory");
        // A handle from a failed open must be closed too; for a null handle this does nothing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // For "data/host.sqlite" this is "data"; for a bare "host.sqlite" it is empty, and the social
    // sandbox then looks for no settings file.
    const std::string folder = std::filesystem::path(databasePath).parent_path().string();
    billing_ = std::make_unique<BillingSandbox>(
        db_, folder, [](const std::string& productId, const std::string& orderId, bool success) {
            engine::NativeBridge::deliverCallback(host_class::kBilling, host_callback::kPurchaseOrderCallback,
                                                  host_callback::kPurchaseOrderCallbackSignature,
                                                  {productId, orderId, success});
        });
    social_ = std::make_unique<SocialSandbox>(db_, folder);
}

// Handlers write through db_, so they leave the bridge before the connection closes.
DesktopHost::~DesktopHost() {
    uninstall();
    sqlite3_close_v2(db_);
}

std::vector<DesktopHost::Method> DesktopHost::methodTable() {
    using host_class::kActivity;
    using host_class::kAnalytics;
    using host_class::kBilling;
    return {
        {kActivity, "saveDataToParse", "(IJIIFLjava/lang/String;)V",
         [this](const NativeArgs& a) {
             // The row's time stays 0 here because recordBackup stamps the insert with its own
             // clock reading.
             BackupRow row;
             row.starNum = std::get<int32_t>(a[0]);
             row.coinNum = std::get<int64_t>(a[1]);
             row.gemNum = std::get<int32_t>(a[2]);
             row.buyTimes = std::get<int32_t>(a[3]);
             row.buyNums = std::get<float>(a[4]);
             row.userEmail = text(a, 5);
             recordBackup(row);
             social_->backup(row.starNum);
         }},
        // The desktop has no store page to rate on, so the rating counts as done at once.
        {kActivity, "rateGame", "()V",
         [](const NativeArgs&) {
             engine::log("Host: rateGame");
             engine::NativeBridge::deliverCallback(kActivity, host_callback::kAfterRateRefresh,
                                                   host_callback::kAfterRateRefreshSignature);
         }},
        {kActivity, "logInFacebook", "(Z)V",
         [this](const NativeArgs& a) { social_->logInFacebook(std::get<bool>(a[0])); }},
        {kActivity, "readyToShowAd", "()V", [](const NativeArgs&) { engine::log("Host: readyToShowAd"); }},
        {kActivity, "showAd", "()V", [](const NativeArgs&) { engine::log("Host: showAd"); }},
        // The "video" is a short wait; then the reward asked for is paid through rewardCredits.
        {kActivity, "watchRewardVideo", "(II)V",
         [this](const NativeArgs& a) {
             engine::log("Host: watchRewardVideo(%d, %d)", std::get<int32_t>(a[0]), std::get<int32_t>(a[1]));
             rewardVideo_.play(std::get<int32_t>(a[0]), std::get<int32_t>(a[1]));
         }},
        {kActivity, "pushNotifyRollerBonusIsFull", "()V",
         [](const NativeArgs&) { engine::log("Host: pushNotifyRollerBonusIsFull"); }},
        {kAnalytics, "recording", "(Ljava/lang/String;)V",
         [this](const NativeArgs& a) { recordAnalytics("event", text(a, 0), nullptr); }},
        {kAnalytics, "recording", "(Ljava/lang/String;Ljava/lang/String;)V",
         [this](const NativeArgs& a) { recordAnalytics("event", text(a, 0), &text(a, 1)); }},
        {kAnalytics, "startRecording", "(Ljava/lang/String;)V",
         [this](const NativeArgs& a) { recordAnalytics("start", text(a, 0), nullptr); }},
        {kAnalytics, "stopRecording", "(Ljava/lang/String;)V",
         [this](const NativeArgs& a) { recordAnalytics("stop", text(a, 0), nullptr); }},
        {kBilling, "purchaseItem", "(Ljava/lang/String;Z)V",
         [this](const NativeArgs& a) {
             engine::log("Host: purchaseItem(%s, %s)", text(a, 0).c_str(),
                         std::get<bool>(a[1]) ? "true" : "false");
             billing_->purchaseItem(text(a, 0), std::get<bool>(a[1]));
         }},
        {kBilling, "consumePurchase", "(Ljava/lang/String;)V",
         [this](const NativeArgs& a) {
             engine::log("Host: consumePurchase(%s)", text(a, 0).c_str());
             billing_->consumePurchase(text(a, 0));
         }},
        {kBilling, "restorePurchases", "()V",
         [this](const NativeArgs&) {
             engine::log("Host: restorePurchases");
             billing_->restorePurchases();
         }},
        {kBilling, "checkItemsPurchase", "(Ljava/lang/String;)V",
         [this](const NativeArgs& a) {
             engine::log("Host: checkItemsPurchase(%s)", text(a, 0).c_str());
             billing_->checkItemsPurchase(text(a, 0));
         }},
    };
}

// The provider keeps working on *social_, which this host owns, so uninstall has to clear it
// before the sandbox goes away.
void DesktopHost::install() {
    for (Method& m : methodTable()) {
        engine::NativeBridge::registerStaticMethod(m.className, m.method, m.signature, std::move(m.handler));
    }
    engine::SocialPlugin::getInstance()->setProvider(std::make_unique<SandboxSocialProvider>(*social_));
    installed_ = true;
}

// The installed_ check makes a second call harmless, as when the destructor follows an explicit
// uninstall. It also keeps a host that was not installed from clearing registrations or a provider
// it did not set.
void DesktopHost::uninstall() {
    if (!installed_) {
        return;
    }
    // The signature is part of the key: the two "recording" entries share class and method name
    // and differ only there.
    for (const Method& m : methodTable()) {
        engine::NativeBridge::unregisterStaticMethod(m.className, m.method, m.signature);
    }
    rewardVideo_.cancelAll();
    engine::SocialPlugin::getInstance()->setProvider(nullptr);
    installed_ = false;
}

// A null params is stored as NULL and an empty string as an empty string, but analytics() reads
// both back as empty.
void DesktopHost::recordAnalytics(const char* kind, const std::string& event, const std::string* params) {
    if (!db_) {
        return;
    }
    const double now = engine::clock().now();
    run(
        db_, "INSERT INTO analytics(time, kind, event, params) VALUES(?1, ?2, ?3, ?4)",
        [&](sqlite3_stmt* s) {
            sqlite3_bind_double(s, 1, now);
            // SQLITE_STATIC tells SQLite not to copy the text. That holds because kind, event and
            // params outlive the run call, which executes the statement before it returns.
            sqlite3_bind_text(s, 2, kind, -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 3, event.data(), static_cast<int>(event.size()), SQLITE_STATIC);
            if (params) {
                sqlite3_bind_text(s, 4, params->data(), static_cast<int>(params->size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_null(s, 4);
            }
        },
        nullptr);
}

// The log line comes before the database check, so a backup leaves a trace even when no row can be
// kept. row.time is ignored.
void DesktopHost::recordBackup(const BackupRow& row) {
    engine::log("Host: saveDataToParse(level %d, coins %" PRId64 ", gems %d)", row.starNum, row.coinNum,
                row.gemNum);
    if (!db_) {
        return;
    }
    const double now = engine::clock().now();
    run(
        db_,
        "INSERT INTO backups(time, star_num, coin_num, gem_num, buy_times, buy_nums, user_email) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        [&](sqlite3_stmt* s) {
            sqlite3_bind_double(s, 1, now);
            sqlite3_bind_int(s, 2, row.starNum);
            sqlite3_bind_int64(s, 3, row.coinNum);
            sqlite3_bind_int(s, 4, row.gemNum);
            sqlite3_bind_int(s, 5, row.buyTimes);
            sqlite3_bind_double(s, 6, row.buyNums);
            sqlite3_bind_text(s, 7, row.userEmail.data(), static_cast<int>(row.userEmail.size()),
                              SQLITE_STATIC);
        },
        nullptr);
}

// Returns an empty list without a database. Sorting by id gives the order of insertion even when
// several events carry the same time.
std::vector<DesktopHost::AnalyticsRow> DesktopHost::analytics() const {
    std::vector<AnalyticsRow> rows;
    if (db_) {
        run(db_, "SELECT time, kind, event, params FROM analytics ORDER BY id", nullptr,
            [&rows](sqlite3_stmt* s) {
                rows.push_back(
                    {sqlite3_column_double(s, 0), columnText(s, 1), columnText(s, 2), columnText(s, 3)});
            });
    }
    return rows;
}

std::vector<DesktopHost::BackupRow> DesktopHost::backups() const {
    std::vector<BackupRow> rows;
    if (db_) {
        run(db_,
            "SELECT time, star_num, coin_num, gem_num, buy_times, buy_nums, user_email FROM backups ORDER BY "
            "id",
            nullptr, [&rows](sqlite3_stmt* s) {
                // The values fill BackupRow by position, so the SELECT list, the column numbers
                // and the order of the struct's fields must change together.
                rows.push_back({sqlite3_column_double(s, 0), sqlite3_column_int(s, 1),
                                sqlite3_column_int64(s, 2), sqlite3_column_int(s, 3),
                                sqlite3_column_int(s, 4), sqlite3_column_double(s, 5), columnText(s, 6)});
            });
    }
    return rows;
}

}  // namespace host
