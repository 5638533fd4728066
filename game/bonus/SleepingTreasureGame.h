// The rules of the sleeping-treasure bonus: two keys of different colours; one of them,
// chosen at random, opens the door onto the treasure. Every right key climbs one row of the
// eight-row win table (4 to 11 times the total bet); a wrong key ends the game. The game pays
// the highest row reached, or half the total bet after a wrong first key.
#pragma once

#include <array>
#include <cstddef>

struct Treasure_Key {
    int id;
    const char* picture;
    const char* chosenPicture;
};

enum Game_Treasure_Status : int {
    TREASURE_PREPARING = 0,
    TREASURE_WAITING = 1,
    TREASURE_OPENING = 2,
    TREASURE_OVER = 3,
};

class SleepingTreasureGame {
  public:
    static constexpr int kRows = 8;
    static constexpr int kKeyCount = 4;
    static const std::array<Treasure_Key, kKeyCount> kKeys;

    // The win table is computed here, once: row k = T x (k + 3) in single precision,
    // truncated; the consolation T x 0.5, truncated.
    explicit SleepingTreasureGame(int totalBet);

    // New keys: two different colours and the winning side (1 when lrand48() is odd).
    // The status stays as it is; the screen makes it TREASURE_WAITING a second later.
    void randKey();
    void setStatus(Game_Treasure_Status status) { status_ = status; }
    // The offer as given (no draws): the exact figures enumerate every offer through it.
    void setKeys(int left, int right, int winningSide);

    // The key of `side` (0 left, 1 right): false (nothing happens) unless waiting for a key.
    // Otherwise the door opens (TREASURE_OPENING).
    bool choose(int side);
    // The door is open: a right key climbs a row (the game is over at the eighth); a wrong
    // key ends the game. Whether the key was right.
    bool showResult();

    Game_Treasure_Status status() const { return status_; }
    const Treasure_Key& leftKey() const { return kKeys[static_cast<std::size_t>(left_)]; }
    const Treasure_Key& rightKey() const { return kKeys[static_cast<std::size_t>(right_)]; }
    int winningSide() const { return winningSide_; }
    int chosenSide() const { return chosenSide_; }
    bool chosenRight() const { return chosenSide_ == winningSide_; }
    int rightKeys() const { return rights_; }
    int rowValue(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }  // row 1 .. 8
    int consolation() const { return consolation_; }
    bool over() const { return status_ == TREASURE_OVER; }
    // The row of the last right key, or the consolation.
    int win() const { return rights_ > 0 ? rowValue(rights_) : consolation_; }

  private:
    std::array<int, kRows> rows_{};
    int consolation_ = 0;
    Game_Treasure_Status status_ = TREASURE_PREPARING;
    int left_ = 0;
    int right_ = 1;
    int winningSide_ = 0;
    int chosenSide_ = -1;
    int rights_ = 0;
};
