/*
 * Checks a key-value store kept in one SQLite file, from plain reads and writes to damage, locking
 * and sudden death of the process. Most tests open the store in a temporary folder, and several
 * close it or use a second connection so that they see what really reached the disk. A store that
 * cannot be opened comes back as null with a log line, and openUserDefaultStore then supplies one
 * in memory. The last two tests show that a batch of keys is stored as a whole or not at all.
 */
#include "engine/core/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "support/KillChild.h"
#include "support/TempDir.h"

using engine::SqliteKeyValueStore;

namespace {

// Uses its own read-only connection, so it sees the file and not the state of a store object. It
// returns the first column of the first row, and an empty text when the query fails, finds no row
// or yields NULL.
std::string queryText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // The text belongs to the statement, so it is copied before sqlite3_finalize frees it.
        result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(SqliteKeyValueStore, BlobsSurviveReopeningByteForByte) {
    TempDir dir;
    // The length of 5 keeps both zero bytes, including the last one; code that treats the blob as
    // a C string would stop after "a".
    const std::string withZeros("a\0b\xff\0", 5);
    {
        // The inner scope destroys this store, so the checks below read through a newly opened
        // one.
        auto store = SqliteKeyValueStore::openInFolder(dir.path().string());
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->getBlob("SLOTYBDATA").has_value());
        EXPECT_TRUE(store->setBlob("SLOTYBDATA", "first"));
        EXPECT_TRUE(store->setBlob("SLOTYBDATA", withZeros));  // replaces
        EXPECT_TRUE(store->setBlob("empty", ""));
        // A default string_view has a null data pointer. SQLite binds a null pointer as NULL,
        // which the value column does not accept, so this case differs from the empty literal
        // above.
        EXPECT_TRUE(store->setBlob("view", std::string_view()));
    }
    auto store = SqliteKeyValueStore::openInFolder(dir.path().string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getBlob("SLOTYBDATA"), withZeros);
    // An empty blob is stored, and reads back as empty rather than missing.
    EXPECT_EQ(store->getBlob("empty"), std::string());
    EXPECT_EQ(store->getBlob("view"), std::string());
    EXPECT_FALSE(store->getBlob("never").has_value());
}

TEST(SqliteKeyValueStore, OneKvTableInWalModeUnderTheWritableFolder) {
    TempDir dir;
    const std::string folder = dir.file("nested/data");  // created on demand
    {
        auto store = SqliteKeyValueStore::openInFolder(folder);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->path(), folder + "/userdata.sqlite");
        store->setBlob("k", "v");
    }
    const std::string path = folder + "/userdata.sqlite";
    // WAL mode is recorded in the database file, which is why a separate connection can see it.
    EXPECT_EQ(queryText(path, "PRAGMA journal_mode"), "wal");
    // group_concat joins the names of all tables, so a second table would change the result.
    EXPECT_EQ(queryText(path, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'"), "kv");
    EXPECT_EQ(queryText(path, "SELECT typeof(value) FROM kv WHERE key = 'k'"), "blob");
    // SQLite keeps the text of the CREATE statement, so even a change in its spacing fails here.
    EXPECT_EQ(queryText(path, "SELECT sql FROM sqlite_master WHERE name = 'kv'"),
              "CREATE TABLE kv(key TEXT PRIMARY KEY, value BLOB NOT NULL)");
}

TEST(SqliteKeyValueStore, KeysAreBoundNotSpliced) {
    TempDir dir;
    auto store = SqliteKeyValueStore::openInFolder(dir.path().string());
    ASSERT_TRUE(store);
    // Spliced into the SQL, the quote would close the literal and the rest would drop the table.
    // Bound as a parameter it is an ordinary key, and the table is still there for the second key.
    const std::string hostile = "x'); DROP TABLE kv; --";
    EXPECT_TRUE(store->setBlob(hostile, "1"));
    EXPECT_TRUE(store->setBlob("other", "2"));
    EXPECT_EQ(store->getBlob(hostile), "1");
    EXPECT_EQ(store->getBlob("other"), "2");
}

TEST(SqliteKeyValueStore, AStoreThatCannotBeOpenedIsReportedInOneLine) {
    TempDir dir;
    // Has the size of a page but lacks the header text that an SQLite file begins with.
    writeFile(dir.file("userdata.sqlite"), std::string(4096, 'x'));  // not a database
    writeFile(dir.file("plain"), "a file where a folder should be");

    struct Case {
        const char* name;
        std::string folder;
        const char* why;
    };
    // The first folder exists but holds the wrong file; the second cannot be made because its
    // parent is a plain file.
    const Case cases[] = {
        {"not a database", dir.path().string(), "not a database"},
        {"folder under a file", dir.file("plain/sub"), "cannot be created"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(SqliteKeyValueStore::openInFolder(c.folder)) << c.name;
        EXPECT_TRUE(log.contains("Saved data store")) << log.text();
        EXPECT_TRUE(log.contains(c.why)) << log.text();
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
    }
    // The file that is not a database is left as it was.
    std::ifstream in(dir.file("userdata.sqlite"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, 'x'));
}

TEST(SqliteKeyValueStore, FallsBackToMemorySayingProgressIsNotKept) {
    TempDir dir;
    writeFile(dir.file("plain"), "x");
    engine::LogCapture log;
    auto store = engine::openUserDefaultStore(dir.file("plain/sub"));
    ASSERT_TRUE(store);
    // The cast tells which kind of store came back. The one in memory must still store and return
    // blobs.
    EXPECT_TRUE(dynamic_cast<engine::MemoryKeyValueStore*>(store.get()));
    EXPECT_TRUE(log.contains("Progress will not be kept"));
    EXPECT_TRUE(store->setBlob("k", "v"));
    EXPECT_EQ(store->getBlob("k"), "v");

    // A second capture, so that the warning logged above does not count against the store on disk,
    // which has to open without a message.
    engine::LogCapture quiet;
    auto onDisk = engine::openUserDefaultStore(dir.file("ok"));
    EXPECT_TRUE(dynamic_cast<SqliteKeyValueStore*>(onDisk.get()));
    EXPECT_EQ(quiet.text(), "");
}

TEST(SqliteKeyValueStore, ADamagedDatabaseNeverCrashes) {
    TempDir dir;
    const std::string path = dir.file("userdata.sqlite");
    {
        auto store = SqliteKeyValueStore::open(path);
        ASSERT_TRUE(store);
        // 200 blobs of 300 bytes are 60000 bytes, enough to spread over many pages and leave
        // plenty to damage below.
        for (int i = 0; i < 200; ++i) {
            store->setBlob("key" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
        }
    }
    // Garbage over every page after the header page.
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0, std::ios::end);
        const std::streamoff size = f.tellp();
        // Starts at byte 4196 and repeats every 512 bytes. The first 4096 bytes stay intact, so
        // the file still looks like a database and the damage has to be found further in.
        for (std::streamoff at = 4096 + 100; at < size; at += 512) {
            f.seekp(at);
            f.write("\xde\xad\xbe\xef garbage \x00\xff", 16);
        }
    }
    engine::LogCapture log;
    auto store = SqliteKeyValueStore::open(path);
    // The damage must be noticed while opening, so the caller gets no store at all instead of one
    // that fails later.
    EXPECT_FALSE(store);
    EXPECT_TRUE(log.contains("damaged") || log.contains("malformed")) << log.text();
}

TEST(SqliteKeyValueStore, ABatchStoresEveryKeyOrNone) {
    TempDir dir;
    const std::string folder = dir.path().string();
    auto store = SqliteKeyValueStore::openInFolder(folder);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setBlob("PAYDATA", "old pay"));
    // Only collects the keys and blobs; the store is written when commit is called.
    engine::WriteBatch batch;
    batch.put("PAYDATA", "first");
    batch.put("SLOTYBDATA", "yb");
    batch.put("PAYDATA", "pay");  // a key put twice keeps its last blob
    // Three puts but two keys, because the second PAYDATA replaced the first.
    EXPECT_EQ(batch.size(), 2u);
    EXPECT_TRUE(batch.commit(store.get()));
    // A successful commit empties the batch.
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(store->getBlob("PAYDATA"), "pay");
    EXPECT_EQ(store->getBlob("SLOTYBDATA"), "yb");

    // A second connection holding the write lock makes the batch fail before any key is
    // written; the store then says so and keeps both old values.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file(SqliteKeyValueStore::kFileName).c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
    // store's own transaction cannot start.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        engine::LogCapture log;
        EXPECT_FALSE(store->setBlobs({{"PAYDATA", "lost"}, {"SLOTYBDATA", "lost"}}));
        EXPECT_NE(log.text().find("Saving 2 keys"), std::string::npos) << log.text();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store->getBlob("PAYDATA"), "pay");
    EXPECT_EQ(store->getBlob("SLOTYBDATA"), "yb");
    // The store is usable again once the other writer is gone.
    EXPECT_TRUE(store->setBlobs({{"PAYDATA", "p2"}, {"SLOTYBDATA", "y2"}}));
    EXPECT_EQ(store->getBlob("SLOTYBDATA"), "y2");
}

TEST(SqliteKeyValueStore, ABatchKilledAtAnyMomentIsWholeOrAbsent) {
    // A child writes two keys from one counter in a batch, in a tight loop, and is killed
    // at random moments; both keys always hold the same counter afterwards.
    TempDir dir;
    const std::string folder = dir.path().string();
    // The fixed seed repeats the same delays on every run, though where a kill lands in the
    // child's work still varies.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> killAfterUs(500, 20000);
    int roundsWithData = 0;
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(killChildAfter(
            [&folder] {
                // Keeps the child's log lines out of the test output.
                engine::setLogSink([](const std::string&) {});
                auto store = SqliteKeyValueStore::openInFolder(folder);
                if (!store) {
                    // Leaves at once, without running exit handlers inherited from the parent
                    // process.
                    _exit(3);
                }
                // Continues from the counter the previous round left in the shared folder, or from
                // 0 when nothing is stored yet.
                const uint64_t start = std::stoull(store->getBlob("a").value_or("0"));
                // The limit is far more than the child can reach in at most 20 milliseconds, so
                // the kill ends the loop.
                for (uint64_t i = start + 1; i < start + 10000000; ++i) {
                    const std::string value = std::to_string(i);
                    // The second blob can be worked out from the first: counter 4003 gives "4003"
                    // and then three x. Its length changes with each step, so the kills hit writes
                    // of many sizes.
                    store->setBlobs({{"a", value}, {"b", value + std::string(i % 4000, 'x')}});
                }
            },
            std::chrono::microseconds(killAfterUs(rng))));
        auto store = SqliteKeyValueStore::openInFolder(folder);
        ASSERT_TRUE(store);
        const std::optional<std::string> a = store->getBlob("a");
        const std::optional<std::string> b = store->getBlob("b");
        // Both keys may be missing when the child dies before its first batch is stored, but one
        // without the other means a torn batch.
        ASSERT_EQ(a.has_value(), b.has_value());
        if (a) {
            ++roundsWithData;
            const uint64_t i = std::stoull(*a);
            EXPECT_EQ(*b, *a + std::string(i % 4000, 'x')) << "round " << round;
        }
    }
    // Guards against a run that proves nothing because the child was killed too early each time.
    // Once a batch is stored, later rounds find data too, as they share the folder.
    EXPECT_GT(roundsWithData, 20);
}
