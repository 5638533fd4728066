// The native-host bridge: the game calls static methods of the host app, looked up by
// class, name and signature and called with typed arguments; the host answers through
// exported callback entry points, which forward to handlers the game registers.
//
// Signatures use the host's notation: "(" argument kinds ")" then "V" (no call returns a
// value). Kinds: I int, J long (64-bit), F float, Z bool, "Ljava/lang/String;" string.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Class paths of the host. The billing bridge's path is fixed by the host app; the
// activity and analytics controller are ours. The exported callback names below are
// formed from them ("Java_" + path with "/" as "_" + "_" + method).
namespace host_class {
inline constexpr const char* kActivity = "com/vedrix/slots/SlotsActivity";
inline constexpr const char* kAnalytics = "com/vedrix/slots/AnalyticsController";
inline constexpr const char* kBilling = "com/vedrix/client/marketbilling/BillingController";
}  // namespace host_class

enum class NativeKind { Int, Long, Float, Bool, String };

// One argument; the alternative's index is its NativeKind.
using NativeArg = std::variant<int32_t, int64_t, float, bool, std::string>;
using NativeArgs = std::vector<NativeArg>;
// A host method: receives arguments already checked against its signature.
using NativeStaticMethod = std::function<void(const NativeArgs& args)>;

NativeKind kindOf(const NativeArg& arg);

// What a lookup finds.
struct NativeMethodInfo {
    std::string className;
    std::string methodName;
    std::string signature;
    std::vector<NativeKind> argumentKinds;
    NativeStaticMethod method;
};

class NativeBridge {
  public:
    // The argument kinds of a void signature; nothing when it is malformed, names a kind
    // the bridge does not carry, or returns a value.
    static std::optional<std::vector<NativeKind>> parseSignature(const std::string& signature);

    // Registers (or replaces) a static method of a host class. False, with a log line,
    // for a signature the bridge cannot carry or an empty method.
    static bool registerStaticMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, NativeStaticMethod method);
    static void unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature);
    // Removes every registered method and callback handler (a host shutting down, tests).
    static void reset();

    // Finds a method by class, name and signature; false when there is none.
    static bool getStaticMethodInfo(NativeMethodInfo& info, const std::string& className,
                                    const std::string& methodName, const std::string& signature);

    // Looks the method up and calls it. False when it cannot be found, so the caller
    // writes its own log line; also false (with a log line naming the method) when the
    // arguments do not match the signature, in which case nothing is called.
    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, const NativeArgs& args = {});

    // The exported entry point name of a callback of a host class.
    static std::string exportedName(const std::string& className, const std::string& methodName);

    // Handlers of the host's callbacks; an empty function removes one. A callback that
    // arrives without a handler is logged and dropped.
    static void setRewardCreditsHandler(std::function<void(int type, int amount)> handler);
    static void setLogInFbCallbackHandler(std::function<void(int remoteLevel, bool flag)> handler);
    static void setAfterRateRefreshHandler(std::function<void()> handler);
    static void setPurchaseCallbackHandler(
        std::function<void(const std::string& productId, bool success)> handler);
    static void setItemsDetailCallbackHandler(std::function<void(const std::string& json)> handler);

    // Used by the exported entry points.
    static void deliverRewardCredits(int type, int amount);
    static void deliverLogInFbCallback(int remoteLevel, bool flag);
    static void deliverAfterRateRefresh();
    static void deliverPurchaseCallback(const char* productId, bool success);
    static void deliverItemsDetailCallback(const char* json);
};

// Opaque stand-ins for the host's environment and class handles the entry points receive.
struct NativeEnv;
using NativeClass = void*;

}  // namespace engine

// The exported callback entry points the host calls. They may be called from any thread;
// handlers run on the thread that delivers the callback (the desktop host uses the
// thread that made the call, which is the game's main thread).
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
void Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(engine::NativeEnv* env,
                                                                                   engine::NativeClass cls,
                                                                                   const char* json);
}
