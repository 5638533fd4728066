/*
 * Decides when a daily mission may be claimed and pays its reward. The functions work on the
 * shared table DataCenter::missions, whose counts are raised elsewhere; claim relies on
 * isClaimable to pay once and on rewardOf to choose the currency.
 */
#include "game/rewards/MissionRules.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/slot/RTPManager.h"

namespace daily_missions {

Reward rewardOf(const MissionItem& item) {
    // The award's size picks the currency: 99 pays 99 gems, 100 pays 100 coins.
    return {item.award > 99, item.award};
}

bool isComplete(const MissionItem& item) {
    return item.count >= item.sum;
}

bool isClaimable(const MissionItem& item) {
    return isComplete(item) && !item.isGetAward;
}

bool claim(int id, Reward* paid) {
    // Checked before the id is used as an index into the table.
    if (id < 0 || id >= DataCenter::kMissionCount) {
        engine::log("daily missions: no mission %d to claim", id);
        return false;
    }
    MissionItem& item = DataCenter::missions[static_cast<size_t>(id)];
    if (!isClaimable(item)) {
        engine::log("daily missions: mission %d is not claimable (%d / %d%s)", id, item.count, item.sum,
                    item.isGetAward ? ", claimed" : "");
        return false;
    }
    DataCenter* data = DataCenter::getInstance();
    // The claimed flag (Mission) and the reward (YB) are stored together: a kill between
    // the two would lose the reward for good.
    SaveBatch batch;
    // Setting the flag makes isClaimable false, so a second claim of the same mission is refused.
    item.isGetAward = true;
    data->saveMissionData();
    const Reward reward = rewardOf(item);
    if (reward.amount > 0) {
        if (reward.coins) {
            data->addCoins(static_cast<uint64_t>(reward.amount));
            data->saveYBData();
            RTPManager::getInstance()->computeKucun(3, static_cast<unsigned long>(reward.amount));
        } else {
            int& gems = data->globalData().gemNum;
            // Added in 64 bits and capped at the largest int, so a nearly full balance cannot wrap
            // to a negative one.
            gems = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(gems) + reward.amount,
                                                      std::numeric_limits<int>::max()));
            data->saveYBData();
        }
    }
    // Written only on success; after a refused claim the caller's Reward is unchanged.
    if (paid) {
        *paid = reward;
    }
    return true;
}

bool startAfreshOnNewDay(int64_t now) {
    return DataCenter::getInstance()->startMissionDayAt(now);
}

bool anyClaimable() {
    return std::any_of(DataCenter::missions.begin(), DataCenter::missions.end(),
                       [](const MissionItem& item) { return isClaimable(item); });
}

}  // namespace daily_missions
