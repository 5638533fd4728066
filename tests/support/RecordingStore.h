// An in-memory store that records every write: single keys and batches, each as the set
// of keys it stored, so a test sees which saves went into one transaction.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/KeyValueStore.h"

struct RecordingStore : engine::MemoryKeyValueStore {
    std::vector<std::set<std::string>> writes;
    bool setBlob(const std::string& key, std::string_view blob) override {
        writes.push_back({key});
        return MemoryKeyValueStore::setBlob(key, blob);
    }
    bool setBlobs(const std::vector<std::pair<std::string, std::string>>& entries) override {
        std::set<std::string> keys;
        for (const auto& entry : entries) {
            keys.insert(entry.first);
        }
        writes.push_back(keys);
        return MemoryKeyValueStore::setBlobs(entries);
    }
};
