// The game's side of the host interface: every call to a static host method goes through
// here, and a method the host lacks writes the caller's own log line and nothing else.
#pragma once

#include "engine/core/NativeBridge.h"

class HostInterface {
  public:
    // Class paths of the host. The billing bridge's path is fixed by the host app; the
    // activity and analytics controller are ours. The exported callback entry points
    // (HostCallbacks.h) are named after them.
    static constexpr const char* kActivityClass = "com/vedrix/slots/SlotsActivity";
    static constexpr const char* kAnalyticsClass = "com/vedrix/slots/AnalyticsController";
    static constexpr const char* kBillingClass = "com/vedrix/client/marketbilling/BillingController";

    // The fixed lines the host interface writes for a missing method. They are shared on
    // purpose, not a slip: "JNI pushNotification is not exist" stands for "watchRewardVideo",
    // "pushNotifyRollerBonusIsFull", "rateGame" and "logInFacebook"; "Java static function
    // is not live" for the ad requests and every analytics call. Other methods name
    // themselves ("JNI saveDataToParse is not exist").
    static constexpr const char* kPushNotificationMissing = "JNI pushNotification is not exist";
    static constexpr const char* kStaticFunctionNotLive = "Java static function is not live";

    // Calls the method; when it cannot be found, logs missingLine and returns false.
    static bool call(const char* className, const char* method, const char* signature,
                     const engine::NativeArgs& args, const char* missingLine);
};
