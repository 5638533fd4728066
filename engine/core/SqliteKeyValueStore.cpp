#include "engine/core/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The single text row a pragma answers, or empty on failure.
std::string pragmaText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    return result;
}

void reportUnopenable(const std::string& path, const std::string& why) {
    log("Saved data store %s cannot be opened: %s", path.c_str(), why.c_str());
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& databasePath) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reportUnopenable(databasePath, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(db, databasePath));
    // Another connection holding the write lock is waited for briefly instead of failing
    // the save at once.
    sqlite3_busy_timeout(db, kSqliteBusyTimeoutMs);

    // The first real read shows whether the file is a database at all.
    const std::string check = pragmaText(db, "PRAGMA quick_check");
    if (check != "ok") {
        reportUnopenable(databasePath,
                         check.empty() ? sqlite3_errmsg(db) : "the database is damaged (" + check + ")");
        return nullptr;
    }
    // A file the process may not write would fail every save later; refuse it now.
    if (sqlite3_db_readonly(db, "main") == 1) {
        reportUnopenable(databasePath, "the file is read-only");
        return nullptr;
    }
    // WAL with NORMAL sync: a commit is atomic and survives the process being killed at
    // any moment, without a disk flush per save.
    if (pragmaText(db, "PRAGMA journal_mode=WAL") != "wal" || !exec(db, "PRAGMA synchronous=NORMAL") ||
        !exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value BLOB NOT NULL)") ||
        !store->prepare()) {
        reportUnopenable(databasePath, sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::openInFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    const std::string path = (dir / kFileName).string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        reportUnopenable(path, "folder " + dir.string() + " cannot be created (" + ec.message() + ")");
        return nullptr;
    }
    return open(path);
}

bool SqliteKeyValueStore::prepare() {
    return sqlite3_prepare_v3(db_, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &select_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_,
                              "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK;
}

std::optional<std::string> SqliteKeyValueStore::getBlob(const std::string& key) {
    std::optional<std::string> result;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        const void* bytes = sqlite3_column_blob(select_, 0);
        const int size = sqlite3_column_bytes(select_, 0);
        result.emplace(bytes ? static_cast<const char*>(bytes) : "", bytes ? static_cast<size_t>(size) : 0);
    } else if (rc != SQLITE_DONE) {
        log("Reading %s from %s failed: %s", key.c_str(), path_.c_str(), sqlite3_errmsg(db_));
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return result;
}

int SqliteKeyValueStore::upsert(const std::string& key, std::string_view blob) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // A null pointer would bind NULL, which the table refuses; an empty blob is still a blob.
    if (blob.empty()) {
        sqlite3_bind_zeroblob(upsert_, 2, 0);
    } else {
        sqlite3_bind_blob64(upsert_, 2, blob.data(), blob.size(), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

bool SqliteKeyValueStore::setBlob(const std::string& key, std::string_view blob) {
    if (upsert(key, blob) != SQLITE_DONE) {
        log("Saving %s into %s failed: %s", key.c_str(), path_.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::setBlobs(const std::vector<std::pair<std::string, std::string>>& entries) {
    return writeTransaction(entries);
}

bool SqliteKeyValueStore::setBlobsDurably(const std::vector<std::pair<std::string, std::string>>& entries) {
    // In WAL mode a FULL commit syncs the log, earlier NORMAL commits in it included.
    exec(db_, "PRAGMA synchronous=FULL");
    const bool ok = writeTransaction(entries);
    exec(db_, "PRAGMA synchronous=NORMAL");
    return ok;
}

bool SqliteKeyValueStore::writeTransaction(const std::vector<std::pair<std::string, std::string>>& entries) {
    if (entries.empty()) {
        return true;
    }
    // IMMEDIATE takes the write lock up front, so a busy database fails here, before any
    // key is written, rather than half-way through.
    if (!exec(db_, "BEGIN IMMEDIATE")) {
        log("Saving %zu keys into %s failed: %s", entries.size(), path_.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    for (const auto& [key, blob] : entries) {
        if (upsert(key, blob) != SQLITE_DONE) {
            log("Saving %s into %s failed: %s; none of the %zu keys saved together is kept", key.c_str(),
                path_.c_str(), sqlite3_errmsg(db_), entries.size());
            exec(db_, "ROLLBACK");
            return false;
        }
    }
    if (!exec(db_, "COMMIT")) {
        log("Saving %zu keys into %s failed: %s", entries.size(), path_.c_str(), sqlite3_errmsg(db_));
        exec(db_, "ROLLBACK");
        return false;
    }
    return true;
}

std::unique_ptr<KeyValueStore> openUserDefaultStore(const std::string& folder) {
    if (std::unique_ptr<SqliteKeyValueStore> store = SqliteKeyValueStore::openInFolder(folder)) {
        return store;
    }
    log("Progress will not be kept: the game runs on an in-memory store");
    return std::make_unique<MemoryKeyValueStore>();
}

}  // namespace engine
