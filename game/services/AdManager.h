// Bridge of the interstitial ads and rewarded videos the host app shows.
#pragma once

class AdManager {
  public:
    // Asks the host to prepare an interstitial ad.
    static void loadAd();
    // Asks the host to show an interstitial ad.
    static void showAd();
    // Asks the host to play a rewarded video for a reward (type 0 gems, 1 experience,
    // 2 coins; amount); the host answers through rewardCredits.
    static void showVideoAds(int type, int amount);
    // Videos are prepared by the host itself.
    static void loadVideoAds() {}
};
