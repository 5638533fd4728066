#include "engine/core/NativeBridge.h"

#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {

namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;

struct Handlers {
    std::function<void(int, int)> rewardCredits;
    std::function<void(int, bool)> logInFbCallback;
    std::function<void()> afterRateRefresh;
    std::function<void(const std::string&, bool)> purchaseCallback;
    std::function<void(const std::string&)> itemsDetailCallback;
};

// The host registers once and the game calls from its main thread, but a host may deliver
// callbacks from its own threads: the tables are guarded, and nothing is called while the
// lock is held, so a method may call back into the bridge.
struct Registry {
    std::mutex mutex;
    std::map<MethodKey, NativeMethodInfo> methods;
    Handlers handlers;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

constexpr const char* kStringType = "Ljava/lang/String;";

template <typename Handler>
Handler handlerCopy(Handler Handlers::*member) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.handlers.*member;
}

template <typename Handler>
void setHandler(Handler Handlers::*member, Handler handler) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.handlers.*member = std::move(handler);
}

void logUnhandled(const char* callback) {
    log("Native callback %s has no handler; ignored", callback);
}

}  // namespace

static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<size_t>(NativeKind::Long), NativeArg>, int64_t>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(NativeKind::String), NativeArg>,
                             std::string>);

NativeKind kindOf(const NativeArg& arg) {
    return static_cast<NativeKind>(arg.index());
}

std::optional<std::vector<NativeKind>> NativeBridge::parseSignature(const std::string& signature) {
    if (signature.size() < 3 || signature.front() != '(') {
        return std::nullopt;
    }
    std::vector<NativeKind> kinds;
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        switch (signature[i]) {
            case 'I':
                kinds.push_back(NativeKind::Int);
                ++i;
                break;
            case 'J':
                kinds.push_back(NativeKind::Long);
                ++i;
                break;
            case 'F':
                kinds.push_back(NativeKind::Float);
                ++i;
                break;
            case 'Z':
                kinds.push_back(NativeKind::Bool);
                ++i;
                break;
            case 'L':
                if (signature.compare(i, std::char_traits<char>::length(kStringType), kStringType) != 0) {
                    return std::nullopt;
                }
                kinds.push_back(NativeKind::String);
                i += std::char_traits<char>::length(kStringType);
                break;
            default:
                return std::nullopt;
        }
    }
    // Exactly ")V" must remain.
    if (i + 2 != signature.size() || signature[i] != ')' || signature[i + 1] != 'V') {
        return std::nullopt;
    }
    return kinds;
}

bool NativeBridge::registerStaticMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature, NativeStaticMethod method) {
    std::optional<std::vector<NativeKind>> kinds = parseSignature(signature);
    if (!kinds || !method || className.empty() || methodName.empty()) {
        log("Native method %s.%s%s cannot be registered: unsupported signature or no method",
            className.c_str(), methodName.c_str(), signature.c_str());
        return false;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.methods[MethodKey{className, methodName, signature}] =
        NativeMethodInfo{className, methodName, signature, std::move(*kinds), std::move(method)};
    return true;
}

void NativeBridge::unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                          const std::string& signature) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.methods.erase(MethodKey{className, methodName, signature});
}

void NativeBridge::reset() {
    Registry& r = registry();
    std::map<MethodKey, NativeMethodInfo> oldMethods;
    Handlers oldHandlers;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        oldMethods.swap(r.methods);
        std::swap(oldHandlers, r.handlers);
    }
    // Destroyed outside the lock: a captured object's destructor may call the bridge.
}

bool NativeBridge::getStaticMethodInfo(NativeMethodInfo& info, const std::string& className,
                                       const std::string& methodName, const std::string& signature) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.methods.find(MethodKey{className, methodName, signature});
    if (it == r.methods.end()) {
        return false;
    }
    info = it->second;
    return true;
}

bool NativeBridge::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature, const NativeArgs& args) {
    NativeMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) {
        return false;
    }
    bool matches = args.size() == info.argumentKinds.size();
    for (size_t i = 0; matches && i < args.size(); ++i) {
        matches = kindOf(args[i]) == info.argumentKinds[i];
    }
    if (!matches) {
        log("Native call %s.%s%s: the arguments do not match the signature; not called", className.c_str(),
            methodName.c_str(), signature.c_str());
        return false;
    }
    info.method(args);
    return true;
}

std::string NativeBridge::exportedName(const std::string& className, const std::string& methodName) {
    std::string name = "Java_";
    for (char c : className) {
        name += (c == '/') ? '_' : c;
    }
    return name + "_" + methodName;
}

void NativeBridge::setRewardCreditsHandler(std::function<void(int, int)> handler) {
    setHandler(&Handlers::rewardCredits, std::move(handler));
}
void NativeBridge::setLogInFbCallbackHandler(std::function<void(int, bool)> handler) {
    setHandler(&Handlers::logInFbCallback, std::move(handler));
}
void NativeBridge::setAfterRateRefreshHandler(std::function<void()> handler) {
    setHandler(&Handlers::afterRateRefresh, std::move(handler));
}
void NativeBridge::setPurchaseCallbackHandler(std::function<void(const std::string&, bool)> handler) {
    setHandler(&Handlers::purchaseCallback, std::move(handler));
}
void NativeBridge::setItemsDetailCallbackHandler(std::function<void(const std::string&)> handler) {
    setHandler(&Handlers::itemsDetailCallback, std::move(handler));
}

void NativeBridge::deliverRewardCredits(int type, int amount) {
    if (auto handler = handlerCopy(&Handlers::rewardCredits)) {
        handler(type, amount);
    } else {
        logUnhandled("rewardCredits");
    }
}

void NativeBridge::deliverLogInFbCallback(int remoteLevel, bool flag) {
    if (auto handler = handlerCopy(&Handlers::logInFbCallback)) {
        handler(remoteLevel, flag);
    } else {
        logUnhandled("logInFbCallback");
    }
}

void NativeBridge::deliverAfterRateRefresh() {
    if (auto handler = handlerCopy(&Handlers::afterRateRefresh)) {
        handler();
    } else {
        logUnhandled("afterRateRefresh");
    }
}

// A host that hands over no string at all is treated as handing over an empty one.
void NativeBridge::deliverPurchaseCallback(const char* productId, bool success) {
    if (auto handler = handlerCopy(&Handlers::purchaseCallback)) {
        handler(productId ? std::string(productId) : std::string(), success);
    } else {
        logUnhandled("jniPurchaseCallback");
    }
}

void NativeBridge::deliverItemsDetailCallback(const char* json) {
    if (auto handler = handlerCopy(&Handlers::itemsDetailCallback)) {
        handler(json ? std::string(json) : std::string());
    } else {
        logUnhandled("jniItemsDetailCallback");
    }
}

}  // namespace engine

extern "C" {

void Java_com_vedrix_slots_SlotsActivity_rewardCredits(engine::NativeEnv*, engine::NativeClass, int32_t type,
                                                       int32_t amount) {
    engine::NativeBridge::deliverRewardCredits(type, amount);
}

void Java_com_vedrix_slots_SlotsActivity_logInFbCallback(engine::NativeEnv*, engine::NativeClass,
                                                         int32_t remoteLevel, bool flag) {
    engine::NativeBridge::deliverLogInFbCallback(remoteLevel, flag);
}

void Java_com_vedrix_slots_SlotsActivity_afterRateRefresh(engine::NativeEnv*, engine::NativeClass) {
    engine::NativeBridge::deliverAfterRateRefresh();
}

void Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(engine::NativeEnv*,
                                                                                engine::NativeClass,
                                                                                const char* productId,
                                                                                bool success) {
    engine::NativeBridge::deliverPurchaseCallback(productId, success);
}

void Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(engine::NativeEnv*,
                                                                                   engine::NativeClass,
                                                                                   const char* json) {
    engine::NativeBridge::deliverItemsDetailCallback(json);
}

}  // extern "C"
