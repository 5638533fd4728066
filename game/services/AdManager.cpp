#include "game/services/AdManager.h"

#include "game/services/HostInterface.h"

namespace {
constexpr const char* kNotLive = "Java static function is not live";
}

void AdManager::loadAd() {
    HostInterface::call(HostInterface::kActivityClass, "readyToShowAd", "()V", {}, kNotLive);
}

void AdManager::showAd() {
    HostInterface::call(HostInterface::kActivityClass, "showAd", "()V", {}, kNotLive);
}

void AdManager::showVideoAds(int type, int amount) {
    HostInterface::call(HostInterface::kActivityClass, "watchRewardVideo", "(II)V",
                        {int32_t{type}, int32_t{amount}}, "JNI pushNotification is not exist");
}
