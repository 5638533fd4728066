#include "ReportJson.h"

#include <stdexcept>
#include <string>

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
    w.Key("mode");
    w.String(m.autoPlay ? "auto" : "normal");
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
    writeTimelinePace(w, timeline);
}

void writeTimelinePace(ReportWriter& w, const Timeline& timeline) {
    // Only a paced timeline adds its members, so a fixed one writes what it always wrote.
    if (timeline.paced) {
        w.Key("paced");
        w.Bool(true);
        w.Key("seed");
        w.Uint64(timeline.seed);
    }
}

void readTimelinePace(const rapidjson::Value& config, Timeline& timeline) {
    timeline.paced = false;
    const auto paced = config.FindMember("paced");
    if (paced == config.MemberEnd()) {
        return;
    }
    const auto seed = config.FindMember("seed");
    if (!paced->value.IsBool() || seed == config.MemberEnd() || !seed->value.IsUint64()) {
        throw std::runtime_error("the timeline's \"paced\" or \"seed\" is malformed");
    }
    timeline.paced = paced->value.GetBool();
    timeline.seed = seed->value.GetUint64();
}

std::string timelineText(const Timeline& timeline) {
    if (timeline.paced) {
        return "the machine's own timing with seed " + std::to_string(timeline.seed);
    }
    return "start " + std::to_string(timeline.start) + ", step " + std::to_string(timeline.step) + " s";
}

void writeUint(ReportWriter& w, const char* key, uint64_t value) {
    w.Key(key);
    w.Uint64(value);
}

void writeDouble(ReportWriter& w, const char* key, double value) {
    w.Key(key);
    w.Double(value);
}

void writeBool(ReportWriter& w, const char* key, bool value) {
    w.Key(key);
    w.Bool(value);
}

void writeSpinCounts(ReportWriter& w, const RunStats& s) {
    writeUint(w, "paidSpins", s.paidSpins);
    writeUint(w, "freeSpins", s.freeSpins);
    writeUint(w, "freeSpinSeries", s.freeSpinSeries);
    writeUint(w, "totalStaked", s.staked);
    writeUint(w, "totalWon", s.totalWon());
    writeUint(w, "bonusGames", s.bonusGames);
    writeUint(w, "bonusWon", s.bonusWon);
}

void writeRtp(ReportWriter& w, const RunStats& s, const RatioBand& band) {
    writeDouble(w, "rtp", s.rtp());
    w.Key("rtpSplit");
    w.StartObject();
    writeDouble(w, "lineWins", s.lineWinReturn());
    writeDouble(w, "freeSpins", s.freeSpinReturn());
    writeDouble(w, "bonusGames", s.bonusReturn());
    w.EndObject();
    w.Key("rtpCi99");
    if (band.hasBand()) {
        w.StartArray();
        w.Double(s.rtp() - band.halfWidth99);
        w.Double(s.rtp() + band.halfWidth99);
        w.EndArray();
    } else {
        w.Null();
    }
    writeUint(w, "rtpCi99Units", band.units);
}

}  // namespace sim
