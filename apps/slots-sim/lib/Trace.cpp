/*
 * Plays a run of paid spins and turns each into one line of JSON. The run lives in one
 * GameSession: playSpins advances it, asks a callback for the time of the next spin, and calls a
 * hook after a paid spin. That hook reads the session's last result, stops, matrix and pool
 * values, so it has to run before another spin replaces them.
 */
#include "Trace.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

#include "SpinLoop.h"
#include "game/data/DataCenter.h"

namespace sim {

// Only the time and table id come from outcome; the rest is read from session, so both must
// describe the same spin. The object is built in memory first and written in one go, with the
// newline added after it to keep one object per line.
void writeTraceLine(std::ostream& out, const GameSession& session, const SpinOutcome& outcome) {
    const MachineConfig& machine = session.config();
    const SpinResult result = session.lastResult();
    const DataGlobal& g = session.data().globalData();
    const int* col = session.lastColResult();

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("time");
    w.Int64(outcome.time);
    w.Key("tableId");
    w.Int(outcome.tableId);
    w.Key("stops");
    w.StartArray();
    // The stops come as a bare pointer with no length, so the machine's reel count bounds the
    // loop.
    for (int r = 0; r < machine.reels; ++r) {
        w.Int(col[r]);
    }
    w.EndArray();
    w.Key("matrix");
    w.StartArray();
    for (const std::vector<int>& column : session.lastMatrix()) {
        w.StartArray();
        for (int symbol : column) {
            w.Int(symbol);
        }
        w.EndArray();
    }
    w.EndArray();
    w.Key("lines");
    w.StartArray();
    for (const LineResult& line : result.lineResults) {
        w.StartArray();
        w.Int(line.lineId);
        w.Int(line.symbol);
        w.Int(line.count);
        w.Int(line.win);
        w.EndArray();
    }
    w.EndArray();
    w.Key("totalWin");
    w.Int(result.totalWin);
    w.Key("freeSpinCount");
    w.Int(result.freeSpinCount);
    w.Key("bonusCount");
    w.Int(result.bonusCount);
    w.Key("drumColumn");
    w.Int(result.drumColumn);
    w.Key("isMegaWin");
    w.Bool(result.isMegaWin);
    w.Key("isBigWin");
    w.Bool(result.isBigWin);
    w.Key("isFiveOfKind");
    w.Bool(result.isFiveOfKind);
    w.Key("coins");
    w.Uint(g.coinNum);
    w.Key("curKucunValue");
    w.Uint(g.curKucunValue);
    w.Key("kucunBenchmark");
    w.Uint(g.kucunBenchmark);
    w.EndObject();
    out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
    out << '\n';
}

int runTrace(const MachineConfig& machine, const Timeline& timeline, std::ostream& out, std::ostream& err) {
    GameSession session(machine);
    uint64_t played = 0;
    SpinLoop loop;
    // A negative count becomes 0 here; cast straight to unsigned it would turn into an enormous
    // number of spins.
    loop.paidSpins = static_cast<uint64_t>(std::max<int64_t>(timeline.spins, 0));
    loop.refill = false;
    loop.playFreeSpins = false;
    // The counter moves on with every call, so the times are right only if the loop asks once per
    // spin. With start 1000 and step 60 the calls give 1000, 1060, 1120.
    loop.nextTime = [&]() { return timeline.start + static_cast<int64_t>(played++) * timeline.step; };
    SpinHooks hooks;
    hooks.onPaidSpin = [&](const SpinOutcome& outcome, uint32_t) { writeTraceLine(out, session, outcome); };
    const LoopResult result = playSpins(session, loop, hooks);
    // Running out of coins is reported but is not an error: the exit status stays 0.
    if (result.stop == LoopStop::OutOfCoins) {
        err << "slots-sim trace: stopped after " << result.paidSpins << " spins: " << session.coins()
            << " coins no longer cover the stake of " << session.stake() << "\n";
    }
    out.flush();
    return 0;
}

}  // namespace sim
