// Feeds arbitrary bytes to the readers of the three saved keys beside the groups: the
// credited purchase orders ("PAYORDERS"), the interrupted-play record ("SLOTRESUMEDATA")
// and the owed level-up reward ("SLOTLEVELREWARD"). The input is cut at its first two zero
// bytes into the three texts, stored as the game stores them. Whatever the bytes, nothing
// may crash; a record it keeps holds only values a game could have saved, and survives a
// save and a second read unchanged; no owed reward pays more than a level-up can.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/PlayResume.h"
#include "game/store/PurchaseOrders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::MemoryKeyValueStore store;
    engine::setUserDefault(&store);
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const size_t cut = std::min(input.find('\0'), input.size());
    const std::string rest = cut < input.size() ? input.substr(cut + 1) : input;
    const size_t second = std::min(rest.find('\0'), rest.size());
    DataCenter::encodeSaveData(purchase_orders::kStoreKey, input.substr(0, cut));
    DataCenter::encodeSaveData(PlayResume::kStoreKey, rest.substr(0, second));
    DataCenter::encodeSaveData(LevelManager::kOwedRewardKey,
                               second < rest.size() ? rest.substr(second + 1) : input);
    DataCenter::getInstance();  // the bet ladder the reward is bounded by
    if (LevelManager::getInstance()->payOwedLevelUpReward() >
        DataCenter::betParas[DataCenter::kBetCount - 1] * 200) {
        __builtin_trap();
    }

    const std::vector<std::string> orders = purchase_orders::credited();
    if (!orders.empty()) {
        purchase_orders::markCredited("fuzz-order");
        const std::vector<std::string> again = purchase_orders::credited();
        if (again.size() < orders.size() || !purchase_orders::isCredited("fuzz-order")) {
            __builtin_trap();
        }
    }

    const ResumeRecord record = PlayResume::load();
    if (!record.empty()) {
        if (record.machine < 0 ||
            (record.freeSpins && (record.freeSpins->spinsLeft < 0 || record.freeSpins->totalBet < 1)) ||
            (record.bonus && (record.bonus->layer.empty() || record.bonus->stake < 1)) ||
            (record.doubleUp && (record.doubleUp->guesses < 0 || record.doubleUp->guesses > 5))) {
            __builtin_trap();
        }
        // Rewritten part by part, the record reads back the same.
        PlayResume::clear();
        if (record.freeSpins) {
            PlayResume::saveFreeSpins(record.machine, *record.freeSpins);
        }
        if (record.bonus) {
            PlayResume::saveBonus(record.machine, *record.bonus);
        }
        if (record.doubleUp) {
            PlayResume::saveDoubleUp(record.machine, *record.doubleUp);
        }
        const ResumeRecord again = PlayResume::load();
        if (again.machine != record.machine || again.freeSpins.has_value() != record.freeSpins.has_value() ||
            again.bonus.has_value() != record.bonus.has_value() ||
            again.doubleUp.has_value() != record.doubleUp.has_value() ||
            (record.bonus && again.bonus->layer != record.bonus->layer) ||
            (record.freeSpins && again.freeSpins->runningWin != record.freeSpins->runningWin) ||
            (record.doubleUp && again.doubleUp->stake != record.doubleUp->stake)) {
            __builtin_trap();
        }
    }
    engine::setUserDefault(nullptr);
    return 0;
}
