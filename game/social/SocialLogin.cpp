#include "game/social/SocialLogin.h"

#include <algorithm>
#include <cinttypes>

#include "engine/core/Log.h"
#include "engine/core/base/NotificationCenter.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/services/FbShareListener.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/slot/RTPManager.h"

namespace {

constexpr const char* kRefreshNotification = "REFRESH_COIN_GEM_NOTIFY";
constexpr int kPayoutKind = 8;

}  // namespace

void SocialLogin::install() {
    HostCallbacks::setLogInFbCallbackHandler(
        [](int remoteLevel, bool flag) { onLogInFbCallback(remoteLevel, flag); });
}

void SocialLogin::onLogInFbCallback(int remoteLevel, bool flag) {
    // The level indexes fixed tables (bets, unlocks), so a peer's answer outside them is
    // refused whole rather than trusted.
    if (remoteLevel < -1 || remoteLevel > kHighestLevel) {
        engine::log("logInFbCallback: remote level %d is outside -1..%d; nothing changed", remoteLevel,
                    kHighestLevel);
        return;
    }
    // The login reward (YB), the level taken over (GAME) and the machines it opens (Level)
    // are stored together.
    SaveBatch batch;
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& global = data->globalData();
    const uint32_t coins = global.coinNum;
    const int level = global.starNum;
    const int gems = global.gemNum;
    const int buyTimes = data->winDataRef().buyTimes;
    const float buyNums = data->winDataRef().buyNums;
    const std::string email = data->userEmail;

    const bool rewarded = !flag && remoteLevel >= 0;
    if (rewarded) {
        data->addCoins(kLoginReward);
        data->saveYBData();
        RTPManager::getInstance()->computeKucun(kPayoutKind, kLoginReward);
    }
    if (remoteLevel > level) {
        global.starNum = remoteLevel;
        data->saveGAMEData();
        // Machines 0 .. level / 10; the lobby has fewer machines than a top level names,
        // so the count stops at the last one instead of indexing past the flags.
        const int last = std::min(remoteLevel / 10, static_cast<int>(global.levelStatus.size()) - 1);
        for (int i = 0; i <= last; ++i) {
            data->unlockLevel(i);
        }
    } else {
        HostInterface::call(HostInterface::kActivityClass, "saveDataToParse", "(IJIIFLjava/lang/String;)V",
                            {global.starNum, static_cast<int64_t>(coins), gems, buyTimes, buyNums, email},
                            "JNI saveDataToParse is not exist");
    }
    // After both changes, so the screen shown (the lobby's level, coins and gems) shows the
    // level taken over too.
    if (rewarded || remoteLevel > level) {
        engine::NotificationCenter::getInstance()->postNotification(kRefreshNotification);
    }
}

bool SocialLogin::payInviteReward(FbShareListener* listener) {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& global = data->globalData();
    if (!global.isGetInviteAward) {
        return false;
    }
    // The flag lives in the GAME group: saved in the same transaction as the coins, or a
    // kill between the two would pay the reward again after a restart.
    SaveBatch batch;
    global.isGetInviteAward = false;
    data->addCoins(kInviteReward);
    data->saveYBData();
    data->saveGAMEData();
    RTPManager::getInstance()->computeKucun(kPayoutKind, kInviteReward);
    if (listener) {
        listener->refreshCoin();
    }
    return true;
}
