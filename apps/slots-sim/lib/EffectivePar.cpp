/*
 * Plays reel tables over a fixed list of windows and writes what they pay as text or JSON. Two
 * sweeps share one path: sweepShapes hands each pair of shape and table to a thread, which
 * collects its windows in its own RunStats through addWindow. The effective sweep takes one draw
 * for each second of a day, the uniform sweep each combination of first cells once. The writers
 * only read the finished stats and set them beside the uniform par from computePar.
 */
#include "EffectivePar.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>

#include "Format.h"
#include "GameSession.h"
#include "ReportJson.h"
#include "Run.h"
#include "VolatilityText.h"
#include "game/slot/MathTables.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"

namespace sim {

namespace {

struct Shape {
    int reels;
    int rows;
};
// The sweeps and the reports keep this order. A shape added here also needs its case in
// uniformPar, whose last return would otherwise give it the 5x3 par.
constexpr Shape kShapes[] = {{5, 3}, {5, 4}, {3, 3}};

// Tests the reels first, so 3 reels take the 3x3 par whatever the rows; with more reels, 4 rows
// pick 5x4 and the rest 5x3.
double uniformPar(const TablePar& par, const Shape& shape) {
    if (shape.reels == 3) {
        return par.lineWin3x3;
    }
    return shape.rows == 4 ? par.lineWin5x4 : par.lineWin5x3;
}

// One window's spin on a table, counted as the day's and the uniform sweep's spins are: line
// wins at kDayTotalBet; free-spin and bonus symbols counted, not played.
void addWindow(RunStats& stats, const int* colResult, const Shape& shape, int lines, int table) {
    const SpinResult result = SlotController::getSpinResult(
        revertVector(SlotController::windowOf(colResult, shape.reels, shape.rows)), shape.reels, shape.rows,
        lines);
    SpinOutcome spin;
    spin.tableId = table;
    // The win is in coins of a 1,000,000 bet: a window paying 2.5 total bets gives 2,500,000.
    spin.totalWin = SlotController::totalWinOf(result, static_cast<int>(kDayTotalBet));
    // A flag, not the length of the series: 3 or more free-spin symbols give 1, 2 or fewer give 0.
    spin.freeSpinsWon = result.freeSpinCount > 2 ? 1 : 0;
    spin.isBonus = result.isBonus;
    stats.addPaidSpin(spin, kDayTotalBet);
    // The line win is the spin's whole return, since no series or bonus game follows that could
    // add to it.
    stats.addPaidReturn(spin.totalWin, kDayTotalBet);
}

GameSession sessionOf(const Shape& shape, int lines) {
    MachineConfig machine;
    machine.reels = shape.reels;
    machine.rows = shape.rows;
    machine.lines = lines;
    return GameSession(machine);
}

// Every second of the day on one table of one shape, on the calling thread.
RunStats playDay(const Shape& shape, int lines, int table, int64_t start) {
    // Each job builds its own session, so jobs on other threads draw from other pools.
    GameSession session = sessionOf(shape, lines);
    RTPManager& pool = session.rtp();
    RunStats stats;
    for (int64_t t = start; t < start + kDaySeconds; ++t) {
        // The clock has to be set before the draw, which is reseeded from it; otherwise the spin
        // would belong to another second.
        session.setClockTime(t);
        pool.drawReelPositions();
        // Both the draw and the load come before getLastColResult is read, so that the window
        // joins this second's positions with the cells of the wanted table.
        pool.loadKucunTable(table);
        addWindow(stats, pool.getLastColResult(), shape, lines, table);
    }
    return stats;
}

// The shapes of the par sheet with their line counts and uniform pars, each table's stats
// filled by play(shape, lines, table) over threads.
std::vector<ShapeDay> sweepShapes(int threads, const std::function<RunStats(const Shape&, int, int)>& play) {
    // Indexed by table id below, so computePar must return an entry for each id, in id order.
    const std::vector<TablePar> uniform = computePar();
    const MathTables& math = math_tables::current();
    std::vector<ShapeDay> shapes;
    for (const Shape& shape : kShapes) {
        ShapeDay day;
        day.reels = shape.reels;
        day.rows = shape.rows;
        day.lines = static_cast<int>(math.lineTable(shape.reels, shape.rows).lines.size());
        for (int id = 0; id < reel_tables::kTableCount; ++id) {
            day.uniform[static_cast<size_t>(id)] = uniformPar(uniform[static_cast<size_t>(id)], shape);
        }
        // All shapes are in place before the threads start: the jobs hold references into this
        // vector, and a later push_back could move its elements.
        shapes.push_back(day);
    }
    // Jobs count through the tables of the first shape, then the next: job kTableCount + 2 is
    // table 2 of the second shape, 5x4.
    const int jobs = static_cast<int>(shapes.size()) * reel_tables::kTableCount;
    std::atomic<int> nextJob{0};
    // The jobs never advance this counter, and the callback passed with it is empty, so a sweep
    // reports no progress.
    std::atomic<uint64_t> progress{0};
    // At least one thread runs even for 0 or a negative count, and no more than there are jobs.
    // The threads use this function's locals by reference, so all must have finished when
    // runThreads returns.
    runThreads(std::max(1, std::min(threads, jobs)),
               [&](int) {
                   for (int job = nextJob++; job < jobs; job = nextJob++) {
                       ShapeDay& day = shapes[static_cast<size_t>(job / reel_tables::kTableCount)];
                       const int table = job % reel_tables::kTableCount;
                       // The atomic counter gives each job to one thread, and each job writes only
                       // its own element, so the results need no lock. play itself runs on several
                       // threads at once and must not change shared state.
                       day.tables[static_cast<size_t>(table)] = play({day.reels, day.rows}, day.lines, table);
                   }
               },
               progress, 0, {});
    return shapes;
}

// The shapes of either sweep: each shape's reels, rows and lines, then per table its id, its
// par and what `more` adds.
void writeShapeTables(ReportWriter& w, const std::vector<ShapeDay>& shapes,
                      const std::function<void(ReportWriter&, const ShapeDay&, size_t)>& more) {
    // Writes only the array, so the caller writes its key first. more is called inside the open
    // table object and must add whole key and value pairs.
    w.StartArray();
    for (const ShapeDay& day : shapes) {
        w.StartObject();
        writeUint(w, "reels", static_cast<uint64_t>(day.reels));
        writeUint(w, "rows", static_cast<uint64_t>(day.rows));
        writeUint(w, "lines", static_cast<uint64_t>(day.lines));
        w.Key("tables");
        w.StartArray();
        for (size_t id = 0; id < day.tables.size(); ++id) {
            w.StartObject();
            writeUint(w, "id", id);
            writeDouble(w, "par", day.uniform[id]);
            more(w, day, id);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

EffectivePar computeEffectivePar(int64_t start, int threads) {
    EffectivePar par;
    par.start = start;
    par.shapes = sweepShapes(threads, [start](const Shape& shape, int lines, int table) {
        return playDay(shape, lines, table, start);
    });
    return par;
}

RunStats playUniformWindows(int reels, int rows, int lines, int table) {
    const Shape shape{reels, rows};
    GameSession session = sessionOf(shape, lines);
    RTPManager& pool = session.rtp();
    pool.loadKucunTable(table);
    std::array<int, RTPManager::kColResultSize> cells{};
    // A copy, because the loop below overwrites the first cell of each reel; the entries after
    // those stay as the table load left them.
    std::copy_n(pool.getLastColResult(), cells.size(), cells.begin());
    int windows = 1;
    for (int r = 0; r < reels; ++r) {
        // 13^3 is 2,197 windows and 13^5 is 371,293. An int holds the product up to 8 reels.
        windows *= reel_tables::kStripCells;
    }
    RunStats stats;
    for (int w = 0; w < windows; ++w) {
        // Window w's first cells: its digits in base 13, one a reel.
        for (int r = 0, rest = w; r < reels; ++r, rest /= reel_tables::kStripCells) {
            // With 3 reels, window 200 gives 200 % 13 = 5, then 15 % 13 = 2, then 1: first cells
            // 5, 2 and 1, as 5 + 2 x 13 + 1 x 169 = 200.
            cells[static_cast<size_t>(r)] = rest % reel_tables::kStripCells;
        }
        addWindow(stats, cells.data(), shape, lines, table);
    }
    return stats;
}

std::vector<ShapeDay> computeUniformVolatility(int threads) {
    return sweepShapes(threads, [](const Shape& shape, int lines, int table) {
        return playUniformWindows(shape.reels, shape.rows, lines, table);
    });
}

void writeUniformVolatilityText(std::ostream& out, const std::vector<ShapeDay>& shapes) {
    out << "Volatility of each table under the uniform par's model: every window the strips give\n"
           "(each reel's first cell at each of its 13 cells, 13^reels windows, each once), exact. Line\n"
           "wins only: free-spin and bonus symbols are counted, their series and games are not played.\n";
    char line[256];
    for (const ShapeDay& day : shapes) {
        out << "\n"
            << day.reels << "x" << day.rows << ", " << day.lines
            << " lines\ntable   uniform par   hit frequency   sd per spin   volatility index   largest win\n";
        for (size_t id = 0; id < day.tables.size(); ++id) {
            const RunStats& s = day.tables[id];
            // The count appears only for a largest win reached more than once; a table that never
            // won shows x0.00 without it.
            const std::string times =
                s.maxReturn > 0 && s.maxReturnCount > 1 ? " (" + grouped(s.maxReturnCount) + " times)" : "";
            std::snprintf(line, sizeof line, "%5zu %13.6f %15s %13.4f %18.4f %11.2f x%s\n", id,
                          day.uniform[id], percent(s.perPaidSpin(s.hits), 2).c_str(), s.returnStdDev(),
                          kVolatilityZ * s.returnStdDev(), s.maxReturn, times.c_str());
            out << line;
        }
    }
}

void writeUniformVolatilityJson(std::ostream& out, const std::vector<ShapeDay>& shapes) {
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    w.StartObject();
    w.Key("uniformVolatility");
    writeShapeTables(w, shapes, [](ReportWriter& tw, const ShapeDay& day, size_t id) {
        writeVolatility(tw, day.tables[id]);
    });
    w.EndObject();
    out << '\n';
}

void writeEffectiveParText(std::ostream& out, const EffectivePar& par) {
    out << "Effective par: the mean line win per spin, in total bets, over every second of the day from "
        << par.start
        << " (86,400 reseeds, each played through the game's own draw), beside the uniform par\n"
           "(each window cell holding each strip cell with equal chance). Exact for that day. The hit\n"
           "frequency, sd per spin and largest win are the day's too; free-spin and bonus symbols are\n"
           "counted, their series and games are not played (the table does not decide them).\n";
    char line[256];
    for (const ShapeDay& day : par.shapes) {
        out << "\n"
            << day.reels << "x" << day.rows << ", " << day.lines
            << " lines\ntable   uniform par   effective par    ratio   hit frequency   sd per spin   largest "
               "win\n";
        for (size_t id = 0; id < day.tables.size(); ++id) {
            const RunStats& s = day.tables[id];
            const double effective = s.rtp();
            const double uniform = day.uniform[id];
            // The dash stays when the uniform par is 0, where there is no ratio to divide out. An
            // effective par of 0.96 over a uniform 0.95 prints 1.0105.
            char ratio[32] = "-";
            if (uniform > 0.0) {
                std::snprintf(ratio, sizeof ratio, "%.4f", effective / uniform);
            }
            const std::string times =
                s.maxReturn > 0 && s.maxReturnCount > 1 ? " (" + grouped(s.maxReturnCount) + " times)" : "";
            std::snprintf(line, sizeof line, "%5zu %13.6f %15.6f %8s %15s %13.4f %11.2f x%s\n", id, uniform,
                          effective, ratio, percent(s.perPaidSpin(s.hits), 2).c_str(), s.returnStdDev(),
                          s.maxReturn, times.c_str());
            out << line;
        }
    }
}

void writeEffectiveParJson(std::ostream& out, const EffectivePar& par) {
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    w.StartObject();
    w.Key("effective");
    w.StartObject();
    w.Key("start");
    w.Int64(par.start);
    writeUint(w, "seconds", static_cast<uint64_t>(kDaySeconds));
    writeUint(w, "totalBet", kDayTotalBet);
    w.Key("shapes");
    writeShapeTables(w, par.shapes, [](ReportWriter& tw, const ShapeDay& day, size_t id) {
        const RunStats& s = day.tables[id];
        writeDouble(tw, "effective", s.rtp());
        tw.Key("ratio");
        if (day.uniform[id] > 0.0) {
            tw.Double(s.rtp() / day.uniform[id]);
        } else {
            // The key is already written, so a value must follow; null stands in because JSON has
            // no number for a division by zero.
            tw.Null();
        }
        writeVolatility(tw, s);
    });
    w.EndObject();
    w.EndObject();
    out << '\n';
}

}  // namespace sim
