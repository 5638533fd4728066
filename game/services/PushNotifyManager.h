// Bridge of the local notifications the host app schedules.
#pragma once

class PushNotifyManager {
  public:
    static PushNotifyManager* getInstance();
    // Asks the host to schedule the notice that the roller is ready again.
    void pushNotifyBonusIsFull();

  private:
    static PushNotifyManager* pInstance;
};
