/*
 * Passes a call to the native bridge and reports whether it went through, logging the caller's
 * line if not.
 */
#include "game/services/HostInterface.h"

#include "engine/core/Log.h"

bool HostInterface::call(const char* className, const char* method, const char* signature,
                         const engine::NativeArgs& args, const char* missingLine) {
    if (engine::NativeBridge::callStaticVoidMethod(className, method, signature, args)) {
        return true;
    }
    // The line goes in as an argument, so a percent sign in it is not read as a format.
    engine::log("%s", missingLine);
    return false;
}
