// The desktop host's own classes, by the paths the game looks them up by, and the native
// callbacks it answers through. The host delivers a callback through the bridge's
// registry, as the platform would dispatch a native method to the game's exported entry
// point.
#pragma once

namespace host {

namespace host_class {
inline constexpr const char* kActivity = "com/vedrix/slots/SlotsActivity";
inline constexpr const char* kAnalytics = "com/vedrix/slots/AnalyticsController";
inline constexpr const char* kBilling = "com/vedrix/client/marketbilling/BillingController";
}  // namespace host_class

// The native callbacks the host calls: method names and signatures.
namespace host_callback {
inline constexpr const char* kRewardCredits = "rewardCredits";
inline constexpr const char* kRewardCreditsSignature = "(II)V";
inline constexpr const char* kLogInFbCallback = "logInFbCallback";
inline constexpr const char* kLogInFbCallbackSignature = "(IZ)V";
inline constexpr const char* kAfterRateRefresh = "afterRateRefresh";
inline constexpr const char* kAfterRateRefreshSignature = "()V";
inline constexpr const char* kPurchaseCallback = "jniPurchaseCallback";
inline constexpr const char* kPurchaseCallbackSignature = "(Ljava/lang/String;Z)V";
// The purchase answer with the order id the billing service keeps it pending under
// (the sandbox answers every purchase through it).
inline constexpr const char* kPurchaseOrderCallback = "jniPurchaseOrderCallback";
inline constexpr const char* kPurchaseOrderCallbackSignature = "(Ljava/lang/String;Ljava/lang/String;Z)V";
inline constexpr const char* kItemsDetailCallback = "jniItemsDetailCallback";
inline constexpr const char* kItemsDetailCallbackSignature = "(Ljava/lang/String;)V";
}  // namespace host_callback

}  // namespace host
