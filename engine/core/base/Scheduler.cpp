/*
 * Runs one update callback per target and any number of keyed timers from a single update() call
 * per tick. Each target has an entry with its paused flag, its guard and its count of live timers,
 * and the records in timers_ and updates_ point back to it. Unscheduling only marks a record as
 * cancelled; compact() frees it later, so the pointers a running tick holds stay valid. Records
 * added during a tick carry its number and first run in the next one.
 */
#include "engine/core/base/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/base/Ref.h"

namespace engine {

namespace {
// Slack when comparing accumulated time with an interval: float frame deltas summed in
// double must not make a timer miss its frame by a rounding error.
constexpr double kTimeEpsilon = 1e-5;

// Holds a reference for the length of a scope, so a callback may drop the last other reference to
// its target without destroying it mid-call. A null pointer is accepted and does nothing.
class GuardScope {
  public:
    explicit GuardScope(Ref* ref) : ref_(ref) {
        if (ref_) {
            ref_->retain();
        }
    }
    ~GuardScope() {
        if (ref_) {
            ref_->release();
        }
    }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

  private:
    Ref* ref_;
};
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Finds or creates the entry of a target. The paused argument counts only for a new or left-over
// entry: adding a timer with paused false to a target that is paused and still has live records
// leaves it paused. A guard is filled in if there was none, but a live one is not replaced.
Scheduler::TargetEntry* Scheduler::entryFor(void* target, bool paused, Ref* guard) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        auto entry = std::make_unique<TargetEntry>();
        entry->target = target;
        entry->guard = guard;
        entry->paused = paused;
        it = targets_.emplace(target, std::move(entry)).first;
    } else if (it->second->liveTimers == 0 && it->second->update == nullptr) {
        // A left-over entry waiting for compaction: it describes nothing any more.
        it->second->paused = paused;
        it->second->guard = guard;
    } else if (!it->second->guard) {
        it->second->guard = guard;
    }
    return it->second.get();
}

const Scheduler::TargetEntry* Scheduler::findEntry(const void* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    const TargetEntry* entry = findEntry(target);
    if (!entry || entry->liveTimers == 0) {
        return nullptr;
    }
    for (const auto& timer : timers_) {
        // Skipping cancelled timers lets a key be scheduled again before the old record is swept.
        if (!timer->cancelled && timer->entry == entry && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key, Ref* guard) {
    if (!callback) {
        log("Scheduler: timer \"%s\" without a callback ignored", key.c_str());
        return;
    }
    if (key.empty()) {
        log("Scheduler: a timer needs a key");
        return;
    }
    if (interval < 0.0f || delay < 0.0f) {
        log("Scheduler: negative interval or delay of timer \"%s\" taken as 0", key.c_str());
        interval = std::max(interval, 0.0f);
        delay = std::max(delay, 0.0f);
    }
    // Rescheduling a live key changes the interval alone: the new callback, repeat and delay are
    // dropped and the elapsed time stays. A timer past its delay with 0.4 s elapsed that gets an
    // interval of 0.3 is due on its next tick.
    if (Timer* existing = findTimer(key, target)) {
        existing->interval = interval;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->entry = entryFor(target, paused, guard);
    timer->callback = std::move(callback);
    timer->key = key;
    timer->interval = interval;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    timer->repeat = repeat;
    timer->startTick = updating_ ? tick_ : 0;
    ++timer->entry->liveTimers;
    timers_.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key,
                         Ref* guard) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key, guard);
}

void Scheduler::scheduleUpdate(Callback callback, void* target, int priority, bool paused, Ref* guard) {
    if (!callback) {
        return;
    }
    TargetEntry* entry = entryFor(target, paused, guard);
    // A second registration is ignored, so the first callback and priority stay until it is
    // unscheduled.
    if (entry->update) {
        return;
    }
    auto update = std::make_unique<UpdateEntry>();
    update->entry = entry;
    update->callback = std::move(callback);
    update->priority = priority;
    update->order = nextOrder_++;
    update->startTick = updating_ ? tick_ : 0;
    entry->update = update.get();
    updates_.push_back(std::move(update));
    updatesUnsorted_ = true;
}

// The early return keeps liveTimers from being decremented twice for one timer. During a tick the
// callback is left in place, because it may be the one executing and clearing it would destroy its
// captures under it.
void Scheduler::cancel(Timer* timer) {
    if (timer->cancelled) {
        return;
    }
    timer->cancelled = true;
    --timer->entry->liveTimers;
    needsCompact_ = true;
    if (!updating_) {
        // Not running now: what the callback captured goes at once.
        timer->callback = nullptr;
    }
}

void Scheduler::cancel(UpdateEntry* update) {
    if (update->cancelled) {
        return;
    }
    update->cancelled = true;
    // Detached at once rather than in compact(), so the target can schedule a new update straight
    // away.
    if (update->entry->update == update) {
        update->entry->update = nullptr;
    }
    needsCompact_ = true;
    if (!updating_) {
        update->callback = nullptr;
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* timer = findTimer(key, target)) {
        cancel(timer);
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second->update) {
        cancel(it->second->update);
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    TargetEntry* entry = it->second.get();
    if (entry->update) {
        cancel(entry->update);
    }
    if (entry->liveTimers > 0) {
        for (auto& timer : timers_) {
            if (timer->entry == entry) {
                cancel(timer.get());
            }
        }
    }
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_) {
        cancel(timer.get());
    }
    for (auto& update : updates_) {
        cancel(update.get());
    }
    if (!updating_) {
        compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    const TargetEntry* entry = findEntry(target);
    return entry && entry->update;
}

// Without an entry this does nothing, and the pause is not remembered for timers scheduled later.
void Scheduler::pauseTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second->paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    const TargetEntry* entry = findEntry(target);
    return entry && entry->paused;
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; }));
}

// Runs the callback once and cancels the timer when its repeats are used up. The repeat number
// counts the calls after the first: with 2, the count reaches 3 on the third call, 3 > 2 holds and
// the timer ends; with 0 it fires once.
void Scheduler::fire(Timer& timer, float dt) {
    GuardScope guard(timer.entry->guard);
    ++timer.timesExecuted;
    // The timer object outlives the call even when the callback unschedules it:
    // cancelled timers are only freed after the tick.
    timer.callback(dt);
    if (!timer.cancelled && timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) {
        cancel(&timer);
    }
}

void Scheduler::update(float dt) {
    if (timeScale_ != 1.0f) {
        dt *= timeScale_;
    }
    if (updating_) {
        log("Scheduler: update called from inside an update; ignored");
        return;
    }
    updating_ = true;
    ++tick_;

    if (updatesUnsorted_) {
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& l, const auto& r) {
            return l->priority != r->priority ? l->priority < r->priority : l->order < r->order;
        });
        updatesUnsorted_ = false;
    }
    const std::size_t updateCount = updates_.size();
    // Goes by index up to a fixed count because a callback may append to the vector and reallocate
    // it; the records themselves stay where they are.
    for (std::size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* update = updates_[i].get();
        if (update->cancelled || update->entry->paused || update->startTick == tick_) {
            continue;
        }
        GuardScope guard(update->entry->guard);
        update->callback(dt);
    }

    // Taken after the update callbacks, so it includes timers they have just added; the startTick
    // test below holds those back.
    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* timer = timers_[i].get();
        // A paused timer gathers no time, so it resumes from where it stood.
        if (timer->cancelled || timer->entry->paused || timer->startTick == tick_) {
            continue;
        }
        timer->elapsed += dt;
        // One long frame can fire a timer several times: with an interval of 0.5 and 1.2 elapsed
        // it fires twice, each time with 0.5, and keeps 0.2. The condition is tested again on each
        // round because the callback may cancel the timer or pause its target.
        while (!timer->cancelled && !timer->entry->paused) {
            if (timer->useDelay) {
                if (timer->elapsed + kTimeEpsilon < timer->delay) {
                    break;
                }
                timer->elapsed -= timer->delay;
                timer->useDelay = false;
                fire(*timer, static_cast<float>(timer->delay));
                // With no interval the timer is finished for this tick; another round would fire
                // it a second time through the branch below.
                if (timer->interval <= 0.0) {
                    timer->elapsed = 0.0;
                    break;
                }
            } else if (timer->interval <= 0.0) {
                timer->elapsed = 0.0;
                fire(*timer, dt);
                break;
            } else {
                if (timer->elapsed + kTimeEpsilon < timer->interval) {
                    break;
                }
                // Subtracting keeps the remainder, so late frames do not slow the timer down.
                // Through the slack the result can dip just below zero, which the next tick makes
                // up.
                timer->elapsed -= timer->interval;
                fire(*timer, static_cast<float>(timer->interval));
            }
        }
    }

    // Must be cleared first, as compact() returns at once while it is set.
    updating_ = false;
    compact();
}

// Cancelled entries are swept after a tick (and by unscheduleAll), not at each
// unschedule, so that freeing a large tree costs no more than its size.
void Scheduler::compact() {
    if (updating_ || !needsCompact_) {
        return;
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->cancelled; }),
                  timers_.end());
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->cancelled; }),
        updates_.end());
    // Entries go after the records that point to them, and only when no live timer or update is
    // left.
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second->liveTimers == 0 && it->second->update == nullptr) {
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    needsCompact_ = false;
}

}  // namespace engine
