/*
 * Pays rewards reported by the host into the player data and announces them by notification.
 * install registers the two static handlers, and rateGame calls it before it calls the host, so
 * they are in place when an answer arrives. The reward type picks the balance to raise; a negative
 * amount or an unknown type is logged and pays nothing.
 */
#include "game/lobby/LobbyHostCallbacks.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/base/NotificationCenter.h"
#include "game/data/DataCenter.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/slot/RTPManager.h"

void LobbyHostCallbacks::install() {
    HostCallbacks::setRewardCreditsHandler(&LobbyHostCallbacks::rewardCredits);
    HostCallbacks::setAfterRateRefreshHandler(&LobbyHostCallbacks::afterRateRefresh);
}

void LobbyHostCallbacks::rewardCredits(int type, int amount) {
    engine::NotificationCenter* notifications = engine::NotificationCenter::getInstance();
    DataCenter* data = DataCenter::getInstance();
    // Tested before the branches, because the cast to uint64_t below would turn -1 into an
    // enormous credit.
    if (amount < 0) {
        engine::log("rewardCredits: a negative amount %d (type %d) pays nothing", amount, type);
    } else if (type == kRewardExperience) {
        data->setAddExpNum(amount);
        notifications->postNotification(kAddExpNotification);
    } else if (type == kRewardCoins) {
        data->addCoins(static_cast<uint64_t>(amount));
        data->saveYBData();
        RTPManager::getInstance()->computeKucun(8, static_cast<unsigned long>(amount));
        notifications->postNotification(kRefreshNotification);
    } else if (type == kRewardGems) {
        // Saturates rather than wrapping into a negative balance.
        int& gems = data->globalData().gemNum;
        // Added in 64 bits: 2147483000 gems plus 1000 make 2147484000, which is then held at
        // 2147483647.
        const int64_t sum = static_cast<int64_t>(gems) + amount;
        gems = static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
        data->saveYBData();
        notifications->postNotification(kRefreshNotification);
    } else {
        engine::log("rewardCredits: unknown reward type %d (amount %d); nothing paid", type, amount);
    }
    // Posted after each branch, the refused ones included, so its listeners hear of the call even
    // when nothing was paid.
    notifications->postNotification(kDelRandomBonusNotification);
}

void LobbyHostCallbacks::afterRateRefresh() {
    DataCenter::getInstance()->globalData().isRateFlag = true;
}

void LobbyHostCallbacks::rateGame() {
    install();
    HostInterface::call(HostInterface::kActivityClass, "rateGame", "()V", {},
                        HostInterface::kPushNotificationMissing);
}
