// The frame scheduler: per-frame updates ordered by priority, and interval timers with a
// repeat count and a first delay, all keyed by (target, key).
//
// Timing on virtual time: a timer's elapsed time is kept in double precision and the
// remainder carries over after each call, so a 0.5 s timer at 60 frames per second fires
// on every 30th frame with no drift. Catch-up: when one frame is longer than the interval,
// the timer fires once for every whole interval that passed within that frame (each call
// gets the interval as its dt), never more than its remaining repeats. A per-frame timer
// (interval 0) fires once per frame with the frame's dt.
//
// Safe re-entrance: a callback may unschedule itself, other timers or whole targets, and
// schedule new ones; new timers start counting from the next frame. A target that is a
// Ref is retained while its callback runs.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Repeat count of a timer that runs until unscheduled.
constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;

    // Priority of the action manager's update: before every other update.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` every `interval` seconds (0: every frame), `repeat` + 1 times in all
    // (kRepeatForever: until unscheduled), the first call `delay` seconds from now (when
    // the delay is 0, one interval from now). Scheduling an existing (target, key) again
    // only changes its interval. `guard` is retained around each call (usually the target).
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key, Ref* guard = nullptr);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key,
                  Ref* guard = nullptr);

    // A per-frame update: lower priorities run first; equal priorities in the order
    // scheduled. A second call for the same target only changes nothing.
    void scheduleUpdate(Callback callback, void* target, int priority, bool paused, Ref* guard = nullptr);

    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    // Every timer and the update of one target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Advances every timer and update by dt (times the time scale).
    void update(float dt);

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    std::size_t timerCount() const;

  private:
    struct TargetEntry;
    struct Timer {
        TargetEntry* entry = nullptr;
        Callback callback;
        std::string key;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned repeat = 0;
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool cancelled = false;
        uint64_t startTick = 0;
    };
    struct UpdateEntry {
        TargetEntry* entry = nullptr;
        Callback callback;
        int priority = 0;
        uint64_t order = 0;
        bool cancelled = false;
        uint64_t startTick = 0;
    };
    struct TargetEntry {
        void* target = nullptr;
        Ref* guard = nullptr;
        bool paused = false;
        int liveTimers = 0;
        UpdateEntry* update = nullptr;
    };

    TargetEntry* entryFor(void* target, bool paused, Ref* guard);
    const TargetEntry* findEntry(const void* target) const;
    Timer* findTimer(const std::string& key, const void* target) const;
    void cancel(Timer* timer);
    void cancel(UpdateEntry* update);
    void compact();
    void fire(Timer& timer, float dt);

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::unordered_map<const void*, std::unique_ptr<TargetEntry>> targets_;
    float timeScale_ = 1.0f;
    uint64_t tick_ = 0;
    uint64_t nextOrder_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;
    bool updatesUnsorted_ = false;
};

}  // namespace engine
