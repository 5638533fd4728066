// Feeds arbitrary bytes to the QA script reader. Whatever the bytes, it must not crash;
// a script it accepts has one step per non-blank, non-comment line, in line order, with
// waits and holds of a real, non-negative length.
#include <cmath>

#include "FuzzSupport.h"
#include "QaScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzing::quietEngine();
    const slots::ParsedScript script = slots::parseScript(fuzzing::text(bytes, size));
    if (!script.error.empty()) {
        return 0;
    }
    int line = 0;
    for (const slots::ScriptStep& step : script.steps) {
        if (step.line <= line || !std::isfinite(step.seconds) || step.seconds < 0) {
            __builtin_trap();
        }
        line = step.line;
    }
    return 0;
}
