// Leaving a machine while something is in flight, through the whole game on virtual time:
// the home button and the back key wait for a level-up's popup and for a bonus announcement,
// a scene left another way ends its level-up, and the next visit plays as a fresh one.
#include <gtest/gtest.h>

#include "SlotSceneFixture.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"

namespace {

constexpr const char* kHome = "Panel_top/Button_home";

enum class Leave { HomeButton, BackKey };

class SlotSceneLeavingTest : public SlotSceneFixture {
  protected:
    // The player tries to leave; true when the machine still runs half a second later.
    bool staysAfter(Leave how) {
        if (how == Leave::HomeButton) {
            EXPECT_TRUE(driver->tap(kHome));
        } else {
            engine::KeyboardDispatcher::getInstance()->dispatchKeyReleased(engine::KeyCode::KEY_ESCAPE);
        }
        driver->advance(0.5);
        return scene() != nullptr;
    }
};

TEST_F(SlotSceneLeavingTest, HomeAndBackWaitForTheLevelUpPopupAndTheNextVisitIsNotFrozen) {
    for (const Leave how : {Leave::HomeButton, Leave::BackKey}) {
        SCOPED_TRACE(how == Leave::HomeButton ? "home button" : "back key");
        openAfresh(0, 20);
        scene()->upgradeStars();
        driver->advance(2.5);
        ASSERT_EQ(popupMovement(), "LevelUp_Anim");
        ASSERT_TRUE(staysAfter(how)) << driver->logText();
        // The popup ends as it would have: its reward paid once, the level-up over.
        ASSERT_TRUE(waitFor([&] { return !data()->getIsLevelUpPlaying(); }));
        EXPECT_EQ(eventCount(SlotSceneEvent::LevelUpReward), 1);
        ASSERT_TRUE(waitIdle());
        ASSERT_FALSE(staysAfter(how));
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();

        // The next visit: a big win shows at once, nothing is parked, home leaves.
        open(0);
        EXPECT_FALSE(data()->getIsLevelUpPlaying());
        SlotController::compute(outcome(6, 5, 1));
        EXPECT_EQ(data()->getPopupAnimID(), 0);
        driver->stepFrames(2);
        EXPECT_EQ(popupMovement(), "BigWin_Anim");
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(waitFor([&] { return popupMovement().empty(); }));
        ASSERT_TRUE(driver->tap(kHome));
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
    }
}

TEST_F(SlotSceneLeavingTest, ASceneLeftAnotherWayDuringALevelUpEndsItAndPaysItsRewardOnce) {
    openMachine(0, 20);
    const uint32_t coins = data()->globalData().coinNum;
    scene()->upgradeStars();
    const int reward = data()->getLevelUpReward();
    ASSERT_GT(reward, 0);
    driver->stepFrames(2);
    ASSERT_EQ(popupMovement(), "LevelUp_Anim");
    // Before the popup's event pays the reward, the scene goes (the scene manager's road).
    SceneManager::getInstance()->showSelect();
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
    EXPECT_FALSE(data()->getIsLevelUpPlaying());
    EXPECT_EQ(data()->globalData().coinNum, coins + static_cast<uint32_t>(reward));
    EXPECT_EQ(flowTotal(9), static_cast<unsigned long>(reward));

    // The next visit spins and shows its popups; the reward is not paid again.
    open(0);
    SlotController::compute(outcome(6, 5, 1));
    EXPECT_EQ(data()->getPopupAnimID(), 0);
    driver->stepFrames(2);
    EXPECT_EQ(popupMovement(), "BigWin_Anim");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(flowTotal(9), 0u);
}

TEST_F(SlotSceneLeavingTest, HomeAndBackWaitForTheBonusAnnouncementAndTheBonusOpens) {
    for (const Leave how : {Leave::HomeButton, Leave::BackKey}) {
        SCOPED_TRACE(how == Leave::HomeButton ? "home button" : "back key");
        openAfresh(0, 5);
        installTestBonus(4000, 1.0);
        // Three bonus symbols in normal play: the announcement plays while the spin's own
        // presentation has already ended.
        SlotController::compute(outcome(12, 3, 0, 3));
        driver->stepFrames(2);
        ASSERT_EQ(featureMovement(), "bonus_start_anim");
        ASSERT_FALSE(scene()->isIdle());
        ASSERT_TRUE(staysAfter(how)) << driver->logText();
        ASSERT_TRUE(waitFor([&] { return scene()->getBonusLayer() != nullptr; })) << driver->logText();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(eventTotal(SlotSceneEvent::BonusPaid), 4000);
        EXPECT_FALSE(driver->logContains("is dropped"));
        ASSERT_FALSE(staysAfter(how));
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
    }
}

}  // namespace
