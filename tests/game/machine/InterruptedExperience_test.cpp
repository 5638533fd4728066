// The experience a spin earned survives a kill: a settled spin's gems are stored with its
// coins (the bar shows them after their flight), a paid spin killed while its reels run has
// them credited at the next start, a free spin played again after a kill stores its own
// step once, and a gain that fills the bar leaves the level-up due, raised once.
#include <gtest/gtest.h>

#include "SlotSceneFixture.h"
#include "game/data/PlayResume.h"

namespace {

class InterruptedExperienceTest : public SlotSceneFixture {
  protected:
    // The game is killed now: nothing more is saved than what the store holds at this
    // moment (no time advances, no orderly exit's saves count), and it starts again.
    void killAndRelaunch() {
        const engine::MemoryKeyValueStore atKill = store;
        stop();
        store = atKill;
        startDriver();
        app = std::make_unique<AppDelegate>(SLOTS_RESOURCES_DIR);
        ASSERT_TRUE(driver->launch(*app));
        events.clear();
    }
    float stored() const { return data()->globalData().progressValue; }

    static SpinResult withGems(SpinResult result, int gems) {
        for (int k = 0; k < gems; ++k) {
            result.gemPos.push_back({k, 1});
        }
        return result;
    }
};

// Settled with three gems (by a player's spin and by a free spin), killed before the bar
// showed them: the next start has them. Played on instead, the stored figure is the same
// float, the bar catches up with it, and a second start adds nothing.
TEST_F(InterruptedExperienceTest, ASettledSpinsGemsAreKeptWhenKilledBeforeTheBarShowsThem) {
    const auto player = [](DataCenter& d) {
        atLevel(d, 20);
        d.globalData().progressValue = 30.0f;
    };
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        openMachine(0, 20, player);
        data()->setSpinMode(mode);
        data()->setFspTotalbet(data()->globalData().totalBetNum);
        const float gain = LevelManager::getInstance()->getExpRatio(1) * 3.0f;
        ASSERT_GT(gain, 0.0f);
        const float expected = 30.0f + gain;
        SlotController::compute(withGems(outcome(12, 3, 1), 3));
        EXPECT_EQ(stored(), expected);
        EXPECT_FLOAT_EQ(scene()->getDisplayedProgress(), 30.0f);

        ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
        EXPECT_EQ(stored(), expected);
        ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
        EXPECT_EQ(stored(), expected);
        PlayResume::clear();
        stop();
        startDriver();
    }

    // Not killed: the bar shows the gain after the icons' delay, and the stored figure does
    // not move again.
    openMachine(0, 20, player);
    const float expected = 30.0f + LevelManager::getInstance()->getExpRatio(1) * 3.0f;
    SlotController::compute(withGems(outcome(12, 3, 1), 3));
    EXPECT_EQ(stored(), expected);
    driver->advance(0.45);
    EXPECT_FLOAT_EQ(scene()->getDisplayedProgress(), 30.0f);
    driver->advance(1.0);
    EXPECT_NEAR(scene()->getDisplayedProgress(), expected, 1e-3);
    EXPECT_EQ(stored(), expected);
}

// Home tapped while a settled spin's gems still fly (and while they land in parts): the
// bar kept is the one shown plus the gems about to show, across a restart.
TEST_F(InterruptedExperienceTest, HomeWhileTheGemsFlyKeepsThem) {
    for (const double after : {0.0, 0.62}) {
        SCOPED_TRACE(after);
        openMachine(0, 20, [](DataCenter& d) { d.globalData().progressValue = 30.0f; });
        const float gain = LevelManager::getInstance()->getExpRatio(1) * 2.0f;
        SlotController::compute(withGems(outcome(12, 3, 0), 2));
        driver->advance(after);
        ASSERT_LT(scene()->getDisplayedProgress(), 30.0f + gain - 1e-3f);
        ASSERT_TRUE(driver->tap("Panel_top/Button_home"));
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
        EXPECT_NEAR(stored(), 30.0f + gain, 1e-4);
        restart();
        EXPECT_NEAR(stored(), 30.0f + gain, 1e-4);
        stop();
        startDriver();
    }
}

// A paid spin with gems, its stake taken and its reels still running when killed: the start
// credits the gems' experience with the win, once.
TEST_F(InterruptedExperienceTest, APaidSpinKilledWhileItsReelsRunHasItsGemsCreditedAtTheNextStart) {
    openMachine(0, 20, [](DataCenter& d) { d.globalData().progressValue = 30.0f; });
    const int stake = data()->globalData().totalBetNum;
    const SpinResult drawn = withGems(outcome(12, 3, 1), 2);
    const PaidSpinResume owed = PlayResume::paidSpinOf(drawn, stake, 0);
    EXPECT_EQ(owed.exp, SlotController::gemExpOf(drawn));
    EXPECT_EQ(owed.exp, LevelManager::getInstance()->getExpRatio(1) * 2.0f);
    PlayResume::savePaidSpin(0, owed);
    const float before = stored();
    const uint32_t coins = data()->globalData().coinNum;

    ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
    EXPECT_EQ(stored(), before + owed.exp);
    EXPECT_EQ(data()->globalData().coinNum, coins + owed.win);
    EXPECT_TRUE(PlayResume::load().empty());
    ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
    EXPECT_EQ(stored(), before + owed.exp);
    EXPECT_EQ(data()->globalData().coinNum, coins + owed.win);
}

// A tapped spin killed while its reels run: its own step (stored with its stake) and its
// gems (credited by the start) are each stored once.
TEST_F(InterruptedExperienceTest, ATappedSpinKilledMidReelKeepsItsStepAndGemsOnce) {
    openMachine(0, 20, [](DataCenter& d) { d.globalData().progressValue = 30.0f; });
    const float step = LevelManager::getInstance()->getExpRatio(0);
    ASSERT_TRUE(driver->tap("Panel_right/Button_spin"));
    ASSERT_TRUE(reels()->getIsSpinning());
    const SpinResult drawn = reels()->getPendingResult();
    const float expected = (30.0f + step) + SlotController::gemExpOf(drawn);
    const uint32_t coins = data()->globalData().coinNum;
    const uint32_t win =
        static_cast<uint32_t>(SlotController::totalWinOf(drawn, data()->globalData().totalBetNum));
    ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(data()->globalData().coinNum, coins + win);
    ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
    EXPECT_EQ(stored(), expected);
}

// Killed while a free spin's reels run: the series plays that spin again, and its own step,
// stored when it first started, is not stored a second time.
TEST_F(InterruptedExperienceTest, AFreeSpinPlayedAgainAfterAKillStoresItsStepOnce) {
    openMachine(0, 20, [](DataCenter& d) { d.globalData().progressValue = 10.0f; });
    SlotController::compute(outcome(12, 3, 0, 0, 3));
    const int series = data()->getFreeSpinNum();
    ASSERT_GT(series, 2);
    // The second free spin of the series, its reels running.
    ASSERT_TRUE(waitFor(
        [&] {
            return reels()->getIsSpinning() && data()->getSpinMode() == 2 &&
                   data()->getFreeSpinNum() == series - 2;
        },
        60.0));
    const ResumeRecord saved = PlayResume::load();
    ASSERT_TRUE(saved.freeSpins);
    EXPECT_TRUE(saved.freeSpins->stepStored);
    const float atKill = stored();
    const int left = saved.freeSpins->spinsLeft;
    ASSERT_GE(left, 2);

    ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
    ASSERT_TRUE(driver->runUntil([&] { return scene() && scene()->getPopupAnim(); }, 3.0))
        << driver->logText();
    scene()->setEventObserver([this](const SlotSceneEvent& e) { events.push_back(e); });
    ASSERT_EQ(data()->getFreeSpinNum(), left);
    ASSERT_TRUE(waitFor([&] { return reels()->getIsSpinning(); }, 10.0));
    EXPECT_EQ(data()->getFreeSpinNum(), left - 1);
    EXPECT_EQ(stored(), atKill);
    // The spin after it stores its own step as usual.
    ASSERT_TRUE(waitFor([&] { return eventCount(SlotSceneEvent::SpinSettled) == 1; }, 10.0));
    const float settled = stored();
    ASSERT_TRUE(waitFor([&] { return reels()->getIsSpinning(); }, 10.0));
    EXPECT_EQ(stored(), settled + LevelManager::getInstance()->getExpRatio(0));
}

// Gems that fill the bar: the stored bar is full at once, the level rises once when the bar
// shows 100 (after the icons' delay, as before), and a kill before that leaves a full bar
// whose level-up the next spin's experience raises, once.
TEST_F(InterruptedExperienceTest, GemsThatFillTheBarLeaveTheLevelUpDueAndRaiseItOnce) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed before the bar showed the gems" : "played on");
        openMachine(0, 5, [](DataCenter& d) { d.globalData().progressValue = 99.0f; });
        const float gain = LevelManager::getInstance()->getExpRatio(1) * 3.0f;
        ASSERT_GT(99.0f + gain, 100.0f);
        SlotController::compute(withGems(outcome(12, 3, 0), 3));
        EXPECT_EQ(stored(), 100.0f);
        EXPECT_EQ(data()->globalData().starNum, 5);
        if (!killed) {
            driver->advance(0.45);
            EXPECT_EQ(data()->globalData().starNum, 5);
            ASSERT_TRUE(waitFor([&] { return data()->globalData().starNum == 6; }, 1.0));
        } else {
            ASSERT_NO_FATAL_FAILURE(killAndRelaunch());
            EXPECT_EQ(stored(), 100.0f);
            EXPECT_EQ(data()->globalData().starNum, 5);
            open(0);
            EXPECT_FLOAT_EQ(scene()->getDisplayedProgress(), 100.0f);
            ASSERT_TRUE(driver->tap("Panel_right/Button_spin"));
            ASSERT_TRUE(waitFor([&] { return data()->globalData().starNum == 6; }, 3.0));
        }
        EXPECT_EQ(eventCount(SlotSceneEvent::LevelUp), 1);
        ASSERT_TRUE(waitFor([&] { return !data()->getIsLevelUpPlaying(); }, 20.0));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(eventCount(SlotSceneEvent::LevelUp), 1);
        EXPECT_EQ(eventCount(SlotSceneEvent::LevelUpReward), 1);
        EXPECT_EQ(data()->globalData().starNum, 6);
        EXPECT_LT(stored(), 100.0f);
        PlayResume::clear();
        stop();
        startDriver();
    }
}

}  // namespace
