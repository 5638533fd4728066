/*
 * Plays many independent players from a starting level towards a target level and reports what
 * each level, each band of levels and each player cost and returned. runProgression shares the
 * players out over threads; playProgression runs one of them through playSpins, with hooks that
 * book every spin into a table private to that player. That table is merged into its thread's
 * table when the player ends, and the thread tables into the report once all threads are done.
 * Integer totals per level give the RTP, while the confidence bands need one staked and won pair
 * per player, which is why those pairs are kept apart from the totals. The text and JSON writers
 * only read the finished report.
 */
#include "Progression.h"

#include <algorithm>
#include <cstdio>

#include "Format.h"
#include "GameSession.h"
#include "ReportJson.h"
#include "Run.h"
#include "SpinLoop.h"
#include "VolatilityText.h"
#include "game/data/DataCenter.h"

namespace sim {

namespace {

// These words go into both the text table and the JSON, so changing one changes the JSON output as
// well.
const char* stopName(PlayerStop stop) {
    switch (stop) {
        case PlayerStop::ReachedLevel:
            return "reached";
        case PlayerStop::SpinLimit:
            return "spin limit";
        case PlayerStop::OutOfCoins:
            return "out of coins";
        case PlayerStop::Failed:
            return "failed";
    }
    return "?";
}

// "low to high" of a band, or "-" when too few units exist for one.
std::string interval(double rtp, const RatioBand& band) {
    // The band supplies only the half width, the centre is the caller's rtp: 0.95 with a half
    // width of 0.02 reads as 93 % to 97 %.
    return band.hasBand() ? percent(rtp - band.halfWidth99, 1) + " to " + percent(rtp + band.halfWidth99, 1)
                          : std::string("-");
}

// Level-up rewards are not part of totalWon(), so they are added here: 900 won and 50 in rewards
// on 1,000 staked give 0.95 instead of 0.90. With nothing staked the result is 0 rather than a
// division by zero.
double rtpWithRewards(const LevelFigures& f) {
    return f.spins.staked > 0
               ? static_cast<double>(f.spins.totalWon() + f.rewards) / static_cast<double>(f.spins.staked)
               : 0.0;
}

}  // namespace

// Both ends of the band are included, and levels is indexed by the level number itself, so it must
// reach at least band.to.
LevelFigures bandFigures(const std::vector<LevelFigures>& levels, const LevelBand& band) {
    LevelFigures sum;
    for (int level = band.from; level <= band.to; ++level) {
        sum.merge(levels[static_cast<size_t>(level)]);
    }
    // Each level's playerSums holds an entry per player, so the merged sums would count a player
    // once for every level of the band, as if those were separate players. They are cleared; the
    // interval of a band comes from ProgressionReport::bandPlayers.
    sum.playerSums = RatioSums{};
    return sum;
}

// Called with one player's own table, this gives the single pair that the player contributes to a
// band, however many of the band's levels it went through.
StakeWon bandStakes(const std::vector<LevelFigures>& levels, const LevelBand& band) {
    StakeWon sum;
    for (int level = band.from; level <= band.to; ++level) {
        const RunStats& s = levels[static_cast<size_t>(level)].spins;
        sum.staked += s.staked;
        sum.won += s.totalWon();
    }
    return sum;
}

// Every spin of the opening stretch is sampled, later ones only at multiples of sampleEvery, which
// must not be 0 once the stretch is over. balanceSampleSpin has to follow the same rule, or
// balances would be placed at the wrong spins.
bool isBalanceSample(uint64_t paidSpins, uint64_t sampleEvery) {
    return paidSpins <= kDenseBalanceSpins || paidSpins % sampleEvery == 0;
}

uint64_t balanceSampleSpin(size_t i, uint64_t sampleEvery) {
    if (i < kDenseBalanceSpins) {
        return i + 1;
    }
    // The first multiple of sampleEvery beyond the dense stretch. Were the stretch 100 spins and
    // sampleEvery 30, this is (3 + 1) x 30 = 120, so index 100 stands for spin 120 and index 101
    // for spin 150. With sampleEvery 50 it is 150, because spin 100 was already sampled as part of
    // the stretch.
    const uint64_t first = (kDenseBalanceSpins / sampleEvery + 1) * sampleEvery;
    return first + (i - kDenseBalanceSpins) * sampleEvery;
}

// Failed players are left out of the player count too, so they do not pass for survivors. A
// negative brokeAfter means the balance always covered the stake; such a player counts in players
// but adds no entry to the sorted list.
Survival ProgressionReport::survival() const {
    Survival s;
    for (const PlayerReport& p : players) {
        if (p.stop == PlayerStop::Failed) {
            continue;
        }
        s.players += 1;
        s.longest = std::max(s.longest, p.paidSpins);
        if (p.brokeAfter >= 0) {
            s.brokeAfter.push_back(static_cast<uint64_t>(p.brokeAfter));
        }
    }
    std::sort(s.brokeAfter.begin(), s.brokeAfter.end());
    return s;
}

// Gives one staked and won pair per player for the band at this index of levelBands(). The index
// one past the last band asks for all levels together. A failed player has no bands, so for a
// single band it adds nothing.
RatioSums ProgressionReport::bandPlayers(size_t band) const {
    RatioSums sums;
    for (const PlayerReport& p : players) {
        if (band < p.bands.size()) {
            sums.add(p.bands[band].staked, p.bands[band].won);
        } else if (band == levelBands().size()) {
            // A player's bands are added up before the pair is handed on, so that it stays one
            // unit over all levels.
            StakeWon all;
            for (const StakeWon& b : p.bands) {
                all.staked += b.staked;
                all.won += b.won;
            }
            sums.add(all.staked, all.won);
        }
    }
    return sums;
}

std::string bandName(const LevelBand& band) {
    return band.from == band.to ? std::to_string(band.from)
                                : std::to_string(band.from) + "-" + std::to_string(band.to);
}

void LevelFigures::merge(const LevelFigures& o) {
    spins.merge(o.spins);
    players += o.players;
    levelUps += o.levelUps;
    spinsToLevelUp += o.spinsToLevelUp;
    // The extremes and the stake are not additive: the minimum, the maximum and the highest total
    // bet of both sides are kept, while the other figures add up. The order of merging therefore
    // does not matter for these counts.
    fewestSpins = std::min(fewestSpins, o.fewestSpins);
    mostSpins = std::max(mostSpins, o.mostSpins);
    rewards += o.rewards;
    topUps += o.topUps;
    totalBet = std::max(totalBet, o.totalBet);
    playerSums.merge(o.playerSums);
}

// The mean is over level-ups, not players: one who stops partway through a level adds its spins to
// the level's paid spins but not to this figure.
double LevelFigures::meanSpinsToLevelUp() const {
    return levelUps > 0 ? static_cast<double>(spinsToLevelUp) / static_cast<double>(levelUps) : 0.0;
}

// One failed player is enough, even though the others' figures are still complete and reported.
bool ProgressionReport::failed() const {
    return std::any_of(players.begin(), players.end(),
                       [](const PlayerReport& p) { return p.stop == PlayerStop::Failed; });
}

const std::vector<LevelBand>& levelBands() {
    static const std::vector<LevelBand> bands = [] {
        std::vector<LevelBand> list{{1, 2}, {3, 9}, {10, 14}, {15, 19}};
        // Ten levels at a time up to just below kMaxLevel, which then gets a band of its own: with
        // a kMaxLevel of 100 the last two are 90-99 and 100. This needs kMaxLevel to be a multiple
        // of ten; otherwise the last ten would run past it, and past the end of the level tables.
        for (int from = 20; from < kMaxLevel; from += 10) {
            list.push_back({from, from + 9});
        }
        list.push_back({kMaxLevel, kMaxLevel});
        return list;
    }();
    return bands;
}

// Plays one player to its end and adds its figures to levels, which needs kMaxLevel + 1 entries.
// levels is touched only at the very end, so an exception on the way leaves no partial figures in
// it. levelsDone may be null and feeds the progress display alone.
PlayerReport playProgression(const ProgressionConfig& config, int player, std::vector<LevelFigures>& levels,
                             std::atomic<uint64_t>* levelsDone) {
    PlayerReport report;
    report.player = player;
    // Sized once and never resized, so references and the here pointer into it stay valid during
    // the whole run.
    std::vector<LevelFigures> mine(static_cast<size_t>(kMaxLevel + 1));
    GameSession session(config.machine);
    const auto figuresAt = [&mine](int level) -> LevelFigures& { return mine[static_cast<size_t>(level)]; };

    int current = session.level();
    uint64_t spinsHere = 0;  // paid spins at the current level
    figuresAt(current).players += 1;
    // Books the level-ups of one experience step: the level left keeps its spin count and
    // its reward, the next one counts the player.
    const auto bookLevelUps = [&](const ExperienceStep& step) {
        // One reward means one level gained, even when it is not positive. If a step brings two at
        // level 5 after 40 spins, level 5 is booked with 40 spins and level 6 with 0, and the
        // player stands at level 7.
        for (int reward : step.rewards) {
            LevelFigures& left = figuresAt(current);
            left.levelUps += 1;
            left.spinsToLevelUp += spinsHere;
            left.fewestSpins = std::min(left.fewestSpins, spinsHere);
            left.mostSpins = std::max(left.mostSpins, spinsHere);
            left.rewards += static_cast<uint64_t>(std::max(reward, 0));
            current += 1;
            spinsHere = 0;
            if (config.sampleEvery > 0) {
                report.reachedAt.push_back(report.paidSpins);
            }
            figuresAt(current).players += 1;
            // Levels gained beyond the target are not counted, as the progress total covers only
            // the climb up to toLevel.
            if (levelsDone && current <= config.toLevel) {
                levelsDone->fetch_add(1, std::memory_order_relaxed);
            }
        }
    };

    PlayerClock clock(config.timeline, config.players, player, config.machine);
    SpinLoop loop;
    loop.paidSpins = static_cast<uint64_t>(config.timeline.spins);
    loop.refill = config.refill;
    loop.clock = &clock;
    loop.playBonusGames = true;
    // Each player gets a different seed for its bonus games, and player 0 gets 1 rather than 0.
    loop.bonusPlayerSeed = 1 + player;
    // The figures of the level the current paid spin was staked at, with its free spins.
    LevelFigures* here = nullptr;
    SpinHooks hooks;
    // A single step can bring several levels, so current may jump past the target; testing for
    // equality would then miss it.
    hooks.stopBefore = [&]() { return current >= config.toLevel; };
    hooks.onTopUp = [&]() {
        // Only the first shortage is kept, as the number of paid spins made until then; later
        // top-ups just raise the counters.
        if (report.brokeAfter < 0) {
            report.brokeAfter = static_cast<int64_t>(report.paidSpins);
        }
        report.topUps += 1;
        figuresAt(current).topUps += 1;
    };
    hooks.onPaidSpin = [&](const SpinOutcome& spin, uint32_t stake) {
        // Set before the experience is added, because bookLevelUps may move current on. The bonus
        // and free-spin hooks write through this pointer, so a paid spin must have come before
        // them, and their wins stay with the level at which it was staked.
        here = &figuresAt(current);
        here->spins.addPaidSpin(spin, stake);
        here->totalBet = stake;
        report.paidSpins += 1;
        spinsHere += 1;
        bookLevelUps(session.addExperience(spin));
    };
    hooks.onBonusGame = [&](const BonusPlayed& bonus) { here->spins.addBonusGame(bonus.win); };
    hooks.onFreeSeries = [&]() { here->spins.freeSpinSeries += 1; };
    hooks.onFreeSpin = [&](const SpinOutcome& free) {
        here->spins.addFreeSpin(free);
        report.freeSpins += 1;
        // Free spins earn experience too and can raise the level in the middle of a series. Their
        // wins still go to here, while spinsHere does not grow, since it counts paid spins only.
        bookLevelUps(session.addExperience(free));
    };
    hooks.onPaidReturn = [&](int64_t total, uint32_t stake) {
        here->spins.addPaidReturn(total, stake);
        // The balance is taken when the paid spin's return is booked, not when it is staked, and
        // report.paidSpins already includes this spin. The positions in balances therefore match
        // balanceSampleSpin.
        if (config.sampleEvery > 0 && isBalanceSample(report.paidSpins, config.sampleEvery)) {
            report.balances.push_back(session.coins());
        }
    };
    switch (playSpins(session, loop, hooks).stop) {
        case LoopStop::ByHook:
            report.stop = PlayerStop::ReachedLevel;
            break;
        case LoopStop::SpinLimit:
            report.stop = PlayerStop::SpinLimit;
            break;
        case LoopStop::OutOfCoins:
            report.stop = PlayerStop::OutOfCoins;
            // With refill, an earlier top-up may have recorded the first shortage already; that
            // earlier spin count is the one to keep.
            if (report.brokeAfter < 0) {
                report.brokeAfter = static_cast<int64_t>(report.paidSpins);
            }
            report.stopMessage = "player " + std::to_string(player) + " stopped at level " +
                                 std::to_string(current) + " after " + std::to_string(report.paidSpins) +
                                 " paid spins: " + std::to_string(session.coins()) +
                                 " coins no longer cover the stake of " + std::to_string(session.stake());
            break;
    }
    report.reachedLevel = current;
    report.coins = session.coins();
    // Credits the levels this player will no longer climb, so that progress can still reach its
    // total. From level 1 to 20 with a stop at 12, 11 were counted on the way and 8 are added
    // here, which makes the expected 19.
    if (levelsDone && current < config.toLevel) {
        levelsDone->fetch_add(static_cast<uint64_t>(config.toLevel - current), std::memory_order_relaxed);
    }
    for (LevelFigures& f : mine) {
        // Must come before the merge below: at this point each level holds exactly one player's
        // totals, which form one unit of the level's interval. After merging, the players could no
        // longer be told apart.
        f.playerSums.add(f.spins.staked, f.spins.totalWon());
    }
    for (const LevelBand& band : levelBands()) {
        report.bands.push_back(bandStakes(mine, band));
    }
    for (size_t level = 0; level < mine.size(); ++level) {
        levels[level].merge(mine[level]);
    }
    return report;
}

// Player numbers are kept as they are in the whole run, even when the shard takes only some of
// them, so a player has the same clock and bonus seed whichever shard plays it. The report's
// config holds the corrected player and worker counts, not the raw ones.
ProgressionReport runProgression(const ProgressionConfig& config,
                                 const std::function<void(uint64_t, uint64_t)>& onProgress) {
    ProgressionReport report;
    report.config = config;
    report.config.players = std::max(config.players, 1);
    const int threads = std::clamp(config.workers, 1, report.config.players);
    report.config.workers = threads;
    std::vector<int> played;
    for (int p = 0; p < report.config.players; ++p) {
        if (config.shard.plays(p)) {
            played.push_back(p);
        }
    }
    // Sized before the threads start: each thread then writes to its own slots and its own level
    // table, and no lock is needed.
    report.players.resize(played.size());
    // A shard may leave fewer players than workers, and a thread without a player would have
    // nothing to do.
    const int running = std::min(threads, static_cast<int>(played.size()));
    std::vector<std::vector<LevelFigures>> perThread(static_cast<size_t>(running),
                                                     std::vector<LevelFigures>(kMaxLevel + 1));
    std::atomic<uint64_t> levelsDone{0};
    // The total for the progress display is players times levels to climb. The difference is held
    // at 0 or more because a start above the target would turn into a huge number when cast to
    // unsigned.
    runThreads(
        running,
        [&](int t) {
            // Thread t plays the shard's players t, t + running, ... one after the other.
            for (size_t i = static_cast<size_t>(t); i < played.size(); i += static_cast<size_t>(running)) {
                // The stride spreads the players evenly: with three threads, thread 1 takes places
                // 1, 4 and 7. The place i finds the report slot, while p is the player's real
                // number.
                const int p = played[i];
                PlayerReport& player = report.players[i];
                try {
                    player =
                        playProgression(report.config, p, perThread[static_cast<size_t>(t)], &levelsDone);
                } catch (const std::exception& e) {
                    // This player's figures are left out; the others go on.
                    player = PlayerReport{};
                    player.player = p;
                    // survival() and the summary leave players out by this mark, so it has to be
                    // set after the reset above.
                    player.stop = PlayerStop::Failed;
                    player.stopMessage = "player " + std::to_string(p) + " failed: " + e.what();
                }
            }
        },
        levelsDone,
        static_cast<uint64_t>(played.size()) *
            static_cast<uint64_t>(std::max(config.toLevel - config.machine.level, 0)),
        onProgress);
    // Index 0 is there only so that a level number can serve as its index; the writers start at
    // level 1.
    report.levels.assign(kMaxLevel + 1, LevelFigures{});
    for (const std::vector<LevelFigures>& figures : perThread) {
        for (size_t level = 0; level < figures.size(); ++level) {
            report.levels[level].merge(figures[level]);
        }
    }
    return report;
}

void writeProgressionText(std::ostream& out, const ProgressionReport& report) {
    const ProgressionConfig& c = report.config;
    const MachineConfig& m = c.machine;
    char line[320];
    out << "slots-sim run --levels: ";
    if (m.catalogue) {
        out << "machine " << m.levelId << " " << m.machineName << ", ";
    }
    out << m.reels << " x " << m.rows << ", " << m.lines << " lines" << (m.casino ? ", casino" : "")
        << (m.autoPlay ? ", automatic play" : "") << ", from level " << m.level << " to level " << c.toLevel
        << ", " << c.players << (c.players == 1 ? " player" : " players") << " on " << c.workers
        << (c.workers == 1 ? " worker" : " workers") << ", at most "
        << grouped(static_cast<uint64_t>(c.timeline.spins)) << " paid spins each, "
        << timelineText(c.timeline) << "\n\n";

    // Starting from the opposite extremes lets the first player counted set both. They are printed
    // only when at least one player did not fail, which also keeps the mean from dividing by zero.
    int fewest = kMaxLevel;
    int most = 0;
    uint64_t levelSum = 0;
    uint64_t reached = 0;
    uint64_t topUps = 0;
    uint64_t counted = 0;
    for (const PlayerReport& p : report.players) {
        topUps += p.topUps;
        if (p.stop == PlayerStop::Failed) {
            continue;
        }
        counted += 1;
        fewest = std::min(fewest, p.reachedLevel);
        most = std::max(most, p.reachedLevel);
        levelSum += static_cast<uint64_t>(p.reachedLevel);
        reached += p.stop == PlayerStop::ReachedLevel ? 1 : 0;
    }
    const LevelFigures all = bandFigures(report.levels, {1, kMaxLevel});
    // The index one past the last band selects each player's sum over all levels, as bandFigures
    // has cleared the per-player sums in all.
    const RatioBand allBand = report.bandPlayers(levelBands().size()).band();
    const auto row = [&](const char* name, const std::string& value) {
        std::snprintf(line, sizeof line, "%-20s %s\n", name, value.c_str());
        out << line;
    };
    // Indexed by the value of PlayerStop, with room for the four stops that stopName names;
    // another stop would need a larger array.
    uint64_t stops[4] = {};
    for (const PlayerReport& p : report.players) {
        stops[static_cast<int>(p.stop)] += 1;
    }
    row("players",
        grouped(report.players.size()) + ": " + grouped(reached) + " reached level " +
            std::to_string(c.toLevel) + ", " + grouped(stops[static_cast<int>(PlayerStop::SpinLimit)]) +
            " stopped at the spin limit, " + grouped(stops[static_cast<int>(PlayerStop::OutOfCoins)]) +
            " out of coins, " + grouped(stops[static_cast<int>(PlayerStop::Failed)]) + " failed");
    if (counted > 0) {
        std::snprintf(line, sizeof line, "lowest %d, mean %.2f, highest %d", fewest,
                      static_cast<double>(levelSum) / static_cast<double>(counted), most);
        // The row function writes into this same buffer. It is not reading from it at the time,
        // because passing line as a std::string copies the text first.
        row("level reached", line);
    }
    row("paid spins", grouped(all.spins.paidSpins));
    row("free spins played",
        grouped(all.spins.freeSpins) + " in " + grouped(all.spins.freeSpinSeries) + " series");
    // Nothing staked (every player out of coins before its first spin): no RTP to show.
    row("RTP", all.spins.staked == 0 ? std::string("- (nothing staked)")
                                     : percent(all.spins.rtp()) + " of " + grouped(all.spins.staked) +
                                           " staked, 99 % interval " + interval(all.spins.rtp(), allBand) +
                                           "; with the rewards " + percent(rtpWithRewards(all)));
    const Survival survival = report.survival();
    writeVolatilityText(out, all.spins, &survival);
    row("level-up rewards", grouped(all.rewards) + " coins in " + grouped(all.levelUps) + " level-ups");
    row("top-ups",
        grouped(topUps) + (c.refill ? " (balance put back to the start when it no longer covered the stake)"
                                    : " (refill off)"));
    out << "    Experience is added after each spin is settled: the spin's share of the bar, then its\n"
           "    gems'. A full bar raises the level at once, with the bet moved to the new top and the\n"
           "    reward paid. Spins are counted at the level they were staked at, free spins with the\n"
           "    paid spin that won them; a level's reward is the one paid for leaving it.\n";

    out << "\nlevel  players    total bet   paid spins   spins to level up (mean    min    max)   "
           "free spins         RTP       rewards\n";
    for (int level = 1; level <= kMaxLevel; ++level) {
        const LevelFigures& f = report.levels[static_cast<size_t>(level)];
        // The level the players stopped on arriving at has nothing to show.
        if (f.spins.paidSpins == 0 && f.levelUps == 0) {
            continue;
        }
        char mean[32] = "-";
        char low[32] = "-";
        char high[32] = "-";
        // Without a level-up there is no mean and no extreme, so the dashes stay. A level passed
        // through within one step does have a level-up without any paid spin, and then it is the
        // bet and the RTP that show a dash.
        if (f.levelUps > 0) {
            std::snprintf(mean, sizeof mean, "%.1f", f.meanSpinsToLevelUp());
            std::snprintf(low, sizeof low, "%llu", static_cast<unsigned long long>(f.fewestSpins));
            std::snprintf(high, sizeof high, "%llu", static_cast<unsigned long long>(f.mostSpins));
        }
        std::snprintf(line, sizeof line, "%5d %8s %12s %12s %24s %6s %6s %12s %11s %13s\n", level,
                      grouped(f.players).c_str(), f.spins.paidSpins ? grouped(f.totalBet).c_str() : "-",
                      grouped(f.spins.paidSpins).c_str(), mean, low, high, grouped(f.spins.freeSpins).c_str(),
                      f.spins.paidSpins ? percent(f.spins.rtp(), 2).c_str() : "-",
                      grouped(f.rewards).c_str());
        out << line;
    }

    out << "\nlevels    paid spins               staked                  won        RTP        99 % interval"
           "              rewards   with rewards\n";
    for (const LevelBand& band : levelBands()) {
        const LevelFigures f = bandFigures(report.levels, band);
        if (f.spins.paidSpins == 0) {
            continue;
        }
        // The loop has no counter, so the index is taken from the band's address. That works
        // because levelBands() returns a reference to the same static vector each time.
        const RatioBand players = report.bandPlayers(static_cast<size_t>(&band - levelBands().data())).band();
        std::snprintf(line, sizeof line, "%-7s %12s %20s %20s %10s %20s %20s %14s\n", bandName(band).c_str(),
                      grouped(f.spins.paidSpins).c_str(), grouped(f.spins.staked).c_str(),
                      grouped(f.spins.totalWon()).c_str(), percent(f.spins.rtp(), 2).c_str(),
                      interval(f.spins.rtp(), players).c_str(), grouped(f.rewards).c_str(),
                      percent(rtpWithRewards(f), 2).c_str());
        out << line;
    }
    out << "    The 99 % intervals are taken over the players (" << grouped(allBand.units)
        << " over all levels), Student's t over\n"
           "    the players who staked in the band, less one (- with fewer than two): a player's spins are\n"
           "    not independent of each other (its pool value, streak and balance carry over, the draws\n"
           "    are reseeded from the clock's seconds), the players are.";
    if (c.timeline.paced) {
        out << " Each player's spins are timed\n"
               "    as the machine does, with its own pace from a second of its own, so the intervals cover\n"
               "    the clock too: another --seed or --players lands inside them 99 times in 100.\n";
    } else {
        out << " The intervals hold for other\n"
               "    players on this timeline; another --players or --step puts another number of seconds\n"
               "    between a player's spins and can move the RTP by more (docs/simulation.md).\n";
    }

    // Every player in JSON; the text keeps to the first ones.
    constexpr size_t kPlayersShown = 32;
    out << "\nplayer   level   paid spins   free spins   final coins   top-ups   stop\n";
    // Only the printed rows are limited; the totals above already include every player who did not
    // fail.
    for (size_t i = 0; i < report.players.size() && i < kPlayersShown; ++i) {
        const PlayerReport& p = report.players[i];
        std::snprintf(line, sizeof line, "%6d %7d %12s %12s %13s %9s   %s\n", p.player, p.reachedLevel,
                      grouped(p.paidSpins).c_str(), grouped(p.freeSpins).c_str(), grouped(p.coins).c_str(),
                      grouped(p.topUps).c_str(), stopName(p.stop));
        out << line;
    }
    if (report.players.size() > kPlayersShown) {
        out << "... and " << grouped(report.players.size() - kPlayersShown)
            << " more players (all in --json)\n";
    }
}

// Writes keys and values only; the caller must have opened the object and must close it.
void writeProgressionConfig(ReportWriter& w, const ProgressionConfig& c) {
    writeMachineConfig(w, c.machine, c.timeline);
    writeUint(w, "toLevel", static_cast<uint64_t>(c.toLevel));
    writeUint(w, "spinsPerPlayer", static_cast<uint64_t>(c.timeline.spins));
    writeUint(w, "players", static_cast<uint64_t>(c.players));
    writeUint(w, "workers", static_cast<uint64_t>(c.workers));
    writeBool(w, "refill", c.refill);
}

void writeProgressionJson(std::ostream& out, const ProgressionReport& report) {
    const ProgressionConfig& c = report.config;
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    // Shared by the whole run, the levels and the bands, so the same keys appear in all three. The
    // band is passed in because its source differs: a level has its own playerSums, wider ranges
    // need bandPlayers.
    const auto stats = [&](const LevelFigures& f, const RatioBand& band) {
        writeSpinCounts(w, f.spins);
        writeRtp(w, f.spins, band);
        writeUint(w, "levelUps", f.levelUps);
        writeUint(w, "rewards", f.rewards);
        writeDouble(w, "rtpWithRewards", rtpWithRewards(f));
        writeUint(w, "topUps", f.topUps);
    };
    w.StartObject();
    w.Key("config");
    w.StartObject();
    writeProgressionConfig(w, c);
    w.EndObject();

    const LevelFigures all = bandFigures(report.levels, {1, kMaxLevel});
    stats(all, report.bandPlayers(levelBands().size()).band());
    const Survival survival = report.survival();
    writeVolatility(w, all.spins, &survival);

    w.Key("players");
    w.StartArray();
    // Failed players are listed as well, with the figures of an empty report, so check stop before
    // using their numbers.
    for (const PlayerReport& p : report.players) {
        w.StartObject();
        writeUint(w, "player", static_cast<uint64_t>(p.player));
        writeUint(w, "reachedLevel", static_cast<uint64_t>(p.reachedLevel));
        writeUint(w, "paidSpins", p.paidSpins);
        writeUint(w, "freeSpins", p.freeSpins);
        writeUint(w, "coins", p.coins);
        writeUint(w, "topUps", p.topUps);
        w.Key("stop");
        w.String(stopName(p.stop));
        w.EndObject();
    }
    w.EndArray();

    w.Key("levels");
    w.StartArray();
    for (int level = 1; level <= kMaxLevel; ++level) {
        const LevelFigures& f = report.levels[static_cast<size_t>(level)];
        // The same test as in the text table, so both outputs list the same levels. A reader must
        // go by the level key, not by the place in the array.
        if (f.spins.paidSpins == 0 && f.levelUps == 0) {
            continue;
        }
        w.StartObject();
        writeUint(w, "level", static_cast<uint64_t>(level));
        writeUint(w, "players", f.players);
        writeUint(w, "totalBet", f.totalBet);
        w.Key("spinsToLevelUp");
        if (f.levelUps > 0) {
            w.StartObject();
            writeDouble(w, "mean", f.meanSpinsToLevelUp());
            writeUint(w, "min", f.fewestSpins);
            writeUint(w, "max", f.mostSpins);
            w.EndObject();
        } else {
            // The key is already written and needs a value; null tells a level nobody left apart
            // from one left after 0 spins.
            w.Null();
        }
        // Here the level's own sums serve, since each player added exactly one pair to them.
        stats(f, f.playerSums.band());
        w.EndObject();
    }
    w.EndArray();

    w.Key("bands");
    w.StartArray();
    // An index is used because bandPlayers needs the band's place, including the places of bands
    // skipped as empty.
    for (size_t i = 0; i < levelBands().size(); ++i) {
        const LevelBand& band = levelBands()[i];
        const LevelFigures f = bandFigures(report.levels, band);
        if (f.spins.paidSpins == 0) {
            continue;
        }
        w.StartObject();
        writeUint(w, "from", static_cast<uint64_t>(band.from));
        writeUint(w, "to", static_cast<uint64_t>(band.to));
        stats(f, report.bandPlayers(i).band());
        writeVolatility(w, f.spins);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << '\n';
}

}  // namespace sim
