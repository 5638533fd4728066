// The rules of the pick-grape bonus: up to three levels of grape bunches, each hiding a coin
// prize or an insect (value 0). Up to five picks a level; every prize picked adds to the win,
// which starts at half the total bet. A second insect in a level ends the game; five picks
// with at most one insect open the next level, and the third level won ends it.
#pragma once

#include <array>
#include <vector>

class PickGrapeGame {
  public:
    static constexpr int kLevels = 3;
    static constexpr int kMaxPicks = 5;
    static constexpr int kBunchCounts[kLevels] = {12, 15, 18};

    enum State : int { BUILT = 0, STARTING = 1, PICKING = 2, LEVEL_WON = 3, OVER = 4 };
    enum class Pick { Ignored, Prize, Insect };

    // The opening: the time reseed, then win = T x 0.5 (truncated).
    explicit PickGrapeGame(int totalBet);

    // level 1: low T x 0.5, high T; level 2: T and T x 1.5; level 3: T x 2 and T x 2.5. With b
    // the prize bunches (n - 4, n - 6, n - 9): the first 60 % low, up to 80 % high, the rest
    // of b T x 0.5, then the insects.
    static void initPrizeValue(int level, int totalBet, int* values, int count);
    // For every i, swap i with i + lrand48() % (n - i).
    static void resetPrize(int* values, int count);

    // The current level's bunches (count 0: the standard count), filled and shuffled; picking.
    void startLevel(int count = 0);
    // Same with this value table as it stands (no draws).
    void startLevelWith(std::vector<int> values);

    // Picks bunch `index`: only while picking, below five picks and not picked before.
    Pick pick(int index);
    // The level's picks are done: a second insect, or the fifth pick.
    bool levelDone() const { return state_ == OVER || picks_ >= kMaxPicks; }
    // The rest of the bunches are shown: a level still being picked is won. Whether it was.
    bool flipOthers();
    // After a won level: the next one (STARTING; call startLevel) or, after level 3, OVER.
    // Whether a level follows.
    bool showNext();

    State state() const { return state_; }
    int level() const { return level_; }
    int win() const { return win_; }
    int picks() const { return picks_; }
    int insects() const { return insects_; }
    int bunchCount() const { return count_; }
    int value(int index) const;
    bool isPicked(int index) const;
    bool over() const { return state_ == OVER; }
    int totalBet() const { return totalBet_; }

  private:
    void begin();

    int totalBet_;
    int level_ = 1;
    State state_ = BUILT;
    int win_ = 0;
    int picks_ = 0;
    int insects_ = 0;
    static constexpr int kMostBunches = 18;
    std::array<int, kMostBunches> values_{};  // the first count_ hang in the level
    std::array<bool, kMostBunches> picked_{};
    int count_ = 0;
};
