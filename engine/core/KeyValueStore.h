// Key-value store for binary blobs (the game's user defaults).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // The blob stored under key, or nothing when the key was never stored.
    virtual std::optional<std::string> getBlob(const std::string& key) = 0;
    // Stores the blob atomically; false (with a log line) when the store failed.
    virtual bool setBlob(const std::string& key, std::string_view blob) = 0;
    // Stores every pair in one transaction: after a kill at any moment either all of them
    // are stored or none is. A key named twice keeps its last blob. False (with a log line)
    // when the store failed, and then none of them is stored.
    virtual bool setBlobs(const std::vector<std::pair<std::string, std::string>>& entries) = 0;
    // setBlobs whose transaction is on the disk when it returns true: kept through a power
    // cut, not only through a kill. A store that keeps nothing on a disk has nothing more
    // to do.
    virtual bool setBlobsDurably(const std::vector<std::pair<std::string, std::string>>& entries) {
        return setBlobs(entries);
    }
};

// Several keys written together: put() collects, commit() stores them in one transaction.
// A batch that is never committed writes nothing.
class WriteBatch {
  public:
    // Replaces an earlier put of the same key, so each key is written once.
    void put(const std::string& key, std::string_view blob);
    // The blob put under key in this batch, if any.
    const std::string* find(const std::string& key) const;
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // Stores the batch into store (userDefault() when null) and empties it; durably
    // (setBlobsDurably) when asked.
    bool commit(KeyValueStore* store = nullptr, bool durable = false);

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

class MemoryKeyValueStore : public KeyValueStore {
  public:
    std::optional<std::string> getBlob(const std::string& key) override;
    bool setBlob(const std::string& key, std::string_view blob) override;
    bool setBlobs(const std::vector<std::pair<std::string, std::string>>& entries) override;
    size_t size() const { return blobs_.size(); }
    void clear() { blobs_.clear(); }

  private:
    void put(const std::string& key, std::string_view blob);

    std::map<std::string, std::string, std::less<>> blobs_;
};

// The store the game saves into on this thread (an in-memory store until one is installed).
KeyValueStore& userDefault();
// Installs a store for this thread; nullptr restores the thread's in-memory store. Not owned.
void setUserDefault(KeyValueStore* store);

}  // namespace engine
