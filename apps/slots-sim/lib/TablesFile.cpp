/*
 * Writes a full set of math tables as JSON, reads such text back under strict checks, and hashes
 * the written form into a fingerprint. The readers descend through small helpers that either
 * return a checked value or throw Refused with the member's path; parseTables catches that and
 * passes the text on, so half-filled tables do not get out. Writer and reader share kFormat,
 * kRuleNames and ruleMembers, which keeps a band's members the same in both directions. The
 * fingerprint depends on the written text, so the layout counts as well as the values.
 */
#include "TablesFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "game/slot/SpinResult.h"

namespace sim {

namespace {

// Written by the export and compared whole on reading, so changing it makes files exported earlier
// unreadable.
constexpr const char* kFormat = "slots-sim tables 1";
// Set 0 belongs to the 3-reel machines and set 1 to the 5-reel ones, in the reel sets and the pay
// tables alike.
constexpr int kSets = 2;
constexpr int kTables = reel_tables::kTableCount;
constexpr int kReels = reel_tables::kMaxReels;
constexpr int kSymbols = reel_tables::kSymbolCount;
constexpr int kCells = reel_tables::kStripCells;
// The 3-reel machines have reels 1 to 3 and symbols 0 to 10.
constexpr int kThreeReelSet = 0;
// The 3-reel set has the same dimensions in the file as the 5-reel one; what lies past these two
// limits must hold a fixed filler, 0 for the counts of a reel and -1 for a symbol.
constexpr int kThreeReels = 3;
constexpr int kThreeReelSymbols = 11;
// A free spin's count is a step of the simulator's timeline and a spin pays at most this
// multiple of the total bet per line, so that a line win stays a coin count.
constexpr int kMostFreeSpins = 15;
constexpr double kMostPay = 1000.0;
constexpr int kMostFreeSpinTables = 1000;

struct RuleName {
    BandRule rule;
    const char* name;
};
// A new BandRule needs an entry here and a case in ruleMembers. Without the entry ruleName falls
// back to "spread", and the band would read back as another rule.
constexpr RuleName kRuleNames[] = {
    {BandRule::Spread, "spread"},    {BandRule::Early, "early"}, {BandRule::Streak, "streak"},
    {BandRule::RareBet, "rare-bet"}, {BandRule::Rate, "rate"},   {BandRule::RareZ, "rare-z"},
};

const char* ruleName(BandRule rule) {
    for (const RuleName& r : kRuleNames) {
        if (r.rule == rule) {
            return r.name;
        }
    }
    return "spread";
}

// The members a band of a rule holds besides "levels", "lastDigits" and "rule".
std::vector<const char*> ruleMembers(BandRule rule) {
    // The order of the names is the order in which the writer puts them; the reader takes them in
    // any order but demands each one.
    switch (rule) {
        case BandRule::Spread:
        case BandRule::Early:
            return {"ids"};
        case BandRule::Streak:
            return {"lowBetShare", "highBetShare"};
        case BandRule::RareBet:
        case BandRule::RareZ:
            return {"rareOneIn", "rareIds", "lowBetShare", "highBetShare"};
        case BandRule::Rate:
            return {"rateAtMost", "rateOneIn", "lowBetShare"};
    }
    return {};
}

// --- Writing ---------------------------------------------------------------------------

// The shortest text that reads back as exactly this float: a designer sees 0.8, not
// 0.800000011920929.
std::string floatText(float value) {
    // Whole values below ten million are printed in full, because the loop below would stop at one
    // digit and write 100 as 1e+02.
    if (value == std::floor(value) && std::fabs(value) < 1e7f) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
    char text[48];
    // Adds one significant digit at a time until the text reads back as the same float: 0.8f stops
    // at the first, while 0.125f needs three, as 0.1 and 0.12 are other floats. Nine digits are
    // enough for every finite float.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// The method of floatText for a double, where 17 digits are enough. It writes the bet shares and
// also words the refused numbers in the reader's messages.
std::string doubleText(double value) {
    char text[48];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // 0.25 takes two rounds: 0.2 does not read back as the same value, 0.25 does.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// Takes a range of integers of whatever length. An empty one gives [], which the reader accepts
// for lastDigits and lock.
template <typename Range>
std::string intList(const Range& values) {
    std::string text = "[";
    bool first = true;
    for (const auto v : values) {
        text += (first ? "" : ", ") + std::to_string(v);
        first = false;
    }
    return text + "]";
}

std::string idRange(const IdRange& ids) {
    return "[" + std::to_string(ids.from) + ", " + std::to_string(ids.to) + "]";
}

}  // namespace

// The tables are written as they stand, with no check, so tables the reader would refuse are
// written too. tablesFingerprint hashes this output: a change in spacing or member order changes
// the fingerprint of unchanged tables.
void writeTablesFile(std::ostream& out, const MathTables& tables) {
    // Laid out by hand, one reel, pay row, payline or band a line, so that a designer can
    // edit it in any text editor; every value is one RapidJSON reads back exactly.
    out << "{\n  \"format\": \"" << kFormat << "\",\n  \"reelSets\": [\n";
    for (int set = 0; set < kSets; ++set) {
        out << "    [\n";
        for (int t = 0; t < kTables; ++t) {
            const KucunTable& table = tables.reelSets[static_cast<size_t>(set)][static_cast<size_t>(t)];
            out << "      {\"id\": " << table.id << ", \"reels\": [\n";
            for (int r = 0; r < kReels; ++r) {
                // Only the counts are written. A symbol's number is its place in the list, and
                // readReelSets restores it from there.
                std::vector<int> counts;
                for (const symbolNumInCol& entry : table.reels[r].entries) {
                    counts.push_back(entry.count);
                }
                // JSON allows no comma after a last entry, so the loops of this function choose
                // the separator by whether another entry follows.
                out << "        " << intList(counts) << (r + 1 < kReels ? ",\n" : "\n");
            }
            out << "      ]}" << (t + 1 < kTables ? ",\n" : "\n");
        }
        out << "    ]" << (set + 1 < kSets ? ",\n" : "\n");
    }
    out << "  ],\n  \"payTables\": [\n";
    for (int set = 0; set < kSets; ++set) {
        out << "    [\n";
        for (int s = 0; s < kSymbols; ++s) {
            const PayTableRow& row = tables.payTables[static_cast<size_t>(set)][static_cast<size_t>(s)];
            out << "      {\"symbol\": " << row.symbol << ", \"pay5\": " << floatText(row.pay5)
                << ", \"pay4\": " << floatText(row.pay4) << ", \"pay3\": " << floatText(row.pay3) << "}"
                << (s + 1 < kSymbols ? ",\n" : "\n");
        }
        out << "    ]" << (set + 1 < kSets ? ",\n" : "\n");
    }
    out << "  ],\n  \"lineTables\": [\n";
    for (size_t i = 0; i < tables.lineTables.size(); ++i) {
        const PaylineTable& table = tables.lineTables[i];
        out << "    {\"reels\": " << table.reels << ", \"rows\": " << table.rows << ", \"lines\": [\n";
        for (size_t n = 0; n < table.lines.size(); ++n) {
            const PaylineRow& line = table.lines[n];
            // Index 0 of a line is its id and the rows start at index 1, one per reel, so a 3-reel
            // line writes entries 1 to 3. The clamp limits the slice to kReels entries whatever
            // the table says.
            const int reels = std::clamp(table.reels, 0, kReels);
            out << "      {\"id\": " << line[0]
                << ", \"rows\": " << intList(std::vector<int>(line.begin() + 1, line.begin() + 1 + reels))
                << "}" << (n + 1 < table.lines.size() ? ",\n" : "\n");
        }
        out << "    ]}" << (i + 1 < tables.lineTables.size() ? ",\n" : "\n");
    }
    const PoolRules& pool = tables.pool;
    out << "  ],\n  \"pool\": {\n    \"bands\": [\n";
    for (size_t i = 0; i < pool.bands.size(); ++i) {
        const LevelBand& band = pool.bands[i];
        out << "      {\"levels\": [" << band.fromLevel << ", " << band.toLevel
            << "], \"lastDigits\": " << intList(band.lastDigits) << ", \"rule\": \"" << ruleName(band.rule)
            << "\"";
        // Only the members of the band's own rule go out, because the reader refuses others.
        // Values the band holds for other rules are dropped, and so do not affect the fingerprint
        // either.
        for (const char* member : ruleMembers(band.rule)) {
            const std::string name = member;
            out << ", \"" << name << "\": ";
            // Every name ruleMembers can return needs a branch here; without one nothing follows
            // the colon and the file is no longer JSON.
            if (name == "ids") {
                out << idRange(band.ids);
            } else if (name == "rareIds") {
                out << idRange(band.rareIds);
            } else if (name == "rareOneIn") {
                out << band.rareOneIn;
            } else if (name == "lowBetShare") {
                out << doubleText(band.lowBetShare);
            } else if (name == "highBetShare") {
                out << doubleText(band.highBetShare);
            } else if (name == "rateAtMost") {
                out << band.rateAtMost;
            } else if (name == "rateOneIn") {
                out << band.rateOneIn;
            }
        }
        out << "}" << (i + 1 < pool.bands.size() ? ",\n" : "\n");
    }
    const StreakRules& streak = pool.streak;
    out << "    ],\n    \"streak\": {\"lowTable\": " << streak.lowTable << ", \"hold\": " << streak.hold
        << ", \"holdIds\": " << idRange(streak.holdIds) << ", \"lock\": " << intList(streak.lock)
        << ", \"lockIds\": " << idRange(streak.lockIds) << ", \"reset\": " << streak.reset
        << ", \"resetIds\": " << idRange(streak.resetIds) << ", \"limit\": " << streak.limit
        << ", \"limitIds\": " << idRange(streak.limitIds) << "},\n";
    out << "    \"rateSteps\": " << intList(pool.rateSteps) << ",\n";
    out << "    \"firstSpinIds\": " << idRange(pool.firstSpinIds) << ",\n";
    out << "    \"freeSpinTables\": " << intList(pool.freeSpinTables) << "\n  }\n}\n";
}

namespace {

// --- Reading ---------------------------------------------------------------------------

// The first broken rule, as "member: rule".
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the read at the first broken rule: the exception passes through the nested readers up to
// parseTables. Being noreturn, it lets the callers go on as if the checked condition held.
[[noreturn]] void refuse(const std::string& path, const std::string& rule) {
    throw Refused(path + ": " + rule);
}

// Together with dot this builds the path a message starts with, such as
// reelSets[1][0].reels[2][7]: the count of symbol 7 on the third reel of table 0 in the 5-reel
// set.
std::string at(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// An empty path stands for the root object, so its members appear as "format" and not ".format".
std::string dot(const std::string& path, const char* name) {
    return path.empty() ? std::string(name) : path + "." + name;
}

// An object holding exactly the members named: none missing, none unknown, none twice.
const rapidjson::Value& object(const rapidjson::Value& value, const std::string& path,
                               const std::vector<const char*>& members) {
    if (!value.IsObject()) {
        refuse(path.empty() ? "the file" : path, "must be an object");
    }
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
        // Built with its length, so that a name holding a NUL character is compared whole instead
        // of being cut there and taken for a known one.
        const std::string name(m->name.GetString(), m->name.GetStringLength());
        bool known = false;
        for (const char* member : members) {
            known = known || name == member;
        }
        if (!known) {
            refuse(dot(path, name.c_str()), "is not a member here");
        }
        // RapidJSON keeps repeated members and a lookup by name finds the first, so without this
        // test the second value would be ignored silently.
        for (auto n = std::next(m); n != value.MemberEnd(); ++n) {
            if (name == std::string(n->name.GetString(), n->name.GetStringLength())) {
                refuse(dot(path, name.c_str()), "is given twice");
            }
        }
    }
    // Once this loop passes, the object holds exactly the listed members, and the callers may
    // index it by name without testing again.
    for (const char* member : members) {
        if (!value.HasMember(member)) {
            refuse(dot(path, member), "is missing");
        }
    }
    return value;
}

// Hands the value back once it is known to hold exactly size entries, so callers may index it up
// to there. The text in what ends the message, as in "reelSets: holds 3 entries, the 3-reel set
// and the 5-reel set".
const rapidjson::Value& array(const rapidjson::Value& value, const std::string& path, size_t size,
                              const std::string& what) {
    if (!value.IsArray()) {
        refuse(path, "must be an array");
    }
    if (value.Size() != size) {
        refuse(path, "holds " + std::to_string(value.Size()) + " entries, " + what);
    }
    return value;
}

int wholeNumber(const rapidjson::Value& value, const std::string& path) {
    // IsInt is false for a number written with a fraction or an exponent, such as 2.0, and for one
    // that does not fit 32 bits.
    if (!value.IsInt()) {
        refuse(path, "must be a whole number");
    }
    return value.GetInt();
}

// Both bounds are allowed values. Passing the same number as least and most demands that very
// number, which is how ids, symbols and shapes are pinned to their places.
int wholeIn(const rapidjson::Value& value, const std::string& path, int least, int most,
            const std::string& what) {
    const int v = wholeNumber(value, path);
    if (v < least || v > most) {
        refuse(path, "is " + std::to_string(v) + ", " + what);
    }
    return v;
}

double number(const rapidjson::Value& value, const std::string& path) {
    if (!value.IsNumber()) {
        refuse(path, "must be a number");
    }
    const double v = value.GetDouble();
    // A NaN would slip through range tests such as share < 0.0 || share > 1.0, because both
    // comparisons are false for it.
    if (!std::isfinite(v)) {
        refuse(path, "must be a finite number");
    }
    return v;
}

IdRange idRangeOf(const rapidjson::Value& value, const std::string& path) {
    array(value, path, 2, "an id range is [FROM, TO]");
    const std::string tables = "tables are 0 to " + std::to_string(kTables - 1);
    IdRange ids;
    ids.from = wholeIn(value[0], at(path, 0), 0, kTables - 1, tables);
    ids.to = wholeIn(value[1], at(path, 1), 0, kTables - 1, tables);
    // Equal ends are allowed: [0, 0] is a range of one table.
    if (ids.from > ids.to) {
        refuse(path, "FROM above TO");
    }
    return ids;
}

// Fills both reel sets, judging each count by where it stands: 0 on the reels the 3-reel machines
// lack, -1 for the symbols they lack, and 0 or more elsewhere. A used reel must also add up to
// kCells.
void readReelSets(const rapidjson::Value& value, MathTables& tables) {
    const std::string path = "reelSets";
    array(value, path, kSets, "the 3-reel set and the 5-reel set");
    for (int set = 0; set < kSets; ++set) {
        const std::string setPath = at(path, static_cast<size_t>(set));
        const rapidjson::Value& tableList =
            array(value[static_cast<rapidjson::SizeType>(set)], setPath, kTables,
                  "a set holds " + std::to_string(kTables) + " tables");
        const bool threeReel = set == kThreeReelSet;
        for (int t = 0; t < kTables; ++t) {
            const std::string tablePath = at(setPath, static_cast<size_t>(t));
            const rapidjson::Value& table =
                object(tableList[static_cast<rapidjson::SizeType>(t)], tablePath, {"id", "reels"});
            KucunTable& target = tables.reelSets[static_cast<size_t>(set)][static_cast<size_t>(t)];
            // Least and most are both t, so tables cannot be swapped or left out: the one at place
            // 2 must say id 2.
            target.id = wholeIn(table["id"], dot(tablePath, "id"), t, t,
                                "a table's id is its place in the set, " + std::to_string(t));
            const std::string reelsPath = dot(tablePath, "reels");
            const rapidjson::Value& reels = array(table["reels"], reelsPath, kReels,
                                                  "a table holds " + std::to_string(kReels) + " reels");
            for (int r = 0; r < kReels; ++r) {
                const std::string reelPath = at(reelsPath, static_cast<size_t>(r));
                const rapidjson::Value& counts =
                    array(reels[static_cast<rapidjson::SizeType>(r)], reelPath, kSymbols,
                          "a reel holds a count for each symbol 0 to " + std::to_string(kSymbols - 1));
                const bool unusedReel = threeReel && r >= kThreeReels;
                int cells = 0;
                for (int s = 0; s < kSymbols; ++s) {
                    const std::string countPath = at(reelPath, static_cast<size_t>(s));
                    const int count = wholeNumber(counts[static_cast<rapidjson::SizeType>(s)], countPath);
                    // The reel is tested before the symbol, because the two fillers meet: on
                    // reels[3] of the 3-reel set symbol 11 must be 0, while on reels[0] it must be
                    // -1.
                    if (unusedReel) {
                        if (count != 0) {
                            refuse(countPath,
                                   "the 3-reel machines have no reels[" + std::to_string(r) +
                                       "] (their reels are reels[0] to reels[2]): its counts are 0");
                        }
                    } else if (threeReel && s >= kThreeReelSymbols) {
                        if (count != -1) {
                            refuse(countPath, "the 3-reel machines have no symbol " + std::to_string(s) +
                                                  ": its count is -1");
                        }
                    } else if (count < 0) {
                        refuse(countPath, "is " + std::to_string(count) + ", a count is 0 or more" +
                                              (threeReel ? "" : " (the 5-reel machines have every symbol)"));
                    } else {
                        // The -1 fillers never reach this sum, so a 3-reel strip is counted from
                        // symbols 0 to 10 alone.
                        cells += count;
                    }
                    // Fillers are stored like real counts, and so an export after a read gives the
                    // same lists again.
                    target.reels[r].entries[s] = {s, count};
                }
                // An unused reel has no cells and is exempt. The sum is known only after the last
                // symbol, so the message names the reel rather than one count.
                if (!unusedReel && cells != kCells) {
                    refuse(reelPath, "the strip holds " + std::to_string(cells) + " cells, a strip holds " +
                                         std::to_string(kCells));
                }
            }
        }
    }
}

// What a pay means depends on the symbol: free spins won for SYMBOL_FREE_SPIN, a multiple of the
// total bet for the others. The symbols missing from the 3-reel set come first, since their
// required -1 would fail the test for negative pays.
float payOf(const rapidjson::Value& value, const std::string& path, int set, int symbol) {
    const double pay = number(value, path);
    if (set == kThreeReelSet && symbol >= kThreeReelSymbols) {
        if (pay != -1.0) {
            refuse(path, "the 3-reel machines have no symbol " + std::to_string(symbol) + ": its pay is -1");
        }
        return -1.0f;
    }
    if (pay < 0.0) {
        refuse(path, "is " + doubleText(pay) + ", a pay is 0 or more");
    }
    if (symbol == SYMBOL_FREE_SPIN) {
        // 2.5 fails the first test and 16 the second; 0 and 15 pass.
        if (pay != std::floor(pay) || pay > kMostFreeSpins) {
            refuse(path, "is " + doubleText(pay) + ", the free spins won: a whole number from 0 to " +
                             std::to_string(kMostFreeSpins));
        }
    } else if (pay > kMostPay) {
        refuse(path, "is " + doubleText(pay) + ", a pay is at most " + doubleText(kMostPay) +
                         " times the total bet");
    }
    // A pay such as 0.8 is rounded to the nearest float here; floatText finds the short form
    // again, so it is exported as 0.8.
    return static_cast<float>(pay);
}

void readPayTables(const rapidjson::Value& value, MathTables& tables) {
    const std::string path = "payTables";
    array(value, path, kSets, "the 3-reel pay table and the 5-reel pay table");
    for (int set = 0; set < kSets; ++set) {
        const std::string setPath = at(path, static_cast<size_t>(set));
        const rapidjson::Value& rows =
            array(value[static_cast<rapidjson::SizeType>(set)], setPath, kSymbols,
                  "a pay table holds a row for each symbol 0 to " + std::to_string(kSymbols - 1));
        for (int s = 0; s < kSymbols; ++s) {
            const std::string rowPath = at(setPath, static_cast<size_t>(s));
            const rapidjson::Value& row = object(rows[static_cast<rapidjson::SizeType>(s)], rowPath,
                                                 {"symbol", "pay5", "pay4", "pay3"});
            PayTableRow& target = tables.payTables[static_cast<size_t>(set)][static_cast<size_t>(s)];
            // The row's place decides its symbol, and the member must agree: a row saying symbol 4
            // at place 3 is refused.
            target.symbol = wholeIn(row["symbol"], dot(rowPath, "symbol"), s, s,
                                    "a row's symbol is its place in the table, " + std::to_string(s));
            target.pay5 = payOf(row["pay5"], dot(rowPath, "pay5"), set, s);
            target.pay4 = payOf(row["pay4"], dot(rowPath, "pay4"), set, s);
            target.pay3 = payOf(row["pay3"], dot(rowPath, "pay3"), set, s);
        }
    }
}

// The shapes and their line counts come from kLineShapes and kLineCounts, in that order. A file
// can change the path a line takes, but not the number of lines or the order of the tables.
void readLineTables(const rapidjson::Value& value, MathTables& tables) {
    const std::string path = "lineTables";
    const size_t shapes = math_tables::kLineShapes.size();
    array(value, path, shapes, "the 5 x 3, 5 x 4 and 3 x 3 tables");
    // Starts with empty tables, because the lines are appended one by one below.
    tables.lineTables.assign(shapes, PaylineTable{});
    for (size_t i = 0; i < shapes; ++i) {
        const std::string tablePath = at(path, i);
        const rapidjson::Value& table =
            object(value[static_cast<rapidjson::SizeType>(i)], tablePath, {"reels", "rows", "lines"});
        const int reels = math_tables::kLineShapes[i][0];
        const int rows = math_tables::kLineShapes[i][1];
        const std::string shape = std::to_string(reels) + " x " + std::to_string(rows);
        PaylineTable& target = tables.lineTables[i];
        target.reels = wholeIn(table["reels"], dot(tablePath, "reels"), reels, reels,
                               "table " + std::to_string(i) + " is the " + shape + " one");
        target.rows = wholeIn(table["rows"], dot(tablePath, "rows"), rows, rows,
                              "table " + std::to_string(i) + " is the " + shape + " one");
        const int count = math_tables::kLineCounts[i];
        const std::string linesPath = dot(tablePath, "lines");
        const rapidjson::Value& lines = array(table["lines"], linesPath, static_cast<size_t>(count),
                                              "the " + shape + " machines play " + std::to_string(count));
        for (int n = 0; n < count; ++n) {
            const std::string linePath = at(linesPath, static_cast<size_t>(n));
            const rapidjson::Value& line =
                object(lines[static_cast<rapidjson::SizeType>(n)], linePath, {"id", "rows"});
            // Zeroed first: a 3-reel line sets index 0 to 3 only, and the entries after them stay
            // 0.
            PaylineRow row{};
            row[0] = wholeIn(line["id"], dot(linePath, "id"), n + 1, n + 1,
                             "the lines are numbered 1 to " + std::to_string(count) + " in order");
            const std::string rowsPath = dot(linePath, "rows");
            const rapidjson::Value& passes =
                array(line["rows"], rowsPath, static_cast<size_t>(reels),
                      "a row for each of the " + std::to_string(reels) + " reels");
            for (int r = 0; r < reels; ++r) {
                row[static_cast<size_t>(r + 1)] =
                    wholeIn(passes[static_cast<rapidjson::SizeType>(r)], at(rowsPath, static_cast<size_t>(r)),
                            1, rows, "the rows are 1 (top) to " + std::to_string(rows));
            }
            target.lines.push_back(row);
        }
    }
}

double shareOf(const rapidjson::Value& value, const std::string& path) {
    const double share = number(value, path);
    if (share < 0.0 || share > 1.0) {
        refuse(path, "is " + doubleText(share) + ", a share of the top bet is from 0 to 1");
    }
    return share;
}

// Reads a band in two stages. The rule is looked up by hand, with its own tests for an object and
// a missing member, because object() cannot run until the list of allowed members is known; once
// it has run, the values are read by name.
LevelBand readBand(const rapidjson::Value& value, const std::string& path) {
    if (!value.IsObject()) {
        refuse(path, "must be an object");
    }
    LevelBand band;
    // The rule first: it decides the members the band holds.
    if (!value.HasMember("rule")) {
        refuse(dot(path, "rule"), "is missing");
    }
    const rapidjson::Value& rule = value["rule"];
    std::string names;
    bool known = false;
    for (const RuleName& r : kRuleNames) {
        names += (names.empty() ? "" : ", ") + std::string(r.name);
        // The loop goes on after a match because it also gathers the names for the message. A rule
        // that is not a string matches none of them and gets that same message.
        if (rule.IsString() && rule.GetString() == std::string(r.name)) {
            band.rule = r.rule;
            known = true;
        }
    }
    if (!known) {
        refuse(dot(path, "rule"), "must be one of " + names);
    }
    std::vector<const char*> members{"levels", "lastDigits", "rule"};
    for (const char* m : ruleMembers(band.rule)) {
        members.push_back(m);
    }
    object(value, path, members);
    const std::string levelsPath = dot(path, "levels");
    const rapidjson::Value& levels = array(value["levels"], levelsPath, 2, "a band's levels are [FROM, TO]");
    const std::string range = "levels are " + std::to_string(math_tables::kFirstLevel) + " to " +
                              std::to_string(math_tables::kLastLevel);
    band.fromLevel =
        wholeIn(levels[0], at(levelsPath, 0), math_tables::kFirstLevel, math_tables::kLastLevel, range);
    band.toLevel =
        wholeIn(levels[1], at(levelsPath, 1), math_tables::kFirstLevel, math_tables::kLastLevel, range);
    if (band.fromLevel > band.toLevel) {
        refuse(levelsPath, "FROM above TO");
    }
    const std::string digitsPath = dot(path, "lastDigits");
    const rapidjson::Value& digits = value["lastDigits"];
    // The list may have any length, so array() with its fixed size does not serve here. An empty
    // list stands for every last digit, as the coverage check in readPool takes it.
    if (!digits.IsArray()) {
        refuse(digitsPath, "must be an array");
    }
    for (rapidjson::SizeType i = 0; i < digits.Size(); ++i) {
        const int d = wholeIn(digits[i], at(digitsPath, i), 0, 9, "a last digit is 0 to 9");
        if (std::find(band.lastDigits.begin(), band.lastDigits.end(), d) != band.lastDigits.end()) {
            refuse(at(digitsPath, i), "digit " + std::to_string(d) + " is given twice");
        }
        band.lastDigits.push_back(d);
    }
    // Only the members of this rule are set; the other fields of the band keep the defaults of
    // LevelBand.
    for (const char* m : ruleMembers(band.rule)) {
        const std::string name = m;
        const std::string memberPath = dot(path, m);
        const rapidjson::Value& v = value[m];
        if (name == "ids") {
            band.ids = idRangeOf(v, memberPath);
        } else if (name == "rareIds") {
            band.rareIds = idRangeOf(v, memberPath);
        } else if (name == "rareOneIn") {
            band.rareOneIn = wholeIn(v, memberPath, 1, 1000000, "a one-in chance is 1 to 1000000");
        } else if (name == "rateOneIn") {
            band.rateOneIn = wholeIn(v, memberPath, 1, 1000000, "a one-in chance is 1 to 1000000");
        } else if (name == "lowBetShare") {
            band.lowBetShare = shareOf(v, memberPath);
        } else if (name == "highBetShare") {
            band.highBetShare = shareOf(v, memberPath);
        } else if (name == "rateAtMost") {
            // No range applies here: any whole number that fits an int is accepted, negative ones
            // included.
            band.rateAtMost = wholeNumber(v, memberPath);
        }
    }
    // Leaves Streak, RareBet and RareZ to compare, the rules that hold both shares; Rate reads
    // only the low one, Spread and Early neither. Equal shares pass.
    if (band.rule != BandRule::Rate && band.rule != BandRule::Spread && band.rule != BandRule::Early &&
        band.lowBetShare > band.highBetShare) {
        refuse(dot(path, "lowBetShare"), "is above highBetShare: the low bets are checked first");
    }
    return band;
}

// Reads the bands, then proves that together they split the levels with no gap and no overlap, and
// after that reads the streak rules, the rate steps and the table lists.
void readPool(const rapidjson::Value& value, MathTables& tables) {
    const std::string path = "pool";
    object(value, path, {"bands", "streak", "rateSteps", "firstSpinIds", "freeSpinTables"});
    PoolRules& pool = tables.pool;

    const std::string bandsPath = dot(path, "bands");
    const rapidjson::Value& bands = value["bands"];
    if (!bands.IsArray() || bands.Empty()) {
        refuse(bandsPath, "must be an array of bands");
    }
    // Cleared so that the file's bands alone count, whatever a new PoolRules holds; lock and
    // freeSpinTables are cleared below for the same reason.
    pool.bands.clear();
    for (rapidjson::SizeType i = 0; i < bands.Size(); ++i) {
        pool.bands.push_back(readBand(bands[i], at(bandsPath, i)));
    }
    // Every level takes exactly one band.
    for (int level = math_tables::kFirstLevel; level <= math_tables::kLastLevel; ++level) {
        // The index of the band that has taken this level, or -1 while none has. All bands are
        // tried even after one fits, since a second fit is an error.
        int owner = -1;
        for (size_t i = 0; i < pool.bands.size(); ++i) {
            const LevelBand& band = pool.bands[i];
            // A band for levels 21 to 40 with lastDigits [0, 5] takes 25, 30, 35 and 40, and other
            // bands must take the rest.
            const bool digit = band.lastDigits.empty() ||
                               std::find(band.lastDigits.begin(), band.lastDigits.end(), level % 10) !=
                                   band.lastDigits.end();
            if (level >= band.fromLevel && level <= band.toLevel && digit) {
                if (owner >= 0) {
                    // The later band in the file is the one refused, and the message names the
                    // earlier one beside it.
                    refuse(at(bandsPath, i), "takes level " + std::to_string(level) + ", which " +
                                                 at(bandsPath, static_cast<size_t>(owner)) + " takes too");
                }
                owner = static_cast<int>(i);
            }
        }
        if (owner < 0) {
            refuse(bandsPath, "no band takes level " + std::to_string(level) + " (the bands cover " +
                                  std::to_string(math_tables::kFirstLevel) + " to " +
                                  std::to_string(math_tables::kLastLevel) + ")");
        }
    }

    const std::string streakPath = dot(path, "streak");
    const rapidjson::Value& streak =
        object(value["streak"], streakPath,
               {"lowTable", "hold", "holdIds", "lock", "lockIds", "reset", "resetIds", "limit", "limitIds"});
    StreakRules& rules = pool.streak;
    const std::string tables10 = "tables are 0 to " + std::to_string(kTables - 1);
    rules.lowTable = wholeIn(streak["lowTable"], dot(streakPath, "lowTable"), 0, kTables - 1, tables10);
    const std::string lengths = "a streak length is 0 or more";
    // INT32_MAX leaves the upper side open, as wholeNumber has already refused what does not fit
    // an int.
    rules.hold = wholeIn(streak["hold"], dot(streakPath, "hold"), 0, INT32_MAX, lengths);
    rules.holdIds = idRangeOf(streak["holdIds"], dot(streakPath, "holdIds"));
    const std::string lockPath = dot(streakPath, "lock");
    const rapidjson::Value& lock = streak["lock"];
    // Unlike the bands, this list may be empty, and its entries may come in any order.
    if (!lock.IsArray()) {
        refuse(lockPath, "must be an array");
    }
    rules.lock.clear();
    for (rapidjson::SizeType i = 0; i < lock.Size(); ++i) {
        rules.lock.push_back(wholeIn(lock[i], at(lockPath, i), 0, INT32_MAX, lengths));
    }
    rules.lockIds = idRangeOf(streak["lockIds"], dot(streakPath, "lockIds"));
    rules.reset = wholeIn(streak["reset"], dot(streakPath, "reset"), 0, INT32_MAX, lengths);
    rules.resetIds = idRangeOf(streak["resetIds"], dot(streakPath, "resetIds"));
    rules.limit = wholeIn(streak["limit"], dot(streakPath, "limit"), 0, INT32_MAX, lengths);
    rules.limitIds = idRangeOf(streak["limitIds"], dot(streakPath, "limitIds"));

    const std::string stepsPath = dot(path, "rateSteps");
    // The length of pool.rateSteps sets how many cut-offs the file must give.
    const rapidjson::Value& steps = array(value["rateSteps"], stepsPath, pool.rateSteps.size(),
                                          "the cut-offs of tables 1 to " + std::to_string(kTables - 1));
    for (rapidjson::SizeType i = 0; i < steps.Size(); ++i) {
        pool.rateSteps[i] = wholeNumber(steps[i], at(stepsPath, i));
        // Each step must be strictly above the one before: steps beginning 10, 20, 20 are refused
        // at rateSteps[2]. The first has nothing to be compared with.
        if (i > 0 && pool.rateSteps[i] <= pool.rateSteps[i - 1]) {
            refuse(at(stepsPath, i), "the cut-offs rise from one table to the next");
        }
    }
    pool.firstSpinIds = idRangeOf(value["firstSpinIds"], dot(path, "firstSpinIds"));

    const std::string freePath = dot(path, "freeSpinTables");
    const rapidjson::Value& free = value["freeSpinTables"];
    // At least one id is required. Repeated ids and any order are accepted, because each entry is
    // checked for its range alone.
    if (!free.IsArray() || free.Empty() || free.Size() > kMostFreeSpinTables) {
        refuse(freePath, "must be an array of 1 to " + std::to_string(kMostFreeSpinTables) + " table ids");
    }
    pool.freeSpinTables.clear();
    for (rapidjson::SizeType i = 0; i < free.Size(); ++i) {
        pool.freeSpinTables.push_back(wholeIn(free[i], at(freePath, i), 0, kTables - 1, tables10));
    }
}

}  // namespace

// Returns the finished tables, or null with the reason in error; after a success error is empty.
// The tables are filled in a new object and handed out as const, so a refused file leaves no
// partial result.
std::shared_ptr<const MathTables> parseTables(const std::string& text, std::string& error) {
    error.clear();
    rapidjson::Document doc;
    // Iterative, so that a deeply nested file cannot run the reader out of stack; and not the
    // full-precision number path, which misbehaves on some inputs (a zero with a large
    // exponent) while the values of a tables file (0.8, 12, 0.25) read exactly without it.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // The order picks the message: blank text is called empty, an error at the very end means the
    // text was cut short, and the rest get RapidJSON's reason with its byte offset.
    if (doc.HasParseError()) {
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            error = "the file is empty";
        } else if (doc.GetErrorOffset() >= text.size()) {
            // The reader ran out of text inside the document: a file cut short.
            error = "the file ends after " + std::to_string(text.size()) +
                    " bytes inside the document: it is truncated";
        } else {
            error = "not JSON (" + std::string(rapidjson::GetParseError_En(doc.GetParseError())) +
                    " at byte " + std::to_string(doc.GetErrorOffset()) + ")";
        }
        return nullptr;
    }
    // Only Refused becomes a message; another exception, such as std::bad_alloc, goes on to the
    // caller.
    try {
        // Has to come before the lookups by name below, since it makes sure that all five members
        // are there. The empty path marks the root.
        object(doc, "", {"format", "reelSets", "payTables", "lineTables", "pool"});
        if (!doc["format"].IsString() || doc["format"].GetString() != std::string(kFormat)) {
            refuse("format",
                   std::string("must be \"") + kFormat + "\" (a file of slots-sim tables --export)");
        }
        auto tables = std::make_shared<MathTables>();
        readReelSets(doc["reelSets"], *tables);
        readPayTables(doc["payTables"], *tables);
        readLineTables(doc["lineTables"], *tables);
        readPool(doc["pool"], *tables);
        return tables;
    } catch (const Refused& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<const MathTables> readTablesFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // Tested apart because on some systems a folder opens as a stream and fails only when read.
    // With ec the call does not throw, and a path that does not exist gives false here and is
    // reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a tables file";
        return nullptr;
    }
    // Binary mode keeps the byte offsets in the messages equal to those in the file where line
    // ends would otherwise be translated.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::ostringstream text;
    // An empty file leaves text empty, and parseTables then reports it as such.
    text << in.rdbuf();
    std::shared_ptr<const MathTables> tables = parseTables(text.str(), error);
    if (!tables) {
        error = path + ": " + error;
    }
    return tables;
}

std::string tablesFingerprint(const MathTables& tables) {
    // FNV-1a over the canonical export: equal tables, equal text, equal fingerprint.
    std::ostringstream text;
    writeTablesFile(text, tables);
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : text.str()) {
        // The byte is mixed in before the multiplication, which is what sets FNV-1a apart from
        // FNV-1. The cast keeps a char above 127 from being sign-extended across the whole hash,
        // and the product wraps modulo 2^64.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    // Room for 16 hex digits and the closing NUL; zero padding gives small hashes the same length.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

}  // namespace sim
