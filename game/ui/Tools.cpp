#include "game/ui/Tools.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Clock.h"
#include "game/services/HostInterface.h"

int32_t Tools::getcurrTime() {
    return static_cast<int32_t>(engine::clock().epochSeconds());
}

std::string Tools::getcurrDate() {
    const time_t now = static_cast<time_t>(engine::clock().epochSeconds());
    struct tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string Tools::getTimeStr(int seconds) {
    // A countdown that overran its end shows zero rather than negative fields.
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string Tools::numberFormat(unsigned long n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

void Tools::loadInterstitialAdToShow() {
    HostInterface::call(HostInterface::kActivityClass, "readyToShowAd", "()V", {},
                        "JNI readyToShowAd is not exist");
}
