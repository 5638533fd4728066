// The slots-sim command line: subcommands par, machines, trace, run and gamble.
#pragma once

#include <ostream>

namespace sim {

// Parses the arguments and runs the chosen subcommand, writing results to out and messages
// to err. Returns the exit status: 0 done, 2 bad arguments, 1 a failure while running.
// progress draws a progress bar on err during a run (for a terminal).
int simMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progress = false);

}  // namespace sim
