#include "game/ui/Tools.h"

#include "game/services/HostInterface.h"

void Tools::loadInterstitialAdToShow() {
    HostInterface::call(HostInterface::kActivityClass, "readyToShowAd", "()V", {},
                        "JNI readyToShowAd is not exist");
}
