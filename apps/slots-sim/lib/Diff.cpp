/*
 * Compares two sets of math tables, A and B, by listing what differs in them, by exact par
 * figures, and by the RTP of the same simulated players under both. playDiff plays one shard of
 * the players over threads and keeps paired sums for a player besides merged level figures.
 * finishDiff turns these into a DiffReport, adding the table changes and the par figures, and the
 * two writers print that report without computing statistics of their own. A set of tables reaches
 * the game code through a ScopedMathTables, so a scope has to be alive around a call that plays or
 * computes par. Differences are A minus B, while changes are listed from B to A.
 */
#include "Diff.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "Format.h"
#include "ReportJson.h"
#include "Run.h"

namespace sim {

namespace {

// Both reelSets and payTables are indexed by this kind first, 0 for 3 reels and 1 for 5, the order
// reelKindName relies on.
constexpr int kReelKinds = 2;

const char* reelKindName(size_t kind) {
    return kind == 0 ? "3-reel" : "5-reel";
}

// %g keeps six significant digits and drops trailing zeros, so 2.5 stays "2.5" and 3.0 becomes
// "3". Callers compare the values themselves, never this text, so two values that differ only
// beyond the sixth digit are listed although they read alike.
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Percentage points with a sign.
std::string points(double fraction, int decimals = 2) {
    // The fraction is scaled here and the sign is always printed: 0.0123 gives "+1.23 pp", -0.004
    // gives "-0.40 pp".
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f pp", decimals, fraction * 100.0);
    return text;
}

// JSON has no NaN or infinity, so a figure that could not be computed is written as null. The key
// is written in either case, which keeps the shape of the object constant.
void writeOptionalDouble(ReportWriter& w, const char* key, double value) {
    w.Key(key);
    if (std::isfinite(value)) {
        w.Double(value);
    } else {
        w.Null();
    }
}

// The text overloads let noteChange print whatever type a pool rule has; a rule of a new type
// needs an overload here.
std::string text(int value) {
    return std::to_string(value);
}
std::string text(double value) {
    return number(value);
}
std::string text(const IdRange& ids) {
    return std::to_string(ids.from) + "-" + std::to_string(ids.to);
}
std::string text(BandRule rule) {
    // As the tables file names them.
    static const char* const kNames[] = {"spread", "early", "streak", "rare-bet", "rate", "rare-z"};
    // The names stand in the order of the enumerators' values, so value 3 reads "rare-bet". A
    // value past the end of the list prints as its number instead of reading outside the array.
    const size_t index = static_cast<size_t>(rule);
    return index < std::size(kNames) ? kNames[index] : std::to_string(index);
}
// Takes the types the overloads above do not match exactly, joining the elements as integers: 3,
// 5, 7 gives "3 5 7", an empty list "none". A plain unsigned or float argument would also land
// here and fail to compile, since it cannot be looped over.
template <typename List>
std::string text(const List& values) {
    std::string joined;
    for (const int v : values) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += std::to_string(v);
    }
    return joined.empty() ? "none" : joined;
}

// Needs only operator== and a text overload of the type. The callers pass B's value as before and
// A's as after; swapping them would turn the report's direction round.
template <typename T>
void noteChange(std::vector<TableChange>& changes, const std::string& where, const T& before,
                const T& after) {
    if (!(before == after)) {
        changes.push_back({where, text(before), text(after)});
    }
}

// The pool rules that differ, named by their members in the tables file.
void poolChanges(const PoolRules& a, const PoolRules& b, std::vector<TableChange>& changes) {
    // Bands are paired by position, so with unequal numbers of bands a member by member comparison
    // could set unrelated bands side by side. Only the two counts are reported then.
    if (a.bands.size() != b.bands.size()) {
        changes.push_back({"pool bands", std::to_string(b.bands.size()) + " bands",
                           std::to_string(a.bands.size()) + " bands"});
    } else {
        for (size_t i = 0; i < a.bands.size(); ++i) {
            // The global LevelBand is the pool's rule record; inside this namespace the plain name
            // means the report's from and to range, hence the leading colons.
            const ::LevelBand& ba = a.bands[i];
            const ::LevelBand& bb = b.bands[i];
            // The label is built from B's levels and digits, the before side. If band 2 covers
            // levels 11-20 in B and 11-25 in A, the entry reads "pool band 2 (levels 11-20), to
            // level: 20 -> 25".
            std::string where = "pool band " + std::to_string(i + 1) + " (levels " +
                                std::to_string(bb.fromLevel) + "-" + std::to_string(bb.toLevel);
            if (!bb.lastDigits.empty()) {
                where += ", last digits " + text(bb.lastDigits);
            }
            where += "), ";
            noteChange(changes, where + "from level", bb.fromLevel, ba.fromLevel);
            noteChange(changes, where + "to level", bb.toLevel, ba.toLevel);
            noteChange(changes, where + "lastDigits", bb.lastDigits, ba.lastDigits);
            noteChange(changes, where + "rule", bb.rule, ba.rule);
            noteChange(changes, where + "ids", bb.ids, ba.ids);
            noteChange(changes, where + "rareOneIn", bb.rareOneIn, ba.rareOneIn);
            noteChange(changes, where + "rareIds", bb.rareIds, ba.rareIds);
            noteChange(changes, where + "lowBetShare", bb.lowBetShare, ba.lowBetShare);
            noteChange(changes, where + "highBetShare", bb.highBetShare, ba.highBetShare);
            noteChange(changes, where + "rateAtMost", bb.rateAtMost, ba.rateAtMost);
            noteChange(changes, where + "rateOneIn", bb.rateOneIn, ba.rateOneIn);
        }
    }
    // The streak rules and the three lists after them exist once per set, so they are compared
    // even when the band counts differ.
    const StreakRules& sa = a.streak;
    const StreakRules& sb = b.streak;
    noteChange(changes, "pool streak, lowTable", sb.lowTable, sa.lowTable);
    noteChange(changes, "pool streak, hold", sb.hold, sa.hold);
    noteChange(changes, "pool streak, holdIds", sb.holdIds, sa.holdIds);
    noteChange(changes, "pool streak, lock", sb.lock, sa.lock);
    noteChange(changes, "pool streak, lockIds", sb.lockIds, sa.lockIds);
    noteChange(changes, "pool streak, reset", sb.reset, sa.reset);
    noteChange(changes, "pool streak, resetIds", sb.resetIds, sa.resetIds);
    noteChange(changes, "pool streak, limit", sb.limit, sa.limit);
    noteChange(changes, "pool streak, limitIds", sb.limitIds, sa.limitIds);
    noteChange(changes, "pool rateSteps", b.rateSteps, a.rateSteps);
    noteChange(changes, "pool firstSpinIds", b.firstSpinIds, a.firstSpinIds);
    noteChange(changes, "pool freeSpinTables", b.freeSpinTables, a.freeSpinTables);
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// member pointers let the text and JSON writers loop over the same figures; a new entry here
// appears in both.
const std::vector<ParFigure>& parFigures() {
    static const std::vector<ParFigure> figures = {
        {"lineWin5x3", "5x3, 30 lines: expected line win per spin, in total bets", "5x3, 30 lines",
         &TablePar::lineWin5x3, 4},
        {"lineWin5x4", "5x4, 50 lines: expected line win per spin, in total bets", "5x4, 50 lines",
         &TablePar::lineWin5x4, 4},
        {"lineWin3x3", "3x3, 25 lines: expected line win per spin, in total bets", "3x3, 25 lines",
         &TablePar::lineWin3x3, 4},
        {"freeSpin3Plus5x3", "5x3: chance per spin of 3 or more free-spin symbols", "5x3 3+ free spin",
         &TablePar::freeSpin3Plus5x3, 5},
        {"bonus3Plus5x3", "5x3: chance per spin of 3 or more bonus symbols", "5x3 3+ bonus",
         &TablePar::bonus3Plus5x3, 5},
    };
    return figures;
}

// The comparison is exact, without tolerance, as both sides come from the same computation. Tables
// are compared by position, and a differing number of tables counts as a difference even when the
// common part agrees.
bool sameUnderBoth(const DiffReport& report, const ParFigure& figure) {
    for (size_t id = 0; id < report.parA.size() && id < report.parB.size(); ++id) {
        if (report.parA[id].*figure.value != report.parB[id].*figure.value) {
            return false;
        }
    }
    return report.parA.size() == report.parB.size();
}

// True when the 99 % band around the difference leaves out 0: a difference of 0.012 with a half
// width of 0.010 spans 0.002 to 0.022 and counts. An unknown half width is NaN and gives false,
// and a band that just touches 0 does not count.
bool BandDiff::significant() const {
    return std::isfinite(halfWidth99) && std::fabs(difference) > halfWidth99;
}

// Walks the reel tables and pay tables of each kind, then the paylines, then the pool rules, so
// the list has a fixed order. An empty result is what the text report words as two equal sets.
std::vector<TableChange> tableChanges(const MathTables& a, const MathTables& b) {
    std::vector<TableChange> changes;
    for (size_t kind = 0; kind < kReelKinds; ++kind) {
        for (size_t id = 0; id < reel_tables::kTableCount; ++id) {
            const KucunTable& ta = a.reelSets[kind][id];
            const KucunTable& tb = b.reelSets[kind][id];
            for (int reel = 0; reel < reel_tables::kMaxReels; ++reel) {
                for (int s = 0; s < reel_tables::kSymbolCount; ++s) {
                    const int ca = ta.reels[reel].entries[s].count;
                    const int cb = tb.reels[reel].entries[s].count;
                    if (ca != cb) {
                        changes.push_back({std::string(reelKindName(kind)) + " reel table " +
                                               std::to_string(id) + ", reels[" + std::to_string(reel) +
                                               "], symbol " + std::to_string(s) + " cells",
                                           std::to_string(cb), std::to_string(ca)});
                    }
                }
            }
        }
        for (int s = 0; s < reel_tables::kSymbolCount; ++s) {
            const PayTableRow& pa = a.payTables[kind][static_cast<size_t>(s)];
            const PayTableRow& pb = b.payTables[kind][static_cast<size_t>(s)];
            // The three pays are reached through member pointers so one loop can compare and name
            // them.
            const struct {
                const char* name;
                float PayTableRow::*pay;
            } pays[] = {
                {"pay5", &PayTableRow::pay5}, {"pay4", &PayTableRow::pay4}, {"pay3", &PayTableRow::pay3}};
            for (const auto& p : pays) {
                if (pa.*p.pay != pb.*p.pay) {
                    changes.push_back({std::string(reelKindName(kind)) + " pay table, symbol " +
                                           std::to_string(s) + ", " + p.name,
                                       number(pb.*p.pay), number(pa.*p.pay)});
                }
            }
        }
    }
    // Going up to the longer list lets a payline table that only one set has be reported too. At
    // each index at least one of la and lb is therefore set, which the choice of named depends on.
    const size_t shapes = std::max(a.lineTables.size(), b.lineTables.size());
    for (size_t i = 0; i < shapes; ++i) {
        const PaylineTable* la = i < a.lineTables.size() ? &a.lineTables[i] : nullptr;
        const PaylineTable* lb = i < b.lineTables.size() ? &b.lineTables[i] : nullptr;
        const PaylineTable& named = la ? *la : *lb;
        const std::string shape =
            "paylines of " + std::to_string(named.reels) + " x " + std::to_string(named.rows);
        // Tables of different shape have no lines that correspond, so the whole table becomes one
        // change and the line comparison is skipped. This test also guards the dereferences of la
        // and lb below.
        if (!la || !lb || la->reels != lb->reels || la->rows != lb->rows) {
            changes.push_back({"payline table " + std::to_string(i), lb ? "present" : "none",
                               la ? shape : std::string("none")});
            continue;
        }
        if (la->lines.size() != lb->lines.size()) {
            changes.push_back(
                {shape + ", lines", std::to_string(lb->lines.size()), std::to_string(la->lines.size())});
        }
        const size_t common = std::min(la->lines.size(), lb->lines.size());
        for (size_t line = 0; line < common; ++line) {
            if (la->lines[line] != lb->lines[line]) {
                const auto rowsOf = [](const PaylineRow& row) {
                    std::string text;
                    // The text starts at entry 1, so entry 0 of a row is not printed.
                    for (size_t r = 1; r < row.size(); ++r) {
                        if (r > 1) {
                            text += ' ';
                        }
                        text += std::to_string(row[r]);
                    }
                    return text;
                };
                changes.push_back({shape + ", line " + std::to_string(line + 1) + " rows",
                                   rowsOf(lb->lines[line]), rowsOf(la->lines[line])});
            }
        }
    }
    poolChanges(a.pool, b.pool, changes);
    return changes;
}

std::vector<TablePar> parUnder(const std::shared_ptr<const MathTables>& tables) {
    // computePar takes no arguments, so it learns which tables to use only from this scope, which
    // lives until the result has been computed.
    const math_tables::ScopedMathTables scope(tables);
    return computePar();
}

// The RTP of a band is a ratio over the players, its error linearised as Bands.h describes:
// a player adds e = (won - R x staked) / total staked to R's error. Under common random numbers a
// player's error under A and under B move together, so the difference A - B has the error
// eA - eB per player, and its variance is that of the paired differences:
//   Var(RA - RB) = n / (n - 1) x sum over players of (eA - eB)^2,
// much smaller than Var(RA) + Var(RB) (the unpaired figure, kept for comparison) when the sets
// are close. The band is Student's t with n - 1 degrees of freedom times its square root.
void estimateDifference(const std::vector<PairedSums>& pairs, BandDiff& band) {
    // Two passes over the players are needed: a player's error is measured against the RTP and the
    // total stake of its side, and both are known only after the first pass.
    double stakedA = 0.0;
    double wonA = 0.0;
    double stakedB = 0.0;
    double wonB = 0.0;
    uint64_t n = 0;
    for (const PairedSums& p : pairs) {
        // A player without stakes on either side, such as one who never reached the band, says
        // nothing about it and must not raise n. A stake on one side alone is enough to be
        // counted.
        if (p.stakedA <= 0.0 && p.stakedB <= 0.0) {
            continue;
        }
        n += 1;
        stakedA += p.stakedA;
        wonA += p.wonA;
        stakedB += p.stakedB;
        wonB += p.wonB;
    }
    band.players = n;
    // NaN marks a figure that cannot be computed. It carries through the subtraction, so the
    // difference is unknown as soon as one side has no stakes, and the writers print a dash or
    // null.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    band.rtpA = stakedA > 0.0 ? wonA / stakedA : kNaN;
    band.rtpB = stakedB > 0.0 ? wonB / stakedB : kNaN;
    band.difference = band.rtpA - band.rtpB;
    band.halfWidth99 = kNaN;
    band.unpairedHalfWidth99 = kNaN;
    // The variance divides by n - 1, so one player gives no band. The RTPs and the difference set
    // above remain valid.
    if (n < 2 || stakedA <= 0.0 || stakedB <= 0.0) {
        return;
    }
    double paired = 0.0;
    double unpaired = 0.0;
    for (const PairedSums& p : pairs) {
        if (p.stakedA <= 0.0 && p.stakedB <= 0.0) {
            continue;
        }
        // Suppose two players stake 100 each under both sets and win 90 and 100 under A, 80 and 90
        // under B. The RTPs are 0.95 and 0.85, and the errors are -0.025 and +0.025 on both sides.
        // The paired sum is then 0 while the unpaired one is 0.0025: the players' spread cancels
        // and the difference of 0.10 stands out.
        const double ea = ratioError(p.stakedA, p.wonA, band.rtpA, stakedA);
        const double eb = ratioError(p.stakedB, p.wonB, band.rtpB, stakedB);
        paired += (ea - eb) * (ea - eb);
        unpaired += ea * ea + eb * eb;
    }
    band.halfWidth99 = bandHalfWidth99(paired, n);
    band.unpairedHalfWidth99 = bandHalfWidth99(unpaired, n);
}

DiffPlayed playDiff(const DiffConfig& config, const Shard& shard,
                    const std::function<void(uint64_t, uint64_t)>& onProgress) {
    // A copy, so the limits can be applied without touching the caller's configuration. The player
    // count is raised to 1 first, because std::clamp requires its upper bound not to be below its
    // lower one.
    ProgressionConfig pc = config.progression;
    pc.players = std::max(pc.players, 1);
    pc.workers = std::clamp(pc.workers, 1, pc.players);
    const std::vector<LevelBand>& bands = levelBands();
    DiffPlayed played;
    // Per player: its sums in each band, then over every level (the last entry).
    played.pairs.assign(static_cast<size_t>(pc.players), std::vector<PairedSums>(bands.size() + 1));
    // Per player: why it failed (empty when it did not). Each thread writes only its players'.
    played.failures.assign(static_cast<size_t>(pc.players), std::string());
    // Players keep their number within the whole run, not within the shard, so the entries of
    // pairs and failures mean the same player in whichever shard plays it.
    std::vector<int> mine;
    for (int p = 0; p < pc.players; ++p) {
        if (shard.plays(p)) {
            mine.push_back(p);
        }
    }
    // More threads than players would leave some idle: 8 workers with 3 players make 3 threads. A
    // shard without players still gets one thread, which finds nothing to do.
    const int threads = std::clamp(pc.workers, 1, std::max(1, static_cast<int>(mine.size())));
    // The merged figures of each side, per thread.
    std::vector<std::vector<LevelFigures>> sumsA(static_cast<size_t>(threads),
                                                 std::vector<LevelFigures>(kMaxLevel + 1));
    // Copied while still empty, giving B the same layout. With kMaxLevel + 1 entries a level can
    // be used directly as an index.
    std::vector<std::vector<LevelFigures>> sumsB = sumsA;
    std::atomic<uint64_t> levelsDone{0};
    // The number of levels a player can climb, used only for the progress total. From level 1 to
    // 50 that is 49; with 10 players, each played twice, the total is 980. A start above the
    // target counts as 0 instead of wrapping to a huge unsigned number.
    const uint64_t perPlayer = static_cast<uint64_t>(std::max(pc.toLevel - pc.machine.level, 0));
    runThreads(
        threads,
        [&](int t) {
            const LevelBand everything{1, kMaxLevel};
            // Players are dealt out in strides: with 3 threads, thread 1 takes positions 1, 4, 7
            // and so on. No position is taken twice and no shared queue is needed.
            for (size_t i = static_cast<size_t>(t); i < mine.size(); i += static_cast<size_t>(threads)) {
                const int p = mine[i];
                // The same player, the same timeline steps and the same draws under each set:
                // what differs between the two is the tables' doing (common random numbers).
                std::vector<LevelFigures> underA(kMaxLevel + 1);
                std::vector<LevelFigures> underB(kMaxLevel + 1);
                // Caught for each player, so one failure costs that pair only and the thread goes
                // on with its next player.
                try {
                    {
                        // The inner block ends A's scope before B's begins, so the two sets are
                        // never installed one over the other.
                        const math_tables::ScopedMathTables scope(config.a.tables);
                        playProgression(pc, p, underA, &levelsDone);
                    }
                    const math_tables::ScopedMathTables scope(config.b.tables);
                    playProgression(pc, p, underB, &levelsDone);
                } catch (const std::exception& e) {
                    // The pair is left out of both sides.
                    played.failures[static_cast<size_t>(p)] =
                        "player " + std::to_string(p) + " failed: " + e.what();
                    // Leaves before anything of this player is stored or merged, even if A's half
                    // went through. A player counted under A alone would break the pairing and
                    // tilt the merged figures.
                    continue;
                }
                std::vector<PairedSums>& sums = played.pairs[static_cast<size_t>(p)];
                // The loop runs one past the last band; that extra entry sums over the range of
                // everything. finishDiff reads the columns by these same indexes.
                for (size_t b = 0; b <= bands.size(); ++b) {
                    const LevelBand& band = b < bands.size() ? bands[b] : everything;
                    const StakeWon a = bandStakes(underA, band);
                    // Here o holds the same player's stakes and wins under B.
                    const StakeWon o = bandStakes(underB, band);
                    sums[b] = {static_cast<double>(a.staked), static_cast<double>(a.won),
                               static_cast<double>(o.staked), static_cast<double>(o.won)};
                }
                // Merged only once both halves have succeeded, into the slots of this thread.
                for (size_t level = 0; level < underA.size(); ++level) {
                    sumsA[static_cast<size_t>(t)][level].merge(underA[level]);
                    sumsB[static_cast<size_t>(t)][level].merge(underB[level]);
                }
            }
        },
        levelsDone, 2 * perPlayer * static_cast<uint64_t>(mine.size()), onProgress);

    played.levelsA.assign(kMaxLevel + 1, LevelFigures{});
    played.levelsB.assign(kMaxLevel + 1, LevelFigures{});
    // Runs after the threads have finished, so their sums can be read without locking.
    for (size_t t = 0; t < sumsA.size(); ++t) {
        for (size_t level = 0; level < played.levelsA.size(); ++level) {
            played.levelsA[level].merge(sumsA[t][level]);
            played.levelsB[level].merge(sumsB[t][level]);
        }
    }
    return played;
}

DiffReport finishDiff(const DiffConfig& config, const DiffPlayed& played) {
    DiffReport report;
    report.config = config;
    // The same limits as in playDiff, applied to the report's own copy, so the report states the
    // player count that was actually played.
    ProgressionConfig& pc = report.config.progression;
    pc.players = std::max(pc.players, 1);
    pc.workers = std::clamp(pc.workers, 1, pc.players);
    // Both table pointers are dereferenced here and must be set.
    report.changes = tableChanges(*config.a.tables, *config.b.tables);
    report.parA = parUnder(config.a.tables);
    report.parB = parUnder(config.b.tables);
    const std::vector<LevelBand>& bands = levelBands();
    for (const std::string& failure : played.failures) {
        if (!failure.empty()) {
            report.failures.push_back(failure);
        }
    }
    // Joins two sources: spin figures from the merged levels, and the difference with its band
    // from one column of the per-player sums. The index must be the column playDiff filled for
    // this very band, otherwise the counts and the RTPs shown would belong to different levels.
    const auto diffOf = [&](const LevelBand& band, size_t index) {
        BandDiff d;
        d.band = band;
        d.a = bandFigures(played.levelsA, band);
        d.b = bandFigures(played.levelsB, band);
        std::vector<PairedSums> column;
        column.reserve(played.pairs.size());
        for (const std::vector<PairedSums>& player : played.pairs) {
            column.push_back(player[index]);
        }
        estimateDifference(column, d);
        return d;
    };
    for (size_t i = 0; i < bands.size(); ++i) {
        BandDiff d = diffOf(bands[i], i);
        // A band where neither side paid for a spin is left out. One reached under a single set
        // stays, with the other RTP and the difference unknown.
        if (d.a.spins.paidSpins > 0 || d.b.spins.paidSpins > 0) {
            report.bands.push_back(std::move(d));
        }
    }
    // bands.size() is the extra last column, the sums over the whole range of levels.
    report.all = diffOf({pc.machine.level, kMaxLevel}, bands.size());
    return report;
}

DiffReport runDiff(const DiffConfig& config, const std::function<void(uint64_t, uint64_t)>& onProgress) {
    // Playing and finishing are separate steps that share only the DiffPlayed, and the finishing
    // step plays no games.
    return finishDiff(config, playDiff(config, Shard{}, onProgress));
}

void writeDiffText(std::ostream& out, const DiffReport& report) {
    const ProgressionConfig& c = report.config.progression;
    const MachineConfig& m = c.machine;
    // One buffer for the formatted rows. snprintf cuts a row that is too long instead of writing
    // past the end.
    char line[320];
    out << "slots-sim diff: A = " << report.config.a.name << ", B = " << report.config.b.name << "\n";
    out << "Differences are A - B.\n\n";

    out << "What differs in the tables (B -> A)\n";
    if (report.changes.empty()) {
        out << "  nothing: the two sets are the same\n";
    }
    // Keeps the text readable when the sets differ widely: 45 changes print 40 rows and "... and 5
    // more".
    constexpr size_t kChangesShown = 40;
    for (size_t i = 0; i < report.changes.size() && i < kChangesShown; ++i) {
        const TableChange& ch = report.changes[i];
        out << "  " << ch.where << ": " << ch.before << " -> " << ch.after << '\n';
    }
    if (report.changes.size() > kChangesShown) {
        out << "  ... and " << report.changes.size() - kChangesShown << " more (all in --json)\n";
    }

    out << "\nPar sheet, exact: each visible cell holds each of its reel's 13 strip cells with equal\n"
           "chance, so A - B needs no band. A figure the same under both sets is one line.\n";
    for (const ParFigure& col : parFigures()) {
        out << '\n' << col.title;
        if (sameUnderBoth(report, col)) {
            out << ": the same under A and B\n";
            continue;
        }
        out << "\ntable              A              B          A - B (exact)\n";
        for (size_t id = 0; id < report.parA.size(); ++id) {
            const double a = report.parA[id].*col.value;
            const double b = report.parB[id].*col.value;
            // The mark follows the exact values, not the printed ones, so a row whose difference
            // rounds to +0.000000 can still say "changed".
            std::snprintf(line, sizeof line, "%5d   %12.6f   %12.6f   %+12.6f%s\n", report.parA[id].id, a, b,
                          a - b, a != b ? "   changed" : "");
            out << line;
        }
    }

    out << "\nRTP by level band: " << grouped(static_cast<uint64_t>(c.players))
        << (c.players == 1 ? " player" : " players") << " from level " << m.level << " to level " << c.toLevel
        << " on ";
    if (m.catalogue) {
        out << "machine " << m.levelId << " " << m.machineName << ", ";
    }
    out << m.reels << " x " << m.rows << ", " << m.lines << " lines" << (m.casino ? ", casino" : "") << ",\n"
        << "at most " << grouped(static_cast<uint64_t>(c.timeline.spins)) << " paid spins each, top-ups "
        << (c.refill ? "on" : "off") << ", " << timelineText(c.timeline)
        << ".\n"
           "Each player plays the same timeline with the same draws under A and under B, so the 99 % band\n"
           "of A - B comes from the players' paired differences. * marks a band that excludes 0.\n\n";
    out << "levels   paid spins A   paid spins B      RTP A      RTP B        A - B      99 % band of A - "
           "B\n";
    const auto row = [&](const std::string& name, const BandDiff& d) {
        std::string band = "-";
        if (std::isfinite(d.halfWidth99)) {
            // Both ends are printed rather than a half width: 0.012 with 0.010 gives "+0.20 pp to
            // +2.20 pp".
            band = points(d.difference - d.halfWidth99) + " to " + points(d.difference + d.halfWidth99);
        }
        // The strings behind these c_str() calls are temporaries that live until the end of the
        // whole statement, long enough for snprintf to copy them. Storing the pointers in
        // variables first would leave them dangling.
        std::snprintf(line, sizeof line, "%-7s %13s  %13s %10s %10s %12s  %24s %s\n", name.c_str(),
                      grouped(d.a.spins.paidSpins).c_str(), grouped(d.b.spins.paidSpins).c_str(),
                      std::isfinite(d.rtpA) ? percent(d.rtpA, 2).c_str() : "-",
                      std::isfinite(d.rtpB) ? percent(d.rtpB, 2).c_str() : "-",
                      std::isfinite(d.difference) ? points(d.difference).c_str() : "-", band.c_str(),
                      d.significant() ? "*" : "");
        out << line;
    };
    for (const BandDiff& d : report.bands) {
        row(bandName(d.band), d);
    }
    row("all", report.all);
    // Failed players are named after the table, since their games are missing from both sides of
    // it.
    for (const std::string& failure : report.failures) {
        out << "left out: " << failure << '\n';
    }
}

void writeDiffJson(std::ostream& out, const DiffReport& report) {
    const ProgressionConfig& c = report.config.progression;
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    w.StartObject();
    w.Key("config");
    w.StartObject();
    w.Key("a");
    w.String(report.config.a.name.c_str());
    w.Key("b");
    w.String(report.config.b.name.c_str());
    // Adds its members to the config object that is still open, so it has to stay between the
    // names and EndObject.
    writeProgressionConfig(w, c);
    w.EndObject();

    w.Key("changes");
    w.StartArray();
    // Unlike the text report, this lists the changes without a limit. TableChange's before is B's
    // value and after is A's, hence the crossed keys.
    for (const TableChange& ch : report.changes) {
        w.StartObject();
        w.Key("where");
        w.String(ch.where.c_str());
        w.Key("b");
        w.String(ch.before.c_str());
        w.Key("a");
        w.String(ch.after.c_str());
        w.EndObject();
    }
    w.EndArray();

    w.Key("par");
    w.StartArray();
    // The figures are written for each table even when equal under both sets, so a reader of the
    // JSON need not handle gaps.
    for (size_t id = 0; id < report.parA.size(); ++id) {
        w.StartObject();
        writeUint(w, "id", static_cast<uint64_t>(report.parA[id].id));
        for (const ParFigure& col : parFigures()) {
            const double a = report.parA[id].*col.value;
            const double b = report.parB[id].*col.value;
            w.Key(col.key);
            w.StartObject();
            writeDouble(w, "a", a);
            writeDouble(w, "b", b);
            writeDouble(w, "difference", a - b);
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();

    // Writes a bare object without a key, which lets it serve both as an element of the bands
    // array and as the value of "all". The caller writes the key where one is needed.
    const auto band = [&](const BandDiff& d) {
        w.StartObject();
        writeUint(w, "from", static_cast<uint64_t>(d.band.from));
        writeUint(w, "to", static_cast<uint64_t>(d.band.to));
        writeUint(w, "players", d.players);
        w.Key("a");
        w.StartObject();
        // Puts the counts into the side's open object, next to its rtp.
        writeSpinCounts(w, d.a.spins);
        writeOptionalDouble(w, "rtp", d.rtpA);
        w.EndObject();
        w.Key("b");
        w.StartObject();
        writeSpinCounts(w, d.b.spins);
        writeOptionalDouble(w, "rtp", d.rtpB);
        w.EndObject();
        writeOptionalDouble(w, "difference", d.difference);
        writeOptionalDouble(w, "halfWidth99", d.halfWidth99);
        // Given only here, not in the text: compared with halfWidth99 it shows how much the
        // pairing narrowed the band.
        writeOptionalDouble(w, "unpairedHalfWidth99", d.unpairedHalfWidth99);
        writeBool(w, "significant", d.significant());
        w.EndObject();
    };
    w.Key("bands");
    w.StartArray();
    for (const BandDiff& d : report.bands) {
        band(d);
    }
    w.EndArray();
    w.Key("all");
    band(report.all);
    w.Key("failures");
    w.StartArray();
    for (const std::string& f : report.failures) {
        w.String(f.c_str());
    }
    w.EndArray();
    w.EndObject();
    // The newline goes to the stream directly, after the writer has closed the root object.
    out << '\n';
}

}  // namespace sim
