// The menus (game/menus) over the lobby: the settings menu, the new-machine popup and the
// rating prompt.
#include <gtest/gtest.h>

#include <string>

#include "../lobby/LobbyFixture.h"
#include "engine/core/audio/AudioEngine.h"
#include "game/menus/LayerMenu.h"
#include "game/menus/LayerNewSlot.h"
#include "game/menus/LayerRate.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/ui/AudioManager.h"

namespace {

using MenuPopupsTest = LobbyFixture;

// The menu from the lobby's settings button, fully popped in.
void openMenu(engine::testing::SceneDriver& driver) {
    // A failed ASSERT here returns from this helper only, not from the calling test, so the caller
    // runs on and its later checks fail too. Read the first failure in the log.
    ASSERT_TRUE(driver.tap("Button_setting")) << driver.lastError();
    driver.advance(0.6);
    ASSERT_TRUE(driver.isShown("Panel_menu_item"));
}

// Reads a switch from its two face images, of which exactly one should be visible. If both or
// neither show, a failure is recorded but the test goes on, and the result simply follows
// Image_on: true for both, false for neither.
bool switchShowsOn(engine::testing::SceneDriver& driver, const std::string& name) {
    const bool on = driver.isVisible(name + "/Image_on");
    EXPECT_NE(on, driver.isVisible(name + "/Image_off")) << name << " shows both faces or neither";
    return on;
}

// Flips all three switches from their starting state (music and sound on, fast spin off) and
// checks each change on the menu, in the audio classes and in the saved-data object. The restart
// then has to bring back the same state with no further taps.
TEST_F(MenuPopupsTest, MenuSwitchesApplyAtOnceAndSurviveARestart) {
    savePlayer();
    launch();
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    openMenu(*driver);
    EXPECT_TRUE(switchShowsOn(*driver, "Image_music_switch"));
    EXPECT_TRUE(switchShowsOn(*driver, "Image_sound_switch"));
    EXPECT_FALSE(switchShowsOn(*driver, "Image_fast_switch"));

    ASSERT_TRUE(driver->tap("Image_music_switch"));
    ASSERT_TRUE(driver->tap("Image_sound_switch"));
    ASSERT_TRUE(driver->tap("Image_fast_switch"));
    EXPECT_FALSE(switchShowsOn(*driver, "Image_music_switch"));
    EXPECT_FALSE(switchShowsOn(*driver, "Image_sound_switch"));
    EXPECT_TRUE(switchShowsOn(*driver, "Image_fast_switch"));
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FALSE(AudioManager::getInstance()->getGlobalMusicSwitch());
    // With effects switched off playEffectMusic returns -1 instead of a sound id; once they are on
    // again, the same call at the end of the test gives a number above 0.
    EXPECT_EQ(AudioManager::getInstance()->playEffectMusic("btn_click"), -1);
    const DataGlobal settings = data()->getGlobalData();
    EXPECT_EQ(settings.bgMusicOn, 0);
    EXPECT_EQ(settings.effectMusicOn, 0);
    EXPECT_EQ(settings.fastSpinOn, 1);

    // The test makes no save call of its own between the taps and this restart, so the choices
    // must be kept without its help.
    restart();
    // Quiet from the first moment, and the menu shows what was chosen.
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FALSE(AudioManager::getInstance()->getGlobalEffectSwitch());
    EXPECT_EQ(AudioManager::getInstance()->playEffectMusic("btn_click"), -1);
    openMenu(*driver);
    EXPECT_FALSE(switchShowsOn(*driver, "Image_music_switch"));
    EXPECT_FALSE(switchShowsOn(*driver, "Image_sound_switch"));
    EXPECT_TRUE(switchShowsOn(*driver, "Image_fast_switch"));

    // Music back on restarts the lobby's track; effects back on play again.
    ASSERT_TRUE(driver->tap("Image_music_switch"));
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_NE(driver->currentMusic().find("The_Ultimate_Ocean_Adventure_2"), std::string::npos);
    ASSERT_TRUE(driver->tap("Image_sound_switch"));
    EXPECT_GT(AudioManager::getInstance()->playEffectMusic("btn_click"), 0);
    EXPECT_EQ(data()->getGlobalData().bgMusicOn, 1);
    EXPECT_EQ(data()->getGlobalData().effectMusicOn, 1);
}

TEST_F(MenuPopupsTest, TheMenuClosesFromItsButtonOrAroundTheBoardButNotFromTheBoard) {
    savePlayer();
    launch();
    openMenu(*driver);
    ASSERT_TRUE(driver->tap("Panel_menu_item"));
    // Closing takes a tenth of a second, so 0.2 s is long enough for a wrongly started close to
    // have removed the panel by the next check.
    driver->advance(0.2);
    EXPECT_TRUE(driver->exists("Panel_menu"));
    ASSERT_TRUE(driver->tap("Button_menu_close"));
    // Removed a tenth of a second later.
    EXPECT_TRUE(driver->exists("Panel_menu"));
    driver->advance(0.15);
    EXPECT_FALSE(driver->exists("Panel_menu"));

    openMenu(*driver);
    // A point near the left edge, outside the board. The menu has to take this tap as a close and
    // also keep it from the lobby underneath.
    driver->tapAt(engine::Vec2(40, 600));
    driver->advance(0.15);
    EXPECT_FALSE(driver->exists("Panel_menu"));
    // The lobby below heard none of it.
    EXPECT_FALSE(driver->isShown("Panel_ExitGame"));
}

TEST_F(MenuPopupsTest, RatingGoesToTheHostAndLeavesTheMenuOpen) {
    savePlayer();
    launch();
    // The host answers a rating request with afterRateRefresh, as the desktop host does.
    driver->host().on(HostInterface::kActivityClass, "rateGame", "()V", [](const engine::NativeArgs&) {
        Java_com_vedrix_slots_SlotsActivity_afterRateRefresh(nullptr, nullptr);
    });
    openMenu(*driver);
    ASSERT_TRUE(driver->tap("Button_rate"));
    EXPECT_EQ(hostCalls("rateGame"), 1u);
    EXPECT_TRUE(data()->getGlobalData().isRateFlag);
    // Waits well past the tenth of a second that a close needs, so a menu that was on its way out
    // would be gone by now.
    driver->advance(0.3);
    EXPECT_TRUE(driver->exists("Panel_menu"));
}

TEST_F(MenuPopupsTest, WithoutARatingMethodTheMenuSaysSoAndGoesOn) {
    savePlayer();
    launch();
    // Removed by the same class, name and signature that a call would look up. With no host to
    // answer, the rate flag must stay unset, unlike in the test above.
    engine::NativeBridge::unregisterStaticMethod(HostInterface::kActivityClass, "rateGame", "()V");
    openMenu(*driver);
    ASSERT_TRUE(driver->tap("Button_rate"));
    EXPECT_TRUE(driver->logContains("JNI pushNotification is not exist"));
    EXPECT_FALSE(data()->getGlobalData().isRateFlag);
    EXPECT_TRUE(driver->exists("Panel_menu"));
}

TEST_F(MenuPopupsTest, TheRatingPromptClosesOnEveryAnswerAndOnlyYesRates) {
    savePlayer();
    launch();
    for (const char* answer : {"Button_yes", "Button_no", "Button_close"}) {
        SCOPED_TRACE(answer);
        // The host's call count keeps growing through the loop, so each round compares with its
        // own starting value: if "Button_yes" moves it from 0 to 1, "Button_no" starts at 1 and
        // must leave it at 1.
        const std::size_t before = hostCalls("rateGame");
        LayerRate* prompt = LayerRate::create();
        ASSERT_NE(prompt->getLayout(), nullptr);
        lobby()->addChild(prompt, 60);
        driver->advance(0.6);
        ASSERT_TRUE(driver->tap(answer)) << driver->lastError();
        driver->stepFrames(1);
        EXPECT_FALSE(driver->exists("Panel_rate_menu"));
        EXPECT_EQ(hostCalls("rateGame"), before + (std::string(answer) == "Button_yes" ? 1 : 0));
    }
}

TEST_F(MenuPopupsTest, TheNewMachinePopupShowsTheMachineAndTwoQuickTapsStartItOnce) {
    savePlayer();
    launch();
    int builds = 0;
    // A counting factory that returns an empty scene stands in for the real machine, so the test
    // can tell how many times one was built.
    SceneTable::setGenericMachineFactory([&builds] {
        ++builds;
        return engine::Scene::create();
    });
    LayerNewSlot* popup = LayerNewSlot::create();
    // The machine is chosen before the popup joins the lobby; the labels are read one frame after
    // that.
    popup->setResourceID(3);
    lobby()->addChild(popup, 60);
    driver->stepFrames(1);
    EXPECT_EQ(driver->text("Label_slot_name"), data()->getResource(3).getSlotName());
    EXPECT_EQ(driver->text("Label_des_1"), data()->getResource(3).getSlotDesc());
    EXPECT_EQ(popup->getThumb(), data()->getResource(3).getSlotThumb());

    // Both taps land before the next frame, while the popup is still on screen.
    ASSERT_TRUE(driver->tap("Button_play", 0.0));
    // The switch is only pending at this point: the director holds the loading scene as its next
    // scene while the lobby still runs, which is why a second tap can still reach the button.
    engine::Scene* switching = engine::Director::getInstance()->getNextScene();
    ASSERT_NE(dynamic_cast<LoadGameScene*>(switching), nullptr);
    ASSERT_TRUE(driver->tap("Button_play", 0.0));
    // Comparing pointers proves that the second tap did not replace the pending scene with another
    // loading scene.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), switching);
    EXPECT_EQ(data()->getLevelID(), 3);
    // Gives the loading scene time to take over and call the factory; a second start would show up
    // as builds == 2.
    driver->advance(0.5);
    EXPECT_EQ(builds, 1);
}

TEST_F(MenuPopupsTest, TheNewMachinePopupClosesWithoutStartingAnything) {
    savePlayer();
    launch();
    LayerNewSlot* popup = LayerNewSlot::create();
    popup->setResourceID(2);
    lobby()->addChild(popup, 60);
    driver->stepFrames(1);
    ASSERT_TRUE(driver->tap("Button_close"));
    driver->stepFrames(1);
    EXPECT_FALSE(driver->exists("Panel_new_slot"));
    // No pending scene means that closing asked for no switch, and the lobby is still there to
    // return to.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_NE(lobby(), nullptr);
}

TEST_F(MenuPopupsTest, ANewMachineMissingFromTheCatalogueIsLoggedAndShowsNothing) {
    savePlayer();
    launch();
    LayerNewSlot* popup = LayerNewSlot::create();
    // An id outside the catalogue. The log line is expected right after addChild, with no frame
    // stepped in between.
    popup->setResourceID(77);
    lobby()->addChild(popup, 60);
    EXPECT_TRUE(driver->logContains("LayerNewSlot: the catalogue has no machine 77"));
    EXPECT_EQ(driver->text("Label_slot_name"), "");
}

}  // namespace
