/*
 * Keeps two tables of callable entries, one for methods the game calls and one for callbacks
 * delivered to it, both behind one mutex. Registering parses the signature once and stores the
 * argument kinds beside the function. A call copies the entry out under the lock, releases the
 * lock, compares the arguments with the stored kinds and then runs the copy. Both directions go
 * through the same helpers, which are told by a member pointer which table to use.
 */
#include "engine/core/NativeBridge.h"

#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {

namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;

// The host registers once and the game calls from its main thread, but a host may deliver
// callbacks from its own threads: the tables are guarded, and nothing is called while the
// lock is held, so a method may call back into the bridge.
struct Registry {
    std::mutex mutex;
    // The signature text is part of the key, so overloads live side by side: "(I)V" and "(J)V"
    // under one class and name are two entries.
    std::map<MethodKey, NativeMethodInfo> methods;
    std::map<MethodKey, NativeMethodInfo> callbacks;
};

// Built on first use, so code running during static initialisation can register before main
// starts.
Registry& registry() {
    static Registry instance;
    return instance;
}

constexpr const char* kStringType = "Ljava/lang/String;";

using Table = std::map<MethodKey, NativeMethodInfo> Registry::*;

// The signature is parsed and checked before the lock is taken, and a refusal leaves an entry
// already stored under the same key as it was.
bool registerIn(Table table, const char* what, const std::string& className, const std::string& methodName,
                const std::string& signature, NativeStaticMethod method) {
    std::optional<std::vector<NativeKind>> kinds = NativeBridge::parseSignature(signature);
    if (!kinds || !method || className.empty() || methodName.empty()) {
        log("Native %s %s.%s%s cannot be registered: unsupported signature or no method", what,
            className.c_str(), methodName.c_str(), signature.c_str());
        return false;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    (r.*table)[MethodKey{className, methodName, signature}] =
        NativeMethodInfo{className, methodName, signature, std::move(*kinds), std::move(method)};
    return true;
}

// Erasing a key that is not there does nothing. A call that has already copied the entry out still
// runs its copy.
void unregisterIn(Table table, const std::string& className, const std::string& methodName,
                  const std::string& signature) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    (r.*table).erase(MethodKey{className, methodName, signature});
}

// Copies the whole entry rather than handing out a pointer, because another thread may replace or
// erase it as soon as the lock is released. When nothing is found, info keeps its old contents.
bool findIn(Table table, NativeMethodInfo& info, const std::string& className, const std::string& methodName,
            const std::string& signature) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = (r.*table).find(MethodKey{className, methodName, signature});
    if (it == (r.*table).end()) {
        return false;
    }
    info = it->second;
    return true;
}

// Calls a found method or handler (outside the lock) when the arguments match its signature.
bool callChecked(const NativeMethodInfo& info, const char* what, const NativeArgs& args) {
    // The counts are compared first, which keeps argumentKinds[i] in range below. Kinds must be
    // identical, with no widening: for "(J)V" an int32_t argument is index 0 against Long at 1, so
    // the call is refused.
    bool matches = args.size() == info.argumentKinds.size();
    for (size_t i = 0; matches && i < args.size(); ++i) {
        matches = kindOf(args[i]) == info.argumentKinds[i];
    }
    if (!matches) {
        log("Native %s %s.%s%s: the arguments do not match the signature; not called", what,
            info.className.c_str(), info.methodName.c_str(), info.signature.c_str());
        return false;
    }
    info.method(args);
    return true;
}

}  // namespace

// kindOf casts the variant index straight to NativeKind, so both lists must keep the same order.
// These checks pin Long and String; a kind added or moved in one list needs the same change in the
// other.
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<size_t>(NativeKind::Long), NativeArg>, int64_t>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(NativeKind::String), NativeArg>,
                             std::string>);

NativeKind kindOf(const NativeArg& arg) {
    return static_cast<NativeKind>(arg.index());
}

// Walks the argument list one kind at a time. For "(IJ)V" it pushes Int at 1 and Long at 2, then
// stops at 3 on the parenthesis with exactly two characters left. "()V" gives an empty vector,
// which is a valid result and differs from nullopt.
std::optional<std::vector<NativeKind>> NativeBridge::parseSignature(const std::string& signature) {
    // Three characters is the length of "()V", the shortest signature accepted.
    if (signature.size() < 3 || signature.front() != '(') {
        return std::nullopt;
    }
    std::vector<NativeKind> kinds;
    size_t i = 1;
    // Without a closing parenthesis the loop ends with i at the size, and the length test after it
    // fails before anything is indexed.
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
                // compare clips its range to the end of the signature, so a cut-off class name is
                // simply unequal. Any class other than String is refused here.
                if (signature.compare(i, std::char_traits<char>::length(kStringType), kStringType) != 0) {
                    return std::nullopt;
                }
                kinds.push_back(NativeKind::String);
                // Skips the whole 18-character name, including its semicolon, so the next pass
                // starts on the next kind.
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
    return registerIn(&Registry::methods, "method", className, methodName, signature, std::move(method));
}

void NativeBridge::unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                          const std::string& signature) {
    unregisterIn(&Registry::methods, className, methodName, signature);
}

void NativeBridge::reset() {
    Registry& r = registry();
    // Declared before the inner block so that they outlive the lock guard; the swap leaves both
    // tables empty in one locked step.
    std::map<MethodKey, NativeMethodInfo> oldMethods;
    std::map<MethodKey, NativeMethodInfo> oldCallbacks;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        oldMethods.swap(r.methods);
        oldCallbacks.swap(r.callbacks);
    }
    // Destroyed outside the lock: a captured object's destructor may call the bridge.
}

bool NativeBridge::getStaticMethodInfo(NativeMethodInfo& info, const std::string& className,
                                       const std::string& methodName, const std::string& signature) {
    return findIn(&Registry::methods, info, className, methodName, signature);
}

bool NativeBridge::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature, const NativeArgs& args) {
    // A local copy keeps the function alive for the whole call, even if the method unregisters or
    // replaces itself while running.
    NativeMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) {
        return false;
    }
    return callChecked(info, "call", args);
}

// Slashes become underscores and other characters are copied unchanged: "com/game/Main" with
// "onPay" gives "Java_com_game_Main_onPay".
std::string NativeBridge::exportedName(const std::string& className, const std::string& methodName) {
    std::string name = "Java_";
    for (char c : className) {
        name += (c == '/') ? '_' : c;
    }
    return name + "_" + methodName;
}

bool NativeBridge::registerCallback(const std::string& className, const std::string& methodName,
                                    const std::string& signature, NativeStaticMethod handler) {
    return registerIn(&Registry::callbacks, "callback", className, methodName, signature, std::move(handler));
}

void NativeBridge::unregisterCallback(const std::string& className, const std::string& methodName,
                                      const std::string& signature) {
    unregisterIn(&Registry::callbacks, className, methodName, signature);
}

// The handler runs on the calling thread, and this returns only after it has finished. True means
// the handler was run, as it returns no result of its own.
bool NativeBridge::deliverCallback(const std::string& className, const std::string& methodName,
                                   const std::string& signature, const NativeArgs& args) {
    NativeMethodInfo info;
    if (!findIn(&Registry::callbacks, info, className, methodName, signature)) {
        log("Native callback %s has no handler; ignored", methodName.c_str());
        return false;
    }
    return callChecked(info, "callback", args);
}

}  // namespace engine
