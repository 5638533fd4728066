// The slots program: bad options and failing script steps end with one line and a non-zero
// status; a run on a fresh data folder shows the loading scene and what follows it, and a
// second run finds what the first one saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "SlotsOptions.h"
#include "SlotsProgram.h"
#include "SlotsTestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Text.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/store/PurchaseCatalogue.h"
#include "host/DesktopHost.h"
#include "support/TempDir.h"

// Stands in for lobby page one: a button whose click changes a text. Outside the anonymous
// namespace, so that the dump names it plainly.
class SlotsTestLobby : public engine::Scene {
  public:
    ENGINE_CREATE_FUNC(SlotsTestLobby)
    bool init() override {
        if (!engine::Scene::init()) {
            return false;
        }
        auto* button = engine::ui::Button::create();
        button->setName("Button_play");
        button->setTitleText("Play");
        button->setContentSize(engine::Size(200, 80));
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setPosition(engine::Vec2(568, 320));
        button->setTouchEnabled(true);
        auto* state = engine::ui::Text::create("waiting", "Arial", 20);
        state->setName("Label_state");
        button->addClickEventListener([state](engine::Ref*) { state->setString("tapped"); });
        addChild(button);
        addChild(state);
        engine::KeyboardDispatcher::getInstance()->addKeyReleasedListener(
            this, [state](engine::KeyCode) { state->setString("back"); });
        return true;
    }
    ~SlotsTestLobby() override { engine::KeyboardDispatcher::getInstance()->removeListenersForTarget(this); }
};

namespace {

using slots_test::Outcome;

class SlotsProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { savedPaths = engine::FileUtils::getInstance()->getSearchPaths(); }
    void TearDown() override {
        SceneTable::reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    // Runs the program with the test's data folder and the built resources unless the
    // arguments name their own (or defaults is false).
    Outcome run(std::vector<std::string> args, bool defaults = true) {
        auto given = [&](const char* option) {
            return std::find(args.begin(), args.end(), option) != args.end();
        };
        if (defaults && !given("--resources")) {
            args.insert(args.begin(), {"--resources", SLOTS_RESOURCES_DIR});
        }
        if (defaults && !given("--data-dir")) {
            args.insert(args.begin(), {"--data-dir", data.string()});
        }
        return slots_test::callSlots(args);
    }

    std::string script(const std::string& text, const std::string& name = "s.txt") {
        std::string path = dir.file(name);
        std::ofstream(path) << text;
        return path;
    }

    std::vector<host::DesktopHost::BackupRow> backups() {
        host::DesktopHost host((data / host::DesktopHost::kDatabaseName).string());
        return host.backups();
    }

    static void expectOneLine(const Outcome& o) {
        ASSERT_FALSE(o.err.empty());
        EXPECT_EQ(o.err.rfind("slots: ", 0), 0u) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "more than one line:\n" << o.err;
    }

    // Until the lobby exists the first launch stays on the loading scene.
    static std::string sceneAfterLoading() {
        return SceneTable::factoryFor(SceneTable::kLobbyPageOne) ? "SelectLevelSceneOne" : "LoadGameScene";
    }

    engine::LogCapture logs;
    TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    std::vector<std::string> savedPaths;
};

TEST_F(SlotsProgramTest, BadSetupEndsWithOneLineAndStatusTwo) {
    TempDir empty;
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--resources", "/nonexistent/resources"},
         "the resource folder /nonexistent/resources does not exist"},
        {{"--resources", empty.path().string()}, "has no resources.txt"},
        {{"--script", "/nonexistent/s.txt"}, "cannot read the script /nonexistent/s.txt"},
        {{"--script", empty.path().string()},
         "cannot read the script " + empty.path().string() + " (it is a folder)"},
        {{"--seconds", "abc"}, "--seconds: \"abc\" is not a number of seconds"},
        {{"--seconds", "2x"}, "--seconds: \"2x\" is not a number of seconds"},
        {{"--seconds", "1e308"}, "--seconds: 1e308 is out of range (0 to 604800 seconds)"},
        {{"--seconds", "inf"}, "--seconds: inf is out of range"},
        {{"--seconds", "604801"}, "--seconds: 604801 is out of range"},
        {{"--script", script("wait 1\njump 3\n", "jump.txt")}, "line 2 (jump 3): unknown step \"jump\""},
        {{"--script", script("wait soon\n", "soon.txt")},
         "line 1 (wait soon): wait needs a number of seconds"},
        {{"--script", script("hold Button_spin\n", "hold.txt")}, "hold needs a widget path and a number"},
        {{"--script", script("dump now\n", "dump.txt")}, "dump takes nothing after it"},
        {{"--script", script("drag ScrollView_level_layer -500\n", "drag.txt")},
         "drag needs a widget path and two distances"},
        {{"--script", script("drag ScrollView_level_layer left 0\n", "left.txt")},
         "drag needs a widget path and two distances"},
        {{"--script", script("advance-clock 3\n", "clock.txt")}, "advance-clock needs a duration"},
        {{"--script", script("advance-clock 2w\n", "weeks.txt")}, "advance-clock needs a duration"},
        // Outside input is bounded as --seconds is: none of these may run for ever.
        {{"--script", "/dev/zero"}, "the script /dev/zero is longer than 1048576 bytes"},
        {{"--script", script("wait 1e308\n", "forever.txt")}, "wait needs a number of seconds, 0 to 604800"},
        {{"--script", script("wait 604801\n", "week.txt")}, "wait needs a number of seconds, 0 to 604800"},
        {{"--script", script("hold Button_spin 1e308\n", "holdlong.txt")},
         "hold needs a widget path and a number of seconds, 0 to 604800"},
        {{"--script", script("advance-clock 1e300d\n", "far.txt")},
         "advance-clock moves the clock at most 3650d"},
        {{"--clock-start", "-5"}, "--clock-start"},
        {{"--log", "/nonexistent/folder/log.txt"}, "cannot write the log file"},
        // The headless backend has no pixels to take a picture of, and no renderer to pick.
        {{"--headless", "--screenshot", "shot.png"}, "--headless excludes --screenshot"},
        {{"--headless", "--software"}, "--headless excludes --software"},
        {{"--after", "2"}, "--after requires --screenshot"},
        {{"--screenshot", "shot.png", "--after", "-1"}, "--after"},
        {{"--screenshot", ""}, "--screenshot: an empty file name"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(o.status, slots::kExitBadSetup) << o.err;
        expectOneLine(o);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

TEST_F(SlotsProgramTest, AFailingScriptStepEndsWithOneLineNamingTheStep) {
    struct Case {
        std::string step;
        std::string says;
        // The steps on the loading scene's widgets run while it shows (the next scene is built
        // 0.1 s after it appears).
        std::string wait = "0.05";
    };
    const Case cases[] = {
        {"expect-text Label_loading Welcome", "the text is \"Loading...\""},
        {"expect-text Image_bg Welcome", "no text widget \"Image_bg\""},
        {"tap Button_spin", "no widget \"Button_spin\" in the running scene"},
        {"hold Panel_loading/Button_spin 1", "no widget \"Panel_loading/Button_spin\""},
        {"drag Panel_loading/ScrollView_level_layer -500 0",
         "no widget \"Panel_loading/ScrollView_level_layer\""},
        {"expect-hidden Image_bg", "the widget is shown"},
        {"expect-visible Panel_loading/Nothing", "no widget \"Panel_loading/Nothing\""},
        {"expect-scene JacksOrBetterScene", "the running scene is " + sceneAfterLoading(), "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const size_t backupsBefore = backups().size();
        const Outcome o =
            run({"--headless", "--script", script("wait " + c.wait + "\n" + c.step + "\ndump\n")});
        EXPECT_EQ(o.status, slots::kExitFailed);
        expectOneLine(o);
        EXPECT_NE(o.err.find("line 2 (" + c.step + "): " + c.says), std::string::npos) << o.err;
        // The steps after the failing one do not run.
        EXPECT_EQ(o.out.find("Label_loading"), std::string::npos);
        // The game still ended cleanly, with the backup of its end.
        EXPECT_GT(backups().size(), backupsBefore);
    }
}

// The daily rules tried without waiting: the script moves the game's clock by days.
TEST_F(SlotsProgramTest, TheScriptClockBringsTheDailyBonusOnTheNextDayAndTheWelcomeBackAfterThree) {
    const std::string steps = script(
        "wait 1\n"
        "expect-visible Panel_daily/Button_collect\n"
        "tap Panel_daily/Button_collect\n"
        "wait 2.5\n"
        "expect-text Panel_top/Panel_coin/BitmapLabel_coin_num 20,100,000\n"
        "tap Panel_firstpurchase_root/Button_close\n"
        "wait 0.5\n"
        "advance-clock 1d\n"
        // Back to page one (through the wheel), which asks for the day's bonus again.
        "tap Button_luckywheel\n"
        "wait 1\n"
        "tap Button_back\n"
        "wait 1.5\n"
        "expect-visible Day_1/Image_right\n"
        "expect-hidden Day_2/Image_right\n"
        "tap Panel_daily/Button_collect\n"
        "wait 2.5\n"
        "expect-text Panel_top/Panel_coin/BitmapLabel_coin_num 20,250,000\n"
        "advance-clock 3d\n"
        "tap Button_luckywheel\n"
        "wait 1\n"
        "tap Button_back\n"
        "wait 1.5\n"
        "tap Panel_come_back/Button_collect\n"
        "wait 3\n"
        "expect-text Panel_top/Panel_coin/BitmapLabel_coin_num 21,250,000\n",
        "days.txt");
    const Outcome o = run({"--headless", "--clock-start", "1767225600", "--script", steps});
    ASSERT_EQ(o.status, slots::kExitDone) << o.err;
    // The four days the clock jumped are not time played.
    EXPECT_NE(o.out.find("slots: played 14.6"), std::string::npos) << o.out;
}

// The rewards' QA scripts a designer runs, played as they ship.
TEST_F(SlotsProgramTest, TheRewardsQaScriptsPassOnAFreshPlayer) {
    for (const char* name : {"rewards_days.txt", "rewards_tour.txt"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(data);
        const std::string path = std::string(SLOTS_CONTENT_DIR) + "/../tools/qa/" + name;
        const Outcome o = run({"--headless", "--clock-start", "1767225600", "--script", path});
        EXPECT_EQ(o.status, slots::kExitDone) << o.err;
    }
}

TEST_F(SlotsProgramTest, AFreshDataFolderShowsTheLoadingSceneAndTheSceneThatFollows) {
    const std::string log = dir.file("log.txt");
    const std::string steps = script(
        "# the loading scene first\n"
        "expect-scene LoadGameScene\n"
        "wait 0.05\n"
        "expect-text Label_loading Loading...\n"
        "expect-visible Image_bg\n"
        "wait 1\n"
        "expect-scene " +
        sceneAfterLoading() +
        "\n"
        "dump\n");
    const Outcome first = run({"--headless", "--seconds", "5", "--script", steps, "--log", log});
    ASSERT_EQ(first.status, slots::kExitDone) << first.err;
    EXPECT_TRUE(first.err.empty()) << first.err;
    EXPECT_EQ(first.out.rfind(sceneAfterLoading() + "\n", 0), 0u) << first.out;
    if (sceneAfterLoading() == "LoadGameScene") {
        EXPECT_NE(first.out.find("    Panel \"Panel_loading\"\n      ImageView \"Image_bg\"\n"
                                 "      TextBMFont \"Label_loading\" text=\"Loading...\"\n"),
                  std::string::npos)
            << first.out;
    }
    EXPECT_NE(first.out.find("slots: played 5 s on the headless backend"), std::string::npos) << first.out;

    // The engine log went to the file: the data and the catalogue were loaded, the next
    // scene was asked for.
    std::ifstream in(log);
    const std::string logText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("Load Game Data......"), std::string::npos) << logText;
    EXPECT_EQ(logText.find("cannot read"), std::string::npos) << logText;
    EXPECT_EQ(logText.find("broken"), std::string::npos) << logText;
    ASSERT_FALSE(backups().empty());
    for (const host::DesktopHost::BackupRow& row : backups()) {
        EXPECT_EQ(row.coinNum, 20000000);
    }

    // The run kept its store in the data folder. A player who has nothing to play yet saves
    // nothing, so the coins won in it are written here, the way the game saves them...
    ASSERT_TRUE(std::filesystem::exists(data / engine::SqliteKeyValueStore::kFileName));
    {
        std::unique_ptr<engine::SqliteKeyValueStore> store =
            engine::SqliteKeyValueStore::openInFolder(data.string());
        ASSERT_NE(store, nullptr);
        engine::setUserDefault(store.get());
        DataCenter::getInstance()->globalData().coinNum = 4321;
        DataCenter::getInstance()->saveYBData();
        DataCenter::Destory();
        engine::setUserDefault(nullptr);
    }
    // ...starts the second run with them.
    const size_t backupsBefore = backups().size();
    const Outcome second = run({"--headless", "--seconds", "1"});
    ASSERT_EQ(second.status, slots::kExitDone) << second.err;
    ASSERT_GT(backups().size(), backupsBefore);
    EXPECT_EQ(backups().back().coinNum, 4321);
}

TEST_F(SlotsProgramTest, WithTheLobbyInPlaceTheScriptPlaysOnIt) {
    SceneTable::setFactory(SceneTable::kLobbyPageOne, [] { return SlotsTestLobby::create(); });
    const Outcome o = run({"--headless", "--script",
                           script("wait 0.5\n"
                                  "expect-scene SlotsTestLobby\n"
                                  "expect-text Label_state waiting\n"
                                  "tap Button_play\n"
                                  "expect-text Label_state tapped\n"
                                  "dump\n"
                                  "back\n"
                                  "expect-text Label_state back\n")});
    ASSERT_EQ(o.status, slots::kExitDone) << o.err;
    EXPECT_EQ(o.out.rfind("SlotsTestLobby\n"
                          "  Button \"Button_play\" text=\"Play\"\n"
                          "  Text \"Label_state\" text=\"tapped\"\n",
                          0),
              0u)
        << o.out;
    // One backup for the switch to the lobby, one at the end.
    EXPECT_EQ(backups().size(), 2u);
}

TEST_F(SlotsProgramTest, ADamagedSaveFilePlaysOnFromMemoryAndSaysSo) {
    std::filesystem::create_directories(data);
    std::ofstream(data / engine::SqliteKeyValueStore::kFileName) << "not a database, just words";
    const std::string log = dir.file("log.txt");
    const Outcome o = run({"--headless", "--seconds", "1", "--log", log});
    ASSERT_EQ(o.status, slots::kExitDone) << o.err;
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Progress will not be kept"), std::string::npos) << text;
    // The damaged file is left for recovery.
    std::ifstream kept(data / engine::SqliteKeyValueStore::kFileName);
    const std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "not a database, just words");
}

TEST_F(SlotsProgramTest, TheDataFolderComesFromTheEnvironmentWhenNotGiven) {
    setenv(slots::kDataDirVariable, data.string().c_str(), 1);
    const Outcome o = run({"--headless", "--resources", SLOTS_RESOURCES_DIR, "--seconds", "0.5"}, false);
    unsetenv(slots::kDataDirVariable);
    ASSERT_EQ(o.status, slots::kExitDone) << o.err;
    EXPECT_TRUE(std::filesystem::exists(data / engine::SqliteKeyValueStore::kFileName));
}

// The window is the default; where none can open (no display, no usable video driver) the
// program says what to do instead, and the game has not run.
TEST_F(SlotsProgramTest, WithoutAWindowTheProgramSaysHowToRunInstead) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    const Outcome o = run({"--seconds", "1"});
    if (saved.empty()) {
        unsetenv("SDL_VIDEODRIVER");
    } else {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    }
    EXPECT_EQ(o.status, slots::kExitFailed);
    expectOneLine(o);
    EXPECT_NE(o.err.find("no window could be opened"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--headless"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--screenshot FILE"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
}

TEST_F(SlotsProgramTest, TheBuiltProgramFindsItsResourceFolderByItself) {
    const std::string output = dir.file("out.txt");
    const std::string command = std::string(SLOTS_PROGRAM) + " --headless --seconds 1 --data-dir " +
                                data.string() + " --log " + dir.file("log.txt") + " >" + output + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("slots: played 1 s on the headless backend"), std::string::npos) << text;

    const std::string bad = std::string(SLOTS_PROGRAM) + " --frobnicate >" + output + " 2>&1";
    const int badStatus = std::system(bad.c_str());
    ASSERT_TRUE(WIFEXITED(badStatus));
    EXPECT_EQ(WEXITSTATUS(badStatus), slots::kExitBadSetup);
}

TEST_F(SlotsProgramTest, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    std::filesystem::create_directories(data);
    {
        // The first copy holds the folder: the second says so in one line and ends with 2,
        // here and as the built program (another process).
        engine::FolderLock::Result first = engine::FolderLock::acquire(data.string());
        ASSERT_TRUE(first.lock) << first.problem;
        const Outcome o = run({"--headless", "--seconds", "1"});
        EXPECT_EQ(o.status, slots::kExitBadSetup);
        expectOneLine(o);
        EXPECT_EQ(o.err,
                  "slots: the data folder " + data.string() + " is in use by another copy of the game\n");
        EXPECT_FALSE(std::filesystem::exists(data / engine::SqliteKeyValueStore::kFileName));

        const std::string output = dir.file("second.txt");
        const int status = std::system((std::string(SLOTS_PROGRAM) + " --headless --seconds 1 --data-dir " +
                                        data.string() + " >" + output + " 2>&1")
                                           .c_str());
        std::ifstream in(output);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), slots::kExitBadSetup) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("is in use by another copy of the game"), std::string::npos) << text;
    }
    // Once the first copy has ended, the folder plays again.
    EXPECT_EQ(run({"--headless", "--seconds", "1"}).status, slots::kExitDone);
}

TEST_F(SlotsProgramTest, APurchaseStillPendingAtTheHostIsCreditedAtTheNextStartOnce) {
    // The game was killed after the store approved a purchase and before it was credited:
    // the order waits, pending, in the host's database.
    std::filesystem::create_directories(data);
    const std::string hostDatabase = (data / host::DesktopHost::kDatabaseName).string();
    {
        host::DesktopHost host(hostDatabase);
        host.billing().purchaseItem(purchase_catalogue::productId("gem100"), false);  // nobody listens
        ASSERT_EQ(host.billing().orders().size(), 1u);
        ASSERT_EQ(host.billing().orders()[0].state, "pending");
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_EQ(run({"--headless", "--seconds", "1"}).status, slots::kExitDone);
        auto store = engine::SqliteKeyValueStore::openInFolder(data.string());
        ASSERT_TRUE(store);
        engine::setUserDefault(store.get());
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        DataCenter* saved = DataCenter::getInstance();
        saved->loadData();
        EXPECT_EQ(saved->getGlobalData().gemNum, 50 + 140);
        EXPECT_EQ(saved->getWinData().buyTimes, 1);
        {
            engine::LogCapture quiet;
            DataCenter::Destory();
        }
        engine::setUserDefault(nullptr);
        host::DesktopHost host(hostDatabase);
        EXPECT_EQ(host.billing().orders()[0].state, "delivered");
    }
}

}  // namespace
