// The what-if math tables: the export reads back as the game's own tables, an unchanged
// export gives the very bytes of no file, a changed one changes exactly what it should (on
// every worker), and a file that breaks a rule is refused with one line naming the member.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameSession.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "SimTestSupport.h"
#include "TablesFile.h"
#include "engine/core/Random.h"
#include "game/slot/MathTables.h"
#include "game/slot/SlotController.h"
#include "support/TempDir.h"

namespace {

// The text of the export, kept in memory. Tests compare it byte for byte with files and stdout and
// cut or edit it to make bad input, so it has to come from the same writer the command line's
// output is checked against.
std::string exported(const MathTables& tables) {
    std::ostringstream out;
    sim::writeTablesFile(out, tables);
    return out.str();
}

// Binary mode keeps the bytes as given, with no newline translation, since other tests compare
// bytes. The stream is a temporary, so it is flushed and closed when the statement ends, before a
// following callSim opens the path.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A path that cannot be opened gives an empty string and no error. A comparison with non-empty
// expected text therefore fails on a missing file, but a check that some text is absent would pass
// on one.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built-in tables with every strip of the 5-reel set thirteen cells of one symbol.
std::shared_ptr<MathTables> everyFiveReelCell(int symbol) {
    // A copy, because builtin() is shared by the whole program and must stay as it is. Only
    // reelSets[1], the 5-reel set, is changed below; the 3-reel strips, pays and lines stay the
    // built-in ones.
    auto tables = std::make_shared<MathTables>(math_tables::builtin());
    for (KucunTable& table : tables->reelSets[1]) {
        for (ReelCol& reel : table.reels) {
            for (symbolNumInCol& entry : reel.entries) {
                // The other counts go to 0, so the strip still adds up to the 13 cells the parser
                // demands and the result can also be written to a file and read back.
                entry.count = entry.symbol == symbol ? reel_tables::kStripCells : 0;
            }
        }
    }
    return tables;
}

}  // namespace

// Checks the round trip in both directions: text to tables to the same text, and tables to text to
// equal tables. Then it ties the built-in set to the constant tables the game is compiled with.
TEST(TablesFile, TheExportReadsBackAsTheBuiltInTables) {
    const std::string text = exported(math_tables::builtin());
    std::string error;
    const std::shared_ptr<const MathTables> read = sim::parseTables(text, error);
    ASSERT_TRUE(read) << error;
    // A successful read leaves the error empty, so text in it can only mean a refusal.
    EXPECT_EQ(error, "");
    EXPECT_TRUE(*read == math_tables::builtin());
    // The pays read back as the very floats (0.8f, not the nearest double's float of a
    // longer text), so the export of the read tables is the same text.
    EXPECT_EQ(exported(*read), text);
    // The two sets are separate objects with equal values, so the fingerprint has to depend on the
    // contents and not on where they are stored.
    EXPECT_EQ(sim::tablesFingerprint(*read), sim::tablesFingerprint(math_tables::builtin()));
    // As a double, 0.8f is 0.800000011920929; the file must show the short 0.8 a designer would
    // type. The closing brace in the search makes sure no further digits follow.
    EXPECT_NE(text.find("\"pay3\": 0.8}"), std::string::npos);

    // The built-in set is the game's constant data.
    const MathTables& builtin = math_tables::builtin();
    // reelSet() and payTable() take the number of reels, 3 or 5, while the arrays reelSets and
    // payTables are indexed 0 for 3 reels and 1 for 5.
    for (int reels : {3, 5}) {
        for (int id = 0; id < reel_tables::kTableCount; ++id) {
            EXPECT_TRUE(builtin.reelSet(reels)[static_cast<size_t>(id)] == reel_tables::tableSet(reels)[id]);
        }
        for (int s = 0; s < reel_tables::kSymbolCount; ++s) {
            EXPECT_TRUE(builtin.payTable(reels)[static_cast<size_t>(s)] == reel_tables::payTable(reels)[s]);
        }
    }
    EXPECT_TRUE(builtin.lineTables == SlotController::builtinLineTables());
}

// Changes one or more values in each part of the tables: pays, strips, lines and pool. The edits
// must all keep the parser's rules, or the read is refused before the comparison.
TEST(TablesFile, TheExportReadsBackWithEveryChangeADesignerMayMake) {
    auto tables = std::make_shared<MathTables>(math_tables::builtin());
    tables->payTables[1][7].pay4 = 2.3f;
    tables->payTables[1][2].pay3 = 9.0f;
    // This edit and the next belong together: a strip must keep 13 cells, so what symbol 0 gives
    // up here has to equal what symbol 12 gains.
    tables->reelSets[1][3].reels[4].entries[0].count = 0;
    tables->reelSets[1][3].reels[4].entries[12].count = 2;
    // The first number is the line's id, which must be its place plus one, so lines[4] has id 5.
    // The rows follow, with 0 for the two reels a 3-reel machine lacks.
    tables->lineTables[2].lines[4] = {5, 3, 3, 3, 0, 0};
    tables->pool.bands[0].ids = {0, 10};
    tables->pool.streak.lock = {};
    // The cut-offs must rise from table to table, so the new value has to stay above the entry
    // before it.
    tables->pool.rateSteps[9] = 250;
    // One id is the shortest list the parser takes, and 10 is the highest table id.
    tables->pool.freeSpinTables = {10};
    // Must not exceed the same band's highBetShare, or the file is refused.
    tables->pool.bands[2].lowBetShare = 0.25;
    std::string error;
    const std::shared_ptr<const MathTables> read = sim::parseTables(exported(*tables), error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(*read == *tables);
    // Guards against a fingerprint that overlooks changes, which the equality check in the test
    // above would not notice.
    EXPECT_NE(sim::tablesFingerprint(*read), sim::tablesFingerprint(math_tables::builtin()));

    // A zero written with a large exponent reads as 0 (the full-precision number reader of
    // the JSON library misbehaves on it, found by the fuzzer).
    std::string text = exported(math_tables::builtin());
    const std::string pay = "{\"symbol\": 4, \"pay5\": 12, \"pay4\": 4, \"pay3\": 0.8}";
    // Stops here if the export's layout or these pays ever change; otherwise replace() would be
    // given npos and throw. find() takes the first match, and the last check relies on that being
    // the row of the 5-reel pay table.
    ASSERT_NE(text.find(pay), std::string::npos);
    text.replace(text.find(pay), pay.size(), "{\"symbol\": 4, \"pay5\": 0e-30, \"pay4\": 4, \"pay3\": 0.8}");
    const std::shared_ptr<const MathTables> zero = sim::parseTables(text, error);
    ASSERT_TRUE(zero) << error;
    EXPECT_EQ(zero->payTables[1][4].pay5, 0.0f);
}

namespace {

using Mutation = std::function<void(rapidjson::Document&)>;

// One way to break a good file: name labels a failure, mutate edits the parsed export in place,
// and message is the complete expected error, compared for equality and not as a fragment.
struct BrokenFile {
    const char* name;
    Mutation mutate;
    const char* message;
};

// The counts of one reel, indexed by symbol 0 to 12; set is 0 for the 3-reel machines and 1 for
// the 5-reel ones. The reference points into the document, so setting a value through it changes
// what is written out afterwards.
rapidjson::Value& reel(rapidjson::Document& d, int set, int table, int r) {
    return d["reelSets"][set][table]["reels"][r];
}

}  // namespace

// Each case starts from a valid export and makes one edit, so the refusal can only come from that
// edit. A changed message, member path or order of checks shows up here as a failed comparison.
TEST(TablesFile, AFileThatBreaksARuleIsRefusedWithOneLineNamingTheMember) {
    // Some cases fix which rule speaks first. Setting symbol 11 to 1 on a 3-reel strip also upsets
    // the strip's total, yet the error must name the single count. In the 3-reel set -1 marks a
    // symbol the machines lack, so it is demanded there and refused in the 5-reel set. When
    // bands[1] is erased, level 3 is the first one left without a band, and the message names that
    // level.
    const BrokenFile cases[] = {
        {"a strip of 14 cells", [](auto& d) { reel(d, 1, 4, 2)[5].SetInt(reel(d, 1, 4, 2)[5].GetInt() + 1); },
         "reelSets[1][4].reels[2]: the strip holds 14 cells, a strip holds 13"},
        {"a strip of 12 cells", [](auto& d) { reel(d, 0, 7, 1)[7].SetInt(reel(d, 0, 7, 1)[7].GetInt() - 1); },
         "reelSets[0][7].reels[1]: the strip holds 12 cells, a strip holds 13"},
        {"a symbol the 3-reel machines lack", [](auto& d) { reel(d, 0, 0, 0)[11].SetInt(1); },
         "reelSets[0][0].reels[0][11]: the 3-reel machines have no symbol 11: its count is -1"},
        {"a count on the 3-reel set's fourth reel", [](auto& d) { reel(d, 0, 2, 3)[0].SetInt(1); },
         "reelSets[0][2].reels[3][0]: the 3-reel machines have no reels[3] (their reels are reels[0] to "
         "reels[2]): its counts are 0"},
        {"the not-in-set mark on the 5-reel set", [](auto& d) { reel(d, 1, 0, 0)[3].SetInt(-1); },
         "reelSets[1][0].reels[0][3]: is -1, a count is 0 or more (the 5-reel machines have every symbol)"},
        {"a count that is not whole", [](auto& d) { reel(d, 1, 6, 1)[6].SetDouble(1.5); },
         "reelSets[1][6].reels[1][6]: must be a whole number"},
        {"a set of ten tables", [](auto& d) { d["reelSets"][1].PopBack(); },
         "reelSets[1]: holds 10 entries, a set holds 11 tables"},
        {"a reel of twelve symbols", [](auto& d) { reel(d, 1, 1, 1).PopBack(); },
         "reelSets[1][1].reels[1]: holds 12 entries, a reel holds a count for each symbol 0 to 12"},
        {"a table out of its place", [](auto& d) { d["reelSets"][0][3]["id"].SetInt(4); },
         "reelSets[0][3].id: is 4, a table's id is its place in the set, 3"},
        {"a pay below 0", [](auto& d) { d["payTables"][1][4]["pay3"].SetDouble(-0.5); },
         "payTables[1][4].pay3: is -0.5, a pay is 0 or more"},
        {"a pay for a symbol the 3-reel machines lack",
         [](auto& d) { d["payTables"][0][12]["pay5"].SetInt(0); },
         "payTables[0][12].pay5: the 3-reel machines have no symbol 12: its pay is -1"},
        {"the not-in-set mark on the 5-reel pay table",
         [](auto& d) { d["payTables"][1][11]["pay5"].SetInt(-1); },
         "payTables[1][11].pay5: is -1, a pay is 0 or more"},
        {"free spins that are not whole", [](auto& d) { d["payTables"][1][2]["pay3"].SetDouble(7.5); },
         "payTables[1][2].pay3: is 7.5, the free spins won: a whole number from 0 to 15"},
        {"a pay past the coin count", [](auto& d) { d["payTables"][1][9]["pay5"].SetDouble(1e9); },
         "payTables[1][9].pay5: is 1000000000, a pay is at most 1000 times the total bet"},
        {"a pay as text", [](auto& d) { d["payTables"][1][5]["pay4"].SetString("2.5"); },
         "payTables[1][5].pay4: must be a number"},
        {"a payline below the window", [](auto& d) { d["lineTables"][0]["lines"][3]["rows"][2].SetInt(4); },
         "lineTables[0].lines[3].rows[2]: is 4, the rows are 1 (top) to 3"},
        {"a payline through row 0", [](auto& d) { d["lineTables"][2]["lines"][0]["rows"][0].SetInt(0); },
         "lineTables[2].lines[0].rows[0]: is 0, the rows are 1 (top) to 3"},
        {"49 lines on 5 x 4", [](auto& d) { d["lineTables"][1]["lines"].PopBack(); },
         "lineTables[1].lines: holds 49 entries, the 5 x 4 machines play 50"},
        {"lines out of order", [](auto& d) { d["lineTables"][2]["lines"][1]["id"].SetInt(3); },
         "lineTables[2].lines[1].id: is 3, the lines are numbered 1 to 25 in order"},
        {"a payline of four reels on five", [](auto& d) { d["lineTables"][0]["lines"][0]["rows"].PopBack(); },
         "lineTables[0].lines[0].rows: holds 4 entries, a row for each of the 5 reels"},
        {"the shapes in another order", [](auto& d) { d["lineTables"][0]["rows"].SetInt(4); },
         "lineTables[0].rows: is 4, table 0 is the 5 x 3 one"},
        {"a level without a band", [](auto& d) { d["pool"]["bands"].Erase(d["pool"]["bands"].Begin() + 1); },
         "pool.bands: no band takes level 3 (the bands cover 1 to 160)"},
        {"a level in two bands", [](auto& d) { d["pool"]["bands"][0]["levels"][1].SetInt(3); },
         "pool.bands[1]: takes level 3, which pool.bands[0] takes too"},
        {"a band naming a table that does not exist",
         [](auto& d) { d["pool"]["bands"][0]["ids"][1].SetInt(11); },
         "pool.bands[0].ids[1]: is 11, tables are 0 to 10"},
        {"a band drawing from an empty range", [](auto& d) { d["pool"]["bands"][3]["rareIds"][0].SetInt(9); },
         "pool.bands[3].rareIds: FROM above TO"},
        {"a band past the top level", [](auto& d) { d["pool"]["bands"][2]["levels"][1].SetInt(161); },
         "pool.bands[2].levels[1]: is 161, levels are 1 to 160"},
        {"an unknown rule", [](auto& d) { d["pool"]["bands"][1]["rule"].SetString("lucky"); },
         "pool.bands[1].rule: must be one of spread, early, streak, rare-bet, rate, rare-z"},
        {"a member the band's rule does not read",
         [](auto& d) {
             // Other bands do have ids, as the edits of bands[0] show, so this refusal depends on
             // the band's rule and not on an unknown name. AddMember needs the allocator of the
             // document that will own the member.
             d["pool"]["bands"][5].AddMember("ids", rapidjson::Value(rapidjson::kArrayType),
                                             d.GetAllocator());
         },
         "pool.bands[5].ids: is not a member here"},
        {"a one-in chance of none", [](auto& d) { d["pool"]["bands"][4]["rareOneIn"].SetInt(0); },
         "pool.bands[4].rareOneIn: is 0, a one-in chance is 1 to 1000000"},
        {"a share of the top bet above 1",
         [](auto& d) { d["pool"]["bands"][7]["highBetShare"].SetDouble(1.5); },
         "pool.bands[7].highBetShare: is 1.5, a share of the top bet is from 0 to 1"},
        {"the low bets above the high bets",
         [](auto& d) { d["pool"]["bands"][2]["lowBetShare"].SetDouble(0.9); },
         "pool.bands[2].lowBetShare: is above highBetShare: the low bets are checked first"},
        {"an unknown member", [](auto& d) { d["pool"]["streak"].AddMember("extra", 1, d.GetAllocator()); },
         "pool.streak.extra: is not a member here"},
        {"a missing member", [](auto& d) { d["pool"].RemoveMember("rateSteps"); },
         "pool.rateSteps: is missing"},
        {"rate steps that fall", [](auto& d) { d["pool"]["rateSteps"][4].SetInt(10); },
         "pool.rateSteps[4]: the cut-offs rise from one table to the next"},
        {"a free-spin table that does not exist", [](auto& d) { d["pool"]["freeSpinTables"][2].SetInt(12); },
         "pool.freeSpinTables[2]: is 12, tables are 0 to 10"},
        {"no free-spin tables", [](auto& d) { d["pool"]["freeSpinTables"].Clear(); },
         "pool.freeSpinTables: must be an array of 1 to 1000 table ids"},
        {"a streak table past the last", [](auto& d) { d["pool"]["streak"]["lowTable"].SetInt(11); },
         "pool.streak.lowTable: is 11, tables are 0 to 10"},
        {"another file", [](auto& d) { d["format"].SetString("slots-sim report"); },
         "format: must be \"slots-sim tables 1\" (a file of slots-sim tables --export)"},
        {"not an object", [](auto& d) { d.SetArray(); }, "the file: must be an object"},
    };
    const std::string text = exported(math_tables::builtin());
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        // Parsed anew for each case, so that no edit carries over into the next one.
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError());
        c.mutate(doc);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The compact writer drops the export's spacing and line breaks, so these cases also show
        // that the parser does not depend on the export's layout.
        doc.Accept(writer);
        std::string error;
        // A refusal is a null pointer; tables are never handed back together with an error.
        EXPECT_FALSE(sim::parseTables(buffer.GetString(), error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    // Cut short, empty, or broken inside: each named as what it is.
    EXPECT_FALSE(sim::parseTables("{\"format\": ", error));
    // The count is the length of the text: one brace, eight characters of quoted name, a colon and
    // a space make 11.
    EXPECT_EQ(error, "the file ends after 11 bytes inside the document: it is truncated");
    EXPECT_FALSE(sim::parseTables(text.substr(0, text.size() / 2), error));
    // The phrase is 15 characters long, so finding it at size minus 15 means the message ends with
    // it. The byte count before it varies with the export and is not checked.
    EXPECT_EQ(error.find("it is truncated"), error.size() - 15) << error;
    // White space alone counts as empty, not as broken or truncated JSON.
    EXPECT_FALSE(sim::parseTables(" \n", error));
    EXPECT_EQ(error, "the file is empty");
    EXPECT_FALSE(sim::parseTables("{\"format\": x}", error));
    // Byte offsets start at 0: the x comes after 11 characters, so it is at byte 11.
    EXPECT_EQ(error, "not JSON (Invalid value. at byte 11)");
    // Two whole documents in a row: the first is valid by itself, so this fails only if the parser
    // looks past its end.
    EXPECT_FALSE(sim::parseTables(text + text, error));
    // rfind with position 0 can match only at the start, which makes this a test for a prefix. The
    // byte offset after it depends on the length of the export.
    EXPECT_EQ(error.rfind("not JSON (The document root must not be followed by other values.", 0), 0u)
        << error;
}

namespace {

struct SameOutput {
    const char* name;
    std::vector<std::string> args;
};

}  // namespace

// Runs each command twice, with and without an unchanged export, and expects the same bytes. This
// covers what the in-memory comparison cannot: that handing over a file does not itself alter
// draws, figures or printed text.
TEST(TablesCli, AnUnchangedExportGivesTheBytesOfNoFile) {
    TempDir dir;
    const std::string file = dir.file("tables.json");
    const SimCall exportCall = callSim({"tables", "--export", file});
    ASSERT_EQ(exportCall.status, 0) << exportCall.err;
    EXPECT_EQ(readFile(file), exported(math_tables::builtin()));
    // A dash as the file name sends the same bytes to standard output.
    EXPECT_EQ(callSim({"tables", "--export", "-"}).out, readFile(file));

    // Between them the cases use the three machine shapes, the level climb, the bonus games and
    // runs of several workers, since each could take its tables by a different path.
    const SameOutput cases[] = {
        {"par", {"par"}},
        {"par --json", {"par", "--json"}},
        {"trace", {"trace", "--spins", "400", "--level", "12"}},
        {"trace 3 x 3", {"trace", "--reels", "3", "--rows", "3", "--level", "16", "--spins", "300"}},
        {"trace 5 x 4", {"trace", "--reels", "5", "--rows", "4", "--level", "37", "--spins", "300"}},
        {"trace on the casino", {"trace", "--casino", "--level", "20", "--bet-index", "0", "--spins", "200"}},
        {"run", {"run", "--spins", "6000", "--workers", "3", "--level", "11", "--json"}},
        {"run --levels",
         {"run", "--levels", "--to-level", "12", "--players", "3", "--workers", "2", "--json"}},
        {"bonus", {"bonus", "--games", "300", "--json"}},
    };
    for (const SameOutput& c : cases) {
        SCOPED_TRACE(c.name);
        // Each from the draw state of a fresh program, as on its own command line.
        engine::rand48().setState(0);
        const SimCall plain = callSim(c.args);
        std::vector<std::string> withFile = c.args;
        withFile.insert(withFile.end(), {"--tables", file});
        // The draw state is set back a second time because the plain call may have used draws.
        // Without this the second call would start further along, and a difference would say
        // nothing about the tables.
        engine::rand48().setState(0);
        const SimCall fromFile = callSim(withFile);
        EXPECT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(fromFile.status, plain.status) << fromFile.err;
        // Two empty outputs would be equal too, so the comparison below needs this to mean
        // anything.
        EXPECT_FALSE(plain.out.empty());
        EXPECT_EQ(fromFile.out, plain.out);
    }

    // The report: every file of the folder.
    const std::vector<std::string> report = {
        "report", "--machine", "0", "--levels",         "10-11", "--spins", "600", "--players",
        "2",      "--workers", "2", "--lifetime-spins", "100"};
    std::vector<std::string> plainReport = report;
    plainReport.insert(plainReport.end(), {"--out", dir.file("plain")});
    std::vector<std::string> fileReport = report;
    fileReport.insert(fileReport.end(), {"--out", dir.file("file"), "--tables", file});
    ASSERT_EQ(callSim(plainReport).status, 0);
    ASSERT_EQ(callSim(fileReport).status, 0);
    int files = 0;
    // Walks the folder of the plain report and looks up the same name in the other. A file absent
    // there reads as empty and fails against any file with content.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("plain"))) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(readFile(dir.file("file/" + entry.path().filename().string())),
                  readFile(entry.path().string()));
        files += 1;
    }
    // Keeps the loop from passing on a folder with little or nothing in it.
    EXPECT_GT(files, 5);
    EXPECT_EQ(readFile(dir.file("file/index.html")).find("Played with math tables"), std::string::npos);

    // A page of other tables says so.
    auto raised = std::make_shared<MathTables>(math_tables::builtin());
    // One changed pay is enough for the report to count as played with other tables.
    raised->payTables[1][12].pay3 = 0.4f;
    const std::string raisedFile = dir.file("raised.json");
    writeFile(raisedFile, exported(*raised));
    ASSERT_EQ(
        callSim({"report", "--machine", "0", "--levels", "10", "--spins", "50", "--players", "1", "--workers",
                 "1", "--lifetime-spins", "20", "--out", dir.file("raised"), "--tables", raisedFile})
            .status,
        0);
    // The note gives the path as it was typed and the fingerprint of the tables in memory, so it
    // also shows that the command read the file to those same values.
    EXPECT_NE(readFile(dir.file("raised/index.html"))
                  .find("Played with math tables other than the game's own (" + raisedFile +
                        ", fingerprint " + sim::tablesFingerprint(*raised) + ")"),
              std::string::npos);
}

namespace {

// Reads one figure from the output of par --json; the table's id is its index in the array. The
// figure must exist and be a number, since rapidjson only asserts on a wrong name or type.
double parFigure(const std::string& json, int table, const char* figure) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return doc["tables"][table][figure].GetDouble();
}

}  // namespace

// Works out by hand what one raised pay is worth and compares it with the change in the par sheet,
// then checks that figures the pay cannot reach stay equal to the last bit.
TEST(TablesCli, ARaisedPayChangesExactlyItsParFigures) {
    TempDir dir;
    const std::string file = dir.file("raised.json");
    auto tables = std::make_shared<MathTables>(math_tables::builtin());
    // Three of symbol 12 on the 5-reel machines: 0.2 to 0.4 times the total bet.
    tables->payTables[1][12].pay3 = 0.4f;
    writeFile(file, exported(*tables));
    const SimCall before = callSim({"par", "--json"});
    const SimCall after = callSim({"par", "--json", "--tables", file});
    ASSERT_EQ(after.status, 0) << after.err;

    // Table 1's first three reels hold 4, 3 and 2 of the 13 cells symbol 12, no wild, and its
    // fourth reel none: a line pays three of symbol 12 with chance 4 x 3 x 2 / 13^3.
    const double raise = static_cast<double>(0.4f) - static_cast<double>(0.2f);
    const double chance = 4.0 * 3.0 * 2.0 / (13.0 * 13.0 * 13.0);
    // 24 / 2197 is about 0.010924; times 0.2 and 30 lines, the return rises by about 0.0655 of the
    // total bet.
    EXPECT_NEAR(parFigure(after.out, 1, "lineWin5x3") - parFigure(before.out, 1, "lineWin5x3"),
                30 * raise * chance, 1e-12);
    // The same strips and chance per line, but 50 lines: about 0.1092.
    EXPECT_NEAR(parFigure(after.out, 1, "lineWin5x4") - parFigure(before.out, 1, "lineWin5x4"),
                50 * raise * chance, 1e-12);
    for (int id = 0; id < reel_tables::kTableCount; ++id) {
        SCOPED_TRACE(id);
        // The 3-reel machines and the scatter chances do not see the 5-reel pay table; table 0
        // never shows symbol 12 on its first reel, and the tables from 3 on never do either.
        for (const char* same : {"lineWin3x3", "freeSpin3Plus5x3", "bonus3Plus5x3"}) {
            // Compared exactly, not within a tolerance: the inputs of these figures are unchanged,
            // so the arithmetic must repeat itself.
            EXPECT_EQ(parFigure(after.out, id, same), parFigure(before.out, id, same)) << same;
        }
        if (id != 1 && id != 2) {
            EXPECT_EQ(parFigure(after.out, id, "lineWin5x3"), parFigure(before.out, id, "lineWin5x3"));
        } else {
            // For table 2 only the direction is checked; the size of the rise is worked out for
            // table 1 alone.
            EXPECT_GT(parFigure(after.out, id, "lineWin5x3"), parFigure(before.out, id, "lineWin5x3"));
        }
    }
}

// Gives one bad file to each command that plays or evaluates the tables. All must stop with status
// 2, print nothing to standard output and pass on the parser's message behind the command's name
// and the file's path.
TEST(TablesCli, ARefusedFileStopsTheCommandBeforeItRuns) {
    TempDir dir;
    const std::string file = dir.file("broken.json");
    std::string text = exported(math_tables::builtin());
    // The comma after the 3 makes the match cover the whole number, so that the edit turns exactly
    // 3 into -3.
    const std::string pay = "{\"symbol\": 9, \"pay5\": 3,";
    text.replace(text.find(pay), pay.size(), "{\"symbol\": 9, \"pay5\": -3,");
    writeFile(file, text);
    const std::vector<std::vector<std::string>> commands = {
        {"par"},
        {"trace"},
        {"run", "--spins", "1000"},
        {"run", "--levels", "--to-level", "3"},
        {"bonus"},
        {"report", "--out", dir.file("never")},
        {"run", "--spins", "1000", "--workers", "2", "--shard", "0/2"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--tables", file});
        const SimCall call = callSim(args);
        EXPECT_EQ(call.status, 2);
        EXPECT_EQ(call.out, "");
        EXPECT_EQ(call.err, "slots-sim " + command.front() + ": error: " + file +
                                ": payTables[1][9].pay5: is -3, a pay is 0 or more\n");
    }
    // The report command must check its tables before it creates its output folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("never")));
    const SimCall missing = callSim({"par", "--tables", dir.file("absent.json")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "slots-sim par: error: " + dir.file("absent.json") + ": cannot be read\n");
    std::filesystem::create_directories(dir.file("a-folder"));
    const SimCall folder = callSim({"par", "--tables", dir.file("a-folder")});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err,
              "slots-sim par: error: " + dir.file("a-folder") + ": is a folder, not a tables file\n");
    const SimCall unwritable = callSim({"tables", "--export", dir.file("no/such/folder.json")});
    // Status 1 is for output that could not be written; bad input, as in the cases above, gives 2.
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err,
              "slots-sim tables: error: " + dir.file("no/such/folder.json") + ": cannot be written\n");
}

// Uses tables whose result is certain, so that a single spin played on other tables by any worker
// would change the totals.
TEST(TablesCli, EveryWorkerOfARunPlaysTheFilesTables) {
    TempDir dir;
    const std::string file = dir.file("fours.json");
    // Every 5-reel strip all symbol 4, paying 2 for five: every paid spin wins all 30 lines,
    // 60 times the total bet, and nothing else (no scatter can show).
    const std::shared_ptr<MathTables> tables = everyFiveReelCell(4);
    // On the 5 x 3 machine this run plays, 30 lines times 2 gives the 60 checked below.
    tables->payTables[1][4].pay5 = 2.0f;
    writeFile(file, exported(*tables));
    const SimCall call = callSim({"run", "--spins", "4000", "--workers", "4", "--json", "--tables", file});
    ASSERT_EQ(call.status, 0) << call.err;
    rapidjson::Document doc;
    doc.Parse(call.out.c_str());
    const int64_t totalBet = doc["config"]["totalBet"].GetInt64();
    EXPECT_EQ(doc["paidSpins"].GetInt64(), 4000);
    EXPECT_EQ(doc["freeSpins"].GetInt64(), 0);
    // With a total bet of 100, for example, this would be 4000 x 60 x 100 = 24,000,000. It is an
    // exact integer comparison, so one differing spin is enough to fail it.
    EXPECT_EQ(doc["totalWon"].GetInt64(), 4000 * 60 * totalBet);
    EXPECT_EQ(doc["rtpSplit"]["lineWins"].GetDouble(), 60.0);

    // The same over shards: a partial remembers its tables, and a merge takes only the
    // partials of one set of tables, and only with those tables given to it.
    std::vector<std::string> withFile, without;
    // Plays the run as shards 0/2 and 1/2, once with the file and once without. The standard
    // output of a shard is its partial, which is saved for the merges below.
    for (int k = 0; k < 2; ++k) {
        const std::vector<std::string> shard = {
            "run", "--spins", "4000", "--workers", "4", "--shard", std::to_string(k) + "/2"};
        std::vector<std::string> args = shard;
        args.insert(args.end(), {"--tables", file});
        withFile.push_back(dir.file("with" + std::to_string(k)));
        writeFile(withFile.back(), callSim(args).out);
        without.push_back(dir.file("without" + std::to_string(k)));
        writeFile(without.back(), callSim(shard).out);
    }
    const SimCall merged = callSim({"merge", withFile[0], withFile[1], "--json", "--tables", file});
    EXPECT_EQ(merged.status, 0) << merged.err;
    // Merging the shards must give the very bytes of the undivided run, so spins and workers are
    // the same in both.
    EXPECT_EQ(merged.out, call.out);
    // The --tables file fits the first partial, so the refusal is for the second, which was played
    // on the built-in tables.
    const SimCall mixed = callSim({"merge", withFile[0], without[1], "--tables", file});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.err, "slots-sim merge: error: " + without[1] +
                             " was played with other math tables than " + withFile[0] + "\n");
    // Both partials agree with each other here, yet the merge still refuses, because it was not
    // given the tables they were played with.
    const SimCall untold = callSim({"merge", withFile[0], withFile[1]});
    EXPECT_EQ(untold.status, 2);
    EXPECT_NE(untold.err.find("(give merge the --tables FILE the shards were given)"), std::string::npos)
        << untold.err;
    // Partials of the built-in tables need no --tables option.
    EXPECT_EQ(callSim({"merge", without[0], without[1]}).status, 0);
}

// Goes below the command line to the scope object that makes a set of tables current: scopes nest,
// each gives back the set before it, and the effect stays on its own thread.
TEST(MathTablesInTheGame, TheSpinFollowsTheTablesCurrentOnItsThread) {
    const sim::HostLogFilter quiet(std::cerr);
    sim::MachineOptions options;
    options.level = 12;
    std::string error;
    const std::optional<sim::MachineConfig> machine = sim::resolveMachine(options, error);
    ASSERT_TRUE(machine) << error;
    sim::GameSession session(*machine);
    // True if every cell shows the symbol. An empty matrix would also count as true, but the
    // checks that expect false, before and after the scopes, would fail on one.
    const auto everyCell = [](const SymbolMatrix& matrix, int symbol) {
        for (const std::vector<int>& column : matrix) {
            for (int s : column) {
                if (s != symbol) {
                    return false;
                }
            }
        }
        return true;
    };
    // The clock moves on one second before each spin, so no two spins share a time.
    int64_t t = sim::kDefaultStart;
    session.setClockTime(t++);
    EXPECT_FALSE(everyCell(SlotController::spin(), 5));
    {
        // From here to the end of the block the strips hold only symbol 7, apart from the inner
        // scope, which covers them with symbol 5 and then uncovers them again.
        const math_tables::ScopedMathTables sevens(everyFiveReelCell(7));
        {
            // The strips are rebuilt for each set made current, also on the same manager.
            const math_tables::ScopedMathTables fives(everyFiveReelCell(5));
            session.setClockTime(t++);
            EXPECT_TRUE(everyCell(SlotController::spin(), 5));
        }
        session.setClockTime(t++);
        EXPECT_TRUE(everyCell(SlotController::spin(), 7));
        // Another thread is not touched by this one's set.
        bool otherSeesBuiltin = false;
        // Capturing by reference is sound because join() follows at once: the flag outlives the
        // thread and is read only after the thread has ended.
        std::thread([&otherSeesBuiltin] {
            otherSeesBuiltin = &math_tables::current() == &math_tables::builtin();
        }).join();
        EXPECT_TRUE(otherSeesBuiltin);
    }
    // Compares addresses, not values: once the last scope ends, the built-in object itself must be
    // current again, not a copy equal to it.
    EXPECT_EQ(&math_tables::current(), &math_tables::builtin());
    session.setClockTime(t++);
    // The pointer alone is not enough: the strips must also be rebuilt from the built-in tables,
    // or this spin would still show only symbol 7.
    EXPECT_FALSE(everyCell(SlotController::spin(), 7));
}
