// Splitting a run over many machines: shard K of N plays the players (workers of `run`,
// progressions of `run --levels`) whose index leaves K when divided by N, exactly as the
// whole run would play them, and writes its partial result as JSON; `slots-sim merge`
// adds the partial results up into the report of the whole run, bit for bit (every sum is
// an integer, see RunStats).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// slots-sim merge: reads the partial results of every shard of one run (each shard once)
// and writes the whole run's report, as text or JSON. 0 on success, 1 when a player failed,
// 2 on bad input (a file unreadable, of another run, a shard missing or given twice).
int mergeMain(const std::vector<std::string>& files, bool json, std::ostream& out, std::ostream& err);

}  // namespace sim
