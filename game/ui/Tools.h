// Helpers shared by the screens: number grouping, the clock and the calendar, fitting a
// layout panel to the screen, the popup entrance and the host's interstitial ad.
#pragma once

#include <cstdint>
#include <string>

class Tools {
  public:
    // Wall-clock seconds since the epoch (the installed clock), as a signed 32-bit count.
    static int32_t getcurrTime();
    // Today's local date, "2015-03-07".
    static std::string getcurrDate();
    // "HH:MM:SS"; hours run past 24 (90000 gives "25:00:00").
    static std::string getTimeStr(int seconds);
    // Decimal digits grouped by threes with commas: 1234567 gives "1,234,567".
    static std::string numberFormat(unsigned long n);

    // Asks the host to prepare an interstitial ad.
    static void loadInterstitialAdToShow();
};
