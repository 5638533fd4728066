#include "game/services/PushNotifyManager.h"

#include "game/services/HostInterface.h"

PushNotifyManager* PushNotifyManager::pInstance = nullptr;

PushNotifyManager* PushNotifyManager::getInstance() {
    // Stateless, so one instance serves the whole process for its whole run.
    static PushNotifyManager instance;
    if (!pInstance) {
        pInstance = &instance;
    }
    return pInstance;
}

void PushNotifyManager::pushNotifyBonusIsFull() {
    HostInterface::call(HostInterface::kActivityClass, "pushNotifyRollerBonusIsFull", "()V", {},
                        HostInterface::kPushNotificationMissing);
}
