// slots: starts the game.
#include <iostream>

#include "SlotsProgram.h"

int main(int argc, char** argv) {
    return slots::runSlots(argc, argv, std::cout, std::cerr);
}
