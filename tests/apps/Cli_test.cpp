/*
 * Pins down which command lines the simulator accepts and how it answers the rest. A table of bad
 * calls is run through a shared refusal check, help is searched for the names it must mention, and
 * a last group of calls sits exactly on upper limits that the table steps over by one. Moving a
 * limit therefore means changing both the table and that last group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimTestSupport.h"

namespace {

struct BadCall {
    std::vector<std::string> args;
    const char* says;  // a piece of the one-line message
};

// Many rows stand one step outside a range, and the range may depend on other options: 31 lines
// are too many for the default shape, 51 for four rows and 26 for three reels. The first row
// passes no arguments at all.
const BadCall kBadCalls[] = {
    {{}, "subcommand"},
    {{"frobnicate"}, "unknown subcommand \"frobnicate\" (the subcommands: par, machines, trace, run"},
    {{"run", "--levels", "--level", "160"}, "--level 160 leaves no level to climb to"},
    {{"run", "--bogus"}, "--bogus"},
    {{"par", "--level", "3"}, "--level"},
    {{"trace", "--level", "0"}, "level"},
    {{"trace", "--level", "161"}, "level"},
    {{"trace", "--level", "abc"}, "level"},
    {{"trace", "--level", "5", "--bet-index", "5"}, "bet index"},
    {{"trace", "--level", "80", "--bet-index", "51"}, "bet index"},
    {{"trace", "--bet-index", "-1"}, "bet index"},
    {{"run", "--reels", "4"}, "reels"},
    {{"run", "--reels", "3", "--rows", "4"}, "rows"},
    {{"run", "--rows", "5"}, "rows"},
    {{"run", "--rows", "2"}, "rows"},
    {{"trace", "--lines", "31"}, "lines"},
    {{"trace", "--rows", "4", "--lines", "51"}, "lines"},
    {{"trace", "--reels", "3", "--lines", "26"}, "lines"},
    {{"trace", "--lines", "0"}, "lines"},
    {{"run", "--spins", "0"}, "spins"},
    {{"trace", "--spins", "-3"}, "spins"},
    {{"run", "--workers", "0"}, "workers"},
    {{"trace", "--coins", "-1"}, "coins"},
    {{"trace", "--coins", "4294967296"}, "coins"},
    {{"trace", "--step", "-1"}, "step"},
    {{"rewards", "--level", "0"}, "level"},
    {{"rewards", "--rolls-per-day", "25"}, "rolls per day"},
};

TEST(Cli, BadArgumentsGiveOneLineAndStatusTwo) {
    for (const BadCall& c : kBadCalls) {
        expectRefused(c.args, c.says);
    }
}

TEST(Cli, EverySubcommandHasHelp) {
    // The empty command stands for the program's own help, which must name the subcommands instead
    // of options.
    const std::vector<std::pair<std::string, std::vector<const char*>>> helps = {
        {"", {"par", "machines", "trace", "run", "rewards"}},
        {"rewards", {"--json", "--level", "--rolls-per-day"}},
        {"par", {"--json"}},
        {"machines", {"--json", "--resources"}},
        {"trace",
         {"--machine", "--reels", "--rows", "--lines", "--level", "--bet-index", "--coins", "--casino",
          "--resources", "--start", "--step", "--spins"}},
        {"run",
         {"--machine", "--resources", "--spins", "--workers", "--json", "--no-refill", "--levels",
          "--to-level", "--players"}},
        {"diff",
         {"--tables", "--against", "--machine", "--level", "--to-level", "--players", "--workers", "--spins",
          "--start", "--step", "--json"}},
        {"report", {"--against", "--against-players", "--tables"}},
    };
    for (const auto& [command, options] : helps) {
        std::vector<std::string> args;
        // An empty string passed on would be an argument in itself, so it is left out and --help
        // stands alone.
        if (!command.empty()) {
            args.push_back(command);
        }
        args.push_back("--help");
        const SimCall call = callSim(args);
        EXPECT_EQ(call.status, 0) << command;
        for (const char* option : options) {
            EXPECT_NE(call.out.find(option), std::string::npos) << command << " help lacks " << option;
        }
    }
}

// The accepted side of the limits: bet index 4 at level 5 passes where 5 is refused, and
// 4294967295 coins, the largest unsigned 32-bit value, pass where one more is refused.
TEST(Cli, TheLevelsTopBetIndexIsAccepted) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"trace", "--level", "160", "--bet-index", "50", "--spins", "1"},
             {"trace", "--level", "5", "--bet-index", "4", "--spins", "1"},
             {"trace", "--reels", "3", "--lines", "25", "--spins", "1"},
             {"trace", "--rows", "4", "--lines", "50", "--spins", "1"},
             {"trace", "--coins", "4294967295", "--spins", "1"},
         }) {
        const SimCall call = callSim(args);
        EXPECT_EQ(call.status, 0) << args[1] << " " << call.err;
        // One spin prints one line, so the call really played and did not merely parse.
        EXPECT_EQ(splitLines(call.out).size(), 1u);
    }
}

}  // namespace
