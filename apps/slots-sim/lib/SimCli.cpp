/*
 * Turns the command line of slots-sim into configurations for the simulation, the exact
 * computations and the report writers. simMain binds every option to a local variable, parses,
 * makes a given tables file current and then enters the branch of the one subcommand that was
 * named. Each branch checks its options before anything is played, so a refused command ends with
 * one line on err. Results go to out; messages, warnings and progress bars go to err, which keeps
 * JSON and partial results clean for a pipe. The exit code is 0 on success, 1 when play or writing
 * failed and 2 for bad arguments.
 */
#include "SimCli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "BonusOdds.h"
#include "Catalogue.h"
#include "Diff.h"
#include "EffectivePar.h"
#include "GambleCli.h"
#include "Par.h"
#include "PlayerClock.h"
#include "PokerCli.h"
#include "Progression.h"
#include "Report.h"
#include "Rewards.h"
#include "Run.h"
#include "Shard.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "TablesFile.h"
#include "Trace.h"
#include "game/bonus/BonusDraw.h"

namespace sim {

namespace {

// The machine and player options, shared by every subcommand that plays. Values land in
// plain fields; whether an optional one was given is read from its option afterwards.
struct MachineArgs {
    // The options bind to the addresses of these fields, so the object must stay in place from add
    // until parsing is over. Fields with a default of their own bind straight into options;
    // machine, lines, betIndex and coins land beside it, because a plain 0 could not be told from
    // an option left out.
    MachineOptions options;
    int machine = 0;
    int lines = 0;
    int betIndex = 0;
    int64_t coins = 0;
    std::string resources;
    CLI::Option* machineOption = nullptr;
    CLI::Option* linesOption = nullptr;
    CLI::Option* betIndexOption = nullptr;
    CLI::Option* coinsOption = nullptr;
    std::vector<CLI::Option*> shapeOptions;  // what a catalogue machine decides itself

    // Must run before parsing, and before given or clashingShapeOption, which both read the option
    // pointers set here. The options that fix the machine's shape are also collected in
    // shapeOptions.
    void add(CLI::App& app) {
        machineOption = app.add_option("--machine", machine,
                                       "Catalogue machine id (see the machines subcommand): its reels, rows "
                                       "and lines; 2001 plays as the casino");
        shapeOptions.push_back(
            app.add_option("--reels", options.reels, "Reels of the machine: 3 or 5")->capture_default_str());
        shapeOptions.push_back(
            app.add_option("--rows", options.rows, "Visible rows: 3 or 4 on 5 reels, 3 on 3 reels")
                ->capture_default_str());
        linesOption = app.add_option("--lines", lines, "Paylines played (default: all of the shape's table)");
        shapeOptions.push_back(linesOption);
        // The level, the bet index and the coins stay out of shapeOptions because they describe
        // the player, so they may be combined with --machine.
        app.add_option("--level", options.level, "Player level, 1 to 160")->capture_default_str();
        betIndexOption = app.add_option("--bet-index", betIndex,
                                        "Bet ladder index (default: the level's top usable index)");
        coinsOption = app.add_option("--coins", coins, "Starting coins (default: the first-start 20000000)");
        shapeOptions.push_back(app.add_flag("--casino", options.casino,
                                            "Play as the casino machine (total bet = bet x 10,000)"));
        addResourcesOption(app, resources);
    }

    // Static so that the subcommands without a machine of their own, such as machines and report,
    // offer the same option bound to their own string.
    static void addResourcesOption(CLI::App& app, std::string& dir) {
        app.add_option("--resources", dir,
                       "Resource folder holding the shipped level catalogue \"resources.txt\" (default: the "
                       "build's resource folder)");
    }

    // Copies the four optional values only when their option was on the command line. Otherwise
    // the member keeps what MachineOptions starts with, and resolveMachine can choose the default,
    // for example the level's top usable bet index.
    MachineOptions given() const {
        MachineOptions result = options;
        if (machineOption->count() > 0) {
            result.machine = machine;
        }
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

    // The shape option given together with --machine, if any.
    std::string clashingShapeOption() const {
        // Without --machine the shape options describe the machine themselves, so nothing can
        // clash.
        if (machineOption->count() == 0) {
            return {};
        }
        // The search follows the order in which add collected the options: reels, rows, lines,
        // casino. With "--machine 2001 --casino --rows 4" the answer is "--rows", whatever the
        // order on the command line.
        for (const CLI::Option* shape : shapeOptions) {
            if (shape->count() > 0) {
                return shape->get_name();
            }
        }
        return {};
    }
};

// Loads the catalogue from dir (or the build's resource folder); the game's notes about
// skipped entries go to err. Nothing, with error set, when no machine loaded.
std::shared_ptr<const Catalogue> catalogueFrom(const std::string& dir, std::ostream& err,
                                               std::string& error) {
    // The warnings are written even when loading fails in the end, as they may tell why no machine
    // was left. The error is overwritten on each call, so a caller should judge success by the
    // returned pointer.
    const LoadedCatalogue loaded = loadCatalogue(dir.empty() ? defaultResourcesDir() : dir);
    for (const std::string& warning : loaded.warnings) {
        err << warning << '\n';
    }
    error = loaded.error;
    return loaded.machines;
}

// The checked machine of a trace or run, loading the catalogue when a catalogue machine is
// asked for.
std::optional<MachineConfig> machineFrom(const MachineArgs& args, std::ostream& err, std::string& error) {
    // Checked before the catalogue is loaded, so a contradictory command line is refused without
    // reading the resources.
    if (const std::string clash = args.clashingShapeOption(); !clash.empty()) {
        error = "--machine takes its reels, rows and lines from the catalogue; leave out " + clash;
        return std::nullopt;
    }
    const MachineOptions options = args.given();
    std::shared_ptr<const Catalogue> catalogue;
    // A machine described by its shape alone needs no catalogue: the pointer stays null, nothing
    // is read, and --resources has no effect.
    if (options.machine) {
        catalogue = catalogueFrom(args.resources, err, error);
        if (!catalogue) {
            return std::nullopt;
        }
    }
    return resolveMachine(options, error, std::move(catalogue));
}

// --start and --step, and for the commands whose players are paced by default, --seed. paced
// says whether this command paces its players when neither --start nor --step is given.
struct TimelineOptions {
    CLI::Option* start = nullptr;
    CLI::Option* step = nullptr;
    Timeline* timeline = nullptr;

    // The timeline is kept by address and its current values become the defaults in the help, so
    // the caller sets them first and keeps it alive until settle has run. --seed exists only where
    // pacing is the default, and it excludes --start and --step because a fixed timeline draws no
    // paces.
    void add(CLI::App& app, Timeline& t, bool paced) {
        timeline = &t;
        const char* fixedNote =
            paced ? " (a fixed timeline: spin j of player w of W at start + (j x W + w) x step; "
                    "default: the machine's own timing)"
                  : "";
        start = app.add_option("--start", t.start, std::string("Epoch seconds of the first spin") + fixedNote)
                    ->capture_default_str();
        step = app.add_option("--step", t.step, std::string("Seconds from one spin to the next") + fixedNote)
                   ->capture_default_str();
        if (paced) {
            app.add_option("--seed", t.seed,
                           "Without --start and --step: the seed of the players' paces and first seconds")
                ->capture_default_str()
                ->excludes(start)
                ->excludes(step);
        }
        pacedByDefault = paced;
    }
    // After parsing: a command that paces its players does so unless --start or --step was given.
    void settle() const {
        // The counts are known only after parsing, hence the separate step. With "run --step 2"
        // the count of step is 1, so paced becomes false and the fixed timeline applies; with
        // neither option, run stays paced and trace, added with paced false, stays fixed.
        if (timeline) {
            timeline->paced = pacedByDefault && start->count() == 0 && step->count() == 0;
        }
    }
    bool pacedByDefault = false;
};

void addTimelineOptions(CLI::App& app, TimelineOptions& options, Timeline& timeline, bool paced,
                        const char* spinsHelp) {
    // The number of spins is kept apart from TimelineOptions::add because report takes the
    // timeline options too, but its --spins counts per machine and level and goes to another
    // field.
    options.add(app, timeline, paced);
    app.add_option("--spins", timeline.spins, spinsHelp)->capture_default_str();
}

// The warning of a fixed timeline whose players stay on one residue of the clock's seconds.
void warnTimeline(std::ostream& err, const char* command, const Timeline& timeline, int players) {
    // Only a warning: the command goes on and its exit code is unaffected.
    if (const std::string warning = timelineWarning(timeline, players); !warning.empty()) {
        err << "slots-sim " << command << ": " << warning << '\n';
    }
}

// "FROM-TO" or "LEVEL", within 1 to 160.
bool parseLevels(const std::string& text, int& from, int& to, std::string& error) {
    // The text is split at the first dash. "5-20" has it at position 1: stoi reads "5" and uses 1
    // character, then "20" and uses 2, giving 5 to 20. "7" has no dash, so both ends become 7. A
    // leading dash leaves an empty first number, which stoi refuses by throwing.
    const size_t dash = text.find('-');
    try {
        size_t used = 0;
        from = std::stoi(text.substr(0, dash), &used);
        // stoi stops quietly at the first character that is no digit, so the characters it used
        // are compared with the length expected. "7x" uses 1 of 2 and is refused instead of being
        // read as 7.
        if (used != (dash == std::string::npos ? text.size() : dash)) {
            throw std::invalid_argument("trailing");
        }
        to = from;
        if (dash != std::string::npos) {
            const std::string last = text.substr(dash + 1);
            to = std::stoi(last, &used);
            if (used != last.size()) {
                throw std::invalid_argument("trailing");
            }
        }
    } catch (const std::exception&) {
        // One handler serves the trailing characters thrown above and stoi's own exceptions for an
        // empty, non-numeric or too large number. On failure from and to may already have been
        // changed, so the caller must not use them.
        error = "--levels takes FROM-TO or one level (got \"" + text + "\")";
        return false;
    }
    // Comes after both numbers are read, so a well-formed text with a wrong range, such as "20-5",
    // gets a message about the range and not about the form.
    if (from < 1 || to > kMaxLevel || from > to) {
        error = "--levels must lie within 1 to " + std::to_string(kMaxLevel) + ", FROM not above TO (got \"" +
                text + "\")";
        return false;
    }
    return true;
}

// Draws one text line over itself as work completes, and ends it with a newline when done reaches
// total. It holds a reference to err, and the callbacks hold a reference to the bar, so both must
// outlive the call that reports progress.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, std::string unit) : err_(err), unit_(std::move(unit)) {}
    void draw(uint64_t done, uint64_t total) {
        // A total of 0 counts as complete, which avoids a division by zero and draws a full bar.
        const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
        const int filled = static_cast<int>(share * kWidth);
        // Redraws only when another cell fills, so frequent callbacks cost little output. With a
        // total of 1000, done 30 gives 1.2 and done 40 gives 1.6, both one cell, so the second is
        // skipped; done 60 gives 2.4 and draws again. The last call is let through so that the
        // line shows the final count and ends.
        if (filled == lastFilled_ && done != total) {
            return;
        }
        lastFilled_ = filled;
        char text[160];
        // The carriage return puts the cursor back to the start of the line, and the padding to
        // kWidth keeps the closing bracket in place. snprintf cuts a text longer than the buffer,
        // so a long unit cannot run past it.
        std::snprintf(text, sizeof text, "\r[%-*s] %5.1f %%  %llu / %llu %s", kWidth,
                      std::string(static_cast<size_t>(std::clamp(filled, 0, kWidth)), '#').c_str(),
                      share * 100.0, static_cast<unsigned long long>(done),
                      static_cast<unsigned long long>(total), unit_.c_str());
        err_ << text << std::flush;
        if (done >= total) {
            err_ << '\n';
        }
    }

  private:
    static constexpr int kWidth = 40;
    std::ostream& err_;
    std::string unit_;
    // Starts below any possible number of cells, so the first call draws even at 0.
    int lastFilled_ = -1;
};

// The built-in tables when path is empty, else the tables of the file; nothing, with error set
// to the file's one-line reason, when it does not read.
NamedTables tablesNamed(const std::string& path, std::string& error) {
    // The pointer to the built-in set is made with the aliasing constructor: it owns nothing and
    // frees nothing, yet it is not null. Callers test the tables member for null to detect a
    // failure, so the built-in set passes that test.
    if (path.empty()) {
        // Not owned: the built-in set lives as long as the program.
        return {
            std::shared_ptr<const MathTables>(std::shared_ptr<const MathTables>{}, &math_tables::builtin()),
            "built-in"};
    }
    std::shared_ptr<const MathTables> tables = readTablesFile(path, error);
    if (!tables) {
        return {};  // the error names the file
    }
    // The path doubles as the name of the set, which lets a comparison say which file each side
    // came from.
    return {std::move(tables), path};
}

// Returns the exit code for bad arguments, so a caller can report and leave in a single return
// statement. The command is empty while no subcommand is known, as when parsing fails.
int badArguments(std::ostream& err, const std::string& command, const std::string& message) {
    err << "slots-sim" << (command.empty() ? "" : " " + command) << ": error: " << message << '\n';
    return 2;
}

// The checks of a progression's options, shared by run --levels and diff: empty when they
// hold, else the one-line reason.
std::string progressionError(const MachineConfig& machine, const Timeline& timeline, int toLevel, int players,
                             const std::optional<Shard>& shard) {
    // At the top level there is no level to climb to, so no --to-level could be right.
    if (machine.level >= kMaxLevel) {
        return "--level " + std::to_string(machine.level) +
               " leaves no level to climb to: a climb needs a --level below " + std::to_string(kMaxLevel) +
               " and a to-level above it";
    }
    // The lower end depends on the player's level: from --level 5 the least to-level is 6, since a
    // progression must climb at least one level.
    if (toLevel <= machine.level || toLevel > kMaxLevel) {
        return "to-level must be from " + std::to_string(machine.level + 1) + " (above --level) to " +
               std::to_string(kMaxLevel) + " (got " + std::to_string(toLevel) + ")";
    }
    // Must come before the timeline check, which multiplies by the number of players and relies on
    // it being in range.
    if (players < 1 || players > kMaxPlayers) {
        return "players must be from 1 to " + std::to_string(kMaxPlayers) + " (got " +
               std::to_string(players) + ")";
    }
    // Each player takes every players-th step of the timeline, a paid spin and its free spins
    // one step each.
    std::string error;
    // For 100 players the factor is 16 x 100 = 1600 steps for each spin of a player. The cast
    // makes the product 64 bits wide.
    if (!checkTimeline(timeline, 16 * static_cast<int64_t>(players), error)) {
        return error;
    }
    // A player belongs to the shard whose index its number leaves when divided by the count. With
    // 3 players and 4 shards, shard 3 would have nobody to play, so a count above the number of
    // players is refused.
    if (shard && shard->count > players) {
        return "--shard " + std::to_string(shard->index) + "/" + std::to_string(shard->count) +
               " splits the players: it needs at least " + std::to_string(shard->count) + " players (got " +
               std::to_string(players) + ")";
    }
    return {};
}

// --tables FILE on the subcommands that draw or pay spins: the what-if tables file is read
// and checked before anything runs, and made current on this thread (the workers take it
// from there) for the whole command.
class TablesOptions {
  public:
    void add(CLI::App& app) {
        // The new entry's string is the target of the option, so it must exist before add_option
        // is called. The reference taken next is used only within this call, because a later
        // push_back may move the entries.
        entries_.push_back({&app, std::make_unique<std::string>(), nullptr});
        Entry& entry = entries_.back();
        entry.option =
            app.add_option("--tables", *entry.path,
                           "A math tables file (slots-sim tables --export): the same computations over "
                           "its reel, pay, payline and pool tables instead of the game's own");
    }

    // The tables of the parsed subcommand: nullptr when no --tables was given (the built-in
    // ones stay current) or, with error set to "PATH: member: rule", when the file is refused.
    std::shared_ptr<const MathTables> load(std::string& command, std::string& error) const {
        // One subcommand is parsed per command line, so at most one entry can match. A null result
        // has two meanings, no option given or a refused file, and only the error tells them
        // apart; the caller must look at it before treating null as the built-in tables.
        for (const Entry& entry : entries_) {
            if (entry.app->parsed() && entry.option->count() > 0) {
                command = entry.app->get_name();
                return readTablesFile(*entry.path, error);
            }
        }
        return nullptr;
    }

  private:
    struct Entry {
        CLI::App* app;
        // Held through a pointer because the option library keeps a reference to the string. When
        // the vector grows its entries move, but the string stays where it is; a plain string
        // member would leave the option bound to a stale address.
        std::unique_ptr<std::string> path;
        CLI::Option* option;
    };
    std::vector<Entry> entries_;
};

// run --levels: checks its options, plays the progressions and reports them.
int runLevels(const MachineConfig& machine, const Timeline& timeline, int toLevel, int players, int workers,
              bool refill, bool json, const std::optional<Shard>& shard, bool progress, std::ostream& out,
              std::ostream& err) {
    // Runs before the warning and the bar, so a refused command prints its one-line reason and
    // nothing else.
    if (const std::string error = progressionError(machine, timeline, toLevel, players, shard);
        !error.empty()) {
        return badArguments(err, "run", error);
    }
    warnTimeline(err, "run", timeline, players);
    ProgressionConfig config;
    config.machine = machine;
    // Without a shard the configuration keeps the default one, 0 of 1, which plays every player.
    if (shard) {
        config.shard = *shard;
    }
    config.timeline = timeline;
    config.toLevel = toLevel;
    config.players = players;
    config.workers = workers;
    config.refill = refill;
    // Declared before the run because the callback captures it by reference. With progress off an
    // empty function is passed, and nothing is drawn.
    ProgressBar bar(err, "levels climbed");
    const ProgressionReport report =
        runProgression(config, progress ? [&bar](uint64_t done, uint64_t total) { bar.draw(done, total); }
                                        : std::function<void(uint64_t, uint64_t)>{});
    // The messages go to err after the run, one per stopped player, and do not decide the exit
    // code; that comes from the report as a whole.
    for (const PlayerReport& p : report.players) {
        if (!p.stopMessage.empty()) {
            err << "slots-sim run: " << p.stopMessage << '\n';
        }
    }
    // A shard comes before --json: a partial result has one form, the JSON that merge reads. It is
    // written even when a player failed, and the exit code then tells of the failure.
    if (shard) {
        writeLevelsPartial(out, report, *shard);
    } else if (json) {
        writeProgressionJson(out, report);
    } else {
        writeProgressionText(out, report);
    }
    return report.failed() ? 1 : 0;
}

// bonus: checks its options and prints the figures of the games asked for.
int runBonus(BonusOptions options, bool json, bool progress, std::ostream& out, std::ostream& err) {
    // The options are taken by value because the progress callback is replaced for each layer. One
    // name may stand for several layers, and an empty list means that the name is unknown.
    const std::vector<std::string> layers = bonusLayersNamed(options.game);
    if (layers.empty()) {
        return badArguments(err, "bonus", "unknown game \"" + options.game + "\" (see --help)");
    }
    if (options.totalBet < 1) {
        return badArguments(err, "bonus",
                            "total-bet must be 1 or more (got " + std::to_string(options.totalBet) + ")");
    }
    if (options.totalBet > bonus_draw::kMostTotalBet) {
        return badArguments(err, "bonus",
                            "total-bet must be at most " + std::to_string(bonus_draw::kMostTotalBet));
    }
    if (options.games < 1 || options.games > 1000000000ULL) {
        return badArguments(err, "bonus", "games must be from 1 to 1000000000");
    }
    std::vector<BonusFigures> figures;
    for (const std::string& layer : layers) {
        // A bar for each simulated game (the exact ones are instant).
        ProgressBar bar(err, std::string("games of ") + layer);
        // Set anew in every round, also to an empty function, since the callback refers to the bar
        // of this round, which is gone when the round ends.
        options.onProgress = progress ? [&bar](uint64_t done, uint64_t total) { bar.draw(done, total); }
                                      : std::function<void(uint64_t, uint64_t)>{};
        // The figures are collected first and written together after the loop, so the JSON is one
        // object however many games were asked for.
        figures.push_back(bonusFigures(layer, options));
    }
    if (json) {
        writeBonusJson(out, figures);
    } else {
        writeBonusText(out, figures);
    }
    return 0;
}

// tables --export: the game's own tables, to edit and give back with --tables.
int exportTables(const std::string& path, std::ostream& out, std::ostream& err) {
    // A single dash sends the tables to out, so they can be piped.
    if (path == "-") {
        writeTablesFile(out, math_tables::builtin());
        return 0;
    }
    // Binary mode keeps the line ends the same on every platform. The stream is not tested here:
    // if it did not open, the write does nothing and the test after closing reports it.
    std::ofstream file(path, std::ios::binary);
    writeTablesFile(file, math_tables::builtin());
    // Closed before the test because the last buffered bytes are written only now, and a full disk
    // may show up only at this point. The failure returns 1, not 2, as the arguments themselves
    // were in order.
    file.close();
    if (!file) {
        err << "slots-sim tables: error: " << path << ": cannot be written\n";
        return 1;
    }
    return 0;
}

}  // namespace

// Works in three stages: declare all options, parse, then run the branch of the parsed subcommand.
// The variables bound to options are locals of this function, so they outlive both parsing and the
// branch that reads them. Parse errors return before any branch, and exceptions thrown by a branch
// are turned into exit code 1 at the end.
int simMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progress) {
    CLI::App app{"slots-sim: the designers' tool for the slot math", "slots-sim"};
    // Exactly one subcommand is required, so the parsed() tests below exclude each other, and
    // their order does not change which branch runs.
    app.require_subcommand(1);

    TablesOptions tablesOptions;
    bool parJson = false;
    CLI::App* par =
        app.add_subcommand("par", "Exact expected line wins and scatter chances of every reel table");
    par->add_flag("--json", parJson, "One JSON object with full precision");
    bool parEffective = false;
    int64_t parDay = kDefaultStart;
    par->add_flag(
        "--effective", parEffective,
        "Also the effective par: each table's mean line win over every second of a day (86,400 "
        "reseeds through the game's own draw, exact), with the day's hit frequency, sd and largest win");
    par->add_option("--start", parDay, "With --effective: the day's first second (epoch seconds)")
        ->capture_default_str();
    // The exclusion looks up --effective by name, so that flag must have been added before. It
    // works both ways, and the par branch can therefore treat the two as a plain either-or.
    bool parVolatility = false;
    par->add_flag("--volatility", parVolatility,
                  "Also each table's hit frequency, sd per spin, volatility index and largest win under the "
                  "uniform par's model (every window of the strips once, exact)")
        ->excludes("--effective");
    tablesOptions.add(*par);

    bool machinesJson = false;
    std::string machinesResources;
    CLI::App* machines = app.add_subcommand(
        "machines", "The machines of the shipped level catalogue: id, name, reels x rows, lines and symbols");
    machines->add_flag("--json", machinesJson, "One JSON object instead of the table");
    MachineArgs::addResourcesOption(*machines, machinesResources);

    MachineArgs traceMachine;
    Timeline traceTimeline;
    // Set before the options are added, because capture_default_str takes the value present at
    // that moment as the default shown in the help. The same holds for the spins of run and diff.
    traceTimeline.spins = 20;
    CLI::App* trace =
        app.add_subcommand("trace", "One JSON line per paid spin (won free spins are not played)");
    traceMachine.add(*trace);
    // Added with paced false, so trace has no --seed and runs on a fixed timeline from --start and
    // --step.
    TimelineOptions traceTimelineOptions;
    addTimelineOptions(*trace, traceTimelineOptions, traceTimeline, false, "Paid spins to play");
    tablesOptions.add(*trace);

    MachineArgs runMachine;
    Timeline runTimeline;
    runTimeline.spins = 1000000;
    int workers = 1;
    bool runJson = false;
    bool noRefill = false;
    bool levels = false;
    int toLevel = kMaxLevel;
    // The 0 is never played: when --players is left out, the run branch passes the number of
    // workers instead. The range check therefore meets a 0 only if the user typed it.
    int players = 0;
    CLI::App* run = app.add_subcommand(
        "run", "Simulate paid spins with their free spins and report RTP, hit rates and the table choice");
    runMachine.add(*run);
    TimelineOptions runTimelineOptions;
    addTimelineOptions(
        *run, runTimelineOptions, runTimeline, true,
        "Paid spins to play (free spins come on top); with --levels, the most each player plays");
    run->add_option("--workers", workers, "Independent players run in parallel (results depend on it)")
        ->capture_default_str();
    run->add_flag("--json", runJson, "One JSON object instead of the text report");
    tablesOptions.add(*run);
    // The membership check refuses other words while parsing, so the run branch needs only one
    // comparison with "auto".
    std::string mode = "normal";
    run->add_option(
           "--mode", mode,
           "normal: every win reported to the stock pool, as a player's own spins; auto: as automatic "
           "play, the stakes reported and the paid spins' wins not (the free-spin series still are)")
        ->check(CLI::IsMember({"normal", "auto"}))
        ->capture_default_str();
    run->add_flag("--no-refill", noRefill,
                  "Stop a player whose coins no longer cover the stake, instead of putting its balance back");
    CLI::Option* levelsOption = run->add_flag(
        "--levels", levels,
        "Play each player's progression from --level: experience raises the level, the bet and the rewards; "
        "figures per level");
    CLI::Option* toLevelOption =
        run->add_option("--to-level", toLevel, "With --levels: the level a player stops at")
            ->capture_default_str()
            ->needs(levelsOption);
    CLI::Option* playersOption =
        run->add_option(
               "--players", players,
               "With --levels: progressions played, shared over the workers (default: one per worker; "
               "the figures do not depend on --workers)")
            ->needs(levelsOption);

    BonusOptions bonusOptions;
    bool bonusJson = false;
    CLI::App* bonus = app.add_subcommand(
        "bonus", "What each bonus game pays in multiples of the total bet, for a player picking at random");
    bonus->add_option("--game", bonusOptions.game,
                      "One game: a layer class (LayerBonusPharaoh, ...) or find-two-kind, two-same, pharaoh, "
                      "missing-camel, pick-grape, sleeping-treasure, guess-animal");
    bonus->add_option("--total-bet", bonusOptions.totalBet, "Total bet of the spin that starts the game")
        ->capture_default_str();
    bonus->add_option("--games", bonusOptions.games, "Games simulated for the games that are not enumerated")
        ->capture_default_str();
    bonus->add_flag("--json", bonusJson, "One JSON object with full precision");
    tablesOptions.add(*bonus);
    GambleCommand gamble;
    gamble.add(app);
    // Kept in a local for the whole function, since the poker branch asks it after parsing whether
    // it was named and then runs it.
    const std::shared_ptr<PokerCommand> poker = addPokerCommand(app);
    RewardsConfig rewardsConfig;
    bool rewardsJson = false;
    CLI::App* rewards = app.add_subcommand(
        "rewards",
        "Exact expected coins and gems of the lucky wheel and the roller, and a daily player's 30 days");
    rewards->add_flag("--json", rewardsJson, "One JSON object with full precision");
    rewards->add_option("--level", rewardsConfig.level, "The daily player's level")->capture_default_str();
    rewards->add_option("--rolls-per-day", rewardsConfig.rollsPerDay, "Free roller rolls a day")
        ->capture_default_str();
    // Only the text is taken here. It is parsed in the run branch, after which its count is
    // compared with the workers, or with the players under --levels.
    std::string shardText;
    CLI::Option* shardOption = run->add_option(
        "--shard", shardText,
        "K/N: play only shard K of N (counted from 0) of the players, exactly as the whole run "
        "plays them, and write the partial result as JSON for slots-sim merge");

    std::vector<std::string> mergeFiles;
    bool mergeJson = false;
    CLI::App* merge = app.add_subcommand(
        "merge", "Combine the partial results of every shard of one run into the report of the whole run");
    merge->add_option("FILES", mergeFiles, "The partial results, one per shard, in any order")->required();
    merge->add_flag("--json", mergeJson, "One JSON object instead of the text report");
    std::string mergeOut;
    merge->add_option("--out", mergeOut, "For the partials of a report: the folder the report is written to");
    tablesOptions.add(*merge);

    std::vector<int> reportMachines;
    std::string reportLevels = "1-160";
    std::string reportResources;
    ReportConfig report;
    CLI::App* reportCommand = app.add_subcommand(
        "report", "The designers' math report: DIR/index.html with SVG figures and the CSV of every series");
    reportCommand->add_option("--machine", reportMachines,
                              "Catalogue machine ids, repeatable (default: the first machine of each shape)");
    reportCommand->add_option("--levels", reportLevels, "Player levels FROM-TO, or one level")
        ->capture_default_str();
    reportCommand->add_option("--spins", report.spins, "Paid spins per machine and level, over the workers")
        ->capture_default_str();
    reportCommand->add_option("--players", report.players, "Lifetimes from level 1 per machine")
        ->capture_default_str();
    reportCommand->add_option("--lifetime-spins", report.lifetimeSpins,
                              "The most paid spins of one lifetime (default: 20 x --spins)");
    reportCommand->add_option("--workers", report.workers, "Independent players and threads per run")
        ->capture_default_str();
    TimelineOptions reportTimelineOptions;
    reportTimelineOptions.add(*reportCommand, report.timeline, true);
    // Not marked as required, because a shard writes its partial result to standard output and
    // needs no folder. The report branch asks for the folder when no shard is given.
    CLI::Option* reportOut =
        reportCommand->add_option("--out", report.outDir, "The folder the report is written to");
    std::string reportShard;
    CLI::Option* reportShardOption =
        reportCommand->add_option("--shard", reportShard,
                                  "K/N: play only shard K of N of every run's players and write the partial "
                                  "result as JSON for slots-sim "
                                  "merge --out DIR");
    MachineArgs::addResourcesOption(*reportCommand, reportResources);
    std::string reportAgainst;
    int reportAgainstPlayers = kDiffPlayers;
    CLI::Option* reportAgainstOption =
        reportCommand->add_option("--against", reportAgainst,
                                  "A tables file to compare the report's tables with: adds the page "
                                  "compare.html (par sheets and RTP by "
                                  "level band side by side, as slots-sim diff writes them)");
    reportCommand
        ->add_option("--against-players", reportAgainstPlayers,
                     "With --against: progressions played under each set per machine")
        ->capture_default_str()
        ->needs(reportAgainstOption);

    // diff: the what-if tables against the reference, par sheet and RTP by level band.
    MachineArgs diffMachine;
    Timeline diffTimeline;
    diffTimeline.spins = 1000000;
    std::string diffTables;
    std::string diffAgainst;
    int diffToLevel = kMaxLevel;
    int diffPlayers = kDiffPlayers;
    // The players' figures do not depend on the workers, so every core may take a share.
    int diffWorkers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
    bool diffJson = false;
    CLI::App* diff = app.add_subcommand(
        "diff",
        "What a change of the math tables does: the par sheet and the RTP by level band under two table sets "
        "side by side, with the differences and their 99 % bands");
    // diff has a --tables of its own and is not registered with tablesOptions. It plays under two
    // sets, so the file is not made current for the whole command; both sets travel in the
    // configuration.
    diff->add_option("--tables", diffTables, "The what-if tables file A (see slots-sim tables --export)")
        ->required();
    diff->add_option("--against", diffAgainst,
                     "The tables file B compared with (default: the built-in tables)");
    diffMachine.add(*diff);
    TimelineOptions diffTimelineOptions;
    addTimelineOptions(*diff, diffTimelineOptions, diffTimeline, true,
                       "The most paid spins each player plays");
    diff->add_option("--to-level", diffToLevel, "The level a player stops at")->capture_default_str();
    diff->add_option("--players", diffPlayers, "Progressions played under each set (the pairs)")
        ->capture_default_str();
    diff->add_option("--workers", diffWorkers, "Threads the players are shared over (default: the cores)")
        ->capture_default_str();
    diff->add_flag("--json", diffJson, "One JSON object with full precision");
    std::string diffShard;
    CLI::Option* diffShardOption =
        diff->add_option("--shard", diffShard,
                         "K/N: play only the players of shard K of N (under both sets) and write the partial "
                         "result as JSON for slots-sim merge");

    tablesOptions.add(*reportCommand);

    std::string exportPath;
    CLI::App* tablesCommand = app.add_subcommand(
        "tables",
        "The game's math tables (reels, pays, paylines, pool bands) as one JSON file to edit for --tables");
    tablesCommand->add_option("--export", exportPath, "The file to write (- for standard output)")
        ->required();

    try {
        // Fills every bound variable or throws. The counts that given, settle and load rely on
        // have their meaning only after this call.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError, but with the exit code of success.
        // app.exit then prints the help to out and returns 0.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out, err);
        }
        // A first word that is no option and no subcommand is named, with the ones there are.
        std::string names;
        bool known = false;
        // Called with an empty filter this returns all declared subcommands; the call without
        // arguments would return only the parsed ones, which are of no use after a failed parse.
        for (const CLI::App* sub : app.get_subcommands(std::function<bool(CLI::App*)>())) {
            names += (names.empty() ? "" : ", ") + sub->get_name();
            known = known || (argc > 1 && sub->get_name() == argv[1]);
        }
        // A first word that is an option or a known subcommand falls through to the parser's own
        // message, which is more exact there, such as a missing required option.
        if (argc > 1 && argv[1][0] != '-' && !known) {
            return badArguments(
                err, "",
                std::string("unknown subcommand \"") + argv[1] + "\" (the subcommands: " + names + ")");
        }
        return badArguments(err, "", e.what());
    }

    // Every timeline is settled, whether or not its subcommand was named; for the others the
    // counts are 0 and nothing reads the result.
    for (const TimelineOptions* options :
         {&traceTimelineOptions, &runTimelineOptions, &reportTimelineOptions, &diffTimelineOptions}) {
        options->settle();
    }
    HostLogFilter logFilter(err);
    // Nothing runs half-way: a refused tables file ends the command before it starts.
    std::string tablesCommandName;
    std::string tablesError;
    const std::shared_ptr<const MathTables> whatIf = tablesOptions.load(tablesCommandName, tablesError);
    if (!tablesError.empty()) {
        return badArguments(err, tablesCommandName, tablesError);
    }
    // Declared outside the if and the try, so that the scope lasts until simMain returns and
    // covers whichever branch runs. Inside the if it would end at the closing brace, before
    // anything is played.
    std::optional<math_tables::ScopedMathTables> whatIfScope;
    if (whatIf) {
        whatIfScope.emplace(whatIf);
    }
    try {
        // Exports the built-in set by name, not the current one. The subcommand has no --tables,
        // so the two are the same here.
        if (tablesCommand->parsed()) {
            return exportTables(exportPath, out, err);
        }
        if (pokerCommandParsed(*poker)) {
            return runPokerCommand(*poker, out, err, progress);
        }
        if (par->parsed()) {
            if (parVolatility || parEffective) {
                // Only the effective par reads the day, so a bad --start is refused only together
                // with --effective.
                if (parEffective && (parDay < 0 || parDay > (int64_t{1} << 52))) {
                    return badArguments(
                        err, "par", "--start must be from 0 to 2^52 (got " + std::to_string(parDay) + ")");
                }
                // One sweep of every table beside the par sheet: the strips' windows or the day's seconds.
                const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
                // The text form puts the ordinary par sheet and a blank line before the sweep. In
                // JSON the sheet is left out here, because the output must remain a single object.
                if (!parJson) {
                    writeParText(out, computePar());
                    out << '\n';
                }
                if (parVolatility) {
                    const std::vector<ShapeDay> shapes = computeUniformVolatility(threads);
                    parJson ? writeUniformVolatilityJson(out, shapes)
                            : writeUniformVolatilityText(out, shapes);
                } else {
                    const EffectivePar effective = computeEffectivePar(parDay, threads);
                    parJson ? writeEffectiveParJson(out, effective) : writeEffectiveParText(out, effective);
                }
                return 0;
            }
            const std::vector<TablePar> tables = computePar();
            if (parJson) {
                writeParJson(out, tables);
            } else {
                writeParText(out, tables);
            }
            return 0;
        }
        if (bonus->parsed()) {
            return runBonus(bonusOptions, bonusJson, progress, out, err);
        }
        if (gamble.app->parsed()) {
            return gamble.run(out, err);
        }
        // Shared by the branches below: a helper sets it when it fails, and the branch passes it
        // to badArguments under its own command name.
        std::string error;
        if (rewards->parsed()) {
            if (!checkRewardsConfig(rewardsConfig, error)) {
                return badArguments(err, "rewards", error);
            }
            const RewardsReport rewardsReport = computeRewards(rewardsConfig);
            if (rewardsJson) {
                writeRewardsJson(out, rewardsReport);
            } else {
                writeRewardsText(out, rewardsReport);
            }
            return 0;
        }
        if (machines->parsed()) {
            const std::shared_ptr<const Catalogue> catalogue = catalogueFrom(machinesResources, err, error);
            if (!catalogue) {
                return badArguments(err, "machines", error);
            }
            if (machinesJson) {
                writeMachinesJson(out, *catalogue);
            } else {
                writeMachinesText(out, *catalogue);
            }
            return 0;
        }
        if (trace->parsed()) {
            const std::optional<MachineConfig> machine = machineFrom(traceMachine, err, error);
            // The timeline is checked only if the machine was found, so error holds the reason of
            // whichever step failed first. The factor is 1 because trace plays no free spins, so a
            // paid spin takes a single step.
            if (!machine || !checkTimeline(traceTimeline, 1, error)) {
                return badArguments(err, "trace", error);
            }
            return runTrace(*machine, traceTimeline, out, err);
        }
        if (reportCommand->parsed()) {
            if (!parseLevels(reportLevels, report.fromLevel, report.toLevel, error)) {
                return badArguments(err, "report", error);
            }
            std::optional<Shard> shard;
            if (reportShardOption->count() > 0) {
                shard = parseShard(reportShard, error);
                if (!shard) {
                    return badArguments(err, "report", error);
                }
                // Every run of the report must give each shard somebody to play, so the smallest
                // of the three counts decides. With 4 workers, 10000 spins and 3 lifetimes,
                // --shard 0/4 is refused: the lifetimes are numbered 0 to 2 and shard 3 would get
                // none.
                const int fewest =
                    static_cast<int>(std::min<int64_t>({report.workers, report.spins, report.players}));
                if (shard->count > fewest) {
                    return badArguments(
                        err, "report",
                        "--shard " + reportShard + " splits every run's players: it needs at least " +
                            std::to_string(shard->count) + " workers, spins and players (got " +
                            std::to_string(fewest) + ")");
                }
                // Refused here, before any tables are read or anything is played.
                if (reportAgainstOption->count() > 0) {
                    return badArguments(err, "report",
                                        "--against plays whole progressions: it does not split into shards "
                                        "(leave out --shard, or --against)");
                }
            } else if (reportOut->count() == 0) {
                return badArguments(err, "report",
                                    "--out DIR is required (or --shard K/N for a partial result)");
            }
            if (report.spins < 1 || report.players < 1 || report.players > kMaxPlayers ||
                report.workers < 1 || report.workers > kMaxWorkers || report.lifetimeSpins < 0) {
                return badArguments(err, "report",
                                    "--spins must be at least 1, --players from 1 to " +
                                        std::to_string(kMaxPlayers) + ", --workers from 1 to " +
                                        std::to_string(kMaxWorkers));
            }
            // A copy, so that the longest span can be checked without changing the timeline the
            // report plays. With --spins 1000 and no --lifetime-spins, a lifetime may take 20 x
            // 1000 = 20000 spins, and that is the number checked.
            Timeline check = report.timeline;
            check.spins = std::max<int64_t>(
                report.spins, report.lifetimeSpins > 0 ? report.lifetimeSpins : 20 * report.spins);
            // The comparison's players take the steps of one timeline in turn, as the lifetimes' do.
            const int climbers = reportAgainstOption->count() > 0 ? reportAgainstPlayers : 0;
            // The largest group sharing one timeline sets the distance between a player's spins.
            // With 10 lifetimes, 4 workers and 50 comparison players the factor is 16 x 50 = 800.
            if (!checkTimeline(
                    check, 16 * static_cast<int64_t>(std::max({report.players, report.workers, climbers})),
                    error)) {
                return badArguments(err, "report", error);
            }
            if (reportAgainstOption->count() > 0) {
                // At least two players are needed because the spread of the differences cannot be
                // taken from a single pair.
                if (reportAgainstPlayers < 2 || reportAgainstPlayers > kMaxPlayers) {
                    return badArguments(err, "report",
                                        "--against-players must be from 2 to " + std::to_string(kMaxPlayers) +
                                            " (got " + std::to_string(reportAgainstPlayers) + ")");
                }
                ReportConfig::Against against;
                // A: the tables the report plays (its --tables file, else the built-in ones).
                const CLI::Option* reportTables = reportCommand->get_option("--tables");
                // When the report has its own --tables file, the set already loaded is shared
                // instead of being read again, so both parts of the report surely use the same
                // tables.
                against.a =
                    whatIf ? NamedTables{whatIf, reportTables->as<std::string>()} : tablesNamed({}, error);
                against.b = tablesNamed(reportAgainst, error);
                if (!against.b.tables) {
                    return badArguments(err, "report", error);
                }
                against.players = reportAgainstPlayers;
                report.against = std::move(against);
            }
            if (whatIf) {
                report.tablesName = reportCommand->get_option("--tables")->as<std::string>();
            }
            // Always loaded, unlike in machineFrom, because every machine of a report comes from
            // the catalogue, also when --machine is left out.
            report.catalogue = catalogueFrom(reportResources, err, error);
            if (!report.catalogue) {
                return badArguments(err, "report", error);
            }
            if (reportMachines.empty()) {
                // One machine of each shape: the first of each reels x rows, and the casino.
                std::set<std::tuple<int, int, bool>> shapes;
                for (const auto& [id, machine] : *report.catalogue) {
                    MachineOptions options;
                    options.machine = id;
                    const std::optional<MachineConfig> m = resolveMachine(options, error, report.catalogue);
                    // insert tells whether the combination is new, so only the first machine of
                    // each is kept. Of three machines with 5x3, 5x3 and 5x4, none a casino, the
                    // first and the third are chosen. An entry that does not resolve is passed
                    // over here, whereas one named by the user ends the command below.
                    if (m && shapes.insert({m->reels, m->rows, m->casino}).second) {
                        reportMachines.push_back(id);
                    }
                }
            }
            for (int id : reportMachines) {
                MachineOptions options;
                options.machine = id;
                const std::optional<MachineConfig> m = resolveMachine(options, error, report.catalogue);
                if (!m) {
                    return badArguments(err, "report", error);
                }
                // The two lists grow together, so the same index gives a machine and the options
                // it was resolved from. An id given twice is added twice.
                report.machines.push_back(*m);
                report.options.push_back(options);
            }
            warnTimeline(err, "report", report.timeline, report.workers);
            // Comes after all the checks above, so a refused command leaves the folder untouched.
            // A shard skips it, since its result goes to out.
            if (!shard && !prepareOutDir(report.outDir, error)) {
                return badArguments(err, "report", error);
            }
            ProgressBar bar(err, "of the work");
            const std::function<void(uint64_t, uint64_t)> onProgress =
                progress ? [&bar](uint64_t done, uint64_t total) { bar.draw(done, total); }
                         : std::function<void(uint64_t, uint64_t)>{};
            if (shard) {
                // The played results are written as one partial even if something failed, and the
                // exit code reports the failure. Only the whole report writes into the folder.
                const ReportResults results = playReport(report, *shard, err, onProgress);
                writeReportPartial(out, report, results, *shard);
                return results.failed ? 1 : 0;
            }
            return writeReport(report, err, onProgress);
        }
        if (merge->parsed()) {
            // Hands over everything, messages and exit code included. A --tables file is already
            // current at this point, so the merged report is computed under it.
            return mergeMain(mergeFiles, mergeJson, mergeOut, out, err);
        }
        if (diff->parsed()) {
            DiffConfig config;
            // A is the what-if set and B the reference, which is the built-in one when --against
            // is left out. Each is tested at once, so the message belongs to the file that failed.
            config.a = tablesNamed(diffTables, error);
            if (!config.a.tables) {
                return badArguments(err, "diff", error);
            }
            config.b = tablesNamed(diffAgainst, error);
            if (!config.b.tables) {
                return badArguments(err, "diff", error);
            }
            std::optional<MachineConfig> machine = machineFrom(diffMachine, err, error);
            if (!machine) {
                return badArguments(err, "diff", error);
            }
            // Called without a shard because --shard is not parsed yet; its count is compared with
            // the players further down.
            if (const std::string bad =
                    progressionError(*machine, diffTimeline, diffToLevel, diffPlayers, {});
                !bad.empty()) {
                return badArguments(err, "diff", bad);
            }
            // A band of the difference needs the spread of at least two pairs.
            if (diffPlayers < 2) {
                return badArguments(err, "diff",
                                    "players must be at least 2 (got " + std::to_string(diffPlayers) + ")");
            }
            if (diffWorkers < 1 || diffWorkers > kMaxWorkers) {
                return badArguments(err, "diff",
                                    "workers must be from 1 to " + std::to_string(kMaxWorkers) + " (got " +
                                        std::to_string(diffWorkers) + ")");
            }
            config.progression.machine = *machine;
            config.progression.timeline = diffTimeline;
            config.progression.toLevel = diffToLevel;
            config.progression.players = diffPlayers;
            config.progression.workers = diffWorkers;
            std::optional<Shard> shard;
            if (diffShardOption->count() > 0) {
                // The check on the count repeats the rule of progressionError, each shard needing
                // at least one player, with the text as the user typed it in the message.
                shard = parseShard(diffShard, error);
                if (!shard) {
                    return badArguments(err, "diff", error);
                }
                if (shard->count > diffPlayers) {
                    return badArguments(err, "diff",
                                        "--shard " + diffShard + " splits the players: it needs at least " +
                                            std::to_string(shard->count) + " players (got " +
                                            std::to_string(diffPlayers) + ")");
                }
            }
            warnTimeline(err, "diff", diffTimeline, diffPlayers);
            // A shard has a branch of its own because no differences can be reported from part of
            // the players; merge does that once it has every part. --json makes no difference
            // here, as a partial is JSON anyway.
            if (shard) {
                ProgressBar bar(err, "levels climbed under A and B");
                const DiffPlayed played =
                    playDiff(config, *shard,
                             progress ? [&bar](uint64_t done, uint64_t total) { bar.draw(done, total); }
                                      : std::function<void(uint64_t, uint64_t)>{});
                bool failed = false;
                for (const std::string& failure : played.failures) {
                    // An entry may be empty, which means that nothing went wrong there, so only
                    // texts are printed and counted as failures.
                    if (!failure.empty()) {
                        err << "slots-sim diff: " << failure << '\n';
                        failed = true;
                    }
                }
                writeDiffPartial(out, config, played, *shard);
                return failed ? 1 : 0;
            }
            ProgressBar bar(err, "levels climbed under A and B");
            const DiffReport diffReport =
                runDiff(config, progress ? [&bar](uint64_t done, uint64_t total) { bar.draw(done, total); }
                                         : std::function<void(uint64_t, uint64_t)>{});
            for (const std::string& failure : diffReport.failures) {
                err << "slots-sim diff: " << failure << '\n';
            }
            if (diffJson) {
                writeDiffJson(out, diffReport);
            } else {
                writeDiffText(out, diffReport);
            }
            return diffReport.failed() ? 1 : 0;
        }
        if (run->parsed()) {
            std::optional<Shard> shard;
            if (shardOption->count() > 0) {
                shard = parseShard(shardText, error);
                if (!shard) {
                    return badArguments(err, "run", error);
                }
            }
            std::optional<MachineConfig> machine = machineFrom(runMachine, err, error);
            if (!machine) {
                return badArguments(err, "run", error);
            }
            // Set after the machine is resolved, since the mode is an option of run alone and not
            // part of the shared machine options.
            machine->autoPlay = mode == "auto";
            if (workers < 1 || workers > kMaxWorkers) {
                return badArguments(err, "run",
                                    "workers must be from 1 to " + std::to_string(kMaxWorkers) + " (got " +
                                        std::to_string(workers) + ")");
            }
            // A paid spin and the most free spins it can bring each take a step of the timeline.
            constexpr int64_t kMostStepsPerPaidSpin = 16;
            // Leaves before the timeline check below, because progressions share the steps among
            // all players and progressionError makes that check with its own factor. Refilling is
            // passed as the opposite of --no-refill.
            if (levels) {
                return runLevels(*machine, runTimeline, toLevelOption->count() > 0 ? toLevel : kMaxLevel,
                                 playersOption->count() > 0 ? players : workers, workers, !noRefill, runJson,
                                 shard, progress, out, err);
            }
            // The factor leaves out the workers, unlike the check for progressions, which
            // multiplies by the players as well: here --spins is the total shared by the workers,
            // there it is the limit of each player.
            if (!checkTimeline(runTimeline, kMostStepsPerPaidSpin, error)) {
                return badArguments(err, "run", error);
            }
            RunConfig config;
            config.machine = *machine;
            config.timeline = runTimeline;
            // More players than paid spins would leave some with nothing to play.
            config.workers = static_cast<int>(std::min<int64_t>(workers, runTimeline.spins));
            config.refill = !noRefill;
            warnTimeline(err, "run", config.timeline, config.workers);
            if (shard) {
                // Compared with the reduced number of workers: "--workers 8 --spins 3 --shard 0/4"
                // is refused, as 4 shards cannot share 3 players.
                if (shard->count > config.workers) {
                    return badArguments(err, "run",
                                        "--shard " + shardText + " splits the workers: it needs at least " +
                                            std::to_string(shard->count) + " workers (got " +
                                            std::to_string(config.workers) + ")");
                }
                config.shard = *shard;
            }
            ProgressBar bar(err, "paid spins");
            const RunReport runReport = runSimulation(
                config, progress ? [&bar](uint64_t done, uint64_t total) { bar.draw(done, total); }
                                 : std::function<void(uint64_t, uint64_t)>{});
            bool failed = false;
            for (const WorkerReport& w : runReport.workers) {
                // A message and a failure are separate: a player may stop with a message while the
                // run still counts as a success, so the exit code follows the failed flag alone.
                if (!w.stopMessage.empty()) {
                    err << "slots-sim run: " << w.stopMessage << '\n';
                }
                failed = failed || w.failed;
            }
            // The partial comes before --json, as with --levels, so that the output of a shard can
            // be read by merge whatever other flags were given.
            if (shard) {
                writeRunPartial(out, runReport, *shard);
            } else if (runJson) {
                writeRunJson(out, runReport);
            } else {
                writeRunText(out, runReport);
            }
            return failed ? 1 : 0;
        }
    } catch (const std::exception& e) {
        // Catches what any branch throws while computing or writing, so the caller of simMain gets
        // an exit code and one line. The code is 1, which keeps such failures apart from bad
        // arguments.
        err << "slots-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace sim
