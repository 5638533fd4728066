#include "SimCli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Par.h"
#include "Run.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "Trace.h"

namespace sim {

namespace {

// The machine and player options, shared by every subcommand that plays. Values land in
// plain fields; whether an optional one was given is read from its option afterwards.
struct MachineArgs {
    MachineOptions options;
    int lines = 0;
    int betIndex = 0;
    int64_t coins = 0;
    CLI::Option* linesOption = nullptr;
    CLI::Option* betIndexOption = nullptr;
    CLI::Option* coinsOption = nullptr;

    void add(CLI::App& app) {
        app.add_option("--reels", options.reels, "Reels of the machine: 3 or 5")->capture_default_str();
        app.add_option("--rows", options.rows, "Visible rows: 3 or 4 on 5 reels, 3 on 3 reels")
            ->capture_default_str();
        linesOption = app.add_option("--lines", lines, "Paylines played (default: all of the shape's table)");
        app.add_option("--level", options.level, "Player level, 1 to 160")->capture_default_str();
        betIndexOption = app.add_option("--bet-index", betIndex,
                                        "Bet ladder index (default: the level's top usable index)");
        coinsOption = app.add_option("--coins", coins, "Starting coins (default: the first-start 20000000)");
        app.add_flag("--casino", options.casino, "Play as the casino machine (total bet = bet x 10,000)");
    }

    MachineOptions given() const {
        MachineOptions result = options;
        if (linesOption->count() > 0) {
            result.lines = lines;
        }
        if (betIndexOption->count() > 0) {
            result.betIndex = betIndex;
        }
        if (coinsOption->count() > 0) {
            result.coins = coins;
        }
        return result;
    }
};

void addTimelineOptions(CLI::App& app, Timeline& timeline, const char* spinsHelp) {
    app.add_option("--start", timeline.start, "Epoch seconds of the first spin")->capture_default_str();
    app.add_option("--step", timeline.step, "Seconds from one spin to the next")->capture_default_str();
    app.add_option("--spins", timeline.spins, spinsHelp)->capture_default_str();
}

class ProgressBar {
  public:
    explicit ProgressBar(std::ostream& err) : err_(err) {}
    void draw(uint64_t done, uint64_t total) {
        const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
        const int filled = static_cast<int>(share * kWidth);
        if (filled == lastFilled_ && done != total) {
            return;
        }
        lastFilled_ = filled;
        char text[128];
        std::snprintf(text, sizeof text, "\r[%-*s] %5.1f %%  %llu / %llu paid spins", kWidth,
                      std::string(static_cast<size_t>(std::clamp(filled, 0, kWidth)), '#').c_str(),
                      share * 100.0, static_cast<unsigned long long>(done),
                      static_cast<unsigned long long>(total));
        err_ << text << std::flush;
        if (done >= total) {
            err_ << '\n';
        }
    }

  private:
    static constexpr int kWidth = 40;
    std::ostream& err_;
    int lastFilled_ = -1;
};

int badArguments(std::ostream& err, const std::string& command, const std::string& message) {
    err << "slots-sim" << (command.empty() ? "" : " " + command) << ": error: " << message << '\n';
    return 2;
}

}  // namespace

int simMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progress) {
    CLI::App app{"slots-sim: the designers' tool for the slot math", "slots-sim"};
    app.require_subcommand(1);

    bool parJson = false;
    CLI::App* par =
        app.add_subcommand("par", "Exact expected line wins and scatter chances of every reel table");
    par->add_flag("--json", parJson, "One JSON object with full precision");

    MachineArgs traceMachine;
    Timeline traceTimeline;
    traceTimeline.spins = 20;
    CLI::App* trace =
        app.add_subcommand("trace", "One JSON line per paid spin (won free spins are not played)");
    traceMachine.add(*trace);
    addTimelineOptions(*trace, traceTimeline, "Paid spins to play");

    MachineArgs runMachine;
    Timeline runTimeline;
    runTimeline.spins = 1000000;
    int workers = 1;
    bool runJson = false;
    bool noRefill = false;
    CLI::App* run = app.add_subcommand(
        "run", "Simulate paid spins with their free spins and report RTP, hit rates and the table choice");
    runMachine.add(*run);
    addTimelineOptions(*run, runTimeline, "Paid spins to play (free spins come on top)");
    run->add_option("--workers", workers, "Independent players run in parallel (results depend on it)")
        ->capture_default_str();
    run->add_flag("--json", runJson, "One JSON object instead of the text report");
    run->add_flag("--no-refill", noRefill,
                  "Stop a player whose coins no longer cover the stake, instead of putting its balance back");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out, err);
        }
        return badArguments(err, "", e.what());
    }

    HostLogFilter logFilter(err);
    try {
        if (par->parsed()) {
            const std::vector<TablePar> tables = computePar();
            if (parJson) {
                writeParJson(out, tables);
            } else {
                writeParText(out, tables);
            }
            return 0;
        }
        std::string error;
        if (trace->parsed()) {
            const std::optional<MachineConfig> machine = resolveMachine(traceMachine.given(), error);
            if (!machine || !checkTimeline(traceTimeline, 1, error)) {
                return badArguments(err, "trace", error);
            }
            return runTrace(*machine, traceTimeline, out, err);
        }
        if (run->parsed()) {
            const std::optional<MachineConfig> machine = resolveMachine(runMachine.given(), error);
            // A paid spin and the most free spins it can bring each take a step of the timeline.
            constexpr int64_t kMostStepsPerPaidSpin = 16;
            if (!machine || !checkTimeline(runTimeline, kMostStepsPerPaidSpin, error)) {
                return badArguments(err, "run", error);
            }
            if (workers < 1 || workers > kMaxWorkers) {
                return badArguments(err, "run",
                                    "workers must be from 1 to " + std::to_string(kMaxWorkers) + " (got " +
                                        std::to_string(workers) + ")");
            }
            RunConfig config;
            config.machine = *machine;
            config.timeline = runTimeline;
            // More players than paid spins would leave some with nothing to play.
            config.workers = static_cast<int>(std::min<int64_t>(workers, runTimeline.spins));
            config.refill = !noRefill;
            ProgressBar bar(err);
            const RunReport report = runSimulation(
                config, progress ? [&bar](uint64_t done, uint64_t total) { bar.draw(done, total); }
                                 : std::function<void(uint64_t, uint64_t)>{});
            bool failed = false;
            for (const WorkerReport& w : report.workers) {
                if (!w.stopMessage.empty()) {
                    err << "slots-sim run: " << w.stopMessage << '\n';
                }
                failed = failed || w.failed;
            }
            if (runJson) {
                writeRunJson(out, report);
            } else {
                writeRunText(out, report);
            }
            return failed ? 1 : 0;
        }
    } catch (const std::exception& e) {
        err << "slots-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace sim
