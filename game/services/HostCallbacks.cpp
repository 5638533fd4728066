/*
 * Connects calls arriving from the host with handlers the game installs. Each setter registers a
 * small adapter under class, method and signature, and the matching exported function packs its
 * arguments and delivers them under the same three strings. The adapter unpacks them by position
 * and type before calling the handler. A change to a name, signature or argument therefore has to
 * be made in both the setter and the exported function.
 */
#include "game/services/HostCallbacks.h"

#include <utility>

#include "game/services/HostInterface.h"

namespace {

using engine::NativeArgs;
using engine::NativeBridge;

constexpr const char* kActivity = HostInterface::kActivityClass;
constexpr const char* kBilling = HostInterface::kBillingClass;

// Registers handler as the callback's handler through adapt, or removes it when empty.
template <typename Handler, typename Adapt>
void install(const char* className, const char* method, const char* signature, Handler handler, Adapt adapt) {
    // An empty function must be caught here: wrapped in the lambda below it would count as a
    // handler and throw std::bad_function_call when the callback arrives.
    if (!handler) {
        NativeBridge::unregisterCallback(className, method, signature);
        return;
    }
    // The handler is moved into the registered lambda, which keeps it alive after the setter
    // returns. Whatever it captures by reference or pointer must last until the handler is
    // replaced or removed.
    NativeBridge::registerCallback(
        className, method, signature,
        [handler = std::move(handler), adapt](const NativeArgs& a) { adapt(handler, a); });
}

// Building a std::string from a null pointer is undefined, so null becomes an empty string. The
// result must be a std::string because the adapters read it with std::get<std::string>.
std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

}  // namespace

void HostCallbacks::setRewardCreditsHandler(std::function<void(int, int)> handler) {
    install(kActivity, "rewardCredits", kRewardCreditsSignature, std::move(handler),
            [](const auto& h, const NativeArgs& a) { h(std::get<int32_t>(a[0]), std::get<int32_t>(a[1])); });
}

void HostCallbacks::setLogInFbCallbackHandler(std::function<void(int, bool)> handler) {
    install(kActivity, "logInFbCallback", kLogInFbCallbackSignature, std::move(handler),
            [](const auto& h, const NativeArgs& a) { h(std::get<int32_t>(a[0]), std::get<bool>(a[1])); });
}

void HostCallbacks::setAfterRateRefreshHandler(std::function<void()> handler) {
    install(kActivity, "afterRateRefresh", kAfterRateRefreshSignature, std::move(handler),
            [](const auto& h, const NativeArgs&) { h(); });
}

void HostCallbacks::setPurchaseCallbackHandler(std::function<void(const std::string&, bool)> handler) {
    install(kBilling, "jniPurchaseCallback", kPurchaseCallbackSignature, std::move(handler),
            [](const auto& h, const NativeArgs& a) { h(std::get<std::string>(a[0]), std::get<bool>(a[1])); });
}

void HostCallbacks::setPurchaseOrderCallbackHandler(
    std::function<void(const std::string&, const std::string&, bool)> handler) {
    install(kBilling, "jniPurchaseOrderCallback", kPurchaseOrderCallbackSignature, std::move(handler),
            [](const auto& h, const NativeArgs& a) {
                // Both ids are strings, so swapping them would still compile; the product id comes
                // first here and in the exported function.
                h(std::get<std::string>(a[0]), std::get<std::string>(a[1]), std::get<bool>(a[2]));
            });
}

void HostCallbacks::setItemsDetailCallbackHandler(std::function<void(const std::string&)> handler) {
    install(kBilling, "jniItemsDetailCallback", kItemsDetailCallbackSignature, std::move(handler),
            [](const auto& h, const NativeArgs& a) { h(std::get<std::string>(a[0])); });
}

extern "C" {

// The host finds this function by its name, so a change to kActivityClass or the method name needs
// the same change here.
void Java_com_vedrix_slots_SlotsActivity_rewardCredits(engine::NativeEnv*, engine::NativeClass, int32_t type,
                                                       int32_t amount) {
    NativeBridge::deliverCallback(kActivity, "rewardCredits", HostCallbacks::kRewardCreditsSignature,
                                  {type, amount});
}

void Java_com_vedrix_slots_SlotsActivity_logInFbCallback(engine::NativeEnv*, engine::NativeClass,
                                                         int32_t remoteLevel, bool flag) {
    NativeBridge::deliverCallback(kActivity, "logInFbCallback", HostCallbacks::kLogInFbCallbackSignature,
                                  {remoteLevel, flag});
}

void Java_com_vedrix_slots_SlotsActivity_afterRateRefresh(engine::NativeEnv*, engine::NativeClass) {
    // No argument list is passed, which suits the adapter: it never looks at its arguments.
    NativeBridge::deliverCallback(kActivity, "afterRateRefresh", HostCallbacks::kAfterRateRefreshSignature);
}

void Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(engine::NativeEnv*,
                                                                                engine::NativeClass,
                                                                                const char* productId,
                                                                                bool success) {
    // The pointer is turned into a string of its own before delivery, so a handler does not depend
    // on the host's buffer.
    NativeBridge::deliverCallback(kBilling, "jniPurchaseCallback", HostCallbacks::kPurchaseCallbackSignature,
                                  {text(productId), success});
}

void Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseOrderCallback(
    engine::NativeEnv*, engine::NativeClass, const char* productId, const char* orderId, bool success) {
    NativeBridge::deliverCallback(kBilling, "jniPurchaseOrderCallback",
                                  HostCallbacks::kPurchaseOrderCallbackSignature,
                                  {text(productId), text(orderId), success});
}

void Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(engine::NativeEnv*,
                                                                                   engine::NativeClass,
                                                                                   const char* json) {
    // The JSON text is passed on unparsed; making sense of it, or of an empty string, is left to
    // the handler.
    NativeBridge::deliverCallback(kBilling, "jniItemsDetailCallback",
                                  HostCallbacks::kItemsDetailCallbackSignature, {text(json)});
}

}  // extern "C"
