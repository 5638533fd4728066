// The poker subcommand of slots-sim: `poker return`, `poker hold` and `poker play`.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace sim {

struct PokerCommand;

// Adds the subcommand and its options to app.
std::shared_ptr<PokerCommand> addPokerCommand(CLI::App& app);
// Whether the subcommand was given.
bool pokerCommandParsed(const PokerCommand& command);
// Runs it: the exit status (0 done, 2 bad arguments).
int runPokerCommand(const PokerCommand& command, std::ostream& out, std::ostream& err, bool progress);

}  // namespace sim
