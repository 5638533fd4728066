// The rules of the pharaoh-treasure bonus: three closed boxes per level, one opened per level.
// A treasure doubles the win and leads to the next level; a snake ends the game, which keeps
// the win. The win starts at the total bet and the first box always holds a treasure, so
// the game pays at least twice the total bet.
#pragma once

class PharaohGame {
  public:
    static constexpr int kBoxes = 3;

    explicit PharaohGame(int totalBet) : win_(totalBet), previousWin_(totalBet) {}

    // Whether the box opened on `level` holds a treasure, after the time reseed: level 1
    // always, level 2 unless lrand48() % 5 is 0, levels 3 and 4 when lrand48() % 3 is 1,
    // from level 5 when lrand48() % level is 1.
    static bool computeMatchRate(int level);
    // The draw's modulus on a level (1 on level 1: no draw) and whether a residue of it is a
    // treasure.
    static long drawModulus(int level);
    static bool isTreasure(int level, long residue);

    // Opens a box of the current level (which box does not matter to the draw). A treasure
    // doubles the win; a snake ends the game. Nothing once the game is over.
    bool openBox();
    // After a treasure: the next level, its boxes closed again.
    void nextLevel();

    int level() const { return level_; }
    int win() const { return win_; }
    int previousWin() const { return previousWin_; }
    bool over() const { return over_; }

  private:
    int level_ = 1;
    int win_;
    int previousWin_;
    bool over_ = false;
};
