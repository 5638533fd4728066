// The key-value store on disk: one SQLite database with one table
// kv(key TEXT PRIMARY KEY, value BLOB NOT NULL) in WAL mode. Every setBlob is its own
// transaction, so a process killed at any moment leaves each key as it was or as it became;
// setBlobs writes several keys in one transaction.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// How long a database write waits for another connection holding the write lock before it
// fails, for every SQLite database of the program.
inline constexpr int kSqliteBusyTimeoutMs = 250;

class SqliteKeyValueStore : public KeyValueStore {
  public:
    static constexpr const char* kFileName = "userdata.sqlite";

    // Opens (creating when missing) the database at path. Nothing, with one log line
    // saying why, when it cannot be opened: an unwritable place, a file that is not a
    // database, or a damaged database (left untouched for recovery).
    static std::unique_ptr<SqliteKeyValueStore> open(const std::string& databasePath);
    // The same for kFileName in folder, creating the folder when missing.
    static std::unique_ptr<SqliteKeyValueStore> openInFolder(const std::string& folder);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    // A read that fails (the file was damaged while open) is logged and reads as missing.
    std::optional<std::string> getBlob(const std::string& key) override;
    bool setBlob(const std::string& key, std::string_view blob) override;
    bool setBlobs(const std::vector<std::pair<std::string, std::string>>& entries) override;
    // The same transaction committed with synchronous=FULL: the write-ahead log reaches the
    // disk before the commit returns (the other commits wait for the next checkpoint).
    bool setBlobsDurably(const std::vector<std::pair<std::string, std::string>>& entries) override;

    const std::string& path() const { return path_; }

  private:
    SqliteKeyValueStore(sqlite3* db, std::string path);
    bool prepare();
    // One upsert through the prepared statement; the caller logs a failure.
    int upsert(const std::string& key, std::string_view blob);
    bool writeTransaction(const std::vector<std::pair<std::string, std::string>>& entries);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
};

// The store the game saves into: the SQLite store in folder or, when that cannot be
// opened, an in-memory store, with a log line saying that progress will not be kept.
std::unique_ptr<KeyValueStore> openUserDefaultStore(const std::string& folder);

}  // namespace engine
