// The rules of the guess-the-animal bonus: an animal hides in the fog and two different
// heads are offered, one of them the animal. Every right guess climbs one row of the
// eight-row win table (4 to 11 times the total bet); a wrong guess ends the game, which pays
// the highest row reached, or the total bet after a wrong first guess.
#pragma once

#include <array>
#include <cstddef>

struct Guess_Animal {
    int id;
    const char* head;
    const char* chosenHead;
    const char* picture;
    const char* effect;
};

struct Current_Guess_Animal {
    Guess_Animal left;
    Guess_Animal right;
    Guess_Animal answer;
};

enum Guess_Animal_Status : int {
    ANIMAL_PREPARING = 0,
    ANIMAL_NEW_PAIR = 1,
    ANIMAL_WAITING = 2,
    ANIMAL_CLEARING = 3,
    ANIMAL_JUDGING = 4,
    ANIMAL_OVER = 5,
};

class GuessAnimalGame {
  public:
    static constexpr int kRows = 8;
    static constexpr int kAnimalCount = 5;
    static const std::array<Guess_Animal, kAnimalCount> kAnimals;

    // The win table, once: row k = T x (k + 3); the consolation T.
    explicit GuessAnimalGame(int totalBet);

    // A new pair (two different animals) and the answer (the left one when lrand48() is
    // even); status ANIMAL_NEW_PAIR. The screen makes it ANIMAL_WAITING once the fog is in.
    void randAnimal();
    void setStatus(Guess_Animal_Status status) { status_ = status; }
    // The pair and answer as given (no draws; ANIMAL_NEW_PAIR): for enumerating every pair.
    void setPair(int left, int right, bool answerLeft);

    // The guess of `side` (0 left, 1 right): false unless waiting for a guess; else
    // ANIMAL_CLEARING.
    bool guess(int side);
    // The fog is gone: a right guess climbs a row (over at the eighth), a wrong one ends the
    // game. Whether the guess was right.
    bool showResult();

    Guess_Animal_Status status() const { return status_; }
    const Current_Guess_Animal& current() const { return current_; }
    int chosenSide() const { return chosenSide_; }
    int rightGuesses() const { return rights_; }
    int rowValue(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }  // row 1 .. 8
    int consolation() const { return consolation_; }
    bool over() const { return status_ == ANIMAL_OVER; }
    int win() const { return rights_ > 0 ? rowValue(rights_) : consolation_; }

  private:
    std::array<int, kRows> rows_{};
    int consolation_ = 0;
    Guess_Animal_Status status_ = ANIMAL_PREPARING;
    Current_Guess_Animal current_{};
    int chosenSide_ = -1;
    int rights_ = 0;
};
