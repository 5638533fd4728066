// The host's answers that the lobby's features wait for: a watched rewarded video pays its
// reward (rewardCredits), and a rating done on the store page is remembered
// (afterRateRefresh). Also the rating request itself, which the settings menu and the
// rating prompt share.
#pragma once

class LobbyHostCallbacks {
  public:
    static constexpr const char* kAddExpNotification = "ADD_EXP_NOTIFY";
    static constexpr const char* kRefreshNotification = "REFRESH_COIN_GEM_NOTIFY";
    static constexpr const char* kDelRandomBonusNotification = "DEL_RANDOM_BONUS_BUTTON";

    // Reward types of a rewarded video.
    static constexpr int kRewardGems = 0;
    static constexpr int kRewardExperience = 1;
    static constexpr int kRewardCoins = 2;

    // Points the bridge's rewardCredits and afterRateRefresh callbacks here. Done whenever
    // a lobby page opens and before the game asks for a rating; doing it again is harmless.
    static void install();

    // Pays the reward of a watched video: gems, experience (through "ADD_EXP_NOTIFY") or
    // coins (reported to the stock pool); a negative amount or an unknown type pays nothing.
    // "DEL_RANDOM_BONUS_BUTTON" is posted last in every case.
    static void rewardCredits(int type, int amount);
    // The player rated the game: no more rating prompts (saved with the next Set save).
    static void afterRateRefresh();

    // Asks the host to open the game's store page for a rating.
    static void rateGame();
};
