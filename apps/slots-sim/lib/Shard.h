// Splitting a run over many machines: shard K of N plays the players (workers of `run`,
// progressions of `run --levels`) whose index leaves K when divided by N, exactly as the
// whole run would play them, and writes its partial result as JSON; `slots-sim merge`
// adds the partial results up into the report of the whole run, bit for bit (every sum is
// an integer, see RunStats).
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ReportJson.h"

namespace sim {

struct Shard {
    int index = 0;
    int count = 1;
    bool plays(int player) const { return player % count == index; }
    bool whole() const { return count == 1; }
};

// "K/N" with 0 <= K < N; nothing, with error set, otherwise.
std::optional<Shard> parseShard(const std::string& text, std::string& error);

struct RunReport;
struct ProgressionReport;

// The partial result of a shard: {"partial": "run" or "levels", "shard": [K, N],
// "config": {...}, then the players' figures with every sum}.
void writeRunPartial(std::ostream& out, const RunReport& report, const Shard& shard);
void writeLevelsPartial(std::ostream& out, const ProgressionReport& report, const Shard& shard);
// diff's: its two table sets whole, both sides' level figures and each player's pairs.
struct DiffConfig;
struct DiffPlayed;
void writeDiffPartial(std::ostream& out, const DiffConfig& config, const DiffPlayed& played,
                      const Shard& shard);

// One shard's part of a partial result, as read by a merge.
struct Piece {
    const rapidjson::Value* value = nullptr;  // the object holding "config" and the players
    Shard shard;
    std::string file;  // for messages
};

// The members "config" and the players' figures of a run's or a progression's partial,
// written into the open object; the report's partial holds one per run.
void writeRunBody(ReportWriter& w, const RunReport& report);
void writeLevelsBody(ReportWriter& w, const ProgressionReport& report);
// The whole run from the pieces of every shard (checked: each player once). Throws
// std::runtime_error with a one-line reason.
RunReport mergeRunPieces(const std::vector<Piece>& pieces);
ProgressionReport mergeLevelsPieces(const std::vector<Piece>& pieces);
// {"partial": kind, "shard": [K, N], left open for the body.
void startPartial(ReportWriter& w, const char* kind, const Shard& shard);

// slots-sim merge: reads the partial results of every shard of one run (each shard once)
// and writes the whole run's report, as text or JSON (a report's partials: the report into
// outDir). 0 on success, 1 when a player failed, 2 on bad input (a file unreadable, of
// another run, a shard missing or given twice).
int mergeMain(const std::vector<std::string>& files, bool json, const std::string& outDir, std::ostream& out,
              std::ostream& err);

}  // namespace sim
