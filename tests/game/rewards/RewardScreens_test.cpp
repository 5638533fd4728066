// The reward screens through the whole game on the scene-test driver, on virtual time, tapped
// through the real touch path: the daily and welcome-back bonus over the lobby, the lucky
// wheel, the missions board, the roller and the video reward.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/LoadingBar.h"
#include "game/lobby/LobbyFixture.h"
#include "game/rewards/LayerDailyBonus.h"
#include "game/rewards/LayerLuckyWheel.h"
#include "game/rewards/LayerRoller.h"
#include "game/rewards/LayerWatchVideo.h"
#include "game/rewards/MissionRules.h"
#include "game/rewards/RollerRules.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/store/LayerPurchase.h"
#include "game/ui/Tools.h"

namespace {

// The fixture's start time in the unsigned 32-bit seconds that the save fields use, so a test can
// write a saved moment as an offset, such as kNow - 60 for a minute before the game starts.
constexpr uint32_t kNow = static_cast<uint32_t>(LobbyFixture::kStartTime);

// Effects played whose file is the sound `name` ("coin_add" plays "coin_add.mp3").
size_t count(const std::vector<std::string>& played, const std::string& name) {
    // rfind with position 0 tests the start of the string alone, and the added dot ends the name:
    // "coin_add" matches "coin_add.mp3" but not "coin_add_big.mp3". A file listed with a folder in
    // front would not match either.
    return static_cast<size_t>(std::count_if(played.begin(), played.end(), [&](const std::string& file) {
        return file.rfind(name + ".", 0) == 0;
    }));
}
constexpr uint32_t kDay = 86400;

// Common ground for the tests below: helpers that write a save, read balances and find widgets. A
// test writes its save first and launches afterwards, because the launched game starts from what
// is stored. Balances come from the DataCenter and not from the labels, so they change at once
// while a label may still be rolling up.
class RewardScreensTest : public LobbyFixture {
  protected:
    // A saved player who last collected the daily bonus `daysAgo` days ago with that streak.
    void savePlayerSigned(uint32_t lastSignTime, int signDay, const Player& more = {}) {
        // The sign fields are captured by value and set first, so `more` can add to them or
        // override them. A defaulted `more` is an empty callable, which tests false and is
        // skipped.
        savePlayer([=](DataCenter& d) {
            d.globalData().lastSignTime = lastSignTime;
            d.globalData().signDay = signDay;
            if (more) {
                more(d);
            }
        });
    }
    // Lets page one ask for the day's bonus and the popup's entrance end.
    void waitForTheBonus() { driver->advance(1.0); }
    uint32_t coins() const { return data()->getGlobalData().coinNum; }
    int gems() const { return data()->getGlobalData().gemNum; }
    // The child pointer becomes the bool: the store counts as open while the running scene has a
    // child with its tag. A scene must be running.
    bool storeOpen() const { return driver->runningScene()->getChildByTag(SceneManager::kPurchaseLayerTag); }
    // Searches the direct children of Panel_right afresh at each call and gives null if none is a
    // roller. The panel itself must exist, so the lobby page that holds it has to be showing.
    LayerRoller* roller() const {
        for (engine::Node* node : driver->widget("Panel_right")->getChildren()) {
            if (auto* found = dynamic_cast<LayerRoller*>(node)) {
                return found;
            }
        }
        return nullptr;
    }
    // A player at level 25 whose roller cools down (50 gems) pays 2 gems to roll at once;
    // the coins before the roll.
    uint32_t startPaidRollAtLevel25() {
        // A roll one minute ago is well inside the hour, so the roller is still cooling down and
        // Button_go leads to the speed-up question. Seven counted rolls keep this from being the
        // first roll, which pays fixed ones.
        savePlayer([](DataCenter& d) {
            atLevel(d, 25);
            d.globalData().lastRollTime = kNow - 60;
            d.globalData().rollertimes = 7;
        });
        launch();
        driver->advance(1.1);
        // EXPECT and not ASSERT, here and below: a failed ASSERT returns without a value, which
        // does not compile in a function that returns one.
        EXPECT_TRUE(driver->tap("Button_go"));
        driver->advance(0.6);
        // Read before the yes tap, so that the caller can compare against a balance the roll has
        // not touched.
        const uint32_t before = coins();
        EXPECT_EQ(gems(), 50);
        // The helper returns right after this tap without advancing time, so the reels are still
        // turning when the caller takes over.
        EXPECT_TRUE(driver->tap("Panel_speedup/yesbutton"));
        return before;
    }
    int shownChecks() const {
        int checks = 0;
        for (int i = 1; i <= 10; ++i) {
            checks += driver->isVisible("Day_" + std::to_string(i) + "/Image_right") ? 1 : 0;
        }
        return checks;
    }
};

// --- the daily and welcome-back bonus ---

TEST_F(RewardScreensTest, OnFirstStartTheDailyBonusPaysDayOneOnceAndGoes) {
    // Zero for both fields stands for a player who has not collected before.
    savePlayerSigned(0, 0);
    launch();
    waitForTheBonus();
    ASSERT_TRUE(driver->isShown("Panel_daily/Button_collect")) << driver->dumpTree();
    EXPECT_EQ(shownChecks(), 0);
    EXPECT_EQ(driver->text("Day_1/day"), "DAY 1");
    EXPECT_EQ(driver->text("Day_1/Image_icon/win_num"), "100,000");
    EXPECT_EQ(driver->text("Day_10/Image_icon/win_num"), "5");
    const uint32_t before = coins();
    ASSERT_TRUE(driver->tap("Panel_daily/Button_collect"));
    ASSERT_TRUE(driver->tap("Panel_daily/Button_collect"));  // a second touch is ignored
    // One payment for two taps: a second one would make it before + 200,000.
    EXPECT_EQ(coins(), before + 100000);
    EXPECT_EQ(data()->getSignData().signDay, 1);
    // Compared with the running virtual clock and not with kNow, since waiting for the popup has
    // already moved time on by at least a second.
    EXPECT_EQ(data()->getSignData().lastSignTime, static_cast<uint32_t>(engine::clock().epochSeconds()));
    EXPECT_TRUE(driver->isVisible("Day_1/Image_right"));
    EXPECT_GE(count(driver->playedEffects(), "coin_add"), 1u);
    // Long enough for the popup to leave and for the lobby's label to finish counting up to the
    // new balance, 20,000,000 + 100,000.
    driver->advance(2.1);
    EXPECT_FALSE(driver->exists("Panel_daily"));
    EXPECT_EQ(driver->text("Panel_top/Panel_coin/BitmapLabel_coin_num"), "20,100,000");

    // Asked again the same day: nothing.
    SceneManager::getInstance()->showDailyBonus();
    driver->advance(0.1);
    EXPECT_FALSE(driver->exists("Panel_daily"));
    EXPECT_FALSE(driver->exists("Panel_come_back"));
}

// One saved streak and what the popup must make of it. `when` is printed with a failed check, to
// tell which row broke.
struct StreakCase {
    const char* when;
    uint32_t lastSignTime;
    int signDay;
    int checks;  // check marks the popup shows
    int coins;   // paid on collecting
    int gems;
    int signDayAfter;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one that RewardScreensTest already has.
class DailyStreakTest : public RewardScreensTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(DailyStreakTest, ThePopupShowsTheStreakAndPaysTheNextDay) {
    const StreakCase& c = GetParam();
    savePlayerSigned(c.lastSignTime, c.signDay);
    launch();
    waitForTheBonus();
    ASSERT_TRUE(driver->isShown("Panel_daily/Button_collect")) << c.when;
    EXPECT_EQ(shownChecks(), c.checks) << c.when;
    // Both balances are taken just before the tap, so a row states the amounts paid and not the
    // totals. A row with 0 also checks that the other currency stays as it was.
    const uint32_t coinsBefore = coins();
    const int gemsBefore = gems();
    ASSERT_TRUE(driver->tap("Panel_daily/Button_collect"));
    EXPECT_EQ(coins(), coinsBefore + static_cast<uint32_t>(c.coins)) << c.when;
    EXPECT_EQ(gems(), gemsBefore + c.gems) << c.when;
    EXPECT_EQ(data()->getSignData().signDay, c.signDayAfter) << c.when;
}

// A streak of 7 collected a day ago shows seven checks, pays day 8's 2 gems and is saved as 8.
// After day 10 the popup starts again with no checks and day 1's 100,000 coins, yet the saved
// count runs on to 11. A missed day differs: the same 100,000 is paid, but the count falls back to
// 1.
INSTANTIATE_TEST_SUITE_P(Days, DailyStreakTest,
                         ::testing::Values(StreakCase{"day 2 of the cycle", kNow - kDay, 1, 1, 150000, 0, 2},
                                           StreakCase{"day 8: gems", kNow - kDay, 7, 7, 0, 2, 8},
                                           StreakCase{"day 10 of the cycle", kNow - kDay, 9, 9, 0, 5, 10},
                                           StreakCase{"after day 10 the cycle starts again", kNow - kDay, 10,
                                                      0, 100000, 0, 11},
                                           StreakCase{"a missed day starts the streak over", kNow - 2 * kDay,
                                                      5, 0, 100000, 0, 1}));

// At three days away the welcome-back popup takes the place of the daily one. Closing it must
// leave the saved sign data alone, since that is what makes the offer appear again; collecting
// resets the streak.
TEST_F(RewardScreensTest, ThreeDaysAwayTheWelcomeBackPaysAMillionAndClosingPaysNothing) {
    savePlayerSigned(kNow - 3 * kDay, 6);
    launch();
    waitForTheBonus();
    ASSERT_TRUE(driver->isShown("Panel_come_back/Button_collect")) << driver->dumpTree();
    EXPECT_FALSE(driver->exists("Panel_daily"));
    const uint32_t before = coins();
    ASSERT_TRUE(driver->tap("Panel_come_back/Button_close"));
    EXPECT_FALSE(driver->isShown("Panel_come_back"));
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(data()->getSignData().signDay, 6);

    // It comes back the next time the lobby asks.
    SceneManager::getInstance()->showDailyBonus();
    driver->advance(1.0);
    ASSERT_TRUE(driver->isShown("Panel_come_back/Button_collect"));
    // Ad requests are counted from here, so requests made earlier in the game do not matter to the
    // check below.
    const size_t ads = hostCalls("showAd");
    ASSERT_TRUE(driver->tap("Panel_come_back/Button_collect"));
    EXPECT_EQ(coins(), before + 1000000);
    // The streak is set to 0, not 1: the welcome-back bonus is no day of the cycle, so the next
    // daily bonus is day 1.
    EXPECT_EQ(data()->getSignData().signDay, 0);
    EXPECT_FALSE(driver->isShown("Panel_come_back"));
    EXPECT_TRUE(recorded("Collect_welcome_back_bonus"));
    EXPECT_EQ(hostCalls("showAd"), ads + 1);
    driver->advance(2.5);  // the lobby's counter rolls up
    EXPECT_EQ(driver->text("Panel_top/Panel_coin/BitmapLabel_coin_num"), "21,000,000");

    // Nothing more today; a day later the cycle starts again at day 1.
    SceneManager::getInstance()->showDailyBonus();
    driver->advance(0.5);
    EXPECT_FALSE(driver->isShown("Panel_daily/Button_collect"));
    // Moves the clock itself forward by a day instead of stepping the game through 86,400 seconds.
    // The bonus is then asked for by hand.
    driver->backend().clock().advance(kDay);
    SceneManager::getInstance()->showDailyBonus();
    driver->advance(1.0);
    ASSERT_TRUE(driver->isShown("Panel_daily/Button_collect"));
    ASSERT_TRUE(driver->tap("Panel_daily/Button_collect"));
    // The total from both bonuses: 1,000,000 for coming back and 100,000 for day 1.
    EXPECT_EQ(coins(), before + 1100000);
    EXPECT_EQ(data()->getSignData().signDay, 1);
}

// --- the lucky wheel ---

class LuckyWheelScreenTest : public RewardScreensTest {
  protected:
    // The wheel is polled for because it is not assumed to be there as soon as it is asked for.
    // The extra tenth of a second lets it settle before a test touches it.
    void openWheel() {
        SceneManager::getInstance()->showLuckyWheel();
        ASSERT_TRUE(driver->runUntil([&] { return wheel() != nullptr; }, 1.0)) << driver->logText();
        driver->advance(0.1);
    }
    // Gives null when no scene is running or the scene has no wheel as a direct child, so
    // openWheel can poll it and a test can see that the wheel has gone.
    LayerLuckyWheel* wheel() const {
        engine::Scene* scene = driver->runningScene();
        if (!scene) {
            return nullptr;
        }
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<LayerLuckyWheel*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }
    // Runs the game until the wheel reaches the state, or returns false after `seconds`. The wheel
    // is looked up and dereferenced at each poll, so it must stay open meanwhile.
    bool waitForState(int state, double seconds) {
        return driver->runUntil([&] { return wheel()->getState() == state; }, seconds);
    }
};

TEST_F(LuckyWheelScreenTest, ASpinTakesTwoGemsAndLandsOnThePrizeItPays) {
    savePlayer();
    launch();
    openWheel();
    LayerLuckyWheel* w = wheel();
    ASSERT_EQ(w->getState(), LayerLuckyWheel::kReady);
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), "50");
    // A copy of the prizes in their order before the spin. The win index refers to this order;
    // once the disc stops, the wheel's own list has been turned so that the winner is at 0.
    const lucky_wheel::Wheel before = w->getPrizes();
    engine::ui::Widget* topSegment = w->getSegments()[0];
    const float startAngle = w->getDisc()->getRotation();
    const uint32_t coinsBefore = coins();
    ASSERT_TRUE(driver->tap("wheel_spin"));
    EXPECT_EQ(w->getState(), LayerLuckyWheel::kSpinning);
    EXPECT_TRUE(recorded("Play_luckyWheel"));
    // The winner is already known here, right after the tap: the draw comes first and the disc
    // then turns to match it.
    const int index = w->getWinIndex();
    engine::ui::Widget* winningSegment = w->getSegments()[static_cast<size_t>(index)];
    const LuckyWheelPrize won = before[static_cast<size_t>(index)];
    const bool coinPrize = won.kind == LuckyWheelPrize::kCoins;
    // The prize is saved as soon as it is drawn (a game ended mid-spin keeps it); the gem
    // label shows the price paid until the disc stops.
    EXPECT_EQ(coins(), coinsBefore + (coinPrize ? static_cast<uint32_t>(won.amount) : 0));
    // 50 gems less the price of 2 is 48. If the prize were 5 gems, the balance would already be 53
    // while the label below still reads 48.
    EXPECT_EQ(gems(), 48 + (coinPrize ? 0 : won.amount));
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), "48");
    // Reads the stored save back and looks for both balances in its text, which shows that the
    // prize was written out and not just held in memory.
    const std::string saved = DataCenter::decodeData(save_keys::kYB);
    EXPECT_NE(saved.find("\"coinNum\":" + std::to_string(coins())), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"gemNum\":" + std::to_string(gems())), std::string::npos) << saved;

    ASSERT_TRUE(waitForState(LayerLuckyWheel::kShowingResult, 10.0));
    // The disc turned a whole number of segments: the winning one is under the pointer.
    const float turned = w->getDisc()->getRotation() - startAngle;
    // Twelve segments of 30 degrees make a full turn. The inner fmod drops whole turns, and adding
    // 360 before the outer one brings a backward turn into range: -270 becomes 90. For index 3 the
    // disc must end 90 degrees on, so a turn of 1,890 passes, being five full turns and 90.
    EXPECT_NEAR(std::fmod(std::fmod(turned, 360.0f) + 360.0f, 360.0f), std::fmod(30.0f * index, 360.0f),
                0.01f);
    EXPECT_EQ(w->getSegments()[0], winningSegment);
    EXPECT_EQ(w->getPrizes()[0], won);
    // With index 0 the segment on top wins and stays there, so a change of segment can be expected
    // only for the other indexes.
    if (index != 0) {
        EXPECT_NE(w->getSegments()[0], topSegment);
    }
    if (coinPrize) {
        // The same balance as right after the tap: the prize was paid at the draw, so the stop
        // must not pay it again.
        EXPECT_EQ(coins(), coinsBefore + static_cast<uint32_t>(won.amount));
        EXPECT_EQ(gems(), 48);
    } else {
        EXPECT_EQ(coins(), coinsBefore);
        EXPECT_EQ(gems(), 48 + won.amount);
        EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), std::to_string(48 + won.amount));
    }
    EXPECT_EQ(DataCenter::missions[daily_missions::kLuckyWheel].count, 1);
    EXPECT_EQ(data()->getGlobalData().luckyWheelTime, 1);
    // One dot for each counted spin: after the first spin, dot 1 is lit and dot 2 is still empty.
    EXPECT_TRUE(driver->isVisible("luckywheel_round_board_1/diamand"));
    EXPECT_FALSE(driver->isVisible("luckywheel_round_board_2/diamand"));

    // 3 s later the next prize wheel (row 1) comes in, and the wheel is ready again.
    ASSERT_TRUE(waitForState(LayerLuckyWheel::kReady, 5.0));
    // Multisets compare the prizes without regard to their place on the disc, while equal prizes
    // still have to occur the same number of times.
    std::multiset<std::pair<int, int>> shown, row;
    for (int i = 0; i < lucky_wheel::kSegments; ++i) {
        shown.insert({w->getPrizes()[i].kind, w->getPrizes()[i].amount});
        row.insert({lucky_wheel::prizeWheels()[1][i].kind, lucky_wheel::prizeWheels()[1][i].amount});
        EXPECT_TRUE(w->getSegments()[i]->isVisible());
    }
    EXPECT_EQ(shown, row);
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), Tools::numberFormat(coins()));
}

TEST_F(LuckyWheelScreenTest, TheTenthSpinAddsAMillionCoinsAndFiveGemsAndEmptiesTheDots) {
    // Nine spins already counted make the next one the tenth. The nine lit dots below show that
    // the saved count was taken over.
    savePlayer([](DataCenter& d) { d.globalData().luckyWheelTime = 9; });
    launch();
    openWheel();
    LayerLuckyWheel* w = wheel();
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(driver->isVisible("luckywheel_round_board_" + std::to_string(i) + "/diamand"));
    }
    const lucky_wheel::Wheel before = w->getPrizes();
    const uint32_t coinsBefore = coins();
    ASSERT_TRUE(driver->tap("wheel_spin"));
    // The index is looked up in the copy made before the spin, because the wheel reorders its
    // prizes when it stops.
    const LuckyWheelPrize won = before[static_cast<size_t>(w->getWinIndex())];
    ASSERT_TRUE(waitForState(LayerLuckyWheel::kShowingResult, 10.0));
    const bool coinPrize = won.kind == LuckyWheelPrize::kCoins;
    EXPECT_EQ(coins(), coinsBefore + 1000000 + (coinPrize ? static_cast<uint32_t>(won.amount) : 0));
    // 50 less the price of 2, plus the 5 bonus gems, is 53; a gem prize comes on top. The bonus is
    // added to the drawn prize and does not replace it.
    EXPECT_EQ(gems(), 48 + 5 + (coinPrize ? 0 : won.amount));
    for (int i = 1; i <= 9; ++i) {
        EXPECT_FALSE(driver->isVisible("luckywheel_round_board_" + std::to_string(i) + "/diamand"));
    }
    EXPECT_FALSE(driver->isVisible("special_box"));
    ASSERT_TRUE(waitForState(LayerLuckyWheel::kReady, 5.0));
    EXPECT_EQ(w->getPrizes().size(), 12u);
    // Gives the gem label time to finish rolling up before it is compared with the balance.
    driver->advance(3.0);
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), std::to_string(gems()));
}

TEST_F(LuckyWheelScreenTest, ShortOfGemsTheStoreOpensAndTheWheelStays) {
    // One gem short of the price of 2. The refused spin must take nothing, count nothing and leave
    // the wheel ready.
    savePlayer([](DataCenter& d) { d.globalData().gemNum = 1; });
    launch();
    openWheel();
    ASSERT_TRUE(driver->tap("wheel_spin"));
    EXPECT_TRUE(storeOpen());
    EXPECT_EQ(wheel()->getState(), LayerLuckyWheel::kReady);
    EXPECT_EQ(gems(), 1);
    EXPECT_EQ(data()->getGlobalData().luckyWheelTime, 0);
    // The wheel has signed up to hear of a purchase, which is how bought gems can start a spin.
    EXPECT_EQ(data()->getPurchaseListener(), wheel());
    // The back button leaves for the lobby (only while ready).
    SceneManager::getInstance()->hidePurchase();
    driver->advance(0.1);
    ASSERT_TRUE(driver->tap("Button_back"));
    EXPECT_TRUE(showsPage(SceneTable::kLobbyPageOne));
    EXPECT_EQ(data()->getPurchaseListener(), nullptr);  // a wheel that is gone hears nothing
}

TEST_F(LuckyWheelScreenTest, GemsBoughtFromTheWheelsBuyButtonSpinAtOnce) {
    savePlayer([](DataCenter& d) { d.globalData().gemNum = 0; });
    launch();
    openWheel();
    ASSERT_TRUE(driver->tap("Button_buy"));
    ASSERT_TRUE(storeOpen());
    EXPECT_TRUE(wheel()->isBuying());
    // Stands in for the store, in the order the wheel needs: the gems are credited first, then the
    // success is announced. The wheel takes its 2 gems while handling the notice, so 10 becomes 8.
    data()->globalData().gemNum = 10;  // the purchase credited them
    data()->purchaseNotify(PURCHASE_SUCCESS, "gem10");
    EXPECT_FALSE(wheel()->isBuying());
    EXPECT_EQ(wheel()->getState(), LayerLuckyWheel::kSpinning);
    EXPECT_EQ(gems(), 8);
    // A spin started by a purchase is recorded under its own event, in place of the one for a
    // plain spin.
    EXPECT_TRUE(recorded("Play_LuckWheel_buy_Gems"));
    EXPECT_FALSE(recorded("Play_luckyWheel"));
}

TEST_F(LuckyWheelScreenTest, EveryFourthResultOfAVisitAsksForAnAd) {
    // Four spins cost 8 gems, so 40 are enough whatever is won, and the store does not get in the
    // way.
    savePlayer([](DataCenter& d) { d.globalData().gemNum = 40; });
    launch();
    openWheel();
    const size_t ads = hostCalls("showAd");
    for (int spin = 1; spin <= 4; ++spin) {
        ASSERT_TRUE(driver->tap("wheel_spin"));
        ASSERT_TRUE(waitForState(LayerLuckyWheel::kShowingResult, 10.0));
        EXPECT_EQ(hostCalls("showAd"), ads + (spin == 4 ? 1 : 0)) << "spin " << spin;
        // The next tap has to wait for this state, because a spin starts from a ready wheel.
        ASSERT_TRUE(waitForState(LayerLuckyWheel::kReady, 5.0));
    }
    EXPECT_EQ(DataCenter::missions[daily_missions::kLuckyWheel].count, 4);
}

// --- the missions board ---

TEST_F(RewardScreensTest, ACompleteMissionIsClaimedOnceFromTheBoard) {
    savePlayer();
    launch();
    // The counts are set directly, after the launch and before the board opens, so that one
    // mission is complete (200 of 200) and another is not (2 of 5).
    DataCenter::missions[daily_missions::kSpin].count = 200;
    DataCenter::missions[daily_missions::kLuckyWheel].count = 2;
    ASSERT_TRUE(driver->tap("Button_mission"));
    driver->advance(0.6);
    EXPECT_EQ(driver->text("Panel_mission_0/BitmapLabel_num"), "200 / 200");
    EXPECT_EQ(driver->text("Panel_mission_3/BitmapLabel_num"), "2 / 5");
    EXPECT_FALSE(driver->isTouchEnabled("Panel_mission_3"));
    EXPECT_TRUE(driver->isTouchEnabled("Panel_mission_0"));
    const uint32_t before = coins();
    // A true result means that the touch was delivered, not that the row acted on it: this row has
    // touch switched off.
    ASSERT_TRUE(driver->tap("Panel_mission_3"));  // not complete: nothing
    EXPECT_EQ(gems(), 50);
    ASSERT_TRUE(driver->tap("Panel_mission_0"));
    EXPECT_EQ(coins(), before + 100000);
    EXPECT_TRUE(DataCenter::missions[daily_missions::kSpin].isGetAward);
    EXPECT_TRUE(driver->isVisible("Panel_mission_0/Image_got"));
    EXPECT_FALSE(driver->isVisible("Panel_mission_0/BitmapLabel_num"));
    ASSERT_TRUE(driver->tap("Panel_mission_0"));  // claimed: nothing more
    EXPECT_EQ(coins(), before + 100000);
    ASSERT_TRUE(driver->tap("Button_close"));
    // The one complete mission has been claimed, so no award is waiting any more.
    EXPECT_FALSE(data()->getIsHaveAward());
    driver->advance(2.5);
    EXPECT_EQ(driver->text("Panel_top/Panel_coin/BitmapLabel_coin_num"), "20,100,000");

    // Opened again: the claimed mission shows its stamp.
    ASSERT_TRUE(driver->tap("Button_mission"));
    driver->advance(0.6);
    EXPECT_TRUE(driver->isVisible("Panel_mission_0/Image_got"));
    EXPECT_FALSE(driver->isTouchEnabled("Panel_mission_0"));
}

// --- the roller ---

TEST_F(RewardScreensTest, TheFirstRollPaysOnesThenTheRollerCoolsDownForAnHour) {
    savePlayer([](DataCenter& d) { atLevel(d, 5); });
    launch();
    driver->advance(1.1);
    EXPECT_TRUE(driver->isShown("Label_ready"));
    EXPECT_FALSE(driver->isShown("Label_lefttime"));
    const uint32_t coinsBefore = coins();
    const int gemsBefore = gems();
    const size_t ads = hostCalls("showAd");
    ASSERT_TRUE(driver->tap("Button_go"));
    // The roll is counted at the tap, before the reels have stopped.
    EXPECT_EQ(data()->getGlobalData().rollertimes, 1);
    // Waits for both signs. A turning reel may show a 1 in passing, so the digit alone does not
    // prove that the roll has ended; the changed balance does.
    ASSERT_TRUE(driver->runUntil(
        [&] { return driver->text("Image_roller_3/num") == std::string("1") && coins() != coinsBefore; },
        5.0));
    EXPECT_EQ(driver->text("Image_roller_1/num"), "1");
    EXPECT_EQ(driver->text("Image_roller_2/num"), "1");
    // Three ones at level 5 pay 111,000 coins and 5 gems. This roll is free and is not doubled.
    EXPECT_EQ(coins(), coinsBefore + 111000);
    EXPECT_EQ(gems(), gemsBefore + 5);
    EXPECT_EQ(DataCenter::missions[daily_missions::kRoller].count, 1);
    EXPECT_TRUE(recorded("Play_Roller"));
    EXPECT_EQ(hostCalls("showAd"), ads + 1);
    driver->advance(1.0);
    // The lobby's win effect: icons fly, the coins and gems sound, the counters roll.
    EXPECT_GE(count(driver->playedEffects(), "coin_add"), 1u);
    EXPECT_GE(count(driver->playedEffects(), "gem_add"), 1u);
    EXPECT_TRUE(driver->isShown("Label_lefttime"));
    EXPECT_FALSE(driver->isShown("Label_ready"));

    // 59 minutes after the roll started: one minute left, the bar at 98 percent.
    const double rolledAt = data()->getGlobalData().lastRollTime;
    driver->backend().clock().set(rolledAt + 59 * 60);
    // Setting the clock runs no frame, so the countdown is refreshed by hand before its label is
    // read.
    roller()->updateReady(0.0f);
    EXPECT_EQ(driver->text("Label_lefttime"), "00:01:00");
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(driver->widget("ProgressBar_process"));
    ASSERT_NE(bar, nullptr);
    // 59 of 60 minutes is 98.33 percent, and the bar shows the whole number, 98.
    EXPECT_FLOAT_EQ(bar->getPercent(), 98.0f);
    // One second past the 3,600 of the cool-down. This time the game runs on by itself, so the
    // roller has to notice without a direct call.
    driver->backend().clock().set(rolledAt + 3601);
    driver->advance(1.0);
    EXPECT_TRUE(driver->isShown("Label_ready"));
}

TEST_F(RewardScreensTest, WhileCoolingDownTwoGemsRollAtOnceForADoublePrize) {
    savePlayer([](DataCenter& d) {
        atLevel(d, 15);
        d.globalData().lastRollTime = kNow - 60;
        d.globalData().rollertimes = 7;
    });
    launch();
    driver->advance(1.1);
    EXPECT_TRUE(driver->isShown("Label_lefttime"));
    ASSERT_TRUE(driver->tap("Button_go"));
    ASSERT_TRUE(driver->isShown("Panel_speedup"));
    driver->advance(0.6);
    const uint32_t coinsBefore = coins();
    const int gemsBefore = gems();
    ASSERT_TRUE(driver->tap("Panel_speedup/yesbutton"));
    EXPECT_FALSE(driver->isShown("Panel_speedup"));
    // The price is taken at the tap, before the result is known.
    EXPECT_EQ(gems(), gemsBefore - 2);
    EXPECT_EQ(data()->speedUpRollerTimes, 1);
    EXPECT_TRUE(recorded("Play_Roller_Consume_Gem"));
    // The local variable hides the helper of the same name, so the call needs this->.
    LayerRoller* roller = this->roller();
    ASSERT_NE(roller, nullptr);
    ASSERT_TRUE(roller->isRolling());
    ASSERT_TRUE(driver->runUntil([&] { return !roller->isRolling(); }, 5.0));
    // The digits are random, so the expected prize is worked out from the ones that came up, by
    // the game's own rule for level 15. A paid roll then pays twice that: a prize of 5 gems gives
    // 10, a net gain of 8.
    const auto [prizeCoins, prizeGems] =
        roller_rules::prize(roller->digitOf(1), roller->digitOf(2), roller->digitOf(3), 15);
    EXPECT_LE(roller->digitOf(1), 5);  // a paid roll's first reel at level 20 or below
    EXPECT_EQ(coins(), coinsBefore + 2 * static_cast<uint32_t>(prizeCoins));
    EXPECT_EQ(gems(), gemsBefore - 2 + 2 * prizeGems);
    // The hour starts again from this roll.
    EXPECT_EQ(data()->getGlobalData().lastRollTime, static_cast<uint32_t>(roller->getLastSpinTime()));
    // The start of the roll lies after kNow, because waiting for the lobby and the question has
    // moved the clock on. The old time was kNow - 60.
    EXPECT_GT(roller->getLastSpinTime(), static_cast<int64_t>(kNow));
}

TEST_F(RewardScreensTest, LeavingTheLobbyMidRollStillPaysThePaidRoll) {
    const uint32_t coinsBefore = startPaidRollAtLevel25();
    ASSERT_TRUE(roller()->isRolling());
    // Changing the page takes the roller away in mid-roll. No time is given to the reels, so the
    // payment has to come from the leaving itself.
    openPage(SceneTable::kLobbyPageTwo);  // before the reels stop
    // Any three digits at level 25 pay at least 2 x 2,000 x 1 coins doubled, or a row of equals.
    EXPECT_GT(coins(), coinsBefore);
    EXPECT_EQ(DataCenter::missions[daily_missions::kRoller].count, 1);
    // The saved time has moved on from the old roll, so leaving early does not get round the
    // cool-down.
    EXPECT_GT(data()->getGlobalData().lastRollTime, kNow - 60);
}

// A kill while the paid roll's reels turn: the store as it was at that moment is what the
// next start finds, and it pays the roll, once.
TEST_F(RewardScreensTest, APaidRollKilledMidRollIsPaidAtTheNextStart) {
    const int gemsBefore = 50;
    const uint32_t coinsBefore = startPaidRollAtLevel25();
    ASSERT_TRUE(roller()->isRolling());
    // Kept to show later that the cool-down counts from this roll and not from the restart.
    const int64_t rollStart = roller()->getLastSpinTime();
    driver->advance(0.4);
    ASSERT_TRUE(roller()->isRolling());
    // A copy of the store as a kill at this moment would leave it. A normal stop may still write,
    // and leaving the lobby pays an open roll, so the copy is put back after stop() to undo such
    // writes.
    const engine::MemoryKeyValueStore atKill = store;
    stop();
    store = atKill;
    // Starts a few seconds after the first start, well inside the hour, so the cool-down must
    // still be running.
    startDriver(kStartTime + 5.0);
    launch();
    EXPECT_TRUE(driver->logContains("The interrupted roll")) << driver->logText();
    // Any three digits at level 25 pay, doubled; a row of equal digits pays gems too.
    EXPECT_GT(coins(), coinsBefore);
    // 48 gems remain after the price. A row of equal digits adds 5 or 10 gems, doubled to 10 or
    // 20, so 48, 58 and 68 are the possible balances.
    EXPECT_TRUE(gems() == gemsBefore - 2 || gems() == gemsBefore - 2 + 10 || gems() == gemsBefore - 2 + 20)
        << gems();
    EXPECT_EQ(data()->getGlobalData().lastRollTime, static_cast<uint32_t>(rollStart));
    EXPECT_EQ(DataCenter::missions[daily_missions::kRoller].count, 1);
    driver->advance(1.1);
    EXPECT_TRUE(driver->isShown("Label_lefttime"));  // the hour runs from the roll
    // Paid once: a further start pays nothing more.
    const uint32_t paid = coins();
    const int gemsPaid = gems();
    // If the record of the open roll were not cleared once paid, this start would pay it again.
    restart();
    EXPECT_EQ(coins(), paid);
    EXPECT_EQ(gems(), gemsPaid);
}

TEST_F(RewardScreensTest, APaidRollShortOfGemsOpensTheStoreAndAPurchaseRollsIt) {
    // One gem is too few for the price of 2, and the roll a minute ago keeps the roller cooling
    // down, so a free roll is not possible.
    savePlayer([](DataCenter& d) {
        d.globalData().gemNum = 1;
        d.globalData().lastRollTime = kNow - 60;
        d.globalData().rollertimes = 3;
    });
    launch();
    driver->advance(1.1);
    ASSERT_TRUE(driver->tap("Button_go"));
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Panel_speedup/yesbutton"));
    ASSERT_TRUE(storeOpen());
    EXPECT_EQ(gems(), 1);
    // The gems arrive: the roller charges them and rolls.
    data()->globalData().gemNum = 11;
    // The roller waits as the purchase listener. Its name is checked to be sure that the notice
    // below reaches it and not another screen.
    PurchaseListener* waiting = data()->getPurchaseListener();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getPurchageListerName(), "ROLLER");
    data()->purchaseNotify(PURCHASE_SUCCESS, "gem10");
    // 11 gems less the price of 2. The roll count going from 3 to 4 shows that the roll has
    // started without another tap.
    EXPECT_EQ(gems(), 9);
    EXPECT_EQ(data()->getGlobalData().rollertimes, 4);
}

// --- the video reward ---

struct VideoCase {
    int type;
    int amount;
    const char* icon;
};

// Takes its parameter in the same way as DailyStreakTest, and for the same reason.
class VideoRewardTest : public RewardScreensTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoRewardTest, YesPlaysTheVideoAndTheHostPaysItsKind) {
    const VideoCase& c = GetParam();
    savePlayer();
    launch();
    // Answers the game's call for a video. "(II)V" is the JNI signature for two ints and no
    // result: the kind and the amount, which the handler passes back unchanged as the reward.
    driver->host().on(HostInterface::kActivityClass, "watchRewardVideo", "(II)V",
                      [](const engine::NativeArgs& a) {
                          // The desktop host plays the video and calls back with the same reward.
                          Java_com_vedrix_slots_SlotsActivity_rewardCredits(
                              nullptr, nullptr, std::get<int32_t>(a[0]), std::get<int32_t>(a[1]));
                      });
    // Set before the popup is created, which then reports this number as its amount.
    data()->setRandomBonusNum(c.amount);
    // As the slot scene's random bonus button opens it: by name, with the reward kind.
    engine::Node* node = PopupTable::create(PopupTable::kWatchVideo, c.type);
    auto* popup = dynamic_cast<LayerWatchVideo*>(node);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getType(), c.type);
    EXPECT_EQ(popup->getAmount(), c.amount);
    lobby()->addChild(popup, 80);
    driver->advance(0.6);
    EXPECT_EQ(driver->text("Panel_random/Image_bonus/Label_num"), std::to_string(c.amount));
    const uint32_t coinsBefore = coins();
    const int gemsBefore = gems();
    // The handler answers within the call, so the reward is already in place when the tap returns
    // and no time has to pass before the checks.
    ASSERT_TRUE(driver->tap("Panel_random/yesbutton"));
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(hostCalls("watchRewardVideo"), 1u);
    // Each kind must change its own total and leave the other two alone: with 3 gems, the coins
    // stay as they were and the added experience is 0.
    EXPECT_EQ(coins(),
              coinsBefore + (c.type == LayerWatchVideo::kCoins ? static_cast<uint32_t>(c.amount) : 0));
    EXPECT_EQ(gems(), gemsBefore + (c.type == LayerWatchVideo::kGems ? c.amount : 0));
    EXPECT_EQ(data()->getAddExpNum(), c.type == LayerWatchVideo::kExperience ? c.amount : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoRewardTest,
                         ::testing::Values(VideoCase{LayerWatchVideo::kGems, 3, "icon_gem.png"},
                                           VideoCase{LayerWatchVideo::kExperience, 40, "icon_exp.png"},
                                           VideoCase{LayerWatchVideo::kCoins, 5000, "icon_coin.png"}));

TEST_F(RewardScreensTest, NoClosesTheVideoRewardWithoutAVideo) {
    savePlayer();
    launch();
    // Created without a kind, which setType supplies afterwards: the second way to set up the
    // popup.
    auto* popup = dynamic_cast<LayerWatchVideo*>(PopupTable::create(PopupTable::kWatchVideo));
    ASSERT_NE(popup, nullptr);
    lobby()->addChild(popup, 80);
    popup->setType(LayerWatchVideo::kCoins);
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Panel_random/nobutton"));
    EXPECT_FALSE(popup->isVisible());
    // Refusing hides the popup without the host being asked for a video.
    EXPECT_EQ(hostCalls("watchRewardVideo"), 0u);
}

}  // namespace
