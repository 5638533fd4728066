// Helpers shared by the screens: number grouping, the clock and the calendar, fitting a
// layout panel to the screen, the popup entrance and the host's interstitial ad.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Node;
}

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

    // Fits a full-screen panel to the window: a taller window scales it up by the height
    // ratio; either way it is centred. A panel exactly as high as the window is left alone.
    static void adjustByFrameSize(engine::Node* widget);
    // Centres the widget in the window without scaling it.
    static void adjustByFrameSizeWithoutScale(engine::Node* widget);
    // The popup entrance: grows from nothing past full size and settles, a little above
    // the centre of the visible area, with the "popup_dialog" sound.
    static void playMenuAnimation(engine::Node* panel);
    // The same entrance for any node, from a third of its size, at the centre.
    static void playMenuAnimationByNode(engine::Node* node);

    // Asks the host to prepare an interstitial ad.
    static void loadInterstitialAdToShow();
};
