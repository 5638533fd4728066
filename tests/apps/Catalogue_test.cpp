// The catalogue machines of the simulator: `machines` and `--machine` read the level catalogue
// that ships scrambled in the build's resource folder, through the game's unscrambling hook.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Par.h"
#include "SimTestSupport.h"
#include "game/data/ResourceKeys.h"
#include "game/slot/ReelTables.h"
#include "support/ResourceKeysScope.h"

namespace {

namespace fs = std::filesystem;

// Reads through a plain binary stream instead of the game's file layer, so a scrambled file comes
// back still scrambled and no byte is translated. A file that can't be opened gives an empty
// string, which rapidjson reports as a parse error.
std::string readRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The check is an EXPECT because gtest's ASSERT macros need a function that returns void. A bad
// text therefore fails the test but still returns a document, and the caller goes on with it.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

// A resource folder of its own with a scrambled "resources.txt", as the build ships one.
class CatalogueFolder : public ::testing::Test {
  protected:
    // The file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    // The test's name is part of the folder's name, so tests of this fixture don't write into each
    // other's catalogue.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("slots-sim-catalogue-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run skips TearDown and may leave a folder of the same name, whose old
        // catalogue would spoil the "no file" case.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Runs before the fixture's members are destroyed, so the folder goes while any key scope is
    // still in force.
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the plain text first and then, if asked, scrambles that same file in place. Calling
    // it again replaces the file's content.
    void writeCatalogue(const std::string& plain, bool scramble = true) {
        const fs::path file = dir_ / "resources.txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // Held open in a variable, it could leave encryptFile a file whose text is not yet
        // written.
        std::ofstream(file, std::ios::binary) << plain;
        if (scramble) {
            // The scope is made on the first scrambled write and then kept until the fixture is
            // destroyed, so later writes in the same test share it.
            if (!resourceKeys) {
                resourceKeys.emplace();
            }
            // A failed ASSERT leaves just this helper; the calling test carries on after it.
            ASSERT_TRUE(ResourceKeys::encryptFile(file.string()));
        }
    }
    std::string dir() const { return dir_.string(); }

  private:
    fs::path dir_;
};

// One machine entry with every required key; shape and id as given.
std::string machineEntry(int id, int reels, int rows, int lines) {
    // The entry's field names don't match the parameters' names: lineCount holds the reels,
    // lineDisplayCount the rows and levelLineCount the paylines. Swapping them would still give
    // valid JSON, but of another shape.
    std::ostringstream entry;
    entry << R"({"levelid": )" << id << R"(, "name": "Test )" << id
          << R"(", "desc": "d", "thumb": "t.png", "bonusthumb": "b.png", "uiname": "ui.json",)"
          << R"( "winframe": "f.png", "winframetype": 1, "lineCount": )" << reels
          << R"(, "lineDisplayCount": )" << rows << R"(, "spriteHeight": 100, "spriteWidth": 100,)"
          << R"( "levelLineCount": )" << lines
          << R"(, "symbolfiletype": 0, "framewidth": 100, "frameheight": 100, "slotpics": [)";
    // Three reels get symbols 0 to 10, any other reel count 0 to 12.
    for (int s = 0; s < (reels == 3 ? 11 : 13); ++s) {
        entry << (s ? "," : "") << R"({"id": )" << s << R"(, "img": "s.png", "name": "Sym )" << s << "\"}";
    }
    entry << "]}";
    return entry.str();
}

TEST(Machines, ListsTheThirteenMachinesOfTheShippedCatalogue) {
    const fs::path shipped = fs::path(SLOTS_RESOURCES_DIR) / "resources.txt";
    const fs::path authored = fs::path(SLOTS_CONTENT_DIR) / "resources.txt";
    ASSERT_TRUE(fs::is_regular_file(shipped));
    // What ships is scrambled: only the unscrambling hook reads it as the authored catalogue.
    rapidjson::Document raw;
    // Parsed directly, without the helper above, because here a parse error is the wanted result.
    raw.Parse(readRaw(shipped).c_str());
    EXPECT_TRUE(raw.HasParseError()) << "the shipped catalogue should not be plain JSON";
    const rapidjson::Document source = parse(readRaw(authored));

    // With the folder named, and found on its own beside the test program.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"machines", "--json", "--resources", SLOTS_RESOURCES_DIR},
          std::vector<std::string>{"machines", "--json"}}) {
        const SimCall call = callSim(args);
        ASSERT_EQ(call.status, 0) << call.err;
        EXPECT_EQ(call.err, "");
        const rapidjson::Document d = parse(call.out);
        const rapidjson::Value& machines = d["machines"];
        ASSERT_EQ(machines.Size(), 13u);
        // Together with the size check above, comparing this set to thirteen distinct ids also
        // rules out a machine listed twice, since a duplicate would leave the set one short.
        std::set<int> ids;
        for (const rapidjson::Value& m : machines.GetArray()) {
            ids.insert(m["id"].GetInt());
            // The same machine in the authored source.
            const rapidjson::Value* entry = nullptr;
            for (const rapidjson::Value& e : source["levels"].GetArray()) {
                if (e["levelid"].GetInt() == m["id"].GetInt()) {
                    entry = &e;
                }
            }
            // Stops the test before the null pointer is dereferenced below when the authored
            // source has no such id.
            ASSERT_NE(entry, nullptr) << m["id"].GetInt();
            EXPECT_STREQ(m["name"].GetString(), (*entry)["name"].GetString());
            EXPECT_EQ(m["reels"].GetInt(), (*entry)["lineCount"].GetInt());
            EXPECT_EQ(m["rows"].GetInt(), (*entry)["lineDisplayCount"].GetInt());
            EXPECT_EQ(m["lines"].GetInt(), (*entry)["levelLineCount"].GetInt());
            // Machine 2001 alone must carry the casino flag; the ordinary ids 0 to 11 must all
            // report false.
            EXPECT_EQ(m["casino"].GetBool(), m["id"].GetInt() == 2001);
            const rapidjson::Value& pics = (*entry)["slotpics"];
            // An ASSERT, because the loop below indexes both arrays by the same position. It also
            // means that symbols must be listed in the order of the authored entry.
            ASSERT_EQ(m["symbols"].Size(), pics.Size());
            EXPECT_EQ(m["symbolCount"].GetUint(), pics.Size());
            for (rapidjson::SizeType s = 0; s < pics.Size(); ++s) {
                EXPECT_EQ(m["symbols"][s]["id"].GetInt(), pics[s]["id"].GetInt());
                EXPECT_STREQ(m["symbols"][s]["name"].GetString(), pics[s]["name"].GetString());
            }
        }
        EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2001}));
    }

    // The text form is checked by samples: a name, three shapes as reels x rows, a symbol's name
    // and the closing count.
    const SimCall text = callSim({"machines"});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char* piece : {"Royal Casino", "3 x 3", "5 x 4", "5 x 3", "Experience Gem", "13 machines"}) {
        EXPECT_NE(text.out.find(piece), std::string::npos) << piece << "\n" << text.out;
    }
}

// Each case runs through three subcommands, since listing, tracing and running all need the
// catalogue and must refuse it in the same way, with nothing on standard output.
TEST_F(CatalogueFolder, AMissingOrEmptyCatalogueIsOneLineAndStatusTwo) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no catalogue file at all
        bool scramble;
        const char* says;
    };
    // The order matters for the keys: the unscrambled cases come first, before writeCatalogue has
    // made its key scope. The last case gives machine 4 an id and nothing else, and 4 is also the
    // id that trace and run ask for.
    const Case cases[] = {
        {"no file", nullptr, false, "does not exist"},
        {"empty", "", false, "holds no machine"},
        {"not scrambled", R"({"levels": []})", false, "not valid JSON"},
        {"no levels", R"({"machines": []})", true, "no \"levels\" array"},
        {"every entry broken", R"({"levels": [{"levelid": 4}]})", true, "holds no machine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all cases, so the previous file has to go, or a case without one
        // would read it. Removing a file that isn't there is no error.
        fs::remove(fs::path(dir()) / "resources.txt");
        // An empty string is not null, so the "empty" case does write a file, of zero bytes.
        if (c.content) {
            writeCatalogue(c.content, c.scramble);
        }
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"machines", "--resources", dir()},
              std::vector<std::string>{"trace", "--machine", "4", "--resources", dir()},
              std::vector<std::string>{"run", "--machine", "4", "--spins", "10", "--resources", dir()}}) {
            const SimCall call = callSim(args);
            EXPECT_EQ(call.status, 2) << args[0] << " " << call.err;
            EXPECT_EQ(call.out, "");
            EXPECT_EQ(splitLines(call.err).size(), 1u) << call.err;
            EXPECT_NE(call.err.find(c.says), std::string::npos) << call.err;
        }
    }
}

// A broken entry is skipped with the game's note; the sound machines are listed and play.
TEST_F(CatalogueFolder, ABrokenEntryIsSkippedAndTheRestPlay) {
    // The half entry sits between two sound ones, at index 1, which is the position the note must
    // name. Reading has to continue past it for machine 9 to appear.
    writeCatalogue(R"({"levels": [)" + machineEntry(7, 5, 4, 20) + R"(, {"levelid": 8, "name": "half"}, )" +
                   machineEntry(9, 3, 3, 5) + "]}");
    const SimCall list = callSim({"machines", "--json", "--resources", dir()});
    ASSERT_EQ(list.status, 0) << list.err;
    const rapidjson::Document d = parse(list.out);
    ASSERT_EQ(d["machines"].Size(), 2u);
    EXPECT_EQ(d["machines"][0]["id"].GetInt(), 7);
    EXPECT_EQ(d["machines"][1]["id"].GetInt(), 9);
    EXPECT_NE(list.err.find("levels[1]"), std::string::npos) << list.err;

    const SimCall trace = callSim({"trace", "--machine", "7", "--spins", "3", "--resources", dir()});
    ASSERT_EQ(trace.status, 0) << trace.err;
    for (const std::string& line : splitLines(trace.out)) {
        const rapidjson::Document spin = parse(line);
        // The matrix is indexed by reel first: machine 7 gives five columns of four symbols each.
        ASSERT_EQ(spin["matrix"].Size(), 5u);
        EXPECT_EQ(spin["matrix"][0].Size(), 4u);
        for (const rapidjson::Value& paid : spin["lines"].GetArray()) {
            EXPECT_LE(paid[0].GetInt(), 20) << "only the machine's 20 lines pay";
        }
    }
    // Id 8 does stand in the file, but its entry was skipped, so asking for it is refused like an
    // unknown id and the message offers the two that remain.
    const SimCall missing = callSim({"trace", "--machine", "8", "--resources", dir()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no machine 8 in the catalogue (its ids: 7, 9)"), std::string::npos)
        << missing.err;
}

TEST(MachineOption, ClashesAndUnknownIdsAreOneLineAndStatusTwo) {
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    // The shape options clash even when they agree with the entry: machine 2 has four rows, yet
    // --rows 4 is refused. Ids 12 and 2002 lie just past the last ordinary machine and the casino.
    const Bad cases[] = {
        {{"trace", "--machine", "0", "--reels", "3"}, "leave out --reels"},
        {{"trace", "--machine", "2", "--rows", "4"}, "leave out --rows"},
        {{"run", "--machine", "0", "--lines", "10"}, "leave out --lines"},
        {{"run", "--machine", "3", "--casino"}, "leave out --casino"},
        {{"trace", "--machine", "12"}, "no machine 12 in the catalogue"},
        {{"run", "--machine", "-1"}, "no machine -1 in the catalogue"},
        {{"trace", "--machine", "2002"}, "no machine 2002"},
        {{"trace", "--machine", "zero"}, "--machine"},
        {{"machines", "--level", "3"}, "--level"},
    };
    for (const Bad& c : cases) {
        const SimCall call = callSim(c.args);
        // Every case has at least three arguments, which args[2] relies on.
        EXPECT_EQ(call.status, 2) << c.args[2] << call.err;
        EXPECT_EQ(call.out, "");
        EXPECT_EQ(splitLines(call.err).size(), 1u) << call.err;
        EXPECT_NE(call.err.find(c.says), std::string::npos) << call.err;
    }
}

// A catalogue machine plays exactly as the shape its entry describes: the same spins, the
// casino's at bet x 10,000.
TEST(MachineOption, PlaysTheShapeOfItsEntry) {
    struct Same {
        const char* machine;
        std::vector<std::string> shape;
    };
    const Same cases[] = {
        {"0", {"--reels", "5", "--rows", "3", "--lines", "30"}},
        {"2", {"--reels", "5", "--rows", "4", "--lines", "50"}},
        {"3", {"--reels", "3", "--rows", "3", "--lines", "25"}},
        {"2001", {"--reels", "3", "--rows", "3", "--lines", "25", "--casino"}},
    };
    for (const Same& c : cases) {
        // Both calls share level, coins, start time and step, so a difference in output can come
        // only from how the machine was named.
        std::vector<std::string> timeline{"--level",    "14",     "--coins", "4000000000", "--start",
                                          "1650000000", "--step", "3",       "--spins",    "30"};
        std::vector<std::string> byId{"trace", "--machine", c.machine};
        byId.insert(byId.end(), timeline.begin(), timeline.end());
        std::vector<std::string> byShape{"trace"};
        byShape.insert(byShape.end(), c.shape.begin(), c.shape.end());
        byShape.insert(byShape.end(), timeline.begin(), timeline.end());
        const SimCall id = callSim(byId);
        const SimCall shape = callSim(byShape);
        ASSERT_EQ(id.status, 0) << c.machine << id.err;
        EXPECT_EQ(id.err, "");
        // Compares the whole trace text, so each printed field of all thirty spins has to agree,
        // not just the wins.
        EXPECT_EQ(id.out, shape.out) << c.machine;
    }
}

TEST(MachineOption, TheCasinoPlaysThreeByThreeAtBetTimesTenThousand) {
    // Level 1 plays the bottom bet, 50: a stake of 500,000 on the casino.
    const SimCall call = callSim({"trace", "--machine", "2001", "--spins", "30"});
    ASSERT_EQ(call.status, 0) << call.err;
    const std::vector<std::string> lines = splitLines(call.out);
    ASSERT_EQ(lines.size(), 30u);
    // The opening balance when --coins is left out. Thirty stakes of 500,000 come to 15,000,000,
    // so it covers the run even if nothing is won.
    int64_t coins = 20000000;
    for (const std::string& line : lines) {
        const rapidjson::Document d = parse(line);
        ASSERT_EQ(d["stops"].Size(), 3u);
        for (const rapidjson::Value& stop : d["stops"].GetArray()) {
            EXPECT_EQ(stop.GetInt(), 0) << "the casino draws no stop";
        }
        ASSERT_EQ(d["matrix"].Size(), 3u);
        for (const rapidjson::Value& column : d["matrix"].GetArray()) {
            EXPECT_EQ(column.Size(), 3u);
            for (const rapidjson::Value& symbol : column.GetArray()) {
                EXPECT_LE(symbol.GetInt(), 10) << "three reels show symbols 0 to 10";
            }
        }
        EXPECT_LE(d["tableId"].GetInt(), 7) << "the casino's own table choice";
        for (const rapidjson::Value& paid : d["lines"].GetArray()) {
            EXPECT_LE(paid[0].GetInt(), 25);
            // Entries 1 and 2 of a paid line look up its multiplier in the three-reel pay table,
            // and entry 3 is the amount won.
            const float odds = static_cast<float>(
                sim::payMultiplier(reel_tables::payTable(3), paid[1].GetInt(), paid[2].GetInt()));
            // Each line pays the multiplier times the full stake, cut to a whole number: a
            // multiplier of 2 gives 1,000,000. The product stays in float so that rounding matches
            // before the cut.
            EXPECT_EQ(paid[3].GetInt(), static_cast<int>(odds * 500000.0f));
        }
        // The balance must chain from spin to spin: a first spin without a win takes 20,000,000 to
        // 19,500,000.
        EXPECT_EQ(d["coins"].GetInt64(), coins - 500000 + d["totalWin"].GetInt64());
        // Carries on from the reported balance, so one wrong spin doesn't fail all the later ones.
        coins = d["coins"].GetInt64();
    }
}

}  // namespace
