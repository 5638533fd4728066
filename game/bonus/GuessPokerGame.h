// The rules of the missing-camel bonus (the shell game): each level lays out empty boards,
// rabbits (small prize) and two camels (larger prize), covers them with rocks, swaps the
// rocks faster and faster and lets the player lift two. Both prizes add to the win. A camel
// in levels 1 and 2 opens the next level; otherwise, and after level 3, the game ends.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

struct BonusGuessPokerCard {
    int kind = 0;  // 0 empty board, 1 rabbit, 2 camel
    int value = 0;
};

class GuessPokerGame {
  public:
    static constexpr int kLevels = 3;
    static constexpr int kPicks = 2;
    enum Kind : int { BOARD = 0, RABBIT = 1, CAMEL = 2 };
    enum State : int {
        BUILT = 0,
        SHOWN = 1,
        COVERING = 2,
        SHUFFLING = 3,
        CHOOSING = 4,
        REVEALING = 5,
        OVER = 6
    };

    struct LevelRow {
        int level;
        int cards;
        float topSpeed;   // points per second
        float speedStep;  // added after every swap
        int swaps;
    };
    static constexpr LevelRow kLevelTable[kLevels] = {
        {1, 12, 1000.0f, 200.0f, 20},
        {2, 15, 1500.0f, 200.0f, 30},
        {3, 18, 500.0f, 50.0f, 40},
    };
    static constexpr float kStartSpeed = 200.0f;
    static constexpr int kMostCards = 18;

    // A card on the board: what it is and which place it stands on now.
    struct Card {
        int kind = 0;
        int value = 0;
        int place = 0;
        bool chosen = false;
    };
    // The result of one run of the swap timer.
    struct Swap {
        bool last = false;  // the swap count is reached: choosing starts
        int first = -1;     // the two cards swapped, or -1 when none was free
        int second = -1;
    };

    explicit GuessPokerGame(int totalBet) : totalBet_(totalBet) {}

    // With n cards, a = n - 4, n - 6 or n - 9: the first 80 % of a rabbits, the rest of a
    // camels, the others empty boards. Rabbit and camel: T x 0.8 and T, T and T x 1.5,
    // T x 1.5 and T x 2 (truncated).
    static void initBonusValue(int level, int totalBet, BonusGuessPokerCard* cards, int count);
    // For every i, r = lrand48(); j = i + r % (n - i) in the first half, else lrand48() % i.
    static void resetPrize(BonusGuessPokerCard* cards, int count);

    // The current level's cards, shuffled, each on its own place; then the time reseed for
    // the swaps. SHOWN.
    void startLevel();
    // Same with these cards in this order (no shuffle).
    void startLevelWith(const std::vector<BonusGuessPokerCard>& cards);
    void cover() { state_ = COVERING; }
    void startShuffle() { state_ = SHUFFLING; }
    // One run of the swap timer: two cards that are not moving (at most six draws) change
    // places. `moving` tells which cards the screen is still moving (none when empty).
    Swap changeCard(const std::function<bool(int)>& moving = {});

    // Lifts the rock of card `index`: only while choosing, below two picks, not chosen yet.
    // Its value joins the win.
    bool pick(int index);
    // After the second pick: the others are shown.
    void reveal();
    // After the reveal: a camel in levels 1 and 2 leads to the next level (SHOWN follows
    // with startLevel); otherwise, and after level 3, OVER. Whether a level follows.
    bool showNext();

    State state() const { return state_; }
    const LevelRow& row() const { return kLevelTable[rowIndex_]; }
    int level() const { return row().level; }
    int win() const { return win_; }
    int picks() const { return picks_; }
    float speed() const { return speed_; }
    int swapCounter() const { return swapCounter_; }
    std::span<const Card> cards() const { return {cards_.data(), static_cast<std::size_t>(cardCount_)}; }
    bool foundCamel() const;
    bool over() const { return state_ == OVER; }
    int totalBet() const { return totalBet_; }

  private:
    void lay(const BonusGuessPokerCard* entries, int count);

    int totalBet_;
    int rowIndex_ = 0;
    State state_ = BUILT;
    int win_ = 0;
    int picks_ = 0;
    int swapCounter_ = 0;
    float speed_ = kStartSpeed;
    std::array<Card, kMostCards> cards_{};  // the first cardCount_ are on the board
    int cardCount_ = 0;
};
