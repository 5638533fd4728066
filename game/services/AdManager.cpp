/*
 * Turns ad requests into static void calls on the host's activity class. The result of each call
 * is ignored, so a method the host lacks leaves just a log line and the game goes on.
 */
#include "game/services/AdManager.h"

#include "game/services/HostInterface.h"

namespace {
constexpr const char* kNotLive = HostInterface::kStaticFunctionNotLive;
}

void AdManager::loadAd() {
    HostInterface::call(HostInterface::kActivityClass, "readyToShowAd", "()V", {}, kNotLive);
}

void AdManager::showAd() {
    HostInterface::call(HostInterface::kActivityClass, "showAd", "()V", {}, kNotLive);
}

void AdManager::showVideoAds(int type, int amount) {
    HostInterface::call(HostInterface::kActivityClass, "watchRewardVideo", "(II)V",
                        {int32_t{type}, int32_t{amount}}, HostInterface::kPushNotificationMissing);
}
