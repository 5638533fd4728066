// The slots program: options, the writable folder and its saved-game store, the desktop
// host, the backend, the game, an optional QA script, and a clean end.
#pragma once

#include <ostream>

namespace slots {

// Runs the program; script dumps and the closing summary go to out, problems to err as one
// line each. Returns the exit status (SlotsOptions.h).
int runSlots(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace slots
