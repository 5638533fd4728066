// Experience and player levels: how much of the experience bar a spin and an experience
// gem earn, what a level-up changes (bet, unlocks, stock pool, reward), and which level
// unlocks which lobby machine.
#pragma once

class LevelManager {
  public:
    static constexpr int kUnlockGemPrice = 100;

    // The singleton of this thread, created and initialised on first call.
    static LevelManager* getInstance();
    // Destroys the singleton (application end); the next getInstance builds a fresh one.
    static void destroyInstance();

    LevelManager() = default;
    virtual ~LevelManager() = default;
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    virtual float getSpinExp() const { return spinExp; }
    virtual void setSpinExp(float value) { spinExp = value; }
    virtual float getLevelExp() const { return levelExp; }
    virtual void setLevelExp(float value) { levelExp = value; }
    virtual float getDiamondExp() const { return diamondExp; }
    virtual void setDiamondExp(float value) { diamondExp = value; }

    // Runs computerExp().
    bool init();
    // Recomputes the experience of a spin, of a gem and of the current level from the
    // player's total bet, level and maximum bet.
    void computerExp();
    // Mode 0 (the casino's bet scale) sets the bet factor to 0.0001, mode 1 to 0.01, any
    // other mode keeps it; then computerExp().
    void computerExp(int mode);
    float getRatio() const { return ratio; }
    // Percent of the bar: kind 0 one spin, kind 1 one experience gem, any other kind 0.
    float getExpRatio(int kind) const;
    // The consequences of reaching `level`: experience amounts, the machine unlock and the
    // stock-pool adjustments.
    void managerLevel(int level);
    // The player level at which lobby machine `index` unlocks.
    int getUnlockLevelStars(int index) const;
    // Gems to unlock a machine early.
    int getUnlcokLevelGemes(int index) const;

    // m: the number of maximum-bet spins that fill the bar at `level`.
    static int levelMultiplier(int level);
    // The lobby machine whose unlock a level-up to `level` grants (above 11: none).
    static int unlockIndexForLevel(int level);

    // The data side of the experience bar and of a level-up, shared by the slot scene (which
    // animates around it) and by headless play.
    //
    // Adds `percent` of the bar to the stored progress and saves YB. A gain that would carry
    // the bar past 100 leaves the stored value where it is: the level-up resets it anyway,
    // and the excess is not carried into the next level. Returns whether the bar is full,
    // which is when the caller raises the level with levelUp(). A negative or non-numeric
    // gain is refused with a log line.
    bool addExperience(float percent);
    // The slot scene's stored bar taking a gain at once, before its animation shows it: the
    // sum while it stays at or below 100; a gain that would carry it past 100 leaves a full
    // bar, the level-up due (the animation raises the level when the shown bar gets there,
    // and levelUp() empties it; after a kill, the next gain's animation does). The excess is
    // not carried. Does not save: the caller saves YB, with the coins of the same spin. A
    // negative or non-numeric gain is refused with a log line.
    void storeGain(float percent);
    // Raises the level by one while it is below 160: saves GAME with the bet moved to the new
    // top (the casino keeps its larger bet scale), applies managerLevel, empties the bar
    // (YB saved) and marks the level-up animation as playing. Returns false at 160, where a
    // full bar stays full.
    bool levelUp();
    // Pays the reward of the last level-up (maximum bet x 200 coins, saturating), saves YB
    // and reports it to the stock pool (kind 9). Pays once per levelUp(); returns the coins
    // paid, 0 when no level-up was waiting for its reward.
    int payLevelUpReward();
    // The reward owed by a level-up whose reward was never paid (the game ended or was
    // killed while its animation played): levelUp() stores it, with the level, in the key
    // kOwedRewardKey; payLevelUpReward() clears it with the payment. Called once at start-up
    // after the saved groups are loaded: pays what is owed (YB saved, the pool told, the key
    // cleared, in one transaction) and returns it; 0 when nothing is owed or a reward of
    // this run is still waiting for its animation.
    int payOwedLevelUpReward();
    static constexpr const char* kOwedRewardKey = "SLOTLEVELREWARD";
    // The end of the level-up animation: clears isLevelUpPlaying.
    void finishLevelUp();
    // The whole level-up at once for callers without the animation: levelUp(),
    // payLevelUpReward(), finishLevelUp(). Returns the reward paid, 0 when the level did not
    // rise.
    int levelUpAndPay();

  private:
    float ratio = 0.01f;
    float spinExp = 0.0f;
    float levelExp = 0.0f;
    float diamondExp = 0.0f;
    bool rewardPending = false;
};
