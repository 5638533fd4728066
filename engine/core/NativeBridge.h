// The native-host bridge: the game calls static methods of the host app, looked up by
// class, name and signature and called with typed arguments; the host answers through
// native callbacks, which the game registers by class, name and signature as well. The
// bridge knows no class of its own: the game's exported entry points and the host's class
// paths live with the game and the host.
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

    // Native callbacks (host -> game). A handler receives arguments already checked
    // against its signature; registering replaces one, an empty handler is refused with a
    // log line.
    static bool registerCallback(const std::string& className, const std::string& methodName,
                                 const std::string& signature, NativeStaticMethod handler);
    static void unregisterCallback(const std::string& className, const std::string& methodName,
                                   const std::string& signature);
    // Runs the callback's handler where it is delivered. False, with the log line "Native
    // callback <method> has no handler; ignored", when none is registered; false with a log
    // line when the arguments do not match the signature.
    static bool deliverCallback(const std::string& className, const std::string& methodName,
                                const std::string& signature, const NativeArgs& args = {});
};

// Opaque stand-ins for the host's environment and class handles the entry points receive.
struct NativeEnv;
using NativeClass = void*;

}  // namespace engine
