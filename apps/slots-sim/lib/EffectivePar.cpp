#include "EffectivePar.h"

#include <atomic>
#include <cstdio>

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
constexpr Shape kShapes[] = {{5, 3}, {5, 4}, {3, 3}};

double uniformPar(const TablePar& par, const Shape& shape) {
    if (shape.reels == 3) {
        return par.lineWin3x3;
    }
    return shape.rows == 4 ? par.lineWin5x4 : par.lineWin5x3;
}

// Every second of the day on one table of one shape, on the calling thread.
RunStats playDay(const Shape& shape, int lines, int table, int64_t start) {
    MachineConfig machine;
    machine.reels = shape.reels;
    machine.rows = shape.rows;
    machine.lines = lines;
    GameSession session(machine);
    RTPManager& pool = session.rtp();
    RunStats stats;
    for (int64_t t = start; t < start + kDaySeconds; ++t) {
        session.setClockTime(t);
        pool.drawReelPositions();
        pool.loadKucunTable(table);
        const SpinResult result = SlotController::getSpinResult(
            revertVector(SlotController::windowOf(pool.getLastColResult(), shape.reels, shape.rows)),
            shape.reels, shape.rows, lines);
        SpinOutcome spin;
        spin.tableId = table;
        spin.totalWin = SlotController::totalWinOf(result, static_cast<int>(kDayTotalBet));
        spin.freeSpinsWon = result.freeSpinCount > 2 ? 1 : 0;
        spin.isBonus = result.isBonus;
        stats.addPaidSpin(spin, kDayTotalBet);
        stats.addPaidReturn(spin.totalWin, kDayTotalBet);
    }
    return stats;
}

}  // namespace

EffectivePar computeEffectivePar(int64_t start, int threads) {
    EffectivePar par;
    par.start = start;
    const std::vector<TablePar> uniform = computePar();
    const MathTables& math = math_tables::current();
    for (const Shape& shape : kShapes) {
        ShapeDay day;
        day.reels = shape.reels;
        day.rows = shape.rows;
        day.lines = static_cast<int>(math.lineTable(shape.reels, shape.rows).lines.size());
        for (int id = 0; id < reel_tables::kTableCount; ++id) {
            day.uniform[static_cast<size_t>(id)] = uniformPar(uniform[static_cast<size_t>(id)], shape);
        }
        par.shapes.push_back(day);
    }
    const int jobs = static_cast<int>(par.shapes.size()) * reel_tables::kTableCount;
    std::atomic<int> nextJob{0};
    std::atomic<uint64_t> progress{0};
    runThreads(std::max(1, std::min(threads, jobs)),
               [&](int) {
                   for (int job = nextJob++; job < jobs; job = nextJob++) {
                       ShapeDay& day = par.shapes[static_cast<size_t>(job / reel_tables::kTableCount)];
                       const int table = job % reel_tables::kTableCount;
                       day.tables[static_cast<size_t>(table)] =
                           playDay({day.reels, day.rows}, day.lines, table, par.start);
                   }
               },
               progress, 0, {});
    return par;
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
            char ratio[32] = "-";
            if (uniform > 0.0) {
                std::snprintf(ratio, sizeof ratio, "%.4f", effective / uniform);
            }
            const std::string times =
                s.maxReturnCount > 1 ? " (" + grouped(s.maxReturnCount) + " times)" : "";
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
    w.StartArray();
    for (const ShapeDay& day : par.shapes) {
        w.StartObject();
        writeUint(w, "reels", static_cast<uint64_t>(day.reels));
        writeUint(w, "rows", static_cast<uint64_t>(day.rows));
        writeUint(w, "lines", static_cast<uint64_t>(day.lines));
        w.Key("tables");
        w.StartArray();
        for (size_t id = 0; id < day.tables.size(); ++id) {
            const RunStats& s = day.tables[id];
            w.StartObject();
            writeUint(w, "id", id);
            writeDouble(w, "par", day.uniform[id]);
            writeDouble(w, "effective", s.rtp());
            w.Key("ratio");
            if (day.uniform[id] > 0.0) {
                w.Double(s.rtp() / day.uniform[id]);
            } else {
                w.Null();
            }
            writeVolatility(w, s);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    out << '\n';
}

}  // namespace sim
