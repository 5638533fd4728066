// A scripted host for scene tests: host methods a test registers in the native bridge, with
// every call recorded (class, method, signature, arguments, virtual time) before the test's
// own handler, if any, runs. Calls to methods nobody registered reach no one, as on a device
// without them, and the bridge reports them missing to the caller.
#pragma once

#include <string>
#include <vector>

#include "engine/core/NativeBridge.h"

namespace engine::testing {

struct HostCall {
    std::string className;
    std::string methodName;
    std::string signature;
    NativeArgs args;
    double time = 0.0;
};

class ScriptedHost {
  public:
    ScriptedHost() = default;
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // Registers a host method; false when the bridge refuses the signature.
    bool on(const std::string& className, const std::string& methodName, const std::string& signature,
            NativeStaticMethod handler = {});

    const std::vector<HostCall>& calls() const { return calls_; }
    std::vector<HostCall> callsOf(const std::string& methodName) const;
    std::size_t count(const std::string& methodName) const;
    void clearCalls() { calls_.clear(); }
    // Unregisters every method this host registered.
    void reset();

  private:
    struct Registered {
        std::string className;
        std::string methodName;
        std::string signature;
    };
    std::vector<Registered> registered_;
    std::vector<HostCall> calls_;
};

}  // namespace engine::testing
