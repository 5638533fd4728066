/*
 * Counts references and deletes an object when its count reaches zero. The live count and the
 * release pool are both per thread, so an autoreleased object is released by a clear() on the
 * thread that called autorelease().
 */
#include "engine/core/base/Ref.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/base/NotificationCenter.h"

namespace engine {

namespace {
thread_local std::size_t liveRefs = 0;
}

Ref::Ref() {
    ++liveRefs;
}

Ref::~Ref() {
    if (inNotificationCenter_) {
        NotificationCenter::getInstance()->forgetDestroyed(this);
    }
    --liveRefs;
}

void Ref::retain() {
    ++refCount_;
}

void Ref::release() {
    if (refCount_ == 0) {
        log("Ref: release of an object that has no reference left");
        return;
    }
    if (--refCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

std::size_t Ref::liveCount() {
    return liveRefs;
}

ReleasePool& ReleasePool::current() {
    thread_local ReleasePool pool;
    return pool;
}

void ReleasePool::clear() {
    // A destructor run by the drain may call clear() again; the outer loop already picks up what
    // is pending.
    if (clearing_) {
        return;
    }
    clearing_ = true;
    // Objects autoreleased by a destructor during the drain are drained too.
    while (!pending_.empty()) {
        std::vector<Ref*> batch;
        // Swapping first keeps the loop below off pending_, which may grow and reallocate while
        // destructors autorelease more.
        batch.swap(pending_);
        for (Ref* object : batch) {
            object->release();
        }
    }
    clearing_ = false;
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(pending_.begin(), pending_.end(), object) != pending_.end();
}

}  // namespace engine
