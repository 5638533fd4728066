// The game's side of the host interface: every call to a static host method goes through
// here, and a method the host lacks writes the caller's own log line and nothing else.
#pragma once

#include "engine/core/NativeBridge.h"

class HostInterface {
  public:
    static constexpr const char* kActivityClass = engine::host_class::kActivity;
    static constexpr const char* kAnalyticsClass = engine::host_class::kAnalytics;
    static constexpr const char* kBillingClass = engine::host_class::kBilling;

    // Calls the method; when it cannot be found, logs missingLine and returns false.
    static bool call(const char* className, const char* method, const char* signature,
                     const engine::NativeArgs& args, const char* missingLine);
};
