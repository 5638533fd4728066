// Play a kill interrupted, given back at the next start: the game is ended mid-series,
// mid-bonus and mid-double-up on the same saved data and started again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <set>

#include "SlotSceneFixture.h"
#include "game/data/PlayResume.h"
#include "game/gamble/DoubleWinGame.h"

namespace {

class InterruptedPlayTest : public SlotSceneFixture {
  protected:
    // The game ends as a kill would (nothing more is saved) and starts again; the first
    // scene is whatever the start-up chose.
    void relaunch() {
        stop();
        startDriver();
        app = std::make_unique<AppDelegate>(SLOTS_RESOURCES_DIR);
        ASSERT_TRUE(driver->launch(*app));
        events.clear();
    }
    // After relaunch: waits for the machine's scene, which the start-up opened instead of
    // the lobby.
    void waitForMachine(int id) {
        ASSERT_TRUE(driver->runUntil([&] { return scene() && scene()->getPopupAnim(); }, 3.0))
            << driver->logText();
        EXPECT_EQ(data()->getLevelID(), id);
        scene()->setEventObserver([this](const SlotSceneEvent& e) { events.push_back(e); });
    }
    int freeSpinsSettled() const {
        int n = 0;
        for (const SlotSceneEvent& e : events) {
            n += e.kind == SlotSceneEvent::SpinSettled && e.mode == 2 ? 1 : 0;
        }
        return n;
    }
};

// Killed between two free spins and while a free spin's reels run: the series resumes with
// exactly the spins not yet credited, at its frozen bet, with its running total.
TEST_F(InterruptedPlayTest, AFreeSpinSeriesResumesWithItsSpinsLeftAndFrozenBet) {
    for (const bool midReel : {false, true}) {
        SCOPED_TRACE(midReel ? "killed while the reels run" : "killed between spins");
        openMachine(0, 5);
        SlotController::compute(outcome(12, 3, 0, 0, 3));
        const int seriesSpins = data()->getFreeSpinNum();
        const int frozenBet = data()->getFspTotalbet();
        ASSERT_GT(seriesSpins, 3);
        ASSERT_TRUE(waitFor(
            [&] {
                return freeSpinsSettled() >= 2 && reels()->getIsSpinning() == midReel &&
                       data()->getSpinMode() == 2;
            },
            60.0));
        const ResumeRecord saved = PlayResume::load();
        ASSERT_TRUE(saved.freeSpins);
        // A spin whose reels run has taken its free spin in memory only: it is played again.
        const int notCredited = data()->getFreeSpinNum() + (midReel ? 1 : 0);
        EXPECT_EQ(saved.freeSpins->spinsLeft, notCredited);
        EXPECT_EQ(saved.freeSpins->totalBet, frozenBet);
        EXPECT_EQ(saved.freeSpins->runningWin, static_cast<uint32_t>(data()->getFspWinNum()));
        const uint32_t coinsAtKill = data()->globalData().coinNum;
        const uint32_t runningAtKill = saved.freeSpins->runningWin;

        ASSERT_NO_FATAL_FAILURE(relaunch());
        ASSERT_NO_FATAL_FAILURE(waitForMachine(0));
        EXPECT_TRUE(scene()->isFreeSpinRunning());
        EXPECT_EQ(data()->getSpinMode(), 2);
        EXPECT_EQ(data()->getFreeSpinNum(), notCredited);
        EXPECT_EQ(data()->getFspTotalbet(), frozenBet);
        ASSERT_TRUE(waitFor([&] { return featureMovement() == "freespin_end_anim"; }, 120.0))
            << driver->logText();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(freeSpinsSettled(), notCredited);
        EXPECT_EQ(eventCount(SlotSceneEvent::Stake), 0);
        EXPECT_EQ(data()->getSpinMode(), 0);
        // The series' total runs on from what it had paid before the kill.
        const long long resumedWins = eventTotal(SlotSceneEvent::SpinSettled);
        EXPECT_EQ(eventTotal(SlotSceneEvent::FreeSpinsEnded), runningAtKill + resumedWins);
        EXPECT_EQ(data()->globalData().coinNum, coinsAtKill + static_cast<uint32_t>(resumedWins));
        EXPECT_TRUE(PlayResume::load().empty());
        stop();
        startDriver();
    }
}

// The stake and the drawn result are one commit: a kill while the reels run pays the result
// at the next start, and a plain spin needs no machine for that.
TEST_F(InterruptedPlayTest, APaidSpinKilledWhileItsReelsRunIsSettledAtTheNextStart) {
    openMachine(0, 5);
    const uint32_t before = data()->globalData().coinNum;
    const int stake = data()->globalData().totalBetNum;
    ASSERT_TRUE(driver->tap("Panel_right/Button_spin"));
    ASSERT_TRUE(reels()->getIsSpinning());
    const ResumeRecord saved = PlayResume::load();
    ASSERT_TRUE(saved.paidSpin);
    EXPECT_EQ(saved.paidSpin->stake, static_cast<uint32_t>(stake));
    const SpinResult drawn = reels()->getPendingResult();
    EXPECT_EQ(saved.paidSpin->win, static_cast<uint32_t>(SlotController::totalWinOf(drawn, stake)));
    EXPECT_EQ(saved.paidSpin->freeSpins, SlotController::freeSpinsOf(drawn));
    EXPECT_EQ(saved.paidSpin->bonus, drawn.isBonus);
    EXPECT_EQ(data()->globalData().coinNum, before - static_cast<uint32_t>(stake));
    // A spin that settles clears it in the same commit as its win.
    ASSERT_TRUE(waitFor([&] { return !reels()->getIsSpinning(); }, 10.0));
    EXPECT_FALSE(PlayResume::load().paidSpin);

    PlayResume::savePaidSpin(0, {static_cast<uint32_t>(stake), 4321, 0, false});
    const uint32_t coinsAtKill = data()->globalData().coinNum;
    restart();
    EXPECT_EQ(data()->globalData().coinNum, coinsAtKill + 4321u);
    EXPECT_TRUE(PlayResume::load().empty());
}

// What a settlement keeps: the coins it credited, the missions it counted and the wins it
// reported to the stock pool (kind 6).
struct SettlementTrace {
    int64_t coins = 0;
    std::array<int, DataCenter::kMissionCount> missions{};
    unsigned long reportedWins = 0;
};

// A spin settled by the start-up after a kill keeps exactly what the reels' settlement of the
// same result keeps, in both modes: the same coins, missions and reported wins.
TEST_F(InterruptedPlayTest, ASpinSettledAtTheNextStartCountsAndReportsAsTheReelsWould) {
    struct Case {
        const char* name;
        SpinResult result;
        int mode;
    };
    const Case cases[] = {
        {"a plain win", outcome(12, 3, 1), 0},        {"a plain win in automatic play", outcome(12, 3, 1), 1},
        {"a big win", outcome(4, 4, 2), 0},           {"a mega win in automatic play", outcome(4, 5, 1), 1},
        {"a series won", outcome(12, 3, 1, 0, 3), 0}, {"a bonus game won", outcome(12, 3, 0, 3, 0), 1},
    };
    std::set<SlotController::WinClass> classes;
    auto trace = [this](const SettlementTrace& before) {
        SettlementTrace after;
        after.coins = static_cast<int64_t>(data()->globalData().coinNum) - before.coins;
        for (size_t i = 0; i < after.missions.size(); ++i) {
            after.missions[i] = DataCenter::missions[i].count - before.missions[i];
        }
        after.reportedWins = flowTotal(6);
        return after;
    };
    auto start = [this] {
        SettlementTrace t;
        t.coins = data()->globalData().coinNum;
        for (size_t i = 0; i < t.missions.size(); ++i) {
            t.missions[i] = DataCenter::missions[i].count;
        }
        flows.clear();
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settled by the reels.
        openMachine(0, 5);
        const int stake = data()->globalData().totalBetNum;
        classes.insert(SlotController::winClassOf(SlotController::totalWinOf(c.result, stake), stake));
        data()->setSpinMode(c.mode);
        SettlementTrace before = start();
        SlotController::compute(c.result);
        const SettlementTrace byReels = trace(before);
        PlayResume::clear();
        stop();
        startDriver();

        // The same result drawn, its reels killed, settled by the next start.
        openMachine(0, 5);
        data()->setSpinMode(c.mode);
        PlayResume::savePaidSpin(0, PlayResume::paidSpinOf(c.result, stake, c.mode));
        before = start();
        stop();
        startDriver();
        observeLedger();
        app = std::make_unique<AppDelegate>(SLOTS_RESOURCES_DIR);
        ASSERT_TRUE(driver->launch(*app));
        const SettlementTrace atStart = trace(before);
        EXPECT_EQ(atStart.coins, byReels.coins);
        EXPECT_EQ(atStart.missions, byReels.missions);
        EXPECT_EQ(atStart.reportedWins, byReels.reportedWins);
        EXPECT_EQ(byReels.reportedWins, c.mode == 0 ? static_cast<unsigned long>(byReels.coins) : 0ul);
        // A second start pays and counts nothing more: a bonus game still owed is all that is left.
        const ResumeRecord left = PlayResume::load();
        EXPECT_EQ(left.paidSpin.has_value(), c.result.isBonus);
        if (left.paidSpin) {
            EXPECT_TRUE(left.paidSpin->settled);
            before = start();
            stop();
            startDriver();
            app = std::make_unique<AppDelegate>(SLOTS_RESOURCES_DIR);
            ASSERT_TRUE(driver->launch(*app));
            const SettlementTrace again = trace(before);
            EXPECT_EQ(again.coins, 0);
            EXPECT_EQ(again.missions, (std::array<int, DataCenter::kMissionCount>{}));
        }
        PlayResume::clear();
        stop();
        startDriver();
    }
    EXPECT_EQ(classes.size(), 3u) << "the cases cover plain, big and mega wins";
}

// A spin killed before it could show a bonus game and a series: the machine opens, the
// bonus game first, then the whole series at the spin's stake, as the spin would have.
TEST_F(InterruptedPlayTest, ABonusAndSeriesWonByAnInterruptedSpinAreGivenBack) {
    openMachine(0, 5);
    const int stake = data()->globalData().totalBetNum;
    PlayResume::savePaidSpin(0, {static_cast<uint32_t>(stake), 500, 7, true});
    const uint32_t coinsAtKill = data()->globalData().coinNum;
    ASSERT_NO_FATAL_FAILURE(relaunch());
    installTestBonus(2000, 0.5);
    ASSERT_NO_FATAL_FAILURE(waitForMachine(0));
    ASSERT_TRUE(waitFor([&] { return eventCount(SlotSceneEvent::BonusPaid) == 1; }, 20.0))
        << driver->logText();
    ASSERT_TRUE(waitFor([&] { return data()->getSpinMode() == 2; }, 20.0));
    EXPECT_EQ(data()->getFspTotalbet(), stake);
    ASSERT_TRUE(waitFor([&] { return featureMovement() == "freespin_end_anim"; }, 120.0));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(freeSpinsSettled(), 7);
    const long long seriesWins = eventTotal(SlotSceneEvent::FreeSpinsEnded);
    EXPECT_EQ(data()->globalData().coinNum, coinsAtKill + 500u + 2000u + static_cast<uint32_t>(seriesWins));
    EXPECT_TRUE(PlayResume::load().empty());
}

// Killed inside a bonus game won by a free spin, mid-series: the bonus is played again,
// then the spins left, with the series' total running on from what it had paid (and, near
// the largest int, stopping there instead of wrapping).
TEST_F(InterruptedPlayTest, ABonusWonInsideASeriesResumesTheSeriesWithItsRunningTotal) {
    for (const uint32_t runningWin : {2800000u, 2147000000u}) {
        SCOPED_TRACE(runningWin);
        openMachine(0, 5);
        const int stake = data()->globalData().totalBetNum;
        PlayResume::saveFreeSpins(0, {3, stake, runningWin});
        PlayResume::saveBonus(0, {bonus_choice::allLayers().front(), 0, 0, stake});
        ASSERT_NO_FATAL_FAILURE(relaunch());
        installTestBonus(2000, 0.5);
        ASSERT_NO_FATAL_FAILURE(waitForMachine(0));
        ASSERT_TRUE(waitFor([&] { return eventCount(SlotSceneEvent::BonusPaid) == 1; }, 20.0))
            << driver->logText();
        ASSERT_TRUE(waitFor([&] { return featureMovement() == "freespin_end_anim"; }, 120.0));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(freeSpinsSettled(), 3);
        long long spinWins = 0;
        for (const SlotSceneEvent& e : events) {
            spinWins += e.kind == SlotSceneEvent::SpinSettled && e.mode == 2 ? e.amount : 0;
        }
        EXPECT_EQ(eventTotal(SlotSceneEvent::FreeSpinsEnded),
                  std::min<long long>(runningWin + spinWins, INT_MAX));
        EXPECT_TRUE(PlayResume::load().empty());
        stop();
        startDriver();
    }
}

// Killed while the bonus game is announced, before its layer opened: it is still owed.
TEST_F(InterruptedPlayTest, ABonusGameAnnouncedButNotYetOpenedIsStillOwed) {
    openMachine(0, 5);
    installTestBonus(5000, 30.0);
    const int stake = data()->globalData().totalBetNum;
    SlotController::compute(outcome(12, 3, 0, 3, 0));
    ASSERT_EQ(scene()->getBonusLayer(), nullptr);
    const ResumeRecord saved = PlayResume::load();
    ASSERT_TRUE(saved.paidSpin);
    EXPECT_TRUE(saved.paidSpin->bonus);
    EXPECT_EQ(saved.paidSpin->win, 0u);
    ASSERT_TRUE(waitFor([&] { return scene()->getBonusLayer() != nullptr; }, 20.0));
    const ResumeRecord opened = PlayResume::load();
    EXPECT_FALSE(opened.paidSpin);
    ASSERT_TRUE(opened.bonus);
    EXPECT_EQ(opened.bonus->stake, stake);
}

TEST_F(InterruptedPlayTest, ABonusGameIsOfferedAgainFromItsStartWithTheSameStake) {
    openMachine(0, 5);
    installTestBonus(5000, 30.0);
    const int stake = data()->globalData().totalBetNum;
    SlotController::compute(outcome(12, 3, 0, 3, 0));
    ASSERT_TRUE(waitFor([&] { return scene()->getBonusLayer() != nullptr; }, 20.0));
    const ResumeRecord saved = PlayResume::load();
    ASSERT_TRUE(saved.bonus);
    EXPECT_EQ(saved.machine, 0);
    EXPECT_EQ(saved.bonus->stake, stake);
    EXPECT_FALSE(saved.bonus->layer.empty());
    const uint32_t coinsAtKill = data()->globalData().coinNum;

    ASSERT_NO_FATAL_FAILURE(relaunch());
    installTestBonus(7000, 0.5);
    ASSERT_NO_FATAL_FAILURE(waitForMachine(0));
    ASSERT_TRUE(waitFor([&] { return eventCount(SlotSceneEvent::BonusPaid) == 1; }, 20.0))
        << driver->logText();
    EXPECT_NE(driver->logText().find("The interrupted bonus game " + saved.bonus->layer), std::string::npos);
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusPaid), 7000);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(data()->globalData().coinNum, coinsAtKill + 7000u);
    EXPECT_EQ(data()->globalData().totalBetNum, stake);
    EXPECT_TRUE(PlayResume::load().empty());
    // Paid once: a further start opens the lobby.
    restart();
}

TEST_F(InterruptedPlayTest, ADoubleUpIsPaidOutAtItsLastStakeAtTheNextStart) {
    openMachine(0, 5);
    data()->globalData().curWinNum = 1000;
    DoubleWinGame game;
    game.open();
    ASSERT_TRUE(game.guessColor(RED));
    game.reveal();
    const ResumeRecord saved = PlayResume::load();
    ASSERT_TRUE(saved.doubleUp);
    EXPECT_EQ(saved.doubleUp->openingStake, 1000u);
    EXPECT_EQ(saved.doubleUp->stake, static_cast<uint32_t>(game.getWinNum()));
    EXPECT_EQ(saved.doubleUp->guesses, 1);
    const int64_t coinsAtKill = data()->globalData().coinNum;

    // Nothing to play again: the start pays it and the lobby opens.
    restart();
    EXPECT_EQ(static_cast<int64_t>(data()->globalData().coinNum), coinsAtKill - 1000 + game.getWinNum());
    EXPECT_TRUE(PlayResume::load().empty());
}

TEST_F(InterruptedPlayTest, ASettledDoubleUpLeavesNothingToResume) {
    openMachine(0, 5);
    data()->globalData().curWinNum = 1000;
    DoubleWinGame game;
    game.open();
    ASSERT_TRUE(PlayResume::load().doubleUp);
    ASSERT_TRUE(game.settle());
    EXPECT_TRUE(PlayResume::load().empty());
}

TEST_F(InterruptedPlayTest, ADamagedRecordIsDroppedWithOneLineAndTheLobbyOpens) {
    savePlayer([](DataCenter&) { DataCenter::encodeSaveData(PlayResume::kStoreKey, "{\"machine\":"); });
    launch();
    EXPECT_NE(driver->logText().find("is damaged"), std::string::npos);
    EXPECT_TRUE(PlayResume::load().empty());
}

// A record for a machine the player has not unlocked is damage: nothing of it is paid and
// the lobby opens, not the machine.
TEST_F(InterruptedPlayTest, ARecordForALockedMachineIsDroppedAndTheLobbyOpens) {
    uint32_t coins = 0;
    savePlayer([&](DataCenter& d) {
        coins = d.globalData().coinNum;
        PlayResume::saveFreeSpins(3, {5, 5000, 0});
        PlayResume::savePaidSpin(3, {5000, 90000, 0, false});
    });
    launch();
    EXPECT_NE(driver->logText().find("Interrupted play on machine 3 is dropped: the machine is locked"),
              std::string::npos)
        << driver->logText();
    EXPECT_TRUE(PlayResume::load().empty());
    EXPECT_EQ(data()->globalData().coinNum, coins);
}

}  // namespace
