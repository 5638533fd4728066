/*
 * Runs the guessing rounds as a chain of states, with the timing left to the caller. randAnimal or
 * setPair offers a pair, the caller sets ANIMAL_WAITING, guess records a side and showResult
 * judges it. Calls made in the wrong state return false and change nothing. The count of right
 * guesses carries over from pair to pair and alone decides the win.
 */
#include "game/bonus/GuessAnimalGame.h"

#include "engine/core/Random.h"

const std::array<Guess_Animal, GuessAnimalGame::kAnimalCount> GuessAnimalGame::kAnimals = {{
    {0, "bonus_animal_deer_head.png", "bonus_animal_deer_head_choosed.png", "bonus_animal_deer.png",
     "cancer_deer"},
    {1, "bonus_animal_elephant_head.png", "bonus_animal_elephant_head_choosed.png",
     "bonus_animal_elephant.png", "cancer_elephant"},
    {2, "bonus_animal_orangutan_head.png", "bonus_animal_orangutan_head_choosed.png",
     "bonus_animal_orangutan.png", "cancer_orangutan"},
    {3, "bonus_animal_rhino_head.png", "bonus_animal_rhino_head_choosed.png", "bonus_animal_rhino.png",
     "cancer_rhino"},
    {4, "bonus_animal_tiger_head.png", "bonus_animal_tiger_head_choosed.png", "bonus_animal_tiger.png",
     "cancer_tiger"},
}};

GuessAnimalGame::GuessAnimalGame(int totalBet) : consolation_(totalBet) {
    for (int k = 1; k <= kRows; ++k) {
        // With a bet of 100 the rows run from 400 for k = 1 to 1100 for k = 8.
        rows_[static_cast<std::size_t>(k - 1)] = totalBet * (k + 3);
    }
}

void GuessAnimalGame::randAnimal() {
    status_ = ANIMAL_NEW_PAIR;
    const long left = engine::lrand48() % kAnimalCount;
    long right = 0;
    // Drawing again until the heads differ matters because showResult compares ids: with equal
    // heads either side would be right.
    do {
        right = engine::lrand48() % kAnimalCount;
    } while (right == left);
    current_.left = kAnimals[static_cast<std::size_t>(left)];
    current_.right = kAnimals[static_cast<std::size_t>(right)];
    current_.answer = engine::lrand48() % 2 == 0 ? current_.left : current_.right;
}

bool GuessAnimalGame::guess(int side) {
    if (status_ != ANIMAL_WAITING || (side != 0 && side != 1)) {
        return false;
    }
    status_ = ANIMAL_CLEARING;
    chosenSide_ = side;
    return true;
}

bool GuessAnimalGame::showResult() {
    if (status_ != ANIMAL_CLEARING) {
        return false;
    }
    status_ = ANIMAL_JUDGING;
    const Guess_Animal& chosen = chosenSide_ == 0 ? current_.left : current_.right;
    if (chosen.id != current_.answer.id) {
        status_ = ANIMAL_OVER;
        return false;
    }
    // The count rises before the test, so the eighth right guess ends the game yet still returns
    // true.
    ++rights_;
    if (rights_ >= kRows) {
        status_ = ANIMAL_OVER;
    }
    return true;
}

// Both indices must lie in 0 to 4, as they are not checked here.
void GuessAnimalGame::setPair(int left, int right, bool answerLeft) {
    status_ = ANIMAL_NEW_PAIR;
    current_.left = kAnimals[static_cast<std::size_t>(left)];
    current_.right = kAnimals[static_cast<std::size_t>(right)];
    current_.answer = answerLeft ? current_.left : current_.right;
}
