// Bridge of the analytics events the host app records, and the parameter strings that
// describe the player with them.
#pragma once

#include <string>

class AnalyticsData {
  public:
    static void recordingEvent(const std::string& event);
    static void recordingEventWithParams(const std::string& event, const std::string& params);
    // Start and end of a timed event of that name.
    static void startRecording(const std::string& event);
    static void stopRecording(const std::string& event);
    // {"LEVEL":level,"Coins":coins,"Gems":gems} from the current player state.
    static std::string createParamsJsonString();
    // Records a purchase step ("SHOW_PAY", "PAY_SUCC", "PAY_FAIL", "PAY_CANCEL") with the
    // pay-event parameter string; extra is not used.
    static void recordingPayEvent(const std::string& event, const std::string& screenName,
                                  const std::string& productId, const std::string& extra);
    // The pay-event parameter string itself.
    static std::string createPayParamsJsonString(const std::string& screenName, const std::string& productId);
};
