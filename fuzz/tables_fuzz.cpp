// Feeds arbitrary bytes to the what-if math tables reader. Whatever the bytes, the reader
// must not crash, and tables it accepts must keep the rules the game relies on: every used
// strip expands to 13 cells, every level 1 to 160 has a band naming existing tables, and the
// tables export and read back as themselves.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "TablesFile.h"

namespace {

bool idsExist(const IdRange& ids) {
    return ids.from >= 0 && ids.from <= ids.to && ids.to < reel_tables::kTableCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::string error;
    const std::shared_ptr<const MathTables> tables =
        sim::parseTables(std::string(reinterpret_cast<const char*>(bytes), size), error);
    if (!tables) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            __builtin_trap();  // a refusal is one line
        }
        return 0;
    }
    for (int set = 0; set < 2; ++set) {
        for (const KucunTable& table : tables->reelSets[static_cast<size_t>(set)]) {
            for (int r = 0; r < (set == 0 ? 3 : 5); ++r) {
                int cells = 0;
                for (const symbolNumInCol& entry : table.reels[r].entries) {
                    cells += entry.count > 0 ? entry.count : 0;
                }
                if (cells != reel_tables::kStripCells) {
                    __builtin_trap();
                }
            }
        }
    }
    for (int level = 1; level <= 160; ++level) {
        const LevelBand* band = tables->pool.bandOf(level);
        if (!band || (band->rule == BandRule::Spread && !idsExist(band->ids))) {
            __builtin_trap();
        }
    }
    std::ostringstream text;
    sim::writeTablesFile(text, *tables);
    const std::shared_ptr<const MathTables> again = sim::parseTables(text.str(), error);
    if (!again || !(*again == *tables)) {
        __builtin_trap();
    }
    return 0;
}
