// The host's callbacks into the game: the entry points the game exports (named
// "Java_" + class path with "/" as "_" + "_" + method, as the host looks them up), each
// handing its arguments to the handler the game installs through the bridge.
//
// Signatures: rewardCredits "(II)V", logInFbCallback "(IZ)V", afterRateRefresh "()V" on
// the activity class; jniPurchaseCallback "(Ljava/lang/String;Z)V",
// jniPurchaseOrderCallback "(Ljava/lang/String;Ljava/lang/String;Z)V" (product id, order
// id, success) and jniItemsDetailCallback "(Ljava/lang/String;)V" on the billing bridge.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/NativeBridge.h"

class HostCallbacks {
  public:
    // Installs (or, with an empty function, removes) one callback's handler. A callback
    // that arrives without a handler is logged and dropped.
    static void setRewardCreditsHandler(std::function<void(int type, int amount)> handler);
    static void setLogInFbCallbackHandler(std::function<void(int remoteLevel, bool flag)> handler);
    static void setAfterRateRefreshHandler(std::function<void()> handler);
    static void setPurchaseCallbackHandler(
        std::function<void(const std::string& productId, bool success)> handler);
    static void setPurchaseOrderCallbackHandler(
        std::function<void(const std::string& productId, const std::string& orderId, bool success)> handler);
    static void setItemsDetailCallbackHandler(std::function<void(const std::string& json)> handler);

    static constexpr const char* kRewardCreditsSignature = "(II)V";
    static constexpr const char* kLogInFbCallbackSignature = "(IZ)V";
    static constexpr const char* kAfterRateRefreshSignature = "()V";
    static constexpr const char* kPurchaseCallbackSignature = "(Ljava/lang/String;Z)V";
    static constexpr const char* kPurchaseOrderCallbackSignature = "(Ljava/lang/String;Ljava/lang/String;Z)V";
    static constexpr const char* kItemsDetailCallbackSignature = "(Ljava/lang/String;)V";
};

// The exported entry points. They may be called from any thread; handlers run on the
// thread that delivers the callback (the desktop host uses the thread that made the call,
// which is the game's main thread). A host that hands over no string at all is treated
// as handing over an empty one.
extern "C" {
void Java_com_vedrix_slots_SlotsActivity_rewardCredits(engine::NativeEnv* env, engine::NativeClass cls,
                                                       int32_t type, int32_t amount);
void Java_com_vedrix_slots_SlotsActivity_logInFbCallback(engine::NativeEnv* env, engine::NativeClass cls,
                                                         int32_t remoteLevel, bool flag);
void Java_com_vedrix_slots_SlotsActivity_afterRateRefresh(engine::NativeEnv* env, engine::NativeClass cls);
void Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(engine::NativeEnv* env,
                                                                                engine::NativeClass cls,
                                                                                const char* productId,
                                                                                bool success);
void Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseOrderCallback(engine::NativeEnv* env,
                                                                                     engine::NativeClass cls,
                                                                                     const char* productId,
                                                                                     const char* orderId,
                                                                                     bool success);
void Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(engine::NativeEnv* env,
                                                                                   engine::NativeClass cls,
                                                                                   const char* json);
}
