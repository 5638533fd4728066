// Feeds arbitrary bytes to the what-if math tables reader. Whatever the bytes, the reader
// must not crash, and tables it accepts must keep the rules the game relies on: every used
// strip expands to 13 cells, every level 1 to 160 has a band naming existing tables, and the
// tables export and read back as themselves (the pays and shares to within rounding: a
// number of the fuzzer's with twenty digits need not read back to the last bit).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "TablesFile.h"

namespace {

bool closeTo(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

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
    if (!again) {
        __builtin_trap();
    }
    MathTables same = *again;
    for (size_t set = 0; set < 2; ++set) {
        for (size_t s = 0; s < same.payTables[set].size(); ++s) {
            PayTableRow& row = same.payTables[set][s];
            const PayTableRow& was = tables->payTables[set][s];
            for (auto [now, before] :
                 {std::pair{&row.pay5, was.pay5}, {&row.pay4, was.pay4}, {&row.pay3, was.pay3}}) {
                if (!closeTo(*now, before)) {
                    __builtin_trap();
                }
                *now = before;
            }
        }
    }
    for (size_t i = 0; i < same.pool.bands.size() && i < tables->pool.bands.size(); ++i) {
        LevelBand& band = same.pool.bands[i];
        const LevelBand& was = tables->pool.bands[i];
        if (!closeTo(band.lowBetShare, was.lowBetShare) || !closeTo(band.highBetShare, was.highBetShare)) {
            __builtin_trap();
        }
        band.lowBetShare = was.lowBetShare;
        band.highBetShare = was.highBetShare;
    }
    if (!(same == *tables)) {
        __builtin_trap();
    }
    return 0;
}
