/*
 * Checks which sounds each scene has, what is loaded ahead and when a play request reaches the
 * audio engine. Loading a scene by its id fills two tables from name to file, one for music and
 * one for effects, and preloads the effects. The play calls then look a name up in those tables
 * and obey a global switch. A recorder turns the engine calls into text lines that the tests
 * compare. The manager is a singleton that reads its switches from the game data when it is
 * created, so it must be destroyed before changed data can take effect.
 */
#include "game/ui/AudioManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/ui/AudioRecord.h"
#include "support/GameFixture.h"

namespace {

class AudioManagerTest : public GameFixture {
  protected:
    // The base fixture prepares the game data first. Dropping any leftover manager then makes the
    // first getInstance() of the test read that data.
    void SetUp() override {
        GameFixture::SetUp();
        AudioManager::destroyInstance();
    }
    // Reverse order of SetUp: the manager goes while the base fixture's state is still there.
    void TearDown() override {
        AudioManager::destroyInstance();
        GameFixture::TearDown();
    }

    // A manager whose tables describe scene `id`, with the recorder cleared after the load.
    AudioManager* enterScene(int id) {
        // Reuses a manager that already exists, so switches set earlier in the test stay as they
        // were.
        AudioManager* audio = AudioManager::getInstance();
        audio->loadSceneAudioRes(id);
        // Without this, the preload lines written by the load would come before the lines a test
        // wants to compare.
        record.clear();
        return audio;
    }

    // As a member it is created before SetUp and destroyed after TearDown, so it is in place for
    // the manager's whole life.
    ScopedAudioRecord record;
};

// What one scene id should load. The music table is compared whole. Effects are checked by their
// number and by samples, with the names that matter most listed as present or absent.
struct SceneSet {
    int id;
    std::size_t effectCount;
    std::map<std::string, std::string> music;
    std::vector<std::pair<std::string, std::string>> effectsPresent;  // name, file
    std::vector<std::string> effectsAbsent;
};

TEST_F(AudioManagerTest, TablesFollowTheSceneId) {
    // Serves as the marker of the slot-machine set: scene 2 must have it, while the lobby pages
    // and side games must not.
    const std::string slotOnly = "big_win";
    const std::vector<SceneSet> cases = {
        {1002,
         11,
         {{"bg_music", "select/The_Ultimate_Ocean_Adventure_2.mp3"}},
         {{"btn_click", "btn_click.mp3"}, {"lock_shake", "lock_shake.mp3"}, {"next_scene", "next_scene.mp3"}},
         {slotOnly, "open_box", "doublewin_win"}},
        {1003,
         11,
         {{"bg_music", "select/Ancient_Egypt.mp3"}},
         {{"point_light", "point_light.mp3"}},
         {slotOnly}},
        {1004,
         11,
         {{"bg_music", "select/Deep_Night_LOOP.mp3"}},
         {{"spin_click", "spin_click.mp3"}},
         {slotOnly}},
        // The pelora machine and the casino take the virgo set.
        {0,
         43,
         {{"doublewin_bg", "luckywheel_bg.mp3"}},
         {{"open_box", "lock_shake.mp3"},
          {"snake_failed", "win_short_1.mp3"},
          {"doublewin_fail", "doublewin/doublewin_fail.mp3"},
          {"win_short_7", "win_short_7.mp3"},
          {"win_mid_3", "win_mid_3.mp3"},
          {"win_mid_4", "win_mid_4.mp3"},
          {"win_long_2", "win_long_2.mp3"},
          {"coin_add", "coin_add.mp3"}},
         {"lock_shake", "win_short_8", "win_mid_5", "win_long_3", "gemini_ghost"}},
        {1,
         43,
         {{"doublewin_bg", "luckywheel_bg.mp3"}},
         {{"coin_drop", "coin_drop.mp3"}},
         {"morva_turnover_high"}},
        {2001, 43, {{"doublewin_bg", "luckywheel_bg.mp3"}}, {{"open_box", "lock_shake.mp3"}}, {"bg_music"}},
        {2,
         44,
         {{"doublewin_bg", "luckywheel_bg.mp3"}},
         {{"gemini_ghost", "gemini_music/ghost.mp3"}, {"big_win", "big_win.mp3"}},
         {"open_box"}},
        {4,
         47,
         // The forest plays during the bonus, the rain after it.
         {{"doublewin_bg", "luckywheel_bg.mp3"},
          {"cancer_forest", "cancer_music/forest.mp3"},
          {"cancer_rainning", "cancer_music/rainning.mp3"}},
         {{"cancer_bigwind", "cancer_music/big_wind.mp3"}, {"point_light", "point_light.mp3"}},
         {"open_box"}},
        {6,
         42,
         {{"doublewin_bg", "luckywheel_bg.mp3"}},
         {{"taurus_turnover_coin", "taurus_music/turnover_coin.mp3"}},
         {"open_box", "point_light"}},
        {7,
         42,
         {{"doublewin_bg", "luckywheel_bg.mp3"}},
         {{"morva_turnover_simple", "morva_music/turnover_simple.mp3"}},
         {"open_box"}},
        {8,
         42,
         {{"doublewin_bg", "luckywheel_bg.mp3"}, {"leo_desert", "leo_music/desert.mp3"}},
         {{"bonus_leo_rock_overturn", "leo_music/rock_overturn.mp3"}},
         {"open_box"}},
        {3,
         51,
         {{"doublewin_bg", "luckywheel_bg.mp3"}},
         {{"open_box", "lock_shake.mp3"},
          {"morva_turnover_high", "morva_music/turnover_high.mp3"},
          {"taurus_turnover_nothing", "taurus_music/turnover_nothing.mp3"},
          {"gemini_close_door", "gemini_music/outside_close_door.mp3"}},
         {"bonus_leo_rock", "cancer_deer"}},
        {5,
         51,
         {{"doublewin_bg", "luckywheel_bg.mp3"}},
         {{"gemini_open_door", "gemini_music/outside_open_door.mp3"}},
         {}},
        {9, 51, {{"doublewin_bg", "luckywheel_bg.mp3"}}, {}, {}},
        {10, 51, {{"doublewin_bg", "luckywheel_bg.mp3"}}, {}, {}},
        {11, 51, {{"doublewin_bg", "luckywheel_bg.mp3"}}, {}, {}},
        {12, 51, {{"doublewin_bg", "luckywheel_bg.mp3"}}, {}, {}},
        // Side games do without the slot-machine set.
        {2002,
         11,
         {{"jacks_poker_bg", "luckywheel_bg.mp3"}},
         {{"flip_card", "doublewin/doublewin_win.mp3"},
          {"poker_shout_0", "luckywheel_shout_1.mp3"},
          {"poker_shout_2", "luckywheel_shout_3.mp3"},
          {"increase_bet", "increase_bet.mp3"}},
         {slotOnly, "spin_click", "doublewin_win"}},
        {2003,
         12,
         {{"luckywheel_bg", "luckywheel_bg.mp3"}},
         {{"luckywheel_shout_3", "luckywheel_shout_3.mp3"}, {"reel_stop_bonus", "reel_stop_bonus.mp3"}},
         {slotOnly, "popup_dialog"}},
    };

    // All cases run through the same manager without destroying it, so each load must replace the
    // tables of the one before. Going from scene 1004 to scene 0, for example, the 11 effects have
    // to give way to 43, and a leftover would spoil the count.
    for (const SceneSet& scene : cases) {
        SCOPED_TRACE("scene " + std::to_string(scene.id));
        AudioManager* audio = AudioManager::getInstance();
        audio->loadSceneAudioRes(scene.id);
        EXPECT_EQ(audio->getMusicTable(), scene.music);
        EXPECT_EQ(audio->getEffectTable().size(), scene.effectCount);
        // These four names are expected in each scene of the list, whatever its own set is.
        for (const char* common : {"btn_click", "coin_add", "gem_add", "switch_off_on"}) {
            EXPECT_EQ(audio->getEffectTable().count(common), 1u) << common;
        }
        for (const auto& [name, file] : scene.effectsPresent) {
            auto found = audio->getEffectTable().find(name);
            // Has to be an ASSERT, because the next check reads through the iterator and must not
            // do so at the end of the table.
            ASSERT_NE(found, audio->getEffectTable().end()) << name;
            EXPECT_EQ(found->second, file) << name;
        }
        for (const std::string& name : scene.effectsAbsent) {
            EXPECT_EQ(audio->getEffectTable().count(name), 0u) << name;
        }
    }
}

TEST_F(AudioManagerTest, LoadPreloadsExactlyTheNewEffectTable) {
    AudioManager* audio = AudioManager::getInstance();
    // A lobby scene is loaded first, so the second load has an old table to replace. Clearing the
    // recorder leaves only the lines of the second load.
    audio->loadSceneAudioRes(1002);
    record.clear();
    audio->loadSceneAudioRes(7);

    // The expected lines are built from the loaded table itself, in the recorder's format. Names
    // that share a file fall together in the set, since a file needs loading only once.
    std::set<std::string> expected;
    for (const auto& [name, file] : audio->getEffectTable()) {
        expected.insert("PreloadEffect " + file);
    }
    const std::vector<std::string> preloads = record.lines(engine::AudioCall::PreloadEffect);
    EXPECT_EQ(std::set<std::string>(preloads.begin(), preloads.end()), expected);
    // A set hides repeats, so the sizes are compared as well: a file preloaded twice gives more
    // lines than expected.
    EXPECT_EQ(preloads.size(), expected.size());
    EXPECT_EQ(expected.count("preloadEffect lock_shake.mp3"), 0u) << "lobby sounds left behind";
    // Only the cancer machine loads music ahead; nothing starts playing.
    EXPECT_TRUE(record.lines(engine::AudioCall::PreloadMusic).empty());
    EXPECT_TRUE(record.lines(engine::AudioCall::PlayMusic).empty());
}

TEST_F(AudioManagerTest, CancerMachinePreloadsItsForestTrackAtOnce) {
    // The track is loaded ahead whether music is on or off, and nothing is played. The second pass
    // loads the same scene into the same manager and must preload again.
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        record.clear();
        AudioManager* audio = AudioManager::getInstance();
        audio->setGlobalMusicSwitch(musicOn);
        audio->loadSceneAudioRes(4);
        // Only the forest track is loaded ahead. The scene's other two tracks, the rain and the
        // doublewin music, must not appear.
        EXPECT_EQ(record.lines(engine::AudioCall::PreloadMusic),
                  std::vector<std::string>{"PreloadMusic cancer_music/forest.mp3"});
        EXPECT_TRUE(record.lines(engine::AudioCall::PlayMusic).empty());
    }
}

TEST_F(AudioManagerTest, SwitchesComeFromTheDataCenterAndOnlyOneMeansOn) {
    struct Case {
        int bgMusicOn;
        int effectMusicOn;
        bool music;
        bool effects;
    };
    // The last case has 2 and -1, so neither another positive number nor a negative one counts as
    // on.
    for (const Case& c : std::vector<Case>{
             {1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, -1, false, false}}) {
        SCOPED_TRACE(std::to_string(c.bgMusicOn) + "/" + std::to_string(c.effectMusicOn));
        // The old manager has to go before getInstance() is called, or the new values would never
        // be read.
        AudioManager::destroyInstance();
        data->globalData().bgMusicOn = c.bgMusicOn;
        data->globalData().effectMusicOn = c.effectMusicOn;
        AudioManager* audio = AudioManager::getInstance();
        EXPECT_EQ(audio->getGlobalMusicSwitch(), c.music);
        EXPECT_EQ(audio->getGlobalEffectSwitch(), c.effects);
    }
    // The switch is read at creation only; later changes go through the setters.
    data->globalData().effectMusicOn = 1;
    // The last case left the effects off. Writing 1 to the data afterwards changes nothing for the
    // manager that already exists, and only the setter on the next line turns them on.
    EXPECT_FALSE(AudioManager::getInstance()->getGlobalEffectSwitch());
    AudioManager::getInstance()->setGlobalEffectSwitch(true);
    EXPECT_TRUE(AudioManager::getInstance()->getGlobalEffectSwitch());
}

TEST_F(AudioManagerTest, EffectsPlayOnlyWhenListedAndSwitchedOn) {
    AudioManager* audio = enterScene(1002);

    // A started sound has an id above 0, so -1 can stand for "nothing was played" in the checks
    // below.
    const int id = audio->playEffectMusic("btn_click");
    EXPECT_GT(id, 0);
    EXPECT_EQ(record.lines(),
              std::vector<std::string>{"PlayEffect btn_click.mp3 once pitch=1.0 pan=0.0 gain=1.0"});

    record.clear();
    EXPECT_EQ(audio->playEffectMusic("big_win"), -1) << "not a lobby sound";
    EXPECT_EQ(audio->playEffectMusic(""), -1);
    // Neither the unlisted name nor the empty one may reach the engine. Returning -1 alone would
    // not prove that.
    EXPECT_TRUE(record.lines().empty());

    const int loopId = audio->playEffectMusicLoop("spin_click", true);
    EXPECT_GT(loopId, id) << "each play gets a fresh id";
    EXPECT_EQ(record.lines(),
              std::vector<std::string>{"PlayEffect spin_click.mp3 loop pitch=1.0 pan=0.0 gain=1.0"});
    // Playing returns a signed id because of the -1, but stopping takes an unsigned one. The cast
    // needs an id from a sound that really started.
    audio->stopEffectMusic(static_cast<unsigned>(loopId));
    EXPECT_EQ(record.lines().back(), "StopEffect " + std::to_string(loopId));

    record.clear();
    // With the switch off, even a listed sound gives -1, both once and looped, and no line is
    // recorded.
    audio->setGlobalEffectSwitch(false);
    EXPECT_EQ(audio->playEffectMusic("btn_click"), -1);
    EXPECT_EQ(audio->playEffectMusicLoop("btn_click", true), -1);
    EXPECT_TRUE(record.lines().empty());

    audio->setGlobalEffectSwitch(true);
    // Here the name is listed and the switch is on, but the audio backend turns the request down.
    // The caller must get the same -1 as in the other cases.
    record.backend().refuse = true;
    EXPECT_EQ(audio->playEffectMusic("btn_click"), -1) << "an engine refusal is no sound id";
}

// The same manager answers differently after each load. In scene 0 the file lock_shake.mp3 is
// still used, under the name open_box, but the lookup goes by name and so "lock_shake" gives -1.
TEST_F(AudioManagerTest, SoundsFollowTheSceneBuiltLast) {
    AudioManager* audio = enterScene(1002);
    EXPECT_EQ(audio->playEffectMusic("big_win"), -1);
    audio->loadSceneAudioRes(0);
    EXPECT_GT(audio->playEffectMusic("big_win"), 0);
    EXPECT_EQ(audio->playEffectMusic("lock_shake"), -1);
}

TEST_F(AudioManagerTest, BackgroundMusicNeedsTheSceneTrackAndTheSwitch) {
    AudioManager* audio = enterScene(1003);
    audio->playbgMusic();
    // The track is loaded just before it starts, and without arguments it plays as a loop.
    EXPECT_EQ(record.lines(), (std::vector<std::string>{"PreloadMusic select/Ancient_Egypt.mp3",
                                                        "PlayMusic select/Ancient_Egypt.mp3 loop"}));

    record.clear();
    audio->setGlobalMusicSwitch(false);
    audio->playbgMusic();
    EXPECT_TRUE(record.lines().empty());

    // A slot machine has no "bg_music": the lobby track goes on, nothing new starts.
    audio = enterScene(0);
    // The switch was turned off above and the manager is still the same one. It must be on again,
    // so that the silence below comes from the missing track and not from the switch.
    audio->setGlobalMusicSwitch(true);
    audio->playbgMusic();
    EXPECT_TRUE(record.lines().empty());
    EXPECT_EQ(engine::AudioEngine::getInstance()->getCurrentBackgroundMusic(), "select/Ancient_Egypt.mp3");

    // A named track can be played once instead of looped. It takes the place of the lobby track,
    // as the pause line further down shows.
    audio->playbgMusic("doublewin_bg", false);
    EXPECT_EQ(record.lines(), (std::vector<std::string>{"PreloadMusic luckywheel_bg.mp3",
                                                        "PlayMusic luckywheel_bg.mp3 once"}));
    record.clear();
    audio->playbgMusic("luckywheel_bg", true);
    EXPECT_TRUE(record.lines().empty()) << "the wheel's track belongs to the wheel scene";

    // Pausing and resuming take no name. They act on the track that is current in the engine, here
    // the one started before the refused request.
    audio->pauseBGMusic();
    audio->resumeBGMusic();
    EXPECT_EQ(record.lines(),
              (std::vector<std::string>{"PauseMusic luckywheel_bg.mp3", "ResumeMusic luckywheel_bg.mp3"}));
}

TEST_F(AudioManagerTest, DestroyGivesAFreshManager) {
    AudioManager* audio = enterScene(1002);
    audio->setGlobalEffectSwitch(false);
    AudioManager::destroyInstance();
    AudioManager::destroyInstance();  // twice is harmless
    AudioManager* fresh = AudioManager::getInstance();
    // The switch is on again although the old manager had it off. The setter changed that manager
    // alone, and the new one took its value from the game data.
    EXPECT_TRUE(fresh->getGlobalEffectSwitch());
    // A new manager has no sounds until a scene is loaded, so even a common one such as btn_click
    // gives -1.
    EXPECT_TRUE(fresh->getEffectTable().empty());
    EXPECT_EQ(fresh->playEffectMusic("btn_click"), -1) << "no scene loaded yet";
}

}  // namespace
