// Feeds arbitrary bytes to the level catalogue reader on a fresh data center. Whatever the
// bytes, the reader must not crash, and every machine it keeps must have a shape that the
// payline tables and reel strips can serve.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/slot/SlotController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The reader logs every broken entry; the fuzzer only cares about crashes.
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    DataCenter data;
    data.loadResourcesFromText(std::string(reinterpret_cast<const char*>(bytes), size));
    for (const auto& [id, machine] : data.getResourceMap()) {
        const int reels = machine.getLineCount();
        const int rows = machine.getLineDisplayCount();
        const bool shapeServed = (reels == 5 && (rows == 3 || rows == 4)) || (reels == 3 && rows == 3);
        const int lines = machine.getLevelLineCount();
        if (id != machine.getLevelID() || !shapeServed || lines < 1 ||
            lines > SlotController::getLineTableSize(reels, rows) ||
            machine.getSpriteCount() != static_cast<int>(machine.getSymbols().size())) {
            __builtin_trap();
        }
        for (const auto& [symbolId, symbol] : machine.getSymbols()) {
            if (machine.getSpriteByID(symbolId).img != symbol.img || symbol.animat < 0 || symbol.animat > 4) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
