// The one JSON writer of the reports of `run` and `run --levels`: keyed numbers, the
// machine and timeline members of their "config" object, and the spin figures both give.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <string>

#include "RunStats.h"
#include "SimOptions.h"

namespace sim {

using ReportWriter = rapidjson::Writer<rapidjson::OStreamWrapper>;

// "machine" (catalogue id or null), "reels", "rows", "lines", "casino", "level",
// "betIndex", "startCoins", "start", "step", written into the open "config" object.
// A paced timeline adds "paced": true and "seed" (writeTimelinePace).
void writeMachineConfig(ReportWriter& w, const MachineConfig& m, const Timeline& timeline);
void writeTimelinePace(ReportWriter& w, const Timeline& timeline);
// Reads what writeTimelinePace wrote (a fixed timeline without them); throws on a malformed one.
void readTimelinePace(const rapidjson::Value& config, Timeline& timeline);
// "start S, step T s", or "the machine's own timing with seed N", for the texts' first line.
std::string timelineText(const Timeline& timeline);

// One keyed member of the open object.
void writeUint(ReportWriter& w, const char* key, uint64_t value);
void writeDouble(ReportWriter& w, const char* key, double value);
void writeBool(ReportWriter& w, const char* key, bool value);

// "paidSpins", "freeSpins", "freeSpinSeries", "totalStaked", "totalWon".
void writeSpinCounts(ReportWriter& w, const RunStats& s);
// "rtp", "rtpSplit", "rtpCi99" (its 99 % interval as [low, high] from band's half width,
// null when too few independent units exist for one) and "rtpCi99Units" (the units the band
// was taken over: run's batches, run --levels' players).
void writeRtp(ReportWriter& w, const RunStats& s, const RatioBand& band);

}  // namespace sim
