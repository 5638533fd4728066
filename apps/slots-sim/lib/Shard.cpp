/*
 * Splits a run over several processes and puts the results together again. Each shard writes its
 * result as one line of JSON: the kind, the shard, a fingerprint of the math tables, the full
 * settings and the raw sums. mergeMain parses such files, mergeParts checks that they are every
 * shard of one run played with the same tables, and the merge function for the kind rebuilds the
 * report, which the usual writers print. The write and read functions come in pairs that must
 * agree on names, order and lengths. A bad member is thrown as BadPartial and ends in mergeMain as
 * a message and exit code 2.
 */
#include "Shard.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/istreamwrapper.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include <sstream>

#include "Diff.h"
#include "Progression.h"
#include "Report.h"
#include "ReportJson.h"
#include "Run.h"
#include "TablesFile.h"

namespace sim {

// Works in two stages with a message each: first the shape (two whole numbers around a slash),
// then the range. "2/4" gives index 2 of count 4, while "4/4" has the right shape but fails the
// range, as shards count from 0. On failure error is set and nothing is returned.
std::optional<Shard> parseShard(const std::string& text, std::string& error) {
    const size_t slash = text.find('/');
    Shard shard;
    try {
        size_t used = 0;
        if (slash == std::string::npos) {
            throw std::invalid_argument("no slash");
        }
        shard.index = std::stoi(text.substr(0, slash), &used);
        // std::stoi stops quietly at the first character that is not part of the number, so the
        // length it used is compared with the length given. For "1x/4" it uses 1 character while
        // the slash is at 2, and the text is refused.
        if (used != slash) {
            throw std::invalid_argument("trailing");
        }
        const std::string count = text.substr(slash + 1);
        shard.count = std::stoi(count, &used);
        if (used != count.size()) {
            throw std::invalid_argument("trailing");
        }
    } catch (const std::exception&) {
        error = "--shard takes K/N, shard K of N counted from 0 (got \"" + text + "\")";
        return std::nullopt;
    }
    if (shard.count < 1 || shard.index < 0 || shard.index >= shard.count) {
        error = "--shard K/N needs N of at least 1 and K from 0 to N - 1 (got \"" + text + "\")";
        return std::nullopt;
    }
    return shard;
}

namespace {

// These names are stored in the "partial" member and pick the merge in mergeParts, so they are
// part of the file format: a file with a name that is not listed there is refused.
constexpr const char* kRunPartial = "run";
constexpr const char* kLevelsPartial = "levels";
constexpr const char* kReportPartial = "report";
constexpr const char* kDiffPartial = "diff";

// A double kept by its bits, so the merge reads back exactly what the shard had.
uint64_t bitsOf(double value) {
    uint64_t bits = 0;
    // Copying the bytes is the defined way to see a double as an integer; a cast would convert the
    // value and a pointer cast would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
double fromBits(uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeCounts(ReportWriter& w, const char* key,
                 const std::array<uint64_t, reel_tables::kTableCount>& counts) {
    // The position in the list is the table's index, and readCounts refuses a list of another
    // length.
    w.Key(key);
    w.StartArray();
    for (uint64_t n : counts) {
        w.Uint64(n);
    }
    w.EndArray();
}

// [units, then staked, won, stakedSquares, wonSquares, products each as high and low 64 bits]
void writeRatioSums(ReportWriter& w, const char* key, const RatioSums& r) {
    w.Key(key);
    w.StartArray();
    w.Uint64(r.units);
    // JSON writers here have no 128-bit number, so each sum is split: 2^64 + 5 is written as 1, 5.
    // The order of the five sums is the format, and readRatioSums picks them by position.
    for (const Uint128 v : {r.staked, r.won, r.stakedSquares, r.wonSquares, r.products}) {
        w.Uint64(static_cast<uint64_t>(v >> 64));
        w.Uint64(static_cast<uint64_t>(v));
    }
    w.EndArray();
}

// Writes the raw sums and none of the derived figures, since means and deviations of shards cannot
// be added while sums can. A counter added to RunStats needs a line here, one in readStats and one
// in RunStats::merge, or it is lost on the way.
void writeStats(ReportWriter& w, const RunStats& s) {
    w.StartObject();
    writeUint(w, "paidSpins", s.paidSpins);
    writeUint(w, "freeSpins", s.freeSpins);
    writeUint(w, "freeSpinSeries", s.freeSpinSeries);
    writeUint(w, "freeSpinsAwarded", s.freeSpinsAwarded);
    writeUint(w, "staked", s.staked);
    writeUint(w, "won", s.won);
    writeUint(w, "freeSpinWon", s.freeSpinWon);
    writeUint(w, "hits", s.hits);
    writeUint(w, "bigWins", s.bigWins);
    writeUint(w, "megaWins", s.megaWins);
    writeUint(w, "fiveOfKinds", s.fiveOfKinds);
    writeUint(w, "freeSpinTriggers", s.freeSpinTriggers);
    writeUint(w, "bonusTriggers", s.bonusTriggers);
    writeUint(w, "bonusGames", s.bonusGames);
    writeUint(w, "bonusWon", s.bonusWon);
    writeCounts(w, "paidTables", s.paidTables);
    writeCounts(w, "freeTables", s.freeTables);
    // [stake, count, wins, squares high 64 bits, squares low 64 bits]
    w.Key("returns");
    w.StartArray();
    for (const ReturnSums& r : s.returns) {
        w.StartArray();
        w.Uint64(r.stake);
        w.Uint64(r.count);
        w.Int64(r.wins);
        w.Uint64(static_cast<uint64_t>(r.squares >> 64));
        w.Uint64(static_cast<uint64_t>(r.squares));
        w.EndArray();
    }
    w.EndArray();
    // RunStats::merge adds the counts of two maxima only when they compare equal, so the value
    // must come back bit for bit; a rounded decimal could turn a tie into two different maxima.
    writeUint(w, "maxReturnBits", bitsOf(s.maxReturn));
    writeUint(w, "maxReturnCount", s.maxReturnCount);
    w.Key("winHistogram");
    w.StartArray();
    for (uint64_t n : s.winHistogram) {
        w.Uint64(n);
    }
    w.EndArray();
    writeRatioSums(w, "batches", s.batches);
    w.EndObject();
}

// Every setting of a run, so that a merge can tell partials of different runs apart and
// write the same report as the whole run.
void writeFullConfig(ReportWriter& w, const MachineConfig& m, const Timeline& t, int workers, bool refill) {
    // readFullConfig also needs members such as reels, rows, level, start and step, which have to
    // come from writeMachineConfig. mergeParts compares the whole config object between shards, so
    // nothing that differs from shard to shard may be written here. For the same reason workers is
    // the number in the whole run and not the number this shard plays.
    writeMachineConfig(w, m, t);
    writeUint(w, "spins", static_cast<uint64_t>(t.spins));
    w.Key("machineName");
    w.String(m.machineName.c_str());
    w.Key("levelId");
    w.Int(m.levelId);
    writeUint(w, "workers", static_cast<uint64_t>(workers));
    writeBool(w, "refill", refill);
}

// Leaves the JSON object open: the caller writes the body's members next and closes it. mergeMain
// reads the members written here before it looks at any body.
void openPartial(ReportWriter& w, const char* kind, const Shard& shard) {
    w.StartObject();
    w.Key("partial");
    w.String(kind);
    w.Key("shard");
    w.StartArray();
    w.Int(shard.index);
    w.Int(shard.count);
    w.EndArray();
    // The math tables the shard played with: partials of other tables are another run.
    w.Key("tables");
    const std::string fingerprint = tablesFingerprint(math_tables::current());
    w.String(fingerprint.c_str());
}

// Reading a partial: every member is checked; the first fault is thrown as a message.
using BadPartial = std::runtime_error;

// The checks come first because RapidJSON only asserts on FindMember of a non-object and on
// reading a missing member. The reference returned points into the parsed document and is valid
// only as long as that document is.
const rapidjson::Value& member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) {
        throw BadPartial(std::string("an object was expected around \"") + name + "\"");
    }
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd()) {
        throw BadPartial(std::string("\"") + name + "\" is missing");
    }
    return it->value;
}
uint64_t readUint(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value& v = member(object, name);
    // IsUint64 also turns away negative numbers and anything written with a fraction or exponent,
    // such as 5.0, which RapidJSON holds as a double.
    if (!v.IsUint64()) {
        throw BadPartial(std::string("\"") + name + "\" is not a whole number");
    }
    return v.GetUint64();
}
// A whole number within [min, max], for the settings a report is written from.
int readSetting(const rapidjson::Value& object, const char* name, int min, int max) {
    const uint64_t value = readUint(object, name);
    // The comparison is made in 64 bits, before the value is narrowed: 4294967297 would otherwise
    // wrap to 1 and pass as a valid setting. min is cast to unsigned, so it must not be negative.
    if (value < static_cast<uint64_t>(min) || value > static_cast<uint64_t>(max)) {
        throw BadPartial(std::string("\"") + name + "\" is " + std::to_string(value) + ", not from " +
                         std::to_string(min) + " to " + std::to_string(max));
    }
    return static_cast<int>(value);
}
int64_t readInt(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value& v = member(object, name);
    if (!v.IsInt64()) {
        throw BadPartial(std::string("\"") + name + "\" is not a whole number");
    }
    return v.GetInt64();
}
bool readBool(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value& v = member(object, name);
    if (!v.IsBool()) {
        throw BadPartial(std::string("\"") + name + "\" is not true or false");
    }
    return v.GetBool();
}
std::string readString(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value& v = member(object, name);
    if (!v.IsString()) {
        throw BadPartial(std::string("\"") + name + "\" is not a string");
    }
    return v.GetString();
}
const rapidjson::Value& readArray(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value& v = member(object, name);
    if (!v.IsArray()) {
        throw BadPartial(std::string("\"") + name + "\" is not a list");
    }
    return v;
}

void readCounts(const rapidjson::Value& object, const char* name,
                std::array<uint64_t, reel_tables::kTableCount>& counts) {
    const rapidjson::Value& list = readArray(object, name);
    // The lengths must match exactly, as the entries are matched to tables by position alone.
    if (list.Size() != counts.size()) {
        throw BadPartial(std::string("\"") + name + "\" does not hold one count per reel table");
    }
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        if (!list[i].IsUint64()) {
            throw BadPartial(std::string("\"") + name + "\" holds something other than a count");
        }
        counts[i] = list[i].GetUint64();
    }
}

RatioSums readRatioSums(const rapidjson::Value& o, const char* name) {
    const rapidjson::Value& list = readArray(o, name);
    // 11 is the units plus five sums of two halves each.
    if (list.Size() != 11) {
        throw BadPartial(std::string("\"") + name + "\" is not [units, then five sums as high and low]");
    }
    for (const rapidjson::Value& v : list.GetArray()) {
        if (!v.IsUint64()) {
            throw BadPartial(std::string("\"") + name + "\" holds something other than a count");
        }
    }
    // Joins the halves at i and i + 1 into one 128-bit sum: 1 and 5 give 2^64 + 5. The sums start
    // at the odd positions because position 0 holds the units.
    const auto wide = [&](rapidjson::SizeType i) {
        return (static_cast<Uint128>(list[i].GetUint64()) << 64) | list[i + 1].GetUint64();
    };
    RatioSums r;
    r.units = list[0].GetUint64();
    r.staked = wide(1);
    r.won = wide(3);
    r.stakedSquares = wide(5);
    r.wonSquares = wide(7);
    r.products = wide(9);
    return r;
}

// The counterpart of writeStats. Every member is required, so a partial that lacks one is refused
// instead of being merged with a silent 0.
RunStats readStats(const rapidjson::Value& o) {
    RunStats s;
    s.paidSpins = readUint(o, "paidSpins");
    s.freeSpins = readUint(o, "freeSpins");
    s.freeSpinSeries = readUint(o, "freeSpinSeries");
    s.freeSpinsAwarded = readUint(o, "freeSpinsAwarded");
    s.staked = readUint(o, "staked");
    s.won = readUint(o, "won");
    s.freeSpinWon = readUint(o, "freeSpinWon");
    s.hits = readUint(o, "hits");
    s.bigWins = readUint(o, "bigWins");
    s.megaWins = readUint(o, "megaWins");
    s.fiveOfKinds = readUint(o, "fiveOfKinds");
    s.freeSpinTriggers = readUint(o, "freeSpinTriggers");
    s.bonusTriggers = readUint(o, "bonusTriggers");
    s.bonusGames = readUint(o, "bonusGames");
    s.bonusWon = readUint(o, "bonusWon");
    readCounts(o, "paidTables", s.paidTables);
    readCounts(o, "freeTables", s.freeTables);
    for (const rapidjson::Value& r : readArray(o, "returns").GetArray()) {
        // Size and types are checked before any Get call, which RapidJSON guards only with an
        // assertion. The stake must fit in 32 bits and the wins may be negative, hence the
        // different tests.
        if (!r.IsArray() || r.Size() != 5 || !r[0].IsUint() || !r[1].IsUint64() || !r[2].IsInt64() ||
            !r[3].IsUint64() || !r[4].IsUint64()) {
            throw BadPartial("\"returns\" holds an entry that is not [stake, count, wins, high, low]");
        }
        ReturnSums sums;
        sums.stake = r[0].GetUint();
        sums.count = r[1].GetUint64();
        sums.wins = r[2].GetInt64();
        sums.squares = (static_cast<Uint128>(r[3].GetUint64()) << 64) | r[4].GetUint64();
        // Holds nothing but this entry, so the merge changes only the returns: its other counters
        // add 0, and its maxReturnCount of 0 makes merge leave the maximum alone. Two entries with
        // the same stake are added into one.
        RunStats one;
        one.returns.push_back(sums);
        s.merge(one);  // keeps the entries ordered by stake whatever the file's order
    }
    s.maxReturn = fromBits(readUint(o, "maxReturnBits"));
    s.maxReturnCount = readUint(o, "maxReturnCount");
    const rapidjson::Value& histogram = member(o, "winHistogram");
    if (!histogram.IsArray() || histogram.Size() != s.winHistogram.size()) {
        throw BadPartial("\"winHistogram\" is not " + std::to_string(s.winHistogram.size()) + " counts");
    }
    for (rapidjson::SizeType i = 0; i < histogram.Size(); ++i) {
        if (!histogram[i].IsUint64()) {
            throw BadPartial("\"winHistogram\" holds a value that is not a count");
        }
        s.winHistogram[i] = histogram[i].GetUint64();
    }
    s.batches = readRatioSums(o, "batches");
    return s;
}

// Reads the settings in the ranges the report code is given. The merge functions call it for the
// first piece only, which is enough because mergeParts has already found the configs of all
// partials equal.
void readFullConfig(const rapidjson::Value& c, MachineConfig& m, Timeline& t, int& workers, bool& refill) {
    const rapidjson::Value& machine = member(c, "machine");
    if (!machine.IsNull()) {
        // The report names a catalogue machine; the merge needs only its name, not its reels.
        m.catalogue = std::make_shared<const Catalogue>();
    }
    // Written as a signed number, so it is read with readInt; readSetting would refuse a negative
    // one.
    m.levelId = static_cast<int>(readInt(c, "levelId"));
    m.machineName = readString(c, "machineName");
    m.reels = readSetting(c, "reels", 1, 5);
    m.rows = readSetting(c, "rows", 1, 4);
    m.lines = readSetting(c, "lines", 1, 50);
    m.casino = readBool(c, "casino");
    m.level = readSetting(c, "level", 1, kMaxLevel);
    m.betIndex = readSetting(c, "betIndex", 0, 1000);
    m.coins = static_cast<uint32_t>(readSetting(c, "startCoins", 0, INT32_MAX));
    t.start = readInt(c, "start");
    t.step = readInt(c, "step");
    readTimelinePace(c, t);
    t.spins = static_cast<int64_t>(readUint(c, "spins"));
    workers = readSetting(c, "workers", 1, kMaxWorkers);
    refill = readBool(c, "refill");
}

// Holds the summed figures of one level. The level itself is not written: it is the position in
// the list, so the callers must write every level, played or not.
void writeLevelFigures(ReportWriter& w, const LevelFigures& f) {
    w.StartObject();
    w.Key("spins");
    writeStats(w, f.spins);
    writeUint(w, "players", f.players);
    writeUint(w, "levelUps", f.levelUps);
    writeUint(w, "spinsToLevelUp", f.spinsToLevelUp);
    writeUint(w, "fewestSpins", f.fewestSpins);
    writeUint(w, "mostSpins", f.mostSpins);
    writeUint(w, "rewards", f.rewards);
    writeUint(w, "topUps", f.topUps);
    writeUint(w, "totalBet", f.totalBet);
    writeRatioSums(w, "playerSums", f.playerSums);
    w.EndObject();
}

LevelFigures readLevelFigures(const rapidjson::Value& o) {
    LevelFigures f;
    f.spins = readStats(member(o, "spins"));
    f.players = readUint(o, "players");
    f.levelUps = readUint(o, "levelUps");
    f.spinsToLevelUp = readUint(o, "spinsToLevelUp");
    f.fewestSpins = readUint(o, "fewestSpins");
    f.mostSpins = readUint(o, "mostSpins");
    f.rewards = readUint(o, "rewards");
    f.topUps = readUint(o, "topUps");
    f.totalBet = static_cast<uint32_t>(readUint(o, "totalBet"));
    f.playerSums = readRatioSums(o, "playerSums");
    return f;
}

// The length of this list is the bound mergeLevelsPieces uses for a stored stop: with four names 0
// to 3 pass and 4 is refused. It has to keep step with the values of PlayerStop.
const char* const kStopNames[] = {"reached", "spin limit", "out of coins", "failed"};

// One parsed file with its opening members taken out. The document owns the memory that every
// value read from it refers to, so a Partial must outlive the pieces made from it.
struct Partial {
    std::string file;
    rapidjson::Document doc;
    std::string kind;
    Shard shard;
    std::string tables;  // the fingerprint of the math tables it was played with
};

// A list of numbers, or nothing when empty (the samples only the report takes).
template <typename T>
void writeSamples(ReportWriter& w, const char* key, const std::vector<T>& values) {
    // The key is left out altogether when there is nothing to write, and readSamples gives an
    // empty list for a missing key, so an empty list survives the round trip.
    if (values.empty()) {
        return;
    }
    w.Key(key);
    w.StartArray();
    for (T v : values) {
        w.Int64(static_cast<int64_t>(v));
    }
    w.EndArray();
}
template <typename T>
std::vector<T> readSamples(const rapidjson::Value& object, const char* name) {
    std::vector<T> values;
    if (!object.HasMember(name)) {
        return values;
    }
    for (const rapidjson::Value& v : readArray(object, name).GetArray()) {
        // A list that is present must be numbers throughout; only its absence is accepted as
        // empty.
        if (!v.IsInt64()) {
            throw BadPartial(std::string("\"") + name + "\" holds something other than a number");
        }
        values.push_back(static_cast<T>(v.GetInt64()));
    }
    return values;
}

}  // namespace

// Makes the opening members available outside this file, where openPartial cannot be seen. As
// there, the object stays open and the caller has to close it.
void startPartial(ReportWriter& w, const char* kind, const Shard& shard) {
    openPartial(w, kind, shard);
}

// Writes its members into an object the caller has opened and will close. The run's total is not
// written: mergeRunPieces computes it again from the workers' stats, so the two cannot disagree.
void writeRunBody(ReportWriter& w, const RunReport& report) {
    const RunConfig& c = report.config;
    w.Key("config");
    w.StartObject();
    writeFullConfig(w, c.machine, c.timeline, c.workers, c.refill);
    writeUint(w, "sampleEvery", c.sampleEvery);
    w.EndObject();
    w.Key("workers");
    w.StartArray();
    for (const WorkerReport& r : report.workers) {
        w.StartObject();
        writeUint(w, "worker", static_cast<uint64_t>(r.worker));
        writeUint(w, "assignedSpins", r.assignedSpins);
        w.Key("stats");
        writeStats(w, r.stats);
        writeUint(w, "bet", r.bet);
        writeUint(w, "stake", r.stake);
        writeUint(w, "coins", r.coins);
        writeUint(w, "curKucunValue", r.curKucunValue);
        writeUint(w, "kucunBenchmark", r.kucunBenchmark);
        w.Key("poolRate");
        w.Int(r.poolRate);
        writeUint(w, "topUps", r.topUps);
        writeBool(w, "stopped", r.stopped);
        writeBool(w, "failed", r.failed);
        w.Key("stopMessage");
        w.String(r.stopMessage.c_str());
        writeSamples(w, "poolRates", r.poolRates);
        // Only a sampled run measures the holds, so the member is written only then and
        // mergeRunPieces treats it as optional.
        if (c.sampleEvery > 0) {
            // [holds, spins, longest] for each streak length
            w.Key("streakHolds");
            w.StartArray();
            for (const StreakHold& h : r.streakHolds) {
                w.StartArray();
                w.Uint64(h.holds);
                w.Uint64(h.spins);
                w.Uint64(h.longest);
                w.EndArray();
            }
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndArray();
}

namespace {
// One partial on a line: the kind, the shard, then the body's members.
template <typename Report>
void writePartial(std::ostream& out, const char* kind, const Shard& shard, const Report& report,
                  void (*body)(ReportWriter&, const Report&)) {
    // The body is passed as a function so that run and levels partials share the same opening and
    // closing. The line break goes to the stream directly, after the JSON object is complete.
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    openPartial(w, kind, shard);
    body(w, report);
    w.EndObject();
    out << '\n';
}
}  // namespace

void writeRunPartial(std::ostream& out, const RunReport& report, const Shard& shard) {
    writePartial(out, kRunPartial, shard, report, &writeRunBody);
}

void writeLevelsBody(ReportWriter& w, const ProgressionReport& report) {
    // Writes two views of the shard: figures per level, already summed over its players, and one
    // entry per player. A merge adds up the first and only collects the second.
    const ProgressionConfig& c = report.config;
    w.Key("config");
    w.StartObject();
    writeFullConfig(w, c.machine, c.timeline, c.workers, c.refill);
    writeUint(w, "toLevel", static_cast<uint64_t>(c.toLevel));
    writeUint(w, "players", static_cast<uint64_t>(c.players));
    writeUint(w, "sampleEvery", c.sampleEvery);
    w.EndObject();
    w.Key("levels");
    w.StartArray();
    for (const LevelFigures& f : report.levels) {
        writeLevelFigures(w, f);
    }
    w.EndArray();
    w.Key("players");
    w.StartArray();
    for (const PlayerReport& p : report.players) {
        w.StartObject();
        writeUint(w, "player", static_cast<uint64_t>(p.player));
        writeUint(w, "reachedLevel", static_cast<uint64_t>(p.reachedLevel));
        writeUint(w, "paidSpins", p.paidSpins);
        writeUint(w, "freeSpins", p.freeSpins);
        writeUint(w, "topUps", p.topUps);
        writeUint(w, "coins", p.coins);
        // The stop travels as the number of the enumerator, so reordering PlayerStop would change
        // the meaning of partials already written.
        writeUint(w, "stop", static_cast<uint64_t>(p.stop));
        w.Key("brokeAfter");
        w.Int64(p.brokeAfter);
        w.Key("stopMessage");
        w.String(p.stopMessage.c_str());
        writeSamples(w, "balances", p.balances);
        writeSamples(w, "reachedAt", p.reachedAt);
        // [staked, won] in each level band, flat
        w.Key("bands");
        w.StartArray();
        for (const StakeWon& b : p.bands) {
            w.Uint64(b.staked);
            w.Uint64(b.won);
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
}

void writeLevelsPartial(std::ostream& out, const ProgressionReport& report, const Shard& shard) {
    writePartial(out, kLevelsPartial, shard, report, &writeLevelsBody);
}

// Does the work of writePartial by hand, because a diff's body comes from two objects, the config
// and what was played, and not from one report.
void writeDiffPartial(std::ostream& out, const DiffConfig& config, const DiffPlayed& played,
                      const Shard& shard) {
    const ProgressionConfig& c = config.progression;
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    openPartial(w, kDiffPartial, shard);
    w.Key("config");
    w.StartObject();
    writeFullConfig(w, c.machine, c.timeline, c.workers, c.refill);
    writeUint(w, "toLevel", static_cast<uint64_t>(c.toLevel));
    writeUint(w, "players", static_cast<uint64_t>(c.players));
    // Both sets travel whole, so that the merge needs no file and cannot be given another.
    for (const auto& [key, named] : {std::pair{"a", &config.a}, std::pair{"b", &config.b}}) {
        // The tables are turned into the text of a tables file and stored as one JSON string;
        // mergeDiffPieces hands that string to parseTables.
        std::ostringstream text;
        writeTablesFile(text, *named->tables);
        w.Key(key);
        w.StartObject();
        w.Key("name");
        w.String(named->name.c_str());
        w.Key("tables");
        w.String(text.str().c_str());
        w.EndObject();
    }
    w.EndObject();
    for (const auto& [key, levels] :
         {std::pair{"levelsA", &played.levelsA}, std::pair{"levelsB", &played.levelsB}}) {
        w.Key(key);
        w.StartArray();
        for (const LevelFigures& f : *levels) {
            writeLevelFigures(w, f);
        }
        w.EndArray();
    }
    w.Key("players");
    w.StartArray();
    for (int p = 0; p < static_cast<int>(played.pairs.size()); ++p) {
        // The list has a place for players of other shards too. Writing those would give the same
        // player in several partials, which the merge refuses.
        if (!shard.plays(p)) {
            continue;
        }
        w.StartObject();
        writeUint(w, "player", static_cast<uint64_t>(p));
        w.Key("failure");
        w.String(played.failures[static_cast<size_t>(p)].c_str());
        // [stakedA, wonA, stakedB, wonB] per band, then over every level; whole numbers.
        w.Key("sums");
        w.StartArray();
        for (const PairedSums& s : played.pairs[static_cast<size_t>(p)]) {
            w.StartArray();
            // The sums are doubles in memory but hold whole numbers, so they are written as
            // integers and need no decimal text.
            for (const double v : {s.stakedA, s.wonA, s.stakedB, s.wonB}) {
                w.Uint64(static_cast<uint64_t>(v));
            }
            w.EndArray();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << '\n';
}

namespace {
// The diff of every shard's pieces: the sets from the partial, every player's pairs in its place.
int mergeDiffPieces(const std::vector<Piece>& parts, bool json, std::ostream& out, std::ostream& err) {
    // Rebuilds the input of finishDiff as if one process had played every player, then lets it
    // compute the report. Level figures are added over the shards, while each player's pairs are
    // put at the player's own index, so the order of the files does not matter.
    DiffConfig config;
    ProgressionConfig& c = config.progression;
    const rapidjson::Value& cfg = member(*parts.front().value, "config");
    readFullConfig(cfg, c.machine, c.timeline, c.workers, c.refill);
    c.toLevel = readSetting(cfg, "toLevel", 1, kMaxLevel);
    c.players = readSetting(cfg, "players", 2, kMaxPlayers);
    for (const auto& [key, named] : {std::pair{"a", &config.a}, std::pair{"b", &config.b}}) {
        const rapidjson::Value& set = member(cfg, key);
        named->name = readString(set, "name");
        std::string error;
        named->tables = parseTables(readString(set, "tables"), error);
        // parseTables gives nothing on failure and fills error; the message adds which of the two
        // sets was at fault.
        if (!named->tables) {
            throw BadPartial(parts.front().file + ": the tables of " + key + ": " + error);
        }
    }
    // One entry more than the bands, for the sums over every level that follow them in each
    // player's list.
    const size_t bands = levelBands().size() + 1;
    DiffPlayed played;
    played.pairs.assign(static_cast<size_t>(c.players), std::vector<PairedSums>(bands));
    played.failures.assign(static_cast<size_t>(c.players), std::string());
    // Sized so that a level can be used directly as the index, up to and including kMaxLevel;
    // index 0 exists as well.
    played.levelsA.assign(kMaxLevel + 1, LevelFigures{});
    played.levelsB.assign(kMaxLevel + 1, LevelFigures{});
    std::set<int> seen;
    for (const Piece& part : parts) {
        for (const auto& [key, levels] :
             {std::pair{"levelsA", &played.levelsA}, std::pair{"levelsB", &played.levelsB}}) {
            const rapidjson::Value& list = readArray(*part.value, key);
            if (list.Size() != levels->size()) {
                throw BadPartial(part.file + ": \"" + key + "\" does not hold every level");
            }
            // Several shards may have played the same level, so the figures are merged into the
            // slot and not assigned.
            for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
                (*levels)[i].merge(readLevelFigures(list[i]));
            }
        }
        for (const rapidjson::Value& o : readArray(*part.value, "players").GetArray()) {
            const int p = static_cast<int>(readUint(o, "player"));
            // insert reports false for a player already seen, so this one test covers a player
            // beyond the diff's count, one that belongs to another shard and one given twice.
            if (p >= c.players || !part.shard.plays(p) || !seen.insert(p).second) {
                throw BadPartial(part.file + ": player " + std::to_string(p) +
                                 " is not one this shard plays");
            }
            played.failures[static_cast<size_t>(p)] = readString(o, "failure");
            const rapidjson::Value& sums = readArray(o, "sums");
            if (sums.Size() != bands) {
                throw BadPartial(part.file + ": a player's \"sums\" does not hold every band");
            }
            for (rapidjson::SizeType b = 0; b < sums.Size(); ++b) {
                const rapidjson::Value& s = sums[b];
                if (!s.IsArray() || s.Size() != 4 || !s[0].IsUint64() || !s[1].IsUint64() ||
                    !s[2].IsUint64() || !s[3].IsUint64()) {
                    throw BadPartial(part.file + ": a player's \"sums\" holds an entry that is not 4 counts");
                }
                // The order is stakedA, wonA, stakedB, wonB, as written by writeDiffPartial. A
                // double holds whole numbers exactly up to 2^53.
                played.pairs[static_cast<size_t>(p)][b] = {
                    static_cast<double>(s[0].GetUint64()), static_cast<double>(s[1].GetUint64()),
                    static_cast<double>(s[2].GetUint64()), static_cast<double>(s[3].GetUint64())};
            }
        }
    }
    // Repeated players were refused above, so comparing the counts is enough to notice a missing
    // one.
    if (seen.size() != static_cast<size_t>(c.players)) {
        throw BadPartial("the partials do not hold every player of the diff");
    }
    const DiffReport report = finishDiff(config, played);
    // A failure is reported on err but the report is still written; it only changes the exit code
    // to 1.
    for (const std::string& failure : report.failures) {
        err << "slots-sim diff: " << failure << '\n';
    }
    json ? writeDiffJson(out, report) : writeDiffText(out, report);
    return report.failed() ? 1 : 0;
}
}  // namespace

// Collects the workers of all pieces, sorts them by number and merges their stats in that order,
// as runSimulation does. The pieces may therefore come in any order. parts must not be empty,
// since the settings come from the first.
RunReport mergeRunPieces(const std::vector<Piece>& parts) {
    RunReport report;
    const rapidjson::Value& config = member(*parts.front().value, "config");
    readFullConfig(config, report.config.machine, report.config.timeline, report.config.workers,
                   report.config.refill);
    report.config.sampleEvery = readUint(config, "sampleEvery");
    for (const Piece& part : parts) {
        for (const rapidjson::Value& o : readArray(*part.value, "workers").GetArray()) {
            WorkerReport r;
            r.worker = static_cast<int>(readUint(o, "worker"));
            // A worker must belong to the shard named in its own file and exist in the run;
            // otherwise a file's workers do not fit its opening members.
            if (!part.shard.plays(r.worker) || r.worker >= report.config.workers) {
                throw BadPartial(part.file + ": worker " + std::to_string(r.worker) +
                                 " is not one this shard plays");
            }
            r.assignedSpins = readUint(o, "assignedSpins");
            r.stats = readStats(member(o, "stats"));
            r.bet = static_cast<uint32_t>(readUint(o, "bet"));
            r.stake = static_cast<uint32_t>(readUint(o, "stake"));
            r.coins = static_cast<uint32_t>(readUint(o, "coins"));
            r.curKucunValue = static_cast<uint32_t>(readUint(o, "curKucunValue"));
            r.kucunBenchmark = static_cast<uint32_t>(readUint(o, "kucunBenchmark"));
            r.poolRate = static_cast<int>(readInt(o, "poolRate"));
            r.topUps = readUint(o, "topUps");
            r.stopped = readBool(o, "stopped");
            r.failed = readBool(o, "failed");
            r.stopMessage = readString(o, "stopMessage");
            r.poolRates = readSamples<int>(o, "poolRates");
            // Without the member the holds stay at their initial zeros, as in a run without
            // sampling.
            if (o.HasMember("streakHolds")) {
                const rapidjson::Value& holds = readArray(o, "streakHolds");
                if (holds.Size() != r.streakHolds.size()) {
                    throw BadPartial(part.file + ": \"streakHolds\" does not hold every streak length");
                }
                for (rapidjson::SizeType i = 0; i < holds.Size(); ++i) {
                    const rapidjson::Value& h = holds[i];
                    if (!h.IsArray() || h.Size() != 3 || !h[0].IsUint64() || !h[1].IsUint64() ||
                        !h[2].IsUint64()) {
                        throw BadPartial(part.file + ": a streak hold is not [holds, spins, longest]");
                    }
                    r.streakHolds[i] = StreakHold{h[0].GetUint64(), h[1].GetUint64(), h[2].GetUint64()};
                }
            }
            report.workers.push_back(std::move(r));
        }
    }
    std::sort(report.workers.begin(), report.workers.end(),
              [](const WorkerReport& a, const WorkerReport& b) { return a.worker < b.worker; });
    // In sorted order worker i must be at position i. Workers 0, 1, 1, 3 fail at position 2, where
    // a second 1 stands in place of 2; a gap shows up the same way.
    for (size_t i = 0; i < report.workers.size(); ++i) {
        if (report.workers[i].worker != static_cast<int>(i)) {
            throw BadPartial("worker " + std::to_string(i) + " is missing or given twice");
        }
    }
    // The loop above cannot see workers missing from the end: 0, 1, 2 of a run with 4 pass it and
    // are caught by this count.
    if (report.workers.size() != static_cast<size_t>(report.config.workers)) {
        throw BadPartial("the partials hold " + std::to_string(report.workers.size()) + " of " +
                         std::to_string(report.config.workers) + " workers");
    }
    for (const WorkerReport& w : report.workers) {
        report.total.merge(w.stats);
    }
    return report;
}

// Adds the level figures of all pieces slot by slot and gathers the players, who are each played
// by one shard and so are never added together. The players are sorted and checked for gaps like
// the workers in mergeRunPieces.
ProgressionReport mergeLevelsPieces(const std::vector<Piece>& parts) {
    ProgressionReport report;
    ProgressionConfig& c = report.config;
    const rapidjson::Value& config = member(*parts.front().value, "config");
    readFullConfig(config, c.machine, c.timeline, c.workers, c.refill);
    c.sampleEvery = readUint(config, "sampleEvery");
    c.toLevel = readSetting(config, "toLevel", 1, kMaxLevel);
    c.players = readSetting(config, "players", 1, kMaxPlayers);
    report.levels.assign(kMaxLevel + 1, LevelFigures{});
    for (const Piece& part : parts) {
        const rapidjson::Value& levels = readArray(*part.value, "levels");
        if (levels.Size() != report.levels.size()) {
            throw BadPartial(part.file + ": \"levels\" does not hold every level");
        }
        for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
            // The position is the level, so equal positions of all shards belong together; the
            // length check above keeps this index within the list.
            report.levels[i].merge(readLevelFigures(levels[i]));
        }
        for (const rapidjson::Value& o : readArray(*part.value, "players").GetArray()) {
            PlayerReport p;
            p.player = static_cast<int>(readUint(o, "player"));
            if (!part.shard.plays(p.player) || p.player >= c.players) {
                throw BadPartial(part.file + ": player " + std::to_string(p.player) +
                                 " is not one this shard plays");
            }
            p.reachedLevel = static_cast<int>(readUint(o, "reachedLevel"));
            p.paidSpins = readUint(o, "paidSpins");
            p.freeSpins = readUint(o, "freeSpins");
            p.topUps = readUint(o, "topUps");
            p.coins = static_cast<uint32_t>(readUint(o, "coins"));
            const uint64_t stop = readUint(o, "stop");
            // The number is checked before the cast, because a value outside the enumerators would
            // match none of the cases that code handles.
            if (stop >= std::size(kStopNames)) {
                throw BadPartial(part.file + ": a player's \"stop\" is unknown");
            }
            p.stop = static_cast<PlayerStop>(stop);
            p.brokeAfter = readInt(o, "brokeAfter");
            p.stopMessage = readString(o, "stopMessage");
            p.balances = readSamples<uint32_t>(o, "balances");
            p.reachedAt = readSamples<uint64_t>(o, "reachedAt");
            const rapidjson::Value& bands = readArray(o, "bands");
            // Every band, or none for a player that failed.
            if (bands.Size() != 0 && bands.Size() != 2 * levelBands().size()) {
                throw BadPartial(part.file + ": a player's \"bands\" does not hold every level band");
            }
            // Takes two entries at a time, the staked and the won of one band. The size was
            // checked to be 0 or an even number, so no entry is left over; a failed player simply
            // gets no bands.
            for (rapidjson::SizeType i = 0; i + 1 < bands.Size(); i += 2) {
                if (!bands[i].IsUint64() || !bands[i + 1].IsUint64()) {
                    throw BadPartial(part.file + ": a player's \"bands\" holds something other than a count");
                }
                p.bands.push_back({bands[i].GetUint64(), bands[i + 1].GetUint64()});
            }
            report.players.push_back(std::move(p));
        }
    }
    std::sort(report.players.begin(), report.players.end(),
              [](const PlayerReport& a, const PlayerReport& b) { return a.player < b.player; });
    for (size_t i = 0; i < report.players.size(); ++i) {
        if (report.players[i].player != static_cast<int>(i)) {
            throw BadPartial("player " + std::to_string(i) + " is missing or given twice");
        }
    }
    // Catches players missing from the end, which leave no gap for the loop above to find.
    if (report.players.size() != static_cast<size_t>(c.players)) {
        throw BadPartial("the partials hold " + std::to_string(report.players.size()) + " of " +
                         std::to_string(c.players) + " players");
    }
    return report;
}

namespace {

// Checks that the partials are every shard of one run, once each, and writes its report.
int mergeParts(const std::vector<Partial>& parts, bool json, const std::string& outDir, std::ostream& out,
               std::ostream& err) {
    // Messages from here end the merge with code 2, the code for input that cannot be merged, as
    // opposed to 1 for a merged run in which something failed.
    const auto fail = [&err](const std::string& message) {
        err << "slots-sim merge: error: " << message << '\n';
        return 2;
    };
    // There is at least one part, because mergeMain turns an empty list away. The first one serves
    // as the reference for all others, itself included.
    const Partial& first = parts.front();
    std::set<int> seen;
    for (const Partial& part : parts) {
        // The configs are compared as whole JSON values, so a single different setting separates
        // two runs. RapidJSON compares objects by member name, so the order of the members plays
        // no part.
        if (part.kind != first.kind || part.shard.count != first.shard.count ||
            member(part.doc, "config") != member(first.doc, "config")) {
            return fail(part.file + " is a shard of another run than " + first.file);
        }
        if (part.tables != first.tables) {
            return fail(part.file + " was played with other math tables than " + first.file);
        }
        // Adding a shard twice would count its spins twice, so the second file with the same index
        // ends the merge.
        if (!seen.insert(part.shard.index).second) {
            return fail("shard " + std::to_string(part.shard.index) + "/" + std::to_string(part.shard.count) +
                        " is given twice");
        }
    }
    // The merge writes what the shards played with: a report's page recomputes the par sheet
    // and the other games' figures, so the merge takes the shards' --tables too.
    if (const std::string own = tablesFingerprint(math_tables::current()); first.tables != own) {
        return fail(first.file + " was played with the math tables " + first.tables + ", the merge has " +
                    own + " (give merge the --tables FILE the shards were given)");
    }
    // The pieces hold pointers to the documents in parts and copy no JSON, so they can be used
    // only while parts is alive and unchanged.
    std::vector<Piece> pieces;
    for (const Partial& part : parts) {
        pieces.push_back(Piece{&part.doc, part.shard, part.file});
    }
    // Every index is distinct and was checked by mergeMain to be from 0 to count - 1, so as many
    // indexes as the count means that none is missing.
    if (seen.size() != static_cast<size_t>(first.shard.count)) {
        // The first few missing ones: a count from a file may be huge.
        constexpr int kListed = 20;
        std::string missing;
        int listed = 0;
        // Stops after 20 missing shards. With only shards 0 and 1 of 1000 given, it lists 2 to 21,
        // absent is 998 and the message ends with "and 978 more".
        for (int k = 0; k < first.shard.count && listed < kListed; ++k) {
            if (seen.count(k) == 0) {
                missing += (missing.empty() ? "" : ", ") + std::to_string(k);
                listed += 1;
            }
        }
        const size_t absent = static_cast<size_t>(first.shard.count) - seen.size();
        return fail("shards missing of " + std::to_string(first.shard.count) + ": " + missing +
                    (absent > kListed ? " and " + std::to_string(absent - kListed) + " more" : ""));
    }
    {
        if (first.kind == kRunPartial) {
            const RunReport report = mergeRunPieces(pieces);
            // Only a failed worker changes the exit code. A worker with a stop message that did
            // not fail is reported on err and the result is still 0; the report is written in both
            // cases.
            bool failed = false;
            for (const WorkerReport& w : report.workers) {
                if (!w.stopMessage.empty()) {
                    err << "slots-sim run: " << w.stopMessage << '\n';
                }
                failed = failed || w.failed;
            }
            json ? writeRunJson(out, report) : writeRunText(out, report);
            return failed ? 1 : 0;
        }
        if (first.kind == kReportPartial) {
            // A report goes to a folder and not to out, so the folder is asked for and prepared
            // before any merging starts.
            if (outDir.empty()) {
                return fail("the partials are a report's: give the folder to write it to with --out");
            }
            if (std::string error; !prepareOutDir(outDir, error)) {
                return fail(error);
            }
            return mergeReport(pieces, outDir, err);
        }
        if (first.kind == kDiffPartial) {
            return mergeDiffPieces(pieces, json, out, err);
        }
        if (first.kind == kLevelsPartial) {
            const ProgressionReport report = mergeLevelsPieces(pieces);
            for (const PlayerReport& p : report.players) {
                if (!p.stopMessage.empty()) {
                    err << "slots-sim run: " << p.stopMessage << '\n';
                }
            }
            json ? writeProgressionJson(out, report) : writeProgressionText(out, report);
            return report.failed() ? 1 : 0;
        }
    }
    // Reached when the partials agree with each other but their kind matches none of the names
    // above.
    return fail(first.file + ": a partial of an unknown kind \"" + first.kind + "\"");
}

}  // namespace

// Returns 2 when the files cannot be merged, otherwise the code of the merged run: 0, or 1 when a
// part of it failed. All files are read and their opening members checked before mergeParts
// compares them, so a damaged file is reported before anything is written to out.
int mergeMain(const std::vector<std::string>& files, bool json, const std::string& outDir, std::ostream& out,
              std::ostream& err) {
    const auto fail = [&err](const std::string& message) {
        err << "slots-sim merge: error: " << message << '\n';
        return 2;
    };
    if (files.empty()) {
        return fail("no partial results given");
    }
    // Created at full size and filled in place: a RapidJSON document cannot be copied, and the
    // pieces made later point at these elements.
    std::vector<Partial> parts(files.size());
    try {
        for (size_t i = 0; i < files.size(); ++i) {
            Partial& part = parts[i];
            part.file = files[i];
            std::ifstream in(part.file, std::ios::binary);
            if (!in) {
                return fail(part.file + ": cannot be read");
            }
            // The iterative parser keeps its state on the heap, so deeply nested input does not
            // use up the call stack.
            rapidjson::IStreamWrapper stream(in);
            // Doubles travel as their bits, so the default number path loses nothing; the
            // full-precision path does undefined work on some zeros (e.g. 0e-30) of a damaged file.
            part.doc.ParseStream<rapidjson::kParseIterativeFlag>(stream);
            if (part.doc.HasParseError()) {
                return fail(part.file + ": not JSON (" +
                            rapidjson::GetParseError_En(part.doc.GetParseError()) + " at byte " +
                            std::to_string(part.doc.GetErrorOffset()) + ")");
            }
            if (!part.doc.IsObject() || !part.doc.HasMember("partial")) {
                return fail(part.file + ": not a partial result of slots-sim --shard");
            }
            part.kind = readString(part.doc, "partial");
            part.tables = readString(part.doc, "tables");
            const rapidjson::Value& shard = readArray(part.doc, "shard");
            // The tests run from left to right, so the elements are touched only once the size is
            // known to be 2 and GetInt is called only after IsInt. mergeParts relies on the index
            // being below the count.
            if (shard.Size() != 2 || !shard[0].IsInt() || !shard[1].IsInt() || shard[1].GetInt() < 1 ||
                shard[0].GetInt() < 0 || shard[0].GetInt() >= shard[1].GetInt()) {
                return fail(part.file + ": \"shard\" is not [K, N]");
            }
            part.shard = Shard{shard[0].GetInt(), shard[1].GetInt()};
        }
    } catch (const BadPartial& e) {
        return fail(e.what());
    }
    // BadPartial is std::runtime_error under another name, so this catch takes the faults found in
    // the bodies as well as other runtime errors raised while the report is built.
    try {
        return mergeParts(parts, json, outDir, out, err);
    } catch (const std::runtime_error& e) {
        return fail(e.what());
    }
}

}  // namespace sim
