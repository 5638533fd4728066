#include "ReportJson.h"

namespace sim {

void writeMachineConfig(ReportWriter& w, const MachineConfig& m, const Timeline& timeline) {
    w.Key("machine");
    if (m.catalogue) {
        w.Int(m.levelId);
    } else {
        w.Null();
    }
    w.Key("reels");
    w.Uint64(static_cast<uint64_t>(m.reels));
    w.Key("rows");
    w.Uint64(static_cast<uint64_t>(m.rows));
    w.Key("lines");
    w.Uint64(static_cast<uint64_t>(m.lines));
    w.Key("casino");
    w.Bool(m.casino);
    w.Key("level");
    w.Uint64(static_cast<uint64_t>(m.level));
    w.Key("betIndex");
    w.Uint64(static_cast<uint64_t>(m.betIndex));
    w.Key("startCoins");
    w.Uint64(m.coins);
    w.Key("start");
    w.Int64(timeline.start);
    w.Key("step");
    w.Int64(timeline.step);
}

}  // namespace sim
