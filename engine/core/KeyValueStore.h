// Key-value store for binary blobs (the game's user defaults).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // The blob stored under key, or nothing when the key was never stored.
    virtual std::optional<std::string> getBlob(const std::string& key) = 0;
    // Stores the blob atomically; false (with a log line) when the store failed.
    virtual bool setBlob(const std::string& key, std::string_view blob) = 0;
};

class MemoryKeyValueStore : public KeyValueStore {
  public:
    std::optional<std::string> getBlob(const std::string& key) override;
    bool setBlob(const std::string& key, std::string_view blob) override;
    size_t size() const { return blobs_.size(); }
    void clear() { blobs_.clear(); }

  private:
    std::map<std::string, std::string, std::less<>> blobs_;
};

// The store the game saves into on this thread (an in-memory store until one is installed).
KeyValueStore& userDefault();
// Installs a store for this thread; nullptr restores the thread's in-memory store. Not owned.
void setUserDefault(KeyValueStore* store);

}  // namespace engine
