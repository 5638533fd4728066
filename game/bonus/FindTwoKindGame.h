// The rules of the find-two-of-a-kind bonus (both of its screens): three levels of face-down
// cards, turned one at a time until two show the same value. A pair of prizes ends the game
// and pays that prize; a pair of higher cards (value 1) moves to the next level, whose prizes
// are larger. Everything is a multiple of the total bet read when a level starts.
#pragma once

#include <cstddef>
#include <vector>

class FindTwoKindGame {
  public:
    static constexpr int kLevels = 3;
    static constexpr int kHigher = 1;  // the value of a higher card
    static constexpr int kCardCounts[kLevels] = {12, 15, 18};

    enum class Turn {
        Ignored,  // the card is turned already, out of range, or the level is decided
        Single,   // no pair yet
        Pair,     // the card made the level's pair (see pairValue())
    };

    // The level's low and high prizes for a total bet: level 1 T x 1.5 and T x 3, level 2
    // T x 4 and T x 6, level 3 T x 8 and T x 10 (truncated).
    static void initBonusValue(int level, int totalBet, int& low, int& high);
    // One value per card: the first 60 % of the prize cards low, up to 80 % low + T, the
    // rest of them high, and the last cards higher (4, 3 and 0 of 12, 15 and 18 cards).
    static void initLevelValue(int level, int totalBet, int* values, int count);
    // The shuffle after the time reseed: for every i, swap with i + lrand48() % (n - i).
    static void randLevelData(int* values, int count);
    // values[index], or 0 for an index outside 0 .. count - 1.
    static int getData(const int* values, int index, int count);

    // Level 1 not started yet; call startLevel() (or startLevelWith()).
    FindTwoKindGame() = default;

    // Starts the next level (the first on the first call) with `count` cards and the total
    // bet, filled and shuffled. `count` is what the screen holds; 0 takes the standard count.
    void startLevel(int totalBet, int count = 0);
    // Starts the next level with this value table as it stands (no draws): tests and the
    // exact figures enumerate turning orders over it.
    void startLevelWith(int totalBet, std::vector<int> values);

    // Turns card `index`: its value joins the turned cards and is compared with them.
    Turn turn(int index);

    int level() const { return level_; }
    int totalBet() const { return totalBet_; }
    int cardCount() const { return static_cast<int>(values_.size()); }
    int value(int index) const { return getData(values_.data(), index, cardCount()); }
    const std::vector<int>& values() const { return values_; }
    bool isTurned(int index) const;
    int turnedCount() const { return static_cast<int>(turned_.size()); }
    // The indices of the pair, in turning order (valid once decided()).
    int pairFirst() const { return pairFirst_; }
    int pairSecond() const { return pairSecond_; }

    // The level's pair is found.
    bool decided() const { return decided_; }
    int pairValue() const { return decided_ ? values_[static_cast<std::size_t>(pairFirst_)] : 0; }
    // The pair is of higher cards: the next level follows.
    bool advances() const { return decided_ && pairValue() == kHigher; }
    // The pair is of prizes: the game is over and pays win().
    bool over() const { return decided_ && !advances(); }
    // What the game stores as its win so far: the last pair's value (1 after a pair of
    // higher cards, overwritten by the next level).
    int win() const { return win_; }

  private:
    void begin(int totalBet);

    int level_ = 0;
    int totalBet_ = 0;
    std::vector<int> values_;
    std::vector<int> turned_;  // card indices in turning order
    bool decided_ = false;
    int pairFirst_ = -1;
    int pairSecond_ = -1;
    int win_ = 0;
};
