/*
 * Registers the options of the `gamble` subcommand and carries it out. `add` binds the command's
 * own fields to CLI11, so the object must stay in place until parsing is over, and `run` may be
 * called only after `add`, because it reads the option pointers stored there. `run` checks the
 * values first, so a bad one leaves `out` untouched and gives 2. It then builds one report and
 * writes it as text or JSON, and the text form can be followed by a simulated check of the exact
 * figures.
 */
#include "GambleCli.h"

#include <climits>
#include <cstdio>

#include "Format.h"
#include "Gamble.h"

namespace sim {

namespace {

// The largest opening stake: 500 bets of the largest bet stays below the int limit.
constexpr int kMostBet = 4000000;
constexpr int64_t kMostOpenings = 100000000;

int bad(std::ostream& err, const std::string& message) {
    err << "slots-sim gamble: error: " << message << '\n';
    return 2;
}

}  // namespace

void GambleCommand::add(CLI::App& parent) {
    app = parent.add_subcommand(
        "gamble",
        "Exact expected return of the double-up gamble per coin staked: plain strategies and the best play, "
        "with and without the gem recovery offer, for a stake in each band of the stake against the bet");
    // The option pointer is kept so that `run` can tell an option left out from one given as 0:
    // `--bet 0` is refused, not replaced by the top bet.
    betOption = app->add_option("--bet", bet, "Bet-ladder value (default: the top of the ladder)");
    app->add_option("--stake", stake, "Opening stake (the win gambled); default: one stake in each band");
    gemValueOption = app->add_option(
        "--gem-value", gemValue, "Coins a gem is worth (default: the store's price of the cheapest packs)");
    app->add_option("--simulate", simulate,
                    "Also play this many openings per strategy through the game's own rules, as a check")
        ->capture_default_str();
    app->add_flag("--json", json, "One JSON object instead of the text report");
}

int GambleCommand::run(std::ostream& out, std::ostream& err) const {
    const int b = betOption->count() > 0 ? bet : topBet();
    if (b < 1 || b > kMostBet) {
        return bad(err,
                   "bet must be from 1 to " + std::to_string(kMostBet) + " (got " + std::to_string(b) + ")");
    }
    // 0 passes, since it is the default and asks gambleReport for one stake in each band.
    if (stake < 0) {
        return bad(err, "stake must be positive (got " + std::to_string(stake) + ")");
    }
    const double gv = gemValueOption->count() > 0 ? gemValue : storeGemValue();
    // The negated test also refuses NaN, which fails every comparison and would slip through `gv <
    // 0.0`.
    if (!(gv >= 0.0) || gv > 1e12) {
        return bad(err, "gem value must be from 0 to 1e12 coins");
    }
    if (simulate < 0 || simulate > kMostOpenings) {
        return bad(err, "simulate must be from 0 to " + std::to_string(kMostOpenings));
    }
    const GambleReport report = gambleReport(b, stake, gv);
    if (json) {
        writeGambleJson(out, report);
    } else {
        writeGambleText(out, report);
    }
    // The check is plain text, so it is left out with `--json`, where the output has to stay one
    // object.
    if (simulate > 0 && !json) {
        out << "\nMonte Carlo check of the game's own rules (" << grouped(static_cast<uint64_t>(simulate))
            << " openings each; exact / simulated +- standard error)\n";
        for (const GambleBand& band : report.bands) {
            out << "stake " << grouped(static_cast<uint64_t>(band.stake)) << " (" << band.name << ")\n";
            // The best play depends on the stake against the bet, so it is solved again for each
            // band. This call, exactFigures and simulateGamble must all get the same offer flag,
            // or the printed pairs would compare different games.
            const BestPolicy best = bestPolicy(band.stake, b, gv, true);
            std::vector<GamblePolicy> policies = plainPolicies();
            policies.push_back(best.policy);
            for (const GamblePolicy& policy : policies) {
                const GambleFigures exact = exactFigures(policy, band.stake, b, gv, true);
                // The fixed seed lets a run with the same options be repeated, and gives each
                // strategy the same starting point.
                const GambleSample s = simulateGamble(policy, band.stake, b, gv, true, simulate, 20261224);
                char line[200];
                std::snprintf(line, sizeof line, "  %-34s %.4f / %.4f +- %.4f   gems %.3f / %.3f\n",
                              policy.name.c_str(), exact.stake, s.mean.stake, s.stakeError, exact.gems,
                              s.mean.gems);
                out << line;
            }
        }
    }
    return 0;
}

}  // namespace sim
