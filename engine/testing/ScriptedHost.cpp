/*
 * Wraps each handler in a recorder before handing it to the native bridge, so calls gather in one
 * list that the lookups scan in call order.
 */
#include "engine/testing/ScriptedHost.h"

#include <utility>

#include "engine/core/Clock.h"

namespace engine::testing {

ScriptedHost::~ScriptedHost() {
    // The registered closures hold this host's pointer, so they must leave the bridge before its
    // members go.
    reset();
}

bool ScriptedHost::on(const std::string& className, const std::string& methodName,
                      const std::string& signature, NativeStaticMethod handler) {
    const bool ok = NativeBridge::registerStaticMethod(
        className, methodName, signature,
        [this, className, methodName, signature, handler = std::move(handler)](const NativeArgs& args) {
            // Recorded first, so a handler that reads calls() finds its own call last.
            calls_.push_back(HostCall{className, methodName, signature, args, clock().now()});
            if (handler) {
                handler(args);
            }
        });
    if (ok) {
        registered_.push_back(Registered{className, methodName, signature});
    }
    return ok;
}

std::vector<HostCall> ScriptedHost::callsOf(const std::string& methodName) const {
    std::vector<HostCall> out;
    for (const HostCall& call : calls_) {
        if (call.methodName == methodName) {
            out.push_back(call);
        }
    }
    return out;
}

std::size_t ScriptedHost::count(const std::string& methodName) const {
    std::size_t n = 0;
    for (const HostCall& call : calls_) {
        // Class and signature are ignored: one call each to A.pay and B.pay counts 2.
        if (call.methodName == methodName) {
            ++n;
        }
    }
    return n;
}

void ScriptedHost::reset() {
    for (const Registered& r : registered_) {
        NativeBridge::unregisterStaticMethod(r.className, r.methodName, r.signature);
    }
    registered_.clear();
    // The record goes too, so read it before resetting.
    calls_.clear();
}

}  // namespace engine::testing
