/*
 * Turns each play() into a one-shot scheduler timer that pays the reward through the native
 * bridge; the timers have this object as their target, which lets cancelAll() and the destructor
 * drop them together.
 */
#include "host/RewardVideo.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/Scheduler.h"
#include "host/HostClasses.h"

namespace host {

RewardVideo::~RewardVideo() {
    cancelAll();
}

double RewardVideo::delay() {
    const char* text = std::getenv(kDelayVariable);
    if (!text || !*text) {
        return kDefaultDelay;
    }
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // Written as !(seconds >= 0.0) so that NaN is refused too. "2s" fails because parsing stops at
    // the s.
    if (end == text || *end != '\0' || !(seconds >= 0.0) || seconds > 3600.0) {
        engine::log("Host: %s=\"%s\" is not a number of seconds from 0 to 3600; %.1f used", kDelayVariable,
                    text, kDefaultDelay);
        return kDefaultDelay;
    }
    return seconds;
}

void RewardVideo::play(int type, int amount) {
    // The running number gives each video its own key, so videos started close together stay
    // separate timers.
    const std::string key = "host::RewardVideo#" + std::to_string(++next_);
    ++playing_;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [this, type, amount](float) {
            --playing_;
            engine::log("Host: the rewarded video ended; rewardCredits(%d, %d)", type, amount);
            engine::NativeBridge::deliverCallback(host_class::kActivity, host_callback::kRewardCredits,
                                                  host_callback::kRewardCreditsSignature, {type, amount});
        },
        this, 0.0f, 0, static_cast<float>(delay()), false, key);
}

void RewardVideo::cancelAll() {
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    playing_ = 0;
}

}  // namespace host
