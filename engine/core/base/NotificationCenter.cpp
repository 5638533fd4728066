/*
 * Keeps one list of observer records, in registration order, and calls the matching ones for each
 * post. Removing an observer only marks its record, and compact() erases marked records when no
 * post is running. Targets and senders are held as raw pointers without a reference, so the
 * destructor of a Ref flagged by addObserver() calls forgetDestroyed() to mark the records that
 * mention it.
 */
#include "engine/core/base/NotificationCenter.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    // Never destroyed: Ref destructors may reach it during static destruction.
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender) {
    if (!target || !callback) {
        log("NotificationCenter: observer for \"%s\" without target or callback ignored", name.c_str());
        return;
    }
    // The sender is not part of the comparison, so registering the same target and name again with
    // another sender filter changes nothing.
    if (isObserving(target, name)) {
        return;
    }
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->callback = std::move(callback);
    observer->name = name;
    observer->sender = sender;
    target->inNotificationCenter_ = true;
    if (sender) {
        sender->inNotificationCenter_ = true;
    }
    observers_.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& observer : observers_) {
        if (!observer->removed && observer->target == target && observer->name == name) {
            observer->removed = true;
            needsCompact_ = true;
        }
    }
    compact();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    for (auto& observer : observers_) {
        if (!observer->removed && observer->target == target) {
            observer->removed = true;
            needsCompact_ = true;
            ++count;
        }
    }
    compact();
    return count;
}

void NotificationCenter::forgetDestroyed(const Ref* object) {
    for (auto& observer : observers_) {
        if (!observer->removed && (observer->target == object || observer->sender == object)) {
            // A filter on a dead sender can never match a real post again.
            observer->removed = true;
            needsCompact_ = true;
        }
    }
    compact();
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    // The snapshot keeps observers added during this post out of it.
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto& observer : observers_) {
        if (!observer->removed && observer->name == name &&
            (observer->sender == nullptr || observer->sender == sender)) {
            matching.push_back(observer);
        }
    }
    if (matching.empty()) {
        return;
    }
    // Holds the sender for the whole round, as one callback may drop its last other reference
    // while later ones still receive it.
    RefPtr<Ref> senderGuard(sender);
    ++postDepth_;
    for (const auto& observer : matching) {
        // Has to come before the guard: if an earlier callback destroyed this target,
        // forgetDestroyed() has marked the record, and its pointer must not be touched.
        if (observer->removed) {
            continue;
        }
        RefPtr<Ref> targetGuard(observer->target);
        // Copy: the callback may remove its own registration and free the stored one.
        Callback callback = observer->callback;
        callback(sender);
    }
    // Posts nest when a callback posts in turn; the depth then goes 1, 2, 1, 0 and only the
    // outermost post sweeps.
    --postDepth_;
    compact();
}

bool NotificationCenter::isObserving(const Ref* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return !o->removed && o->target == target && o->name == name; });
}

std::size_t NotificationCenter::observerCount() const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](const auto& o) { return !o->removed; }));
}

void NotificationCenter::purge() {
    // Marking instead of clearing the list makes a post in progress skip the observers it has not
    // reached yet.
    for (auto& observer : observers_) {
        observer->removed = true;
    }
    needsCompact_ = true;
    compact();
}

void NotificationCenter::compact() {
    if (postDepth_ > 0 || !needsCompact_) {
        return;
    }
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [](const auto& o) { return o->removed; }),
        observers_.end());
    needsCompact_ = false;
}

}  // namespace engine
