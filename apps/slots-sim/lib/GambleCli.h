// The `gamble` subcommand of slots-sim: its options and its run.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <ostream>

namespace sim {

struct GambleCommand {
    CLI::App* app = nullptr;
    int bet = 0;
    int stake = 0;
    double gemValue = 0.0;
    int64_t simulate = 0;
    bool json = false;
    CLI::Option* betOption = nullptr;
    CLI::Option* gemValueOption = nullptr;

    void add(CLI::App& parent);
    // Checks the options and writes the report; 0 done, 2 bad arguments.
    int run(std::ostream& out, std::ostream& err) const;
};

}  // namespace sim
