// The level catalogue reader: key rules, broken entries, broken documents and the shipped content.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "game/data/DataCenter.h"
#include "game/slot/SlotController.h"
#include "support/GameFixture.h"

namespace {

// A complete machine: every required key, every optional one, three symbols.
const char* const kMachine = R"({
  "levelid": 7, "name": "Test Reels", "desc": "A machine for tests", "thumb": "t/thumb.png",
  "bonusthumb": "t/bonus.png", "uiname": "t/scene.json", "winframe": "t/frame.png", "winframetype": 1,
  "winframename": "frame_arm", "lineCount": 5, "lineDisplayCount": 3, "spriteHeight": 140.5,
  "spriteWidth": 160, "levelLineCount": 30, "symbolfiletype": 1, "symbolfilename": "t/symbols.plist",
  "borderWidth": 9, "symbolanimatfilename": "t/anim.ExportJson", "symbolanimatname": "t_anim",
  "framewidth": 870, "frameheight": 420, "paytableimage": "t/paytable.png",
  "slotpics": [
    {"id": 0, "img": "t_00.png", "name": "Bonus", "animat": 4, "animatname": "bonus"},
    {"id": 1, "img": "t_01.png", "name": "Wild", "animat": 1},
    {"id": 4, "img": "t_04.png"}
  ]
})";

// One change to the machine above: a key set to a JSON value, or removed (value nullptr).
struct Edit {
    // Name of a key at the top level of the machine. Keys inside a symbol are changed by replacing
    // the whole "slotpics" array.
    const char* key;
    // JSON text that gets parsed, so a string value carries its own quotes: 7 is a number and "7"
    // in quotes is a string. The text null sets a JSON null, which is not the same as nullptr,
    // which removes the key.
    const char* json;
};

// Parses the base machine afresh on each call, so edits never carry over from one case to the
// next. Edits apply in order, and a later edit of the same key wins.
std::string machineWith(const std::vector<Edit>& edits) {
    rapidjson::Document doc;
    doc.Parse(kMachine);
    for (const Edit& edit : edits) {
        // AddMember does not look for an existing key, so the old one is removed first. Otherwise
        // the object would hold the key twice, and a lookup would find the old value.
        doc.RemoveMember(edit.key);
        if (edit.json) {
            // Shares the allocator of the outer document, and the key and value are copied into it
            // as well, so nothing in the result depends on this short-lived document.
            rapidjson::Document value(&doc.GetAllocator());
            value.Parse(edit.json);
            doc.AddMember(rapidjson::Value(edit.key, doc.GetAllocator()),
                          rapidjson::Value(value, doc.GetAllocator()), doc.GetAllocator());
        }
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return out.GetString();
}

// Joins the texts as they are, without checking them, so broken machines can be passed in. Two
// machines a and b give {"levels": [a,b]}, and an empty list gives {"levels": []}.
std::string catalogue(const std::vector<std::string>& machines) {
    std::string text = R"({"levels": [)";
    for (size_t i = 0; i < machines.size(); ++i) {
        text += (i ? "," : "") + machines[i];
    }
    return text + "]}";
}

// Fixture for tests that feed catalogue text to the reader and look at the machines and the log.
// Loading adds to the machines already held and does not clear them, so a test that loads one
// catalogue after another resets the singletons in between.
class CatalogueTest : public GameFixture {
  protected:
    // Loads the text and returns the log it produced.
    std::string load(const std::string& text) {
        // The capture lives only for this call, so the returned text holds the lines of this load
        // and none from earlier ones.
        engine::LogCapture log;
        data->loadResourcesFromText(text);
        return log.text();
    }
    size_t machineCount() const { return data->getResourceMap().size(); }
};

// Compares the getters with the base machine value by value. A new catalogue key belongs both in
// kMachine and here.
TEST_F(CatalogueTest, CompleteMachineCopiesEveryKey) {
    const std::string log = load(catalogue({kMachine}));
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
    EXPECT_EQ(log.find("ignored"), std::string::npos) << log;
    const Resource& m = data->getResource(7);
    EXPECT_EQ(m.getLevelID(), 7);
    EXPECT_EQ(m.getSlotName(), "Test Reels");
    EXPECT_EQ(m.getSlotDesc(), "A machine for tests");
    EXPECT_EQ(m.getSlotThumb(), "t/thumb.png");
    EXPECT_EQ(m.getSlotBonusThumb(), "t/bonus.png");
    // The base machine has no key for this field, so it stays at its empty default.
    EXPECT_EQ(m.getBackImg(), "");
    EXPECT_EQ(m.getUiName(), "t/scene.json");
    EXPECT_EQ(m.getWinFrame(), "t/frame.png");
    EXPECT_EQ(m.getWinFrameType(), WIN_FRAME_IMAGE);
    EXPECT_EQ(m.getWinFrameName(), "");  // only armature frames read it
    EXPECT_EQ(m.getLineCount(), 5);
    EXPECT_EQ(m.getLineDisplayCount(), 3);
    EXPECT_FLOAT_EQ(m.getSpriteHeight(), 140.5f);
    EXPECT_FLOAT_EQ(m.getSpriteWidth(), 160.0f);
    EXPECT_EQ(m.getLevelLineCount(), 30);
    EXPECT_EQ(m.getSymbolFileType(), SYMBOL_FILE_SHEET);
    EXPECT_EQ(m.getSymbolFileName(), "t/symbols.plist");
    EXPECT_EQ(m.getBorderWidth(), 9);
    EXPECT_EQ(m.getSymbolAnimatFileName(), "t/anim.ExportJson");
    EXPECT_EQ(m.getSymbolAnimatName(), "t_anim");
    EXPECT_EQ(m.getFrameWidth(), 870);
    EXPECT_EQ(m.getFrameHeight(), 420);
    EXPECT_EQ(m.getPaytableImage(), "t/paytable.png");
    // Counts the symbols and is not the highest id plus one: the ids are 0, 1 and 4, and the count
    // is 3.
    EXPECT_EQ(m.getSpriteCount(), 3);

    const SymbolStruct bonus = m.getSpriteByID(0);
    EXPECT_EQ(bonus.img, "t_00.png");
    EXPECT_EQ(bonus.name, "Bonus");
    EXPECT_EQ(bonus.animat, 4);
    EXPECT_EQ(bonus.animatName, "bonus");
    // The file type is set once for the machine, and each symbol carries a copy of it.
    EXPECT_EQ(bonus.fileType, SYMBOL_FILE_SHEET);
    // Lookup goes by id and not by position, so 4 finds the third entry. That entry has only an id
    // and a picture, which shows the defaults of the optional symbol keys.
    const SymbolStruct plain = m.getSpriteByID(4);
    EXPECT_EQ(plain.name, "");
    EXPECT_EQ(plain.animat, 0);
    // An id the machine does not list throws and does not return an empty symbol, so callers must
    // ask only for listed ids.
    EXPECT_THROW(m.getSpriteByID(2), std::out_of_range);
}

// Type rules and optional keys: the machine loads, and one field comes out as listed.
struct RuleCase {
    // Says which rule the row covers, and is printed with a failure to tell which row it came
    // from.
    const char* what;
    std::vector<Edit> edits;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It is handed
    // machine 7, so a row must not change "levelid".
    void (*check)(const Resource&);
};

// Each row starts from the complete machine, where "winframetype" and "symbolfiletype" are both 1,
// and changes only what it lists. In contrast to the broken entries further down, every row here
// must still give a loaded machine.
const RuleCase kRuleCases[] = {
    {"winframetype 0 is an armature and reads its name",
     {{"winframetype", "0"}},
     [](const Resource& m) {
         // Type 1 is the picture frame, and the rows with 0, 2 and 3 all come out as an armature.
         // Only then is "winframename" read.
         EXPECT_EQ(m.getWinFrameType(), WIN_FRAME_ARMATURE);
         EXPECT_EQ(m.getWinFrameName(), "frame_arm");
     }},
    {"winframetype 3 is an armature too",
     {{"winframetype", "3"}},
     [](const Resource& m) { EXPECT_EQ(m.getWinFrameType(), WIN_FRAME_ARMATURE); }},
    {"winframetype 2 is the armature",
     {{"winframetype", "2"}},
     [](const Resource& m) { EXPECT_EQ(m.getWinFrameName(), "frame_arm"); }},
    {"symbolfiletype 2 is a sheet",
     {{"symbolfiletype", "2"}},
     [](const Resource& m) {
         EXPECT_EQ(m.getSymbolFileType(), SYMBOL_FILE_SHEET);
         EXPECT_EQ(m.getSymbolFileName(), "t/symbols.plist");
     }},
    {"symbolfiletype 0 is single files and skips the sheet name",
     {{"symbolfiletype", "0"}},
     [](const Resource& m) {
         // The sheet name is still in the entry here but is left unread, so an empty name goes
         // together with single files.
         EXPECT_EQ(m.getSymbolFileType(), SYMBOL_FILE_SINGLE);
         EXPECT_EQ(m.getSymbolFileName(), "");
         EXPECT_EQ(m.getSpriteByID(1).fileType, SYMBOL_FILE_SINGLE);
     }},
    {"single files need no sheet name",
     {{"symbolfiletype", "0"}, {"symbolfilename", nullptr}},
     [](const Resource& m) { EXPECT_EQ(m.getSymbolFileName(), ""); }},
    {"a picture frame needs no armature name",
     {{"winframename", nullptr}},
     [](const Resource& m) { EXPECT_EQ(m.getWinFrameType(), WIN_FRAME_IMAGE); }},
    {"integral sprite sizes read as numbers",
     {{"spriteHeight", "120"}},
     [](const Resource& m) { EXPECT_FLOAT_EQ(m.getSpriteHeight(), 120.0f); }},
    {"borderWidth absent stays unset",
     {{"borderWidth", nullptr}},
     [](const Resource& m) { EXPECT_EQ(m.getBorderWidth(), 0); }},
    {"symbol armature absent leaves both names empty",
     {{"symbolanimatfilename", nullptr}, {"symbolanimatname", nullptr}},
     [](const Resource& m) {
         EXPECT_EQ(m.getSymbolAnimatFileName(), "");
         EXPECT_EQ(m.getSymbolAnimatName(), "");
     }},
    {"a symbol armature name without its file is not read",
     {{"symbolanimatfilename", nullptr}},
     [](const Resource& m) { EXPECT_EQ(m.getSymbolAnimatName(), ""); }},
    {"paytableimage absent stays empty",
     {{"paytableimage", nullptr}},
     [](const Resource& m) { EXPECT_EQ(m.getPaytableImage(), ""); }},
    {"no slotpics keeps an empty map and an unset count",
     {{"slotpics", nullptr}},
     [](const Resource& m) {
         // A machine without symbols still loads, so code that uses one cannot count on a symbol
         // being there.
         EXPECT_TRUE(m.getSymbols().empty());
         EXPECT_EQ(m.getSpriteCount(), 0);
     }},
    {"slotpics that is not an array counts as absent",
     {{"slotpics", R"({"id": 0})"}},
     [](const Resource& m) { EXPECT_TRUE(m.getSymbols().empty()); }},
    {"a repeated symbol id keeps the first and counts once",
     {{"slotpics",
       R"([{"id": 5, "img": "first.png"}, {"id": 5, "img": "second.png"}, {"id": 6, "img": "x.png"}])"}},
     [](const Resource& m) {
         // The ids are 5, 5 and 6. The second 5 is dropped, so its picture does not replace the
         // first and the count is 2, not 3.
         EXPECT_EQ(m.getSpriteByID(5).img, "first.png");
         EXPECT_EQ(m.getSpriteCount(), 2);
     }},
    {"animat 5 is no animation and its name is not read",
     {{"slotpics", R"([{"id": 0, "img": "a.png", "animat": 5, "animatname": "spin"}])"}},
     [](const Resource& m) {
         // A value of 5 falls back to 0, the same as when the key is absent. The symbol itself is
         // kept.
         EXPECT_EQ(m.getSpriteByID(0).animat, 0);
         EXPECT_EQ(m.getSpriteByID(0).animatName, "");
     }},
    {"animat 3 reads no name",
     {{"slotpics", R"([{"id": 0, "img": "a.png", "animat": 3, "animatname": "spin"}])"}},
     [](const Resource& m) {
         // The value 3 is kept, but its name is not: "animatname" is read for animat 4, as the
         // bonus symbol of the base machine shows.
         EXPECT_EQ(m.getSpriteByID(0).animat, 3);
         EXPECT_EQ(m.getSpriteByID(0).animatName, "");
     }},
    {"a symbol that is not an object is skipped",
     {{"slotpics", R"([7, {"id": 2, "img": "a.png"}, "x"])"}},
     [](const Resource& m) { EXPECT_EQ(m.getSpriteCount(), 1); }},
    {"an optional key of the wrong kind is ignored",
     {{"borderWidth", R"("9")"}, {"paytableimage", "3"}},
     [](const Resource& m) {
         // A wrong kind in an optional key costs only that field, which keeps its default. In a
         // required key it costs the whole machine, as the broken cases show.
         EXPECT_EQ(m.getBorderWidth(), 0);
         EXPECT_EQ(m.getPaytableImage(), "");
     }},
    {"a symbol name or animat of the wrong kind is ignored",
     {{"slotpics", R"([{"id": 0, "img": "a.png", "name": 12, "animat": "4"}])"}},
     [](const Resource& m) {
         EXPECT_EQ(m.getSpriteByID(0).name, "");
         EXPECT_EQ(m.getSpriteByID(0).animat, 0);
     }},
    {"the 5 x 4 shape serves 50 lines",
     {{"lineDisplayCount", "4"}, {"levelLineCount", "50"}},
     [](const Resource& m) { EXPECT_EQ(m.getLevelLineCount(), 50); }},
    {"the 3 x 3 shape serves 25 lines",
     {{"lineCount", "3"}, {"levelLineCount", "25"}},
     [](const Resource& m) { EXPECT_EQ(m.getLineCount(), 3); }},
    {"fewer lines than the table holds",
     {{"levelLineCount", "9"}},
     [](const Resource& m) { EXPECT_EQ(m.getLevelLineCount(), 9); }},
};

TEST_F(CatalogueTest, TypeRulesAndOptionalKeys) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.what);
        // Needed for every row. All rows use levelid 7 and the first machine with an id keeps it,
        // so without the reset each check would see the machine of the first row.
        resetSingletons();
        // Fetched again after the reset, so that data points at the current instance.
        data = DataCenter::getInstance();
        load(catalogue({machineWith(c.edits)}));
        // Has to hold before the check runs, since the check asks for machine 7 directly.
        ASSERT_EQ(machineCount(), 1u);
        c.check(data->getResource(7));
    }
}

// Broken entries: the middle of three machines is skipped with a line naming its position
// and the key; the machines around it load.
struct BrokenCase {
    // If a row breaks "levelid", that edit must come first, because the test looks only at the
    // first key to decide whether to add an id of its own.
    std::vector<Edit> edits;
    // Part of the expected log line. It is searched for within the whole log, so the wording must
    // match exactly.
    const char* log;
};

// The number cases sit at the edges of the types: 7.0 is a whole number but is parsed as a double,
// 4294967296 is 2 to the power of 32 and does not fit a 32-bit int, and 1e300 is beyond the range
// of a float. Some rows need a second edit to reach their rule. For example, a missing
// "winframename" matters only once "winframetype" is no longer 1, and 3 reels with 4 rows also
// gets 25 lines, so that only the shape is at fault.
const BrokenCase kBrokenCases[] = {
    {{{"levelid", R"("7")"}}, R"(levels[1] "levelid" is not an integer)"},
    {{{"levelid", "7.0"}}, R"(levels[1] "levelid" is not an integer)"},
    {{{"levelid", "4294967296"}}, R"(levels[1] "levelid" is not an integer)"},
    {{{"name", "5"}}, R"(levels[1] "name" is not a string)"},
    {{{"uiname", "null"}}, R"(levels[1] "uiname" is not a string)"},
    {{{"winframetype", "true"}}, R"(levels[1] "winframetype" is not an integer)"},
    {{{"spriteHeight", R"("140")"}}, R"(levels[1] "spriteHeight" is not a number)"},
    {{{"spriteWidth", "1e300"}}, R"(levels[1] "spriteWidth" is not a number)"},
    {{{"lineCount", "5.5"}}, R"(levels[1] "lineCount" is not an integer)"},
    {{{"framewidth", "[870]"}}, R"(levels[1] "framewidth" is not an integer)"},
    {{{"winframetype", "2"}, {"winframename", nullptr}}, R"(levels[1] "winframename" is missing)"},
    {{{"symbolfilename", nullptr}}, R"(levels[1] "symbolfilename" is missing)"},
    {{{"symbolfiletype", "1"}, {"symbolfilename", "1"}}, R"(levels[1] "symbolfilename" is not a string)"},
    {{{"symbolanimatname", nullptr}}, R"(levels[1] "symbolanimatname" is missing)"},
    {{{"slotpics", R"([{"id": 0, "img": "a.png"}, {"id": 1}])"}},
     R"(levels[1] slotpics[1] "img" is missing)"},
    {{{"slotpics", R"([{"img": "a.png"}])"}}, R"(levels[1] slotpics[0] "id" is missing)"},
    {{{"slotpics", R"([{"id": "0", "img": "a.png"}])"}}, R"(levels[1] slotpics[0] "id" is not an integer)"},
    {{{"slotpics", R"([{"id": 0, "img": "a.png", "animat": 4}])"}},
     R"(levels[1] slotpics[0] "animatname" is missing)"},
    // Shapes the payline tables and reel strips cannot serve.
    {{{"lineCount", "4"}}, R"(levels[1] "lineCount" 4 is not 3 or 5 reels)"},
    {{{"lineCount", "6"}}, R"(levels[1] "lineCount" 6 is not 3 or 5 reels)"},
    {{{"lineDisplayCount", "5"}}, R"(levels[1] "lineDisplayCount" 5 has no payline table on 5 reels)"},
    {{{"lineDisplayCount", "2"}}, R"(levels[1] "lineDisplayCount" 2 has no payline table on 5 reels)"},
    {{{"lineCount", "3"}, {"lineDisplayCount", "4"}, {"levelLineCount", "25"}},
     R"(levels[1] "lineDisplayCount" 4 has no payline table on 3 reels)"},
    {{{"levelLineCount", "31"}}, R"(levels[1] "levelLineCount" 31 is outside the 30 paylines of 5 x 3)"},
    {{{"lineDisplayCount", "4"}, {"levelLineCount", "51"}},
     R"(levels[1] "levelLineCount" 51 is outside the 50 paylines of 5 x 4)"},
    {{{"lineCount", "3"}, {"levelLineCount", "30"}},
     R"(levels[1] "levelLineCount" 30 is outside the 25 paylines of 3 x 3)"},
    {{{"levelLineCount", "0"}}, R"(levels[1] "levelLineCount" 0 is outside the 30 paylines of 5 x 3)"},
};

TEST_F(CatalogueTest, BrokenEntryIsSkippedAndTheOthersLoad) {
    // The neighbours get ids 1 and 3, which differ from each other and from the middle machine, so
    // no entry is lost for repeating an id.
    const std::string before = machineWith({{"levelid", "1"}});
    const std::string after = machineWith({{"levelid", "3"}});
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.log);
        resetSingletons();
        data = DataCenter::getInstance();
        std::vector<Edit> edits = c.edits;
        // Compares the text and not the pointers, because one side is a std::string. Rows that
        // leave the id alone get 2, and rows that break it keep their broken value.
        if (edits.front().key != std::string("levelid")) {
            edits.push_back({"levelid", "2"});
        }
        const std::string log = load(catalogue({before, machineWith(edits), after}));
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        // The summary line must agree with the map: three entries went in, two were kept and one
        // was skipped.
        EXPECT_NE(log.find("2 machines loaded, 1 entries skipped"), std::string::npos) << log;
        EXPECT_EQ(machineCount(), 2u);
        EXPECT_EQ(data->getResourceMap().count(1), 1u);
        EXPECT_EQ(data->getResourceMap().count(3), 1u);
    }
}

TEST_F(CatalogueTest, EveryRequiredKeyIsRequired) {
    // The keys that are required whatever the other values are. Those needed only in some cases,
    // such as "symbolfilename" for a sheet, are covered by the broken entries above. A key that
    // becomes required has to be added here.
    const char* const required[] = {
        "levelid",      "name",        "desc",           "thumb",          "bonusthumb",
        "uiname",       "winframe",    "winframetype",   "lineCount",      "lineDisplayCount",
        "spriteHeight", "spriteWidth", "levelLineCount", "symbolfiletype", "framewidth",
        "frameheight"};
    for (const char* key : required) {
        SCOPED_TRACE(key);
        resetSingletons();
        data = DataCenter::getInstance();
        const std::string log =
            load(catalogue({machineWith({{"levelid", "1"}}), machineWith({{key, nullptr}})}));
        // The machine without the key is second in the list, so its position is 1. For "name" the
        // text searched for is: levels[1] "name" is missing.
        EXPECT_NE(log.find(std::string("levels[1] \"") + key + "\" is missing"), std::string::npos) << log;
        EXPECT_EQ(machineCount(), 1u);
    }
}

TEST_F(CatalogueTest, RepeatedMachineIdKeepsTheFirst) {
    // The ids are 7, 7 and 8. The third machine shows that loading goes on after the repeated one
    // is dropped.
    const std::string log =
        load(catalogue({machineWith({{"name", R"("First")"}}), machineWith({{"name", R"("Second")"}}),
                        machineWith({{"levelid", "8"}})}));
    EXPECT_NE(log.find("levels[1] levelid 7 repeats, the first machine keeps it"), std::string::npos) << log;
    ASSERT_EQ(machineCount(), 2u);
    EXPECT_EQ(data->getResource(7).getSlotName(), "First");
}

// An id is taken only by a machine that loads. The first entry has levelid 7 but no name, so it is
// skipped, and the second entry gets 7 without counting as a repeat.
TEST_F(CatalogueTest, ABrokenFirstEntryLeavesItsIdToTheNextOne) {
    load(catalogue({machineWith({{"name", nullptr}}), machineWith({{"name", R"("Second")"}})}));
    ASSERT_EQ(machineCount(), 1u);
    EXPECT_EQ(data->getResource(7).getSlotName(), "Second");
}

// The rule that the first machine keeps its id also covers machines added in code before the load.
// The catalogue neither clears nor overwrites them.
TEST_F(CatalogueTest, MachineAlreadyAddedKeepsItsId) {
    Resource built;
    built.setLevelID(7);
    built.setSlotName("Built");
    data->addResource(built);
    load(catalogue({kMachine}));
    EXPECT_EQ(data->getResource(7).getSlotName(), "Built");
}

TEST_F(CatalogueTest, IncompleteSymbolSetIsReported) {
    // The base machine lists symbols 0, 1 and 4 of the thirteen its reels can show.
    const std::string log = load(catalogue({kMachine}));
    // Thirteen symbols means ids 0 to 12. Taking away 0, 1 and 4 leaves the ten ids in the
    // message, in rising order.
    EXPECT_NE(log.find("levels[0] (levelid 7) has no symbol 2, 3, 5, 6, 7, 8, 9, 10, 11, 12"),
              std::string::npos)
        << log;
    // An incomplete set is reported, but the machine is kept. Only the log shows the difference.
    EXPECT_EQ(machineCount(), 1u);
}

// Documents that hold no usable catalogue: one clear line, no machines, no crash.
struct DocumentCase {
    const char* what;
    // A std::string and not a literal pointer, because some cases are built at run time and one is
    // given as bytes with an explicit length.
    std::string text;
    const char* log;
};

TEST_F(CatalogueTest, UnusableDocumentsLoadNothing) {
    // Each kind of failure has its own message: no text, text that does not parse, JSON without a
    // "levels" array, and an array with nothing in it. The nested case opens 100000 brackets and
    // never closes them. It has to end as an ordinary parse error and must not use up the stack.
    const DocumentCase cases[] = {
        {"empty", "", "the level catalogue is empty"},
        {"blank", " \n\t ", "the level catalogue is empty"},
        {"not JSON", "levels: none", "the level catalogue is not valid JSON"},
        {"truncated", catalogue({kMachine}).substr(0, 200), "the level catalogue is not valid JSON"},
        {"scrambled bytes", std::string("\x9c\x01\xff{\"levels\"", 10),
         "the level catalogue is not valid JSON"},
        {"an array", "[1, 2]", "has no \"levels\" array"},
        {"levels not an array", R"({"levels": {"levelid": 0}})", "has no \"levels\" array"},
        {"no levels", R"({"machines": []})", "has no \"levels\" array"},
        {"empty levels", R"({"levels": []})", "the level catalogue lists no machines"},
        {"deeply nested", std::string(100000, '['), "the level catalogue is not valid JSON"},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No reset is needed between the cases, because each one must leave the map empty for the
        // next.
        const std::string log = load(c.text);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        // Counts line ends, so a second message about the same document fails the test even when
        // the expected one is there.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(machineCount(), 0u);
    }
}

TEST_F(CatalogueTest, ElementsThatAreNotObjectsAreSkipped) {
    // The pieces join to {"levels": [3, "x", machine]}: a number, a string and one complete
    // machine.
    const std::string log = load(R"({"levels": [3, ")" + std::string("x") + R"(", )" + kMachine + "]}");
    EXPECT_NE(log.find("levels[0] is not an object, skipped"), std::string::npos) << log;
    // Skipped elements still count towards the position, so the number in the log matches the
    // place in the document.
    EXPECT_NE(log.find("levels[1] is not an object, skipped"), std::string::npos) << log;
    EXPECT_EQ(machineCount(), 1u);
}

TEST_F(CatalogueTest, ByteOrderMarkIsAccepted) {
    // These three bytes are the UTF-8 byte order mark, which some editors write at the start of a
    // file. It is not part of JSON, so the reader has to step over it.
    load("\xEF\xBB\xBF" + catalogue({kMachine}));
    EXPECT_EQ(machineCount(), 1u);
}

// Reads "resources.txt" through the file layer from the given folder.
class CatalogueFileTest : public CatalogueTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the search paths are saved and
        // restored while it is in place.
        CatalogueTest::SetUp();
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        CatalogueTest::TearDown();
    }
    std::string loadFrom(const std::string& folder) {
        // Replaces the whole list of paths, so a catalogue in another folder cannot be found by
        // accident.
        engine::FileUtils::getInstance()->setSearchPaths({folder});
        engine::LogCapture log;
        data->loadResources();
        return log.text();
    }
    std::vector<std::string> savedPaths;
};

TEST_F(CatalogueFileTest, MissingCatalogueIsOneLineAndNoMachines) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "catalogue_test_empty";
    // Does nothing if the folder is left over from an earlier run. The test never writes into it.
    std::filesystem::create_directories(empty);
    const std::string log = loadFrom(empty.string());
    // Compares the whole log and not a part of it, so any further line fails the test.
    EXPECT_EQ(log, "resources.txt: the level catalogue is missing, no machines loaded\n");
    EXPECT_EQ(machineCount(), 0u);
}

TEST_F(CatalogueFileTest, ShippedCatalogueLoadsThirteenPlayableMachines) {
    const std::string log = loadFrom(SLOTS_CONTENT_DIR);
    // An empty log is a strict check: no entry was skipped, no key was ignored and no symbol set
    // is incomplete. The reader must also print no summary when all is well.
    EXPECT_EQ(log, "");
    std::set<int> ids;
    for (const auto& [id, machine] : data->getResourceMap()) {
        ids.insert(id);
    }
    const std::set<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2001};
    // The loop and the lookup of 2001 below rely on these ids. A new machine has to be added to
    // this set, and the folder check in the content test counts the machines too.
    ASSERT_EQ(ids, expected);

    int shapes53 = 0, shapes54 = 0, lobby33 = 0;
    std::set<int> kinds;
    std::set<int> frameTypes;
    std::set<std::string> names;
    for (const auto& [id, m] : data->getResourceMap()) {
        SCOPED_TRACE("machine " + std::to_string(id));
        const int reels = m.getLineCount();
        const int rows = m.getLineDisplayCount();
        const int lines = m.getLevelLineCount();
        // Stricter than the reader, which also accepts fewer lines than the table holds, such as 9
        // of 30. Shipped machines must use the full table: 30 lines for 5 x 3, 50 for 5 x 4 and 25
        // for 3 x 3.
        EXPECT_EQ(lines, SlotController::getLineTableSize(reels, rows));
        if (reels == 5 && rows == 3) {
            ++shapes53;
        } else if (reels == 5 && rows == 4) {
            ++shapes54;
        } else {
            EXPECT_EQ(reels, 3);
            EXPECT_EQ(rows, 3);
            // Adds 1 for a 3 x 3 machine and 0 for machine 2001, which is checked by itself after
            // the loop.
            lobby33 += id != 2001;
        }
        EXPECT_FALSE(m.getSlotName().empty());
        // insert reports false in second when the name is already there, so this catches two
        // machines with the same name.
        EXPECT_TRUE(names.insert(m.getSlotName()).second) << "repeated name " << m.getSlotName();
        EXPECT_FALSE(m.getSlotDesc().empty());
        EXPECT_FALSE(m.getSlotThumb().empty());
        EXPECT_FALSE(m.getSlotBonusThumb().empty());
        EXPECT_FALSE(m.getUiName().empty());
        EXPECT_FALSE(m.getWinFrame().empty());
        EXPECT_GT(m.getSpriteWidth(), 0.0f);
        EXPECT_GT(m.getSpriteHeight(), 0.0f);
        EXPECT_GT(m.getFrameWidth(), 0);
        EXPECT_GT(m.getFrameHeight(), 0);
        frameTypes.insert(m.getWinFrameType());
        if (m.getWinFrameType() == WIN_FRAME_ARMATURE) {
            EXPECT_FALSE(m.getWinFrameName().empty());
        }
        // Exactly the symbols the reel tables of this reel count can land on.
        const int symbols = reels == 3 ? 11 : 13;
        // Checked before the loop, because getSpriteByID throws for an id that is not listed. The
        // right count, with every id from 0 upwards found, leaves no room for an extra symbol.
        ASSERT_EQ(m.getSpriteCount(), symbols);
        for (int s = 0; s < symbols; ++s) {
            const SymbolStruct sym = m.getSpriteByID(s);
            EXPECT_FALSE(sym.name.empty()) << "symbol " << s;
            EXPECT_FALSE(sym.img.empty()) << "symbol " << s;
            kinds.insert(sym.animat);
            // For a symbol with animat 4 the reader itself demands only "animatname". That the
            // machine also names an armature file is checked here.
            if (sym.animat == 4) {
                EXPECT_FALSE(m.getSymbolAnimatFileName().empty()) << "symbol " << s;
            }
        }
    }
    // Lower bounds, so the mix may shift a little. Together they cover 10 machines, and 2001 makes
    // 11, which leaves two of the thirteen free to have any of the three shapes.
    EXPECT_GE(shapes53, 7);
    EXPECT_GE(shapes54, 2);
    EXPECT_GE(lobby33, 1);
    const Resource& casino = data->getResource(2001);
    EXPECT_EQ(casino.getLineCount(), 3);
    EXPECT_EQ(casino.getLevelLineCount(), 25);
    // An exact match: the shipped machines together use every animat value from 0 to 4, so
    // dropping the last symbol of one kind fails here.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(frameTypes, (std::set<int>{WIN_FRAME_IMAGE, WIN_FRAME_ARMATURE}));
}

}  // namespace
