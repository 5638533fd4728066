// Helpers shared by the screens.
#pragma once

class Tools {
  public:
    // Asks the host to prepare an interstitial ad.
    static void loadInterstitialAdToShow();
};
