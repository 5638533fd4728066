/*
 * Turns a run's machine settings, timeline and measured figures into JSON members, and reads a
 * timeline's pace back from such JSON. The functions keep no state of their own: they append to
 * the caller's writer, which must already have an object open, and the order of calls is the order
 * of the output. Figures that a run cannot give are mostly written as null under their usual key,
 * while the pace members and the survival curve are left out altogether. For that curve,
 * writeVolatility takes its spin counts from survivalPoints and asks survivalShare for the share
 * at each.
 */
#include "ReportJson.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sim {

void writeMachineConfig(ReportWriter& w, const MachineConfig& m, const Timeline& timeline) {
    w.Key("machine");
    // The level id is written only for a machine with a catalogue; without one the key stays and
    // holds null.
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

// Counterpart of writeTimelinePace. A config without "paced" gives a fixed timeline, whatever the
// caller had set before. Once "paced" is there, "seed" must be too, even when "paced" is false.
// The config must be a JSON object, as FindMember requires.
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

// A paced timeline is described by its seed alone; its start and step do not appear in the text.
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

// The caller works out value before the call even when known is false, so known decides only what
// is written.
void writeOptionalDouble(ReportWriter& w, const char* key, bool known, double value) {
    w.Key(key);
    if (known) {
        w.Double(value);
    } else {
        w.Null();
    }
}

// The points rise strictly, with no duplicates: a longest life of 750 gives 1 to 100, then 200,
// 500 and 750. A longest life of 0 gives none.
std::vector<uint64_t> survivalPoints(uint64_t longest) {
    // Every paid spin up to 100 (the short lives), then 1-2-5 steps up to the longest life.
    std::vector<uint64_t> points;
    for (uint64_t n = 1; n <= std::min<uint64_t>(longest, 100); ++n) {
        points.push_back(n);
    }
    // Each decade starts at twice its base, because the base was added by the step before. The
    // bound of UINT64_MAX / 10 keeps both decade * factor and the step to the next decade from
    // overflowing.
    for (uint64_t decade = 100; decade <= longest && decade <= UINT64_MAX / 10; decade *= 10) {
        for (const uint64_t factor : {2u, 5u, 10u}) {
            if (decade * factor <= longest) {
                points.push_back(decade * factor);
            }
        }
    }
    // And the longest life, where the curve ends.
    if (longest > 0 && (points.empty() || points.back() != longest)) {
        points.push_back(longest);
    }
    return points;
}

// With 4 players and brokeAfter {3, 5, 5}, the share is 0.75 after 4 spins and 0.25 after 5.
// brokeAfter must not hold more entries than players, or the unsigned subtraction wraps.
double survivalShare(const std::vector<uint64_t>& brokeAfter, uint64_t players, uint64_t spins) {
    if (players == 0) {
        return 0.0;
    }
    // brokeAfter is sorted; a player who could not stake after b paid spins is gone from b on.
    const auto gone = std::upper_bound(brokeAfter.begin(), brokeAfter.end(), spins) - brokeAfter.begin();
    return static_cast<double>(players - static_cast<uint64_t>(gone)) / static_cast<double>(players);
}

void writeVolatility(ReportWriter& w, const RunStats& s, const Survival* survival) {
    const bool played = s.paidSpins > 0;
    w.Key("volatility");
    w.StartObject();
    writeOptionalDouble(w, "hitFrequency", played, s.perPaidSpin(s.hits));
    writeOptionalDouble(w, "sdPerSpin", played, s.returnStdDev());
    writeOptionalDouble(w, "volatilityIndex", played, kVolatilityZ * s.returnStdDev());
    w.Key("largestWin");
    if (played) {
        w.StartObject();
        writeDouble(w, "totalBets", s.maxReturn);
        writeUint(w, "count", s.maxReturnCount);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("winHistogram");
    w.StartArray();
    // Classes with a count of zero are written too, so the array always matches winHistogram index
    // for index.
    for (size_t i = 0; i < s.winHistogram.size(); ++i) {
        w.StartObject();
        w.Key("class");
        w.String(winClassName(i));
        writeUint(w, "count", s.winHistogram[i]);
        w.EndObject();
    }
    w.EndArray();
    // These two depend on their own trigger counts, not on played: a run with paid spins but no
    // trigger has no "one in" figure.
    writeOptionalDouble(w, "freeSpinsOneIn", s.freeSpinTriggers > 0, s.oneIn(s.freeSpinTriggers));
    writeOptionalDouble(w, "bonusOneIn", s.bonusTriggers > 0, s.oneIn(s.bonusTriggers));
    if (survival) {
        w.Key("bankrollSurvival");
        w.StartObject();
        writeUint(w, "players", survival->players);
        w.Key("shares");
        w.StartArray();
        // Each point is a pair of spin count and share; a longest life of 0 leaves the array
        // empty.
        for (const uint64_t n : survivalPoints(survival->longest)) {
            w.StartArray();
            w.Uint64(n);
            w.Double(survivalShare(survival->brokeAfter, survival->players, n));
            w.EndArray();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndObject();
}

void writeRtp(ReportWriter& w, const RunStats& s, const RatioBand& band) {
    if (s.staked == 0) {
        // A run that staked nothing has no RTP.
        w.Key("rtp");
        w.Null();
    } else {
        writeDouble(w, "rtp", s.rtp());
    }
    w.Key("rtpSplit");
    w.StartObject();
    writeDouble(w, "lineWins", s.lineWinReturn());
    writeDouble(w, "freeSpins", s.freeSpinReturn());
    writeDouble(w, "bonusGames", s.bonusReturn());
    w.EndObject();
    w.Key("rtpCi99");
    // The interval is centred on the RTP: 0.95 with a half width of 0.02 gives 0.93 and 0.97. The
    // units are written even when there is no band.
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
