#include "game/data/SaveBatch.h"

#include "engine/core/KeyValueStore.h"

namespace {
// One batch per thread, reused: a spin settles inside a batch, and the simulator settles
// millions of them.
thread_local engine::WriteBatch threadBatch;
thread_local bool batchOpen = false;
}  // namespace

SaveBatch::SaveBatch() : outermost_(!batchOpen) {
    batchOpen = true;
}

SaveBatch::~SaveBatch() {
    if (!outermost_) {
        return;
    }
    batchOpen = false;
    threadBatch.commit();  // a failed commit is logged by the store
}

engine::WriteBatch* SaveBatch::current() {
    return batchOpen ? &threadBatch : nullptr;
}
