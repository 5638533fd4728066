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
    auto it = blobs_.find(key);
    if (it == blobs_.end()) {
        blobs_.emplace(key, std::string(blob));
    } else {
        it->second.assign(blob.data(), blob.size());
    }
    return true;
}

namespace {
thread_local KeyValueStore* installedStore = nullptr;
}

KeyValueStore& userDefault() {
    thread_local MemoryKeyValueStore fallback;
    return installedStore ? *installedStore : fallback;
}

void setUserDefault(KeyValueStore* store) {
    installedStore = store;
}

}  // namespace engine
