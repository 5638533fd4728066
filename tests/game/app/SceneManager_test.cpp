// Start-up and scene switching on the headless backend: the first launch, switches through
// the loading scene with one backup each, the lobby page to return to, the generic machine
// scene, requests during a switch, background and foreground, and the end.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/AudioManager.h"

namespace {

using SceneManagerTest = ShellFixture;

TEST_F(SceneManagerTest, FirstLaunchShowsTheLoadingSceneAndLoadsTheGame) {
    launch();
    backend->stepFrame();
    ASSERT_TRUE(loadingShown());
    auto* loading = static_cast<LoadGameScene*>(running());
    ASSERT_NE(loading->getLoadingLabel(), nullptr);
    EXPECT_EQ(loading->getLoadingLabel()->getString(), "Loading...");
    EXPECT_NE(engine::ui::Helper::seekWidgetByName(loading, LoadGameScene::kBackgroundName), nullptr);

    // Saved data and the catalogue are loaded while the loading scene shows; an
    // interstitial is prepared.
    EXPECT_EQ(DataCenter::getInstance()->getResourceMap().size(), 13u);
    EXPECT_EQ(DataCenter::getInstance()->globalData().coinNum, 20000000u);
    EXPECT_EQ(hostCalls("readyToShowAd"), 1);
    EXPECT_EQ(SceneManager::getInstance()->getTargetSceneID(), SceneTable::kLobbyPageOne);
}

TEST_F(SceneManagerTest, FirstLaunchWithoutTheLobbyStaysOnTheLoadingSceneAndSaysWhy) {
    // A build without the lobby pages.
    SceneTable::setFactory(SceneTable::kLobbyPageOne, {});
    launch();
    backend->advance(1.0);
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(logs.contains("Load Game Data......"));
    EXPECT_TRUE(logs.contains("SceneManager: screen SelectLevelSceneOne (id 1002) is not available yet"));
    // Nothing was built, so nothing was backed up.
    EXPECT_EQ(backups(), 0);
}

TEST_F(SceneManagerTest, FirstLaunchOpensLobbyPageOneAfterTheLoadingScene) {
    offerScreens({SceneTable::kLobbyPageOne});
    launch();
    backend->advance(0.05);
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(builds.empty());

    backend->advance(0.2);
    EXPECT_EQ(shownId(), SceneTable::kLobbyPageOne);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_TRUE(builds[0].whileLoadingShown);
    EXPECT_EQ(backups(), 1);
    // The lobby's sound set, with page one's music.
    EXPECT_EQ(AudioManager::getInstance()->getMusicTable().at("bg_music"),
              "select/The_Ultimate_Ocean_Adventure_2.mp3");
}

TEST_F(SceneManagerTest, EverySwitchGoesThroughTheLoadingSceneWithOneBackup) {
    offerScreens({SceneTable::kLobbyPageOne, SceneTable::kLobbyPageTwo, 7, SceneTable::kLuckyWheel,
                  SceneTable::kVideoPoker, SceneTable::kCasino});
    offerGenericMachine();
    launch();
    backend->advance(0.5);
    ASSERT_EQ(shownId(), SceneTable::kLobbyPageOne);

    struct Switch {
        const char* what;
        std::function<void()> request;
        int shown;
        const char* soundOfTheSet;  // an effect only the target's sound set lists
    };
    SceneManager* manager = SceneManager::getInstance();
    const Switch switches[] = {
        {"showGame(7)", [&] { manager->showGame(7); }, 7, "morva_turnover_simple"},
        {"showLuckyWheel", [&] { manager->showLuckyWheel(); }, SceneTable::kLuckyWheel, "luckywheel_spin"},
        {"showGame(2002)", [&] { manager->showGame(2002); }, SceneTable::kVideoPoker, "poker_shout_0"},
        {"showGame(2001)", [&] { manager->showGame(2001); }, SceneTable::kCasino, "snake_failed"},
        {"showGame(9)", [&] { manager->showGame(9); }, 9 + kGenericMarker, "taurus_turnover_coin"},
        {"showSelect", [&] { manager->showSelect(); }, SceneTable::kLobbyPageOne, "next_scene"},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        const int backupsBefore = backups();
        const size_t buildsBefore = builds.size();
        s.request();
        backend->stepFrame();
        EXPECT_TRUE(loadingShown());
        EXPECT_EQ(builds.size(), buildsBefore);

        backend->advance(0.2);
        EXPECT_EQ(shownId(), s.shown);
        ASSERT_EQ(builds.size(), buildsBefore + 1);
        EXPECT_TRUE(builds.back().whileLoadingShown);
        EXPECT_EQ(backups(), backupsBefore + 1);
        EXPECT_EQ(AudioManager::getInstance()->getEffectTable().count(s.soundOfTheSet), 1u);

        // Nothing more happens until the next request.
        backend->advance(1.0);
        EXPECT_EQ(backups(), backupsBefore + 1);
        EXPECT_EQ(builds.size(), buildsBefore + 1);
    }
}

TEST_F(SceneManagerTest, ShowSelectReturnsToTheLobbyPageLastShown) {
    offerScreens({SceneTable::kLobbyPageOne, SceneTable::kLobbyPageTwo, SceneTable::kLobbyPageThree, 8});
    launch();
    backend->advance(0.5);
    for (int page : {SceneTable::kLobbyPageTwo, SceneTable::kLobbyPageThree, SceneTable::kLobbyPageOne}) {
        SCOPED_TRACE(page);
        // A lobby page records itself; a machine is played from it; the player goes back.
        DataCenter::getInstance()->setSelectLevelSceneID(page);
        SceneManager::getInstance()->showGame(8);
        backend->advance(0.5);
        ASSERT_EQ(shownId(), 8);
        SceneManager::getInstance()->showSelect();
        backend->advance(0.5);
        EXPECT_EQ(shownId(), page);
    }
}

TEST_F(SceneManagerTest, MachinesWithoutAThemedSceneUseTheGenericScene) {
    struct Row {
        int id;
        const char* className;
    };
    const Row table[] = {
        {0, "SlotUIScene_pelora"},       {1, "SlotUIScene_virgo"},      {2, "SlotUIScene_gemini"},
        {3, "SlotUISceneLevels"},        {4, "SlotUIScene_cancer"},     {5, "SlotUISceneLevels"},
        {6, "SlotUIScene_taurus"},       {7, "SlotUIScene_morva"},      {8, "SlotUIScene_leo"},
        {9, "SlotUISceneLevels"},        {10, "SlotUISceneLevels"},     {11, "SlotUISceneLevels"},
        {12, "SlotUISceneLevels"},       {1002, "SelectLevelSceneOne"}, {1003, "SelectLevelSceneTwo"},
        {1004, "SelectLevelSceneThree"}, {2001, "SlotUIScene_casino"},  {2002, "JacksOrBetterScene"},
        {2003, "LayerLuckyWheel"},
    };
    for (const Row& row : table) {
        EXPECT_EQ(SceneTable::className(row.id), row.className) << "id " << row.id;
    }
    // A themed scene's factory is its own; the generic one cannot be installed under a
    // machine id that it serves.
    EXPECT_FALSE(SceneTable::setFactory(5, [] { return StandInScene::create(5); }));
    EXPECT_TRUE(logs.contains("SceneTable: id 5 is played on SlotUISceneLevels"));
}

TEST_F(SceneManagerTest, ShowGameFiveOpensTheGenericMachineSceneOnceItExists) {
    offerScreens({SceneTable::kLobbyPageOne, 7});
    // A build without the generic machine scene.
    SceneTable::setGenericMachineFactory({});
    launch();
    backend->advance(0.5);

    // Not available: one line naming it, and the player is back on the lobby page left.
    SceneManager::getInstance()->showGame(5);
    backend->advance(0.5);
    EXPECT_TRUE(logs.contains("SceneManager: screen SlotUISceneLevels (id 5) is not available yet"));
    EXPECT_EQ(shownId(), SceneTable::kLobbyPageOne);

    offerGenericMachine();
    SceneManager::getInstance()->showGame(5);
    backend->advance(0.5);
    EXPECT_EQ(shownId(), 5 + kGenericMarker);
    // Machine 5 takes the "levels" sound set.
    EXPECT_EQ(AudioManager::getInstance()->getEffectTable().count("morva_turnover_high"), 1u);
}

TEST_F(SceneManagerTest, ARequestDuringASwitchReplacesThePendingOne) {
    offerScreens({SceneTable::kLobbyPageOne, 7, 8, SceneTable::kLuckyWheel});
    launch();
    backend->advance(0.5);
    const int backupsBefore = backups();
    builds.clear();

    // While the loading scene of the first request waits, a second request comes.
    SceneManager::getInstance()->showGame(7);
    backend->advance(0.05);
    ASSERT_TRUE(loadingShown());
    SceneManager::getInstance()->showGame(8);
    backend->advance(0.5);
    EXPECT_EQ(shownId(), 8);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].id, 8);
    EXPECT_EQ(backups(), backupsBefore + 1);

    // Two requests in the same frame: the last one wins.
    builds.clear();
    SceneManager::getInstance()->showGame(7);
    SceneManager::getInstance()->showLuckyWheel();
    backend->advance(0.5);
    EXPECT_EQ(shownId(), SceneTable::kLuckyWheel);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].id, SceneTable::kLuckyWheel);
    EXPECT_EQ(backups(), backupsBefore + 2);
}

TEST_F(SceneManagerTest, ComingBackFromTheBackgroundAsksForAnInterstitialEachTime) {
    offerScreens({SceneTable::kLobbyPageOne, 7});
    launch();
    backend->advance(0.5);
    for (int round = 1; round <= 3; ++round) {
        backend->enterBackground();
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
        backend->enterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        EXPECT_EQ(hostCalls("showAd"), round);
    }
}

TEST_F(SceneManagerTest, TheGameStandsStillInTheBackground) {
    offerScreens({SceneTable::kLobbyPageOne, 7});
    launch();
    backend->advance(0.5);
    SceneManager::getInstance()->showGame(7);
    backend->stepFrame();
    ASSERT_TRUE(loadingShown());

    // The switch waits while no frames run, and finishes after coming back.
    backend->enterBackground();
    backend->advance(5.0);
    EXPECT_TRUE(loadingShown());
    EXPECT_EQ(builds.size(), 1u);
    backend->enterForeground();
    backend->advance(0.5);
    EXPECT_EQ(shownId(), 7);
}

TEST_F(SceneManagerTest, StartUpSetsSearchPathsResolutionAndFrameInterval) {
    launch();
    const std::string root = SLOTS_RESOURCES_DIR;
    const std::vector<std::string> expected{root + "/common/music", root + "/common/lobby",
                                            root + "/common/newparticle", root + "/common/newfonts", root};
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), expected);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getWinSize().width, 1136.0f);
    EXPECT_EQ(director->getView()->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    // Bare names resolve in the search folders, machine folders from the root.
    for (const char* name :
         {"btn_click.mp3", "slots_loading.json", "popFont_40.fnt", "resources.txt", "slot_0/thumb.png"}) {
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(name)) << name;
    }
}

TEST_F(SceneManagerTest, AMissingResourceFolderStopsTheLaunch) {
    app = std::make_unique<AppDelegate>("/nonexistent/slots-resources");
    EXPECT_FALSE(backend->launch(*app));
    EXPECT_TRUE(
        logs.contains("AppDelegate: the resource folder /nonexistent/slots-resources does not exist"));
}

TEST_F(SceneManagerTest, TheEndOfTheApplicationSendsTheBackupOnce) {
    offerScreens({SceneTable::kLobbyPageOne});
    launch();
    backend->advance(0.5);
    DataCenter::getInstance()->globalData().coinNum = 123;
    const int before = backups();
    backend->terminate();
    EXPECT_EQ(backups(), before);
    app.reset();
    backend.reset();  // it would still point at the application
    EXPECT_EQ(backups(), before + 1);
    EXPECT_FALSE(SceneManager::hasInstance());
    // The data center went with the scene manager: a new one starts from its defaults.
    EXPECT_EQ(DataCenter::getInstance()->globalData().coinNum, 20000000u);
}

}  // namespace
