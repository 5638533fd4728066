/*
 * Keeps blobs in an in-memory map and gathers writes into batches. A WriteBatch holds its pairs in
 * first-put order until commit hands them to the given store, or to the one userDefault() picks:
 * the installed store, else this thread's fallback.
 */
#include "engine/core/KeyValueStore.h"

namespace engine {

std::optional<std::string> MemoryKeyValueStore::getBlob(const std::string& key) {
    auto it = blobs_.find(key);
    if (it == blobs_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool MemoryKeyValueStore::setBlob(const std::string& key, std::string_view blob) {
    put(key, blob);
    return true;
}

void MemoryKeyValueStore::put(const std::string& key, std::string_view blob) {
    auto it = blobs_.find(key);
    if (it == blobs_.end()) {
        blobs_.emplace(key, std::string(blob));
    } else {
        it->second.assign(blob.data(), blob.size());
    }
}

// Applied in order, so a repeated key keeps its last blob: a=1, then a=2 leaves 2.
bool MemoryKeyValueStore::setBlobs(const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [key, blob] : entries) {
        put(key, blob);
    }
    return true;
}

void WriteBatch::put(const std::string& key, std::string_view blob) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second.assign(blob.data(), blob.size());
            return;
        }
    }
    entries_.emplace_back(key, std::string(blob));
}

const std::string* WriteBatch::find(const std::string& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

bool WriteBatch::commit(KeyValueStore* store, bool durable) {
    if (entries_.empty()) {
        return true;
    }
    KeyValueStore& target = store ? *store : userDefault();
    const bool ok = durable ? target.setBlobsDurably(entries_) : target.setBlobs(entries_);
    // Emptied even when the store failed, so after false the caller must put the entries again.
    entries_.clear();
    return ok;
}

namespace {
thread_local KeyValueStore* installedStore = nullptr;
}

KeyValueStore& userDefault() {
    // Built on the thread's first call and kept while another store is installed, so its blobs
    // reappear after setUserDefault(nullptr).
    thread_local MemoryKeyValueStore fallback;
    return installedStore ? *installedStore : fallback;
}

void setUserDefault(KeyValueStore* store) {
    installedStore = store;
}

}  // namespace engine
