// slots-sim: exact table math, spin traces and large simulations for the game designers.
#include <unistd.h>

#include <iostream>

#include "SimCli.h"

int main(int argc, char** argv) {
    return sim::simMain(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
