// The experience bar of the slot scene: six sevenths of a spin's step shown while the stored
// value holds all of it, a win settled during a level-up shown after it, the machines a
// level-up announces, the line count a level-up keeps, and the back button keeping the bar
// as displayed across a restart.
#include <gtest/gtest.h>

#include <cmath>

#include "SlotSceneFixture.h"
#include "game/menus/LayerNewSlot.h"

namespace {

using ExperienceBarTest = SlotSceneFixture;

constexpr const char* kSpin = "Panel_right/Button_spin";

TEST_F(ExperienceBarTest, ASpinShowsSixSeventhsOfItsStepWhileTheStoredValueHoldsAllOfIt) {
    openMachine(0, 20, [](DataCenter& d) { d.globalData().progressValue = 10.0f; });
    ASSERT_FLOAT_EQ(scene()->getDisplayedProgress(), 10.0f);
    const float step = LevelManager::getInstance()->getExpRatio(0);
    ASSERT_GT(step, 0.0f);
    ASSERT_TRUE(driver->tap(kSpin));
    EXPECT_FLOAT_EQ(data()->globalData().progressValue, 10.0f + step);
    // The six icons have landed (the last after 0.25 + 0.05 + 1 s); the reels still run, so
    // no gem has added anything yet.
    driver->advance(1.45);
    ASSERT_TRUE(reels()->getIsSpinning());
    EXPECT_NEAR(scene()->getDisplayedProgress(), 10.0f + step * 6.0f / 7.0f, 1e-3);
    EXPECT_FLOAT_EQ(data()->globalData().progressValue, 10.0f + step);
}

TEST_F(ExperienceBarTest, AWinSettledDuringALevelUpIsShownWhenTheLevelUpEnds) {
    struct Case {
        int parked;
        std::function<SpinResult()> outcome;
        const char* popup;    // on popupAnim
        const char* feature;  // or on featureAnim
    };
    const Case cases[] = {
        {1, [] { return outcome(4, 5, 1); }, "MegaWin_Anim", ""},
        {2, [] { return outcome(6, 5, 1); }, "BigWin_Anim", ""},
        {3, [] { return outcome(12, 5, 1); }, "FiveOfKind_Anim", ""},
        {4, [] { return outcome(12, 3, 0, 0, 3); }, "", "freespin_start_anim"},
        {5, [] { return outcome(12, 3, 0, 3); }, "", "bonus_start_anim"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parked);
        if (first) {
            openMachine(0, 20);
            first = false;
        } else {
            restartAs([&](DataCenter& d) { atLevel(d, 20); });
            open(0);
        }
        installTestBonus(100, 0.5);
        scene()->upgradeStars();
        ASSERT_TRUE(data()->getIsLevelUpPlaying());
        driver->stepFrames(2);
        ASSERT_EQ(popupMovement(), "LevelUp_Anim");
        EXPECT_EQ(particlesOf("common/newparticle/level_up_burst.plist"), 1) << "the level-up's burst";
        SlotController::compute(c.outcome());
        EXPECT_EQ(data()->getPopupAnimID(), c.parked);
        driver->stepFrames(2);
        EXPECT_EQ(popupMovement(), "LevelUp_Anim");
        EXPECT_EQ(featureMovement(), "");
        ASSERT_TRUE(waitFor([&] { return !data()->getIsLevelUpPlaying(); }));
        driver->stepFrames(2);
        EXPECT_EQ(data()->getPopupAnimID(), 0);
        EXPECT_EQ(popupMovement(), c.popup);
        EXPECT_EQ(featureMovement(), c.feature);
        // The level-up paid its reward once and told the pool.
        EXPECT_EQ(eventCount(SlotSceneEvent::LevelUpReward), 1);
        EXPECT_EQ(flowTotal(9), static_cast<unsigned long>(eventTotal(SlotSceneEvent::LevelUpReward)));
        ASSERT_TRUE(waitIdle(120.0));
    }
}

TEST_F(ExperienceBarTest, LevelUpsAnnounceTheMachinesTheyUnlock) {
    struct Case {
        int from;
        int announced;  // -1: none
    };
    const Case cases[] = {{9, 1}, {54, 5}, {49, -1}, {99, 8}, {159, -1}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const auto player = [&](DataCenter& d) {
            atLevel(d, c.from);
            if (c.announced >= 0) {
                d.globalData().levelStatus[static_cast<size_t>(c.announced)] = false;
            }
        };
        if (first) {
            openMachine(0, c.from, player);
            first = false;
        } else {
            restartAs(player);
            open(0);
        }
        scene()->upgradeStars();
        EXPECT_EQ(data()->globalData().starNum, c.from + 1);
        ASSERT_TRUE(waitFor([&] { return !data()->getIsLevelUpPlaying(); }));
        LayerNewSlot* announcement = nullptr;
        for (engine::Node* child : scene()->getChildren()) {
            announcement = announcement ? announcement : dynamic_cast<LayerNewSlot*>(child);
        }
        if (c.announced < 0) {
            EXPECT_EQ(announcement, nullptr);
        } else {
            ASSERT_NE(announcement, nullptr);
            EXPECT_EQ(announcement->getResourceID(), c.announced);
            EXPECT_TRUE(data()->getLevelStatus()[static_cast<size_t>(c.announced)]);
        }
    }
    // At the top level the bar stays full and nothing rises.
    scene()->upgradeStars();
    EXPECT_EQ(data()->globalData().starNum, 160);
    EXPECT_FALSE(data()->getIsLevelUpPlaying());
}

TEST_F(ExperienceBarTest, ALevelUpKeepsTheMachinesOwnLineCount) {
    // Machine 2 has 50 lines; the level-up's reset to 30 must not show.
    openMachine(2, 10);
    ASSERT_EQ(data()->globalData().lineNum, 50);
    scene()->upgradeStars();
    EXPECT_EQ(data()->globalData().lineNum, 50);
    ASSERT_TRUE(waitFor([&] { return !data()->getIsLevelUpPlaying(); }));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(driver->tap(kSpin));
    EXPECT_EQ(reels()->getRemindText(), "Playing 50 lines- Good luck!");
}

TEST_F(ExperienceBarTest, TheBackButtonKeepsTheBarAsDisplayedAcrossARestart) {
    openMachine(0, 20, [](DataCenter& d) { d.globalData().progressValue = 40.0f; });
    ASSERT_TRUE(driver->tap(kSpin));
    // The spin settled and its gems (if any) landed: the bar shows six sevenths of the spin's
    // step, less than what is stored.
    ASSERT_TRUE(waitIdle());
    driver->advance(1.0);
    const float stored = data()->globalData().progressValue;
    const float shown = scene()->getDisplayedProgress();
    ASSERT_GT(shown, 40.0f);
    ASSERT_NEAR(stored - shown, LevelManager::getInstance()->getExpRatio(0) / 7.0f, 1e-3);
    ASSERT_TRUE(driver->tap("Panel_top/Button_home"));
    EXPECT_FLOAT_EQ(data()->globalData().progressValue, shown);
    const uint32_t coins = data()->globalData().coinNum;
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();

    restart();
    EXPECT_FLOAT_EQ(data()->globalData().progressValue, shown);
    EXPECT_EQ(data()->globalData().starNum, 20);
    EXPECT_EQ(data()->globalData().coinNum, coins);
    open(0);
    EXPECT_FLOAT_EQ(scene()->getDisplayedProgress(), shown);
}

}  // namespace

namespace {

TEST_F(ExperienceBarTest, ASpinThatFillsTheBarRaisesTheLevel) {
    openMachine(0, 5, [](DataCenter& d) { d.globalData().progressValue = 99.5f; });
    ASSERT_TRUE(driver->tap("Panel_right/Button_spin"));
    ASSERT_TRUE(waitFor([&] { return data()->globalData().starNum == 6; }, 3.0))
        << "bar " << scene()->getDisplayedProgress() << ", stored " << data()->globalData().progressValue;
    EXPECT_EQ(eventCount(SlotSceneEvent::LevelUp), 1);

    // From a bar nine tenths full at level 1, spin after spin: the level rises once the bar
    // is full, however the stored value and the bar interleave.
    restartAs([](DataCenter& d) {
        atLevel(d, 1);
        d.globalData().progressValue = 90.0f;
    });
    open(0);
    const float step = LevelManager::getInstance()->getExpRatio(0);
    const int spinsToFill = static_cast<int>(10.0f / (step * 6.0f / 7.0f)) + 2;
    for (int spin = 0; spin < spinsToFill && data()->globalData().starNum == 1; ++spin) {
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(driver->tap("Panel_right/Button_spin"));
        driver->advance(2.0);
    }
    EXPECT_EQ(data()->globalData().starNum, 2)
        << "bar " << scene()->getDisplayedProgress() << ", step " << step;
}

}  // namespace

namespace {

TEST_F(ExperienceBarTest, TheVideoRewardsExperienceOnlyWhenItHasSome) {
    openMachine(0, 20, [](DataCenter& d) { d.globalData().progressValue = 20.0f; });
    const float gem = LevelManager::getInstance()->getExpRatio(1);
    ASSERT_GT(gem, 0.0f);
    for (const int gems : {0, 2}) {
        SCOPED_TRACE(gems);
        const float before = data()->globalData().progressValue;
        data()->setAddExpNum(gems);
        engine::NotificationCenter::getInstance()->postNotification(SlotUIScene::kAddExpNotification);
        // After 0.5 s the gain is stored at once and shown in seven parts 0.05 s apart.
        driver->advance(0.45);
        EXPECT_FLOAT_EQ(data()->globalData().progressValue, before);
        driver->advance(1.0);
        EXPECT_NEAR(data()->globalData().progressValue, before + gem * static_cast<float>(gems), 1e-3);
        EXPECT_NEAR(scene()->getDisplayedProgress(), before + gem * static_cast<float>(gems), 1e-3);
    }
}

}  // namespace

namespace {

// A level-up while the reels run raises the player's bet; the spin still pays at the bet it
// was staked with, as the start pays a spin killed in its reels.
TEST_F(ExperienceBarTest, ASpinIsPaidAtItsStakeWhenALevelUpDuringItsReelsRaisesTheBet) {
    openMachine(0, 20);
    bool sawWin = false;
    for (int spin = 0; spin < 40 && !sawWin; ++spin) {
        SCOPED_TRACE(spin);
        ASSERT_TRUE(waitIdle());
        // The lowest bet, so that the level-up's move to the top bet raises it.
        data()->globalData().curBetIndex = 0;
        scene()->refreshTotalBet();
        const int staked = data()->globalData().totalBetNum;
        ASSERT_TRUE(driver->tap(kSpin));
        const SpinResult drawn = reels()->getPendingResult();
        scene()->upgradeStars();
        ASSERT_GT(data()->globalData().totalBetNum, staked);
        ASSERT_TRUE(waitFor([&] { return !reels()->getIsSpinning(); }, 10.0));
        ASSERT_TRUE(waitIdle(60.0));
        EXPECT_EQ(data()->globalData().curWinNum, SlotController::totalWinOf(drawn, staked));
        sawWin = data()->globalData().curWinNum > 0;
    }
    EXPECT_TRUE(sawWin) << "no winning spin to tell the bets apart";
}

}  // namespace

namespace {

// Each video reward's experience counts once, on the bar and in what the home button keeps,
// whether the player leaves after it showed or while it is still to show.
TEST_F(ExperienceBarTest, TheHomeButtonKeepsEachVideoRewardsExperienceOnce) {
    struct Case {
        const char* name;
        int rewards;
        double homeAfter;  // seconds after the last reward
    };
    const Case cases[] = {
        {"one reward, shown", 1, 1.5}, {"two rewards, shown", 2, 1.5}, {"one reward, still to show", 1, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAfresh(0, 20, [](DataCenter& d) { d.globalData().progressValue = 20.0f; });
        const float gem = LevelManager::getInstance()->getExpRatio(1);
        ASSERT_GT(gem, 0.0f);
        for (int k = 0; k < c.rewards; ++k) {
            data()->setAddExpNum(2);
            engine::NotificationCenter::getInstance()->postNotification(SlotUIScene::kAddExpNotification);
            driver->advance(k + 1 < c.rewards ? 1.5 : c.homeAfter);
        }
        const float expected = 20.0f + gem * 2.0f * static_cast<float>(c.rewards);
        if (c.homeAfter > 1.0) {
            EXPECT_NEAR(scene()->getDisplayedProgress(), expected, 1e-3);
            EXPECT_NEAR(data()->globalData().progressValue, expected, 1e-3);
        }
        ASSERT_TRUE(driver->tap("Panel_top/Button_home"));
        EXPECT_NEAR(data()->globalData().progressValue, expected, 1e-3);
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
        open(0);
        EXPECT_NEAR(scene()->getDisplayedProgress(), expected, 1e-3);
    }
}

// A level-up that starts while a win popup plays cuts the popup short; the bonus or series
// the spin won, which the popup's end would have announced, follows the level-up's popup.
TEST_F(ExperienceBarTest, ALevelUpDuringAWinPopupStillStartsTheSeriesOrBonusTheSpinWon) {
    struct Case {
        const char* name;
        std::function<SpinResult()> outcome;
        const char* feature;
        SlotSceneEvent::Kind played;
    };
    const Case cases[] = {
        {"a big win with a series", [] { return outcome(6, 5, 1, 0, 3); }, "freespin_start_anim",
         SlotSceneEvent::FreeSpinsEnded},
        {"a big win with a bonus", [] { return outcome(6, 5, 1, 3); }, "bonus_start_anim",
         SlotSceneEvent::BonusPaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAfresh(0, 20);
        installTestBonus(100, 0.5);
        SlotController::compute(c.outcome());
        driver->stepFrames(2);
        ASSERT_EQ(popupMovement(), "BigWin_Anim");
        // The spin's gems fill the bar while the popup plays.
        driver->advance(1.0);
        scene()->upgradeStars();
        driver->stepFrames(2);
        ASSERT_EQ(popupMovement(), "LevelUp_Anim");
        ASSERT_TRUE(waitFor([&] { return featureMovement() == c.feature; })) << driver->logText();
        ASSERT_TRUE(waitIdle(120.0));
        EXPECT_EQ(eventCount(c.played), 1);
        EXPECT_FALSE(data()->getIsShowFspAnim());
        EXPECT_FALSE(data()->getIsShowBonusAnim());
        // Nothing is left waiting: home leaves.
        ASSERT_TRUE(driver->tap("Panel_top/Button_home"));
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
    }
}

}  // namespace
