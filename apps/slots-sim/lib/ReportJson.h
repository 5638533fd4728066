// The one JSON writer of the reports of `run` and `run --levels`: keyed numbers, the
// machine and timeline members of their "config" object, and the spin figures both give.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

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
// "rtp" is null for a run that staked nothing.
void writeRtp(ReportWriter& w, const RunStats& s, const RatioBand& band);

// The players' bankrolls: how many paid spins each could stake before its coins no longer
// covered the stake (its first top-up, or its stop without top-ups).
struct Survival {
    uint64_t players = 0;
    std::vector<uint64_t> brokeAfter;  // sorted: one entry per player who went broke
    uint64_t longest = 0;              // the most paid spins a player played
};
// The paid-spin counts the survival is sampled at: every one up to 100, then 200, 500, 1,000...
std::vector<uint64_t> survivalPoints(uint64_t longest);
// The share of the players still able to stake after `spins` paid spins.
double survivalShare(const std::vector<uint64_t>& brokeAfter, uint64_t players, uint64_t spins);

// volatilityIndex = kVolatilityZ x sdPerSpin: the one-sided 95 % point of the normal.
inline constexpr double kVolatilityZ = 1.645;
// The "volatility" object: hitFrequency, sdPerSpin, volatilityIndex, largestWin {totalBets,
// count}, winHistogram [{class, count}], freeSpinsOneIn, bonusOneIn (null when none), and with
// survival its bankrollSurvival {players, shares: [[paid spins, share], ...]}.
void writeVolatility(ReportWriter& w, const RunStats& s, const Survival* survival = nullptr);

}  // namespace sim
