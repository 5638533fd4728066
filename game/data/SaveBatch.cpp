#include "game/data/SaveBatch.h"

#include "engine/core/KeyValueStore.h"
#include "game/data/SaveFailure.h"

namespace {
// One batch per thread, reused: a spin settles inside a batch, and the simulator settles
// millions of them.
thread_local engine::WriteBatch threadBatch;
thread_local bool batchOpen = false;
thread_local bool batchDurable = false;
}  // namespace

SaveBatch::SaveBatch(Durability durability) : outermost_(!batchOpen) {
    batchOpen = true;
    batchDurable = batchDurable || durability == Durability::Durable;
}

SaveBatch::~SaveBatch() {
    if (outermost_ && !committed_) {
        commit();  // a failed commit is logged by the store
    }
}

bool SaveBatch::commit(const std::string& failureMessage) {
    if (!outermost_ || committed_) {
        return true;
    }
    committed_ = true;
    batchOpen = false;
    const bool durable = batchDurable;
    batchDurable = false;
    const bool ok = threadBatch.commit(nullptr, durable);
    save_failure::report(ok, failureMessage);
    return ok;
}

engine::WriteBatch* SaveBatch::current() {
    return batchOpen ? &threadBatch : nullptr;
}
