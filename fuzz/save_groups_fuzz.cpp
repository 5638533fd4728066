// Feeds arbitrary bytes to the six saved-group loaders. The input is cut at zero bytes into
// up to six texts, stored (scrambled, as the game stores them) under the six keys. Whatever
// the bytes, loading must not crash, every machine must keep an unlock flag, and what the
// loaders accepted must survive a save and a second load unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "game/data/DataCenter.h"

namespace {

std::array<std::string, 6> documentsOf(const DataCenter& data) {
    return {data.ybDocument(),    data.gameDocument(),    data.setDocument(),
            data.levelDocument(), data.missionDocument(), data.payDocument()};
}

void saveAll(DataCenter& data) {
    data.saveYBData();
    data.saveGAMEData();
    data.saveSetData();
    data.saveLevelData();
    data.saveMissionData();
    data.savePayData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The loaders log every damaged group; the fuzzer only cares about crashes and invariants.
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    static engine::ManualClock clock(1700000000.0);
    engine::setClock(&clock);
    engine::MemoryKeyValueStore store;
    engine::setUserDefault(&store);

    static const char* const kKeys[] = {save_keys::kYB,    save_keys::kGAME,    save_keys::kSet,
                                        save_keys::kLevel, save_keys::kMission, save_keys::kPay};
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    size_t start = 0;
    for (const char* key : kKeys) {
        if (start > input.size()) {
            break;
        }
        const size_t end = std::min(input.find('\0', start), input.size());
        DataCenter::encodeSaveData(key, input.substr(start, end - start));
        start = end + 1;
    }

    std::array<std::string, 6> first;
    {
        DataCenter data;
        data.init();
        data.loadData();
        const DataGlobal& g = data.globalData();
        if (g.levelStatus.size() < DataCenter::kLevelCount || g.starNum < 1 ||
            g.starNum > DataCenter::kMaxLevel || g.curBetIndex < 0 ||
            g.curBetIndex >= DataCenter::kBetCount) {
            __builtin_trap();
        }
        saveAll(data);
        first = documentsOf(data);
    }
    DataCenter again;
    again.init();
    again.loadData();
    if (documentsOf(again) != first) {
        __builtin_trap();
    }
    engine::setUserDefault(nullptr);
    return 0;
}
