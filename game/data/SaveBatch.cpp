#include "game/data/SaveBatch.h"

#include "engine/core/KeyValueStore.h"

namespace {
thread_local engine::WriteBatch* openBatch = nullptr;
}

SaveBatch::SaveBatch() : outermost_(openBatch == nullptr) {
    if (outermost_) {
        openBatch = new engine::WriteBatch();
    }
}

SaveBatch::~SaveBatch() {
    if (!outermost_) {
        return;
    }
    engine::WriteBatch* batch = openBatch;
    openBatch = nullptr;
    batch->commit();  // a failed commit is logged by the store
    delete batch;
}

engine::WriteBatch* SaveBatch::current() {
    return openBatch;
}
