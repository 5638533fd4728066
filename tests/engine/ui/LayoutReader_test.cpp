// Loading layout files into widget trees: what the file says ends up on the widgets, names
// and paths find them, and broken input is logged without losing the rest.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using engine::Size;
using engine::Vec2;
using namespace engine::ui;

// Gives every inline layout the file name "t.json", which the tests then look for in the log
// lines.
class LayoutReaderTest : public uitest::UiFixture {
  protected:
    Widget* load(const std::string& json) {
        return LayoutReader::getInstance()->widgetFromJsonString(json, "t.json");
    }
};

// The capture starts before the load, so a failed assertion can print what the reader logged. A
// problem count of zero shows that the file itself has no bad entries, which the lookups below
// build on.
TEST_F(LayoutReaderTest, LoadsTheScreenAndFindsWidgetsByNameAndPath) {
    engine::LogCapture logs;
    Widget* root = LayoutReader::getInstance()->widgetFromJsonFile("slot_screen.json");
    ASSERT_NE(root, nullptr) << logs.text();
    EXPECT_EQ(LayoutReader::getInstance()->lastProblemCount(), 0u) << logs.text();
    scene->addChild(root);

    EXPECT_EQ(root->getName(), "Panel_root");
    EXPECT_EQ(root->getContentSize(), Size(1136, 640));
    EXPECT_NE(dynamic_cast<Button*>(Helper::seekWidgetByName(root, "Button_spin")), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(root, "Nope"), nullptr);

    // Same name in three panels: the path tells them apart.
    struct PathCase {
        const char* path;
        int tag;
    };
    // A path may start at any widget below the root or at the root itself, and its parts may skip
    // levels. "Panel_root/Panel_top/Button_buy" leaves out the panel in between and gets the first
    // match, the coin button with tag 7, not the gem button with tag 8.
    for (const PathCase& c :
         {PathCase{"Panel_coin/Button_buy", 7}, PathCase{"Panel_gem/Button_buy", 8},
          PathCase{"Panel_Bottom/Panel_right/Button_buy", 9}, PathCase{"Panel_right/Button_buy", 9},
          PathCase{"Panel_root/Panel_top/Button_buy", 7}}) {
        Widget* w = Helper::seekWidgetByPath(root, c.path);
        ASSERT_NE(w, nullptr) << c.path;
        EXPECT_EQ(w->getTag(), c.tag) << c.path;
    }
    // Button_spin exists, but in another panel. Each part is sought below the one before it, so
    // the result is null and not a match from elsewhere in the tree.
    EXPECT_EQ(Helper::seekWidgetByPath(root, "Panel_gem/Button_spin"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 8), Helper::seekWidgetByPath(root, "Panel_gem/Button_buy"));
    // The path begins below the node given as the second argument, so the scene is not part of it.
    // This needs the root to be in the scene already.
    EXPECT_EQ(Helper::pathOf(Helper::seekWidgetByPath(root, "Panel_gem/Button_buy"), scene),
              "Panel_root/Panel_top/Panel_gem/Button_buy");
}

// Checks one or more values for each kind of widget in slot_screen.json. The static casts rest on
// that file keeping its names and types. The root is not added to the scene and no frame is
// stepped, so sizes and positions have to be right after loading alone.
TEST_F(LayoutReaderTest, PropertiesReachTheWidgets) {
    Widget* root = LayoutReader::getInstance()->widgetFromJsonFile("slot_screen.json");
    ASSERT_NE(root, nullptr);
    auto* spin = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_spin"));
    EXPECT_EQ(spin->getContentSize(), Size(200, 100));  // explicit size over the picture's
    EXPECT_TRUE(spin->isScale9Enabled());
    EXPECT_EQ(spin->getTitleText(), "SPIN");
    EXPECT_EQ(spin->getPosition(), Vec2(168, 60));
    EXPECT_EQ(spin->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto* home = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_home"));
    EXPECT_EQ(home->getContentSize(), Size(32, 32));  // the sprite frame's size

    auto* minus = Helper::seekWidgetByName(root, "Button_minus");
    // One setting in the file has two effects to check: the button takes no input and is also
    // drawn in its dimmed state.
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_FALSE(minus->isBright());
    EXPECT_FALSE(Helper::seekWidgetByName(root, "Button_auto")->isVisible());

    auto* coin = static_cast<TextBMFont*>(Helper::seekWidgetByName(root, "BitmapLabel_coin_num"));
    EXPECT_EQ(coin->getString(), "100");
    // Without an explicit size the label is as large as its text: three digits take 48, 16 each on
    // average.
    EXPECT_EQ(coin->getContentSize(), Size(48, 32));
    auto* remind = Helper::seekWidgetByName(root, "BitmapLabel_remind");
    // 50 % of the width 1136 is 568 and 30 % of the height 640 is 192.
    EXPECT_EQ(remind->getPosition(), Vec2(568, 192));  // 50 % and 30 % of the root
    EXPECT_EQ(remind->getLocalZOrder(), 5);

    auto* top = static_cast<Layout*>(Helper::seekWidgetByName(root, "Panel_top"));
    EXPECT_EQ(top->getBackGroundColor(), engine::Color3B(0x20, 0x30, 0x40));
    EXPECT_EQ(top->getBackGroundColorOpacity(), 200);
    // The panel is anchored at its lower left corner, unlike the button above, which is anchored
    // at its centre. Positions in the file have to be read accordingly.
    EXPECT_EQ(top->getAnchorPoint(), Vec2(0, 0));

    auto* scroll = static_cast<ScrollView*>(Helper::seekWidgetByName(root, "ScrollView_level"));
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::HORIZONTAL);
    // The inner container is the area that scrolls, and its size is separate from the size of the
    // view itself.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(1200, 200));
    EXPECT_EQ(scroll->getChildrenCount(), 3u);
    EXPECT_TRUE(scroll->isClippingEnabled());

    auto* bar = static_cast<LoadingBar*>(Helper::seekWidgetByName(root, "ProgressBar_process"));
    EXPECT_FLOAT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getContentSize(), Size(100, 16));

    EXPECT_TRUE(static_cast<CheckBox*>(Helper::seekWidgetByName(root, "CheckBox_music"))->isSelected());
    auto* name = static_cast<Text*>(Helper::seekWidgetByName(root, "Label_slot_name"));
    EXPECT_EQ(name->getString(), "Pelora");
    EXPECT_EQ(name->getTextColor(), engine::Color4B(0xFF, 0xCC, 0x00, 0xFF));

    auto* list = static_cast<ListView*>(Helper::seekWidgetByName(root, "ListView_missions"));
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "Panel_item_1");
    // Items are stacked from the top of the list while y grows upwards. The first item's lower
    // edge is at 250 - 80 = 170; the margin of 10 and the second item's height of 80 bring the
    // next one to 80.
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 80));  // 250 - 80 - 10 - 80, left
    EXPECT_EQ(list->getGravity(), ListView::Gravity::LEFT);
}

// Each layout holds one mistake, and the widget named as survivor must load all the same. Where
// the survivor is a child, the mistake must not cost the children; where it is the root, the
// faulty property must not cost the widget that carries it.
TEST_F(LayoutReaderTest, BadInputIsLoggedAndTheRestLoads) {
    struct Case {
        const char* what;
        const char* json;
        const char* logged;    // a piece of the log line
        const char* survivor;  // a widget that must still load
    };
    // The misspelled "postion" and the short colour are the input under test and must stay as they
    // are. In the first case the type is unknown, yet the button inside it is still expected in
    // the tree.
    const Case cases[] = {
        {"unknown type", R"({"root":{"type":"Panel","name":"r","children":[
            {"type":"Spaceship","name":"odd","children":[{"type":"Button","name":"kept"}]}]}})",
         "widget \"r/odd\": unknown type \"Spaceship\"", "kept"},
        {"position not a pair", R"({"root":{"type":"Panel","name":"r","children":[
            {"type":"Button","name":"b","position":[1,"x"]},{"type":"Button","name":"kept"}]}})",
         "widget \"r/b\": bad \"position\"", "kept"},
        {"opacity out of range", R"({"root":{"type":"Panel","name":"r","opacity":300,"children":[
            {"type":"Button","name":"kept"}]}})",
         "\"opacity\" 300 is outside 0 to 255", "kept"},
        {"negative size", R"({"root":{"type":"Panel","name":"r","size":[-5,10],"children":[
            {"type":"Button","name":"kept"}]}})",
         "bad \"size\"", "kept"},
        {"unknown key", R"({"root":{"type":"Panel","name":"r","postion":[1,2],"children":[
            {"type":"Button","name":"kept"}]}})",
         "unknown key \"postion\" ignored", "kept"},
        {"child not an object", R"({"root":{"type":"Panel","name":"r","children":[7,
            {"type":"Button","name":"kept"}]}})",
         "not a JSON object; skipped", "kept"},
        {"children not an array", R"({"root":{"type":"Panel","name":"kept","children":{"a":1}}})",
         "\"children\" is not an array", "kept"},
        {"missing type", R"({"root":{"type":"Panel","name":"r","children":[{"name":"untyped",
            "children":[{"type":"Button","name":"kept"}]}]}})",
         "widget \"r/untyped\": no \"type\"", "kept"},
        {"bad colour", R"({"root":{"type":"Panel","name":"kept","backgroundColor":"#12345"}})",
         "bad \"backgroundColor\"", "kept"},
        {"bad enum", R"({"root":{"type":"ScrollView","name":"kept","direction":"diagonal"}})",
         "\"direction\" \"diagonal\" is not one of", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy this
        // one.
        engine::LogCapture logs;
        Widget* root = load(c.json);
        ASSERT_NE(root, nullptr) << logs.text();
        EXPECT_TRUE(logs.contains("LayoutReader: \"t.json\"")) << logs.text();
        EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
        EXPECT_NE(Helper::seekWidgetByName(root, c.survivor), nullptr);
        // At least one and not an exact number, so a case does not depend on how many lines a
        // mistake produces.
        EXPECT_GE(LayoutReader::getInstance()->lastProblemCount(), 1u);
    }
}

// Here nothing can be built, so the result is null and not a partial tree. An array is valid JSON
// but gets the same message as broken text, because a layout must be an object at the top.
TEST_F(LayoutReaderTest, UnusableFilesGiveNoRootAndALogLine) {
    struct Case {
        const char* what;
        const char* json;
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", "{\"root\": ", "is not a layout"},
        {"an array", "[1, 2]", "is not a layout"},
        {"no root", R"({"version": 1})", "has no \"root\" widget"},
        {"root not an object", R"({"root": 5})", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture logs;
        EXPECT_EQ(load(c.json), nullptr);
        EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
    }
    engine::LogCapture logs;
    // A file that cannot be read has its own message, so the log tells a wrong path from bad
    // content.
    EXPECT_EQ(LayoutReader::getInstance()->widgetFromJsonFile("missing_layout.json"), nullptr);
    EXPECT_TRUE(logs.contains("cannot read layout file \"missing_layout.json\""));
}

// Too much nesting cuts off the deep part and keeps the rest. The root "p0" is level 0, so "p64"
// is the last widget to load, 65 in all, and "p65" to "p99" are dropped.
TEST_F(LayoutReaderTest, DeepNestingIsCut) {
    std::string json = R"({"root":)";
    const int depth = 100;
    for (int i = 0; i < depth; ++i) {
        // Leaves an object and its children array open on each pass. The next loop closes both as
        // many times, and the final brace closes the outer object, so the text is valid JSON and
        // depth alone is at fault.
        json += R"({"type":"Panel","name":"p)" + std::to_string(i) + R"(","children":[)";
    }
    for (int i = 0; i < depth; ++i) {
        json += "]}";
    }
    json += "}";
    engine::LogCapture logs;
    Widget* root = load(json);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(Helper::seekWidgetByName(root, "p64"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(root, "p65"), nullptr);
    EXPECT_TRUE(logs.contains("nested deeper than 64 levels"));
}

// Shows that the reader gets its bytes through the hook of FileUtils. Flipping all bits twice
// gives the old byte back, so the same step serves both ways. On disk the first byte "{" (0x7B) is
// 0x84, which no JSON parser accepts, so the load can succeed only if the hook has run.
TEST_F(LayoutReaderTest, FilesAreReadThroughTheUnscramblingHook) {
    // A "scrambled" layout: every byte flipped; the hook flips it back.
    std::string json = R"({"root":{"type":"Button","name":"hooked"}})";
    const std::string path = ::testing::TempDir() + "/hooked_layout.json";
    {
        std::string scrambled = json;
        for (char& ch : scrambled) {
            ch = static_cast<char>(~ch);
        }
        // Binary mode, because a text mode may translate line ends and the flipped bytes must
        // reach the disk unchanged.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(scrambled.data(), 1, scrambled.size(), f);
        std::fclose(f);
    }
    // The hook sees every file that is read while it is set, so it picks its own by name and
    // returns the others as they came.
    engine::FileUtils::getInstance()->setReadHook([&](const std::string& file, std::string bytes) {
        if (file.find("hooked_layout.json") != std::string::npos) {
            for (char& ch : bytes) {
                ch = static_cast<char>(~ch);
            }
        }
        return bytes;
    });
    Widget* root = LayoutReader::getInstance()->widgetFromJsonFile(path);
    // The hook sits in a shared object and the file on disk, so both outlive the test. They are
    // cleared before the assertions, because a failing ASSERT returns at once and would leave them
    // for later tests.
    engine::FileUtils::getInstance()->setReadHook(nullptr);
    std::remove(path.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "hooked");
}

// Follows a tap from scene coordinates to a button that came from a file. The root must be in the
// scene for the tap to reach it.
TEST_F(LayoutReaderTest, LoadedButtonsAreTappable) {
    Widget* root = LayoutReader::getInstance()->widgetFromJsonFile("slot_screen.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    Widget* spin = Helper::seekWidgetByPath(root, "Panel_Bottom/Panel_right/Button_spin");
    int clicks = 0;
    spin->addClickEventListener([&](engine::Ref*) { ++clicks; });
    // Panel_right at (800, 0), the button's centre at (168, 60) inside it.
    tap(Vec2(968, 60));
    EXPECT_EQ(clicks, 1);
    // Button_auto lies exactly over it but is hidden; making it visible covers the spin button.
    Helper::seekWidgetByName(root, "Button_auto")->setVisible(true);
    tap(Vec2(968, 60));
    // The count stays at 1: the visible button on top takes the second tap, and the one below gets
    // no click. While it was hidden it let the first tap through.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
