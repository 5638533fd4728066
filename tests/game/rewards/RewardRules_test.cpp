// The rewards' rules without their screens: the wheel's outcome and guard, the roller's
// prizes, digits and cooldown, the daily bonus decision on calendar days, and the missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "game/rewards/DailyBonusRules.h"
#include "game/rewards/LuckyWheelRules.h"
#include "game/rewards/MissionRules.h"
#include "game/rewards/RollerRules.h"
#include "game/ui/Tools.h"
#include "support/GameFixture.h"

namespace {

// Integer division by this drops the time of day: 1700000000 / 86400 = 19675, so kNoon below is
// 19675 * 86400 + 43200 = 1699963200, and adding kDay / 2 lands exactly on the next midnight UTC.
constexpr int64_t kDay = 86400;
// Midday UTC of a fixed day, so that hours either way stay on the same calendar day.
constexpr int64_t kNoon = 1700000000 / kDay * kDay + kDay / 2;

// The parameterised fixtures below derive from this class and add ::testing::WithParamInterface.
// TestWithParam would not do there, as it brings a second ::testing::Test base beside the one
// GameFixture supplies.
class RewardRulesTest : public GameFixture {
  protected:
    // Moves the fixture's clock for code that asks for the time itself. Where a test also passes a
    // time as an argument, the two must agree, or saved times and the tested time fall apart.
    void at(int64_t epochSeconds) { clock.set(static_cast<double>(epochSeconds)); }
    // The saved stock pool. A report re-derives it from the balance (twice the benchmark
    // less the coins), so after a coin payout reported it reads derivedPool(); without a
    // report it keeps its first-start value.
    uint32_t pool() const { return data->getGlobalData().curKucunValue; }
    // Uses the balance at the moment of the call, so ask after the payout. With a benchmark of
    // 1000 and 300 coins it gives 2 * 1000 - 300 = 1700, and each coin paid out lowers it by one.
    uint32_t derivedPool() const {
        const DataGlobal g = data->getGlobalData();
        return 2 * g.kucunBenchmark - g.coinNum;
    }
};

// --- the lucky wheel ---

TEST_F(RewardRulesTest, EveryPrizeWheelHasTwelvePrizesCoinsFirstAndTheRowFollowsTheCounter) {
    // Held by reference because the row checks at the end compare addresses within this same
    // table.
    const auto& wheels = lucky_wheel::prizeWheels();
    for (const lucky_wheel::Wheel& wheel : wheels) {
        // Partitioned means that no coin prize comes after a prize of another kind; how many there
        // are of each kind is left open.
        EXPECT_TRUE(std::is_partitioned(wheel.begin(), wheel.end(), [](const LuckyWheelPrize& p) {
            return p.kind == LuckyWheelPrize::kCoins;
        }));
        for (const LuckyWheelPrize& prize : wheel) {
            EXPECT_GT(prize.amount, 0);
        }
    }
    EXPECT_EQ(wheels[0][0], (LuckyWheelPrize{LuckyWheelPrize::kCoins, 500000}));
    EXPECT_EQ(wheels[9][6], (LuckyWheelPrize{LuckyWheelPrize::kGems, 30}));
    // The counter wraps over ten rows: 13 leaves 3, and -1 has to land on row 9. C++ gives -1 % 10
    // = -1, so a bare remainder would index before the table. Comparing addresses shows that the
    // row is the table's own entry and not an equal copy.
    EXPECT_EQ(&lucky_wheel::wheelRow(13), &wheels[3]);
    EXPECT_EQ(&lucky_wheel::wheelRow(-1), &wheels[9]);
}

TEST_F(RewardRulesTest, EachSpinIsCountedAndSavedAndTheNextWheelIsTheNextRowShuffled) {
    // Counter 12 selects row 2 (12 modulo 10), which is the row compared with below.
    data->globalData().luckyWheelTime = 12;  // as a restart loads it
    EXPECT_EQ(SlotController::getLuckyWheelLevel(), 12);
    lucky_wheel::Wheel wheel = SlotController::getNextLuckyWheel();
    // Multisets ignore the order, which the shuffle changes, yet keep repeated prizes. Plain sets
    // would let a wheel pass that had lost one of two equal prizes.
    std::multiset<std::pair<int, int>> shown;
    std::multiset<std::pair<int, int>> row;
    for (int i = 0; i < lucky_wheel::kSegments; ++i) {
        shown.insert({wheel[i].kind, wheel[i].amount});
        row.insert({lucky_wheel::prizeWheels()[2][i].kind, lucky_wheel::prizeWheels()[2][i].amount});
    }
    EXPECT_EQ(shown, row);
    // The shuffle is reseeded from the clock: the same second gives the same order.
    EXPECT_EQ(SlotController::getNextLuckyWheel(), wheel);

    // Only the side effect matters here: the spin moves the counter from 12 to 13. The segment it
    // returns is checked in the guard test below.
    SlotController::luckyWheelSpin(wheel);
    EXPECT_EQ(data->getGlobalData().luckyWheelTime, 13);
    // Saved at once: a new data center loading the store sees the spin.
    DataCenter::Destory();
    // The fixture's pointer still refers to the destroyed instance, so it must be fetched anew
    // before anything reads through it. loadData() then fills the new instance from the store,
    // which is what proves that the spin was saved.
    data = DataCenter::getInstance();
    data->loadData();
    EXPECT_EQ(SlotController::getLuckyWheelLevel(), 13);
}

// A player's purchases and gems, the wheel row to spin, and the gem amounts the guard must
// withhold. Coin prizes are expected to stay in reach in each case.
struct GuardCase {
    const char* player;
    int buyTimes;
    int gemsAfterPaying;
    int wheel;
    // Amounts of gem prizes never won.
    std::set<int> excludedGems;
};

class LuckyWheelGuardTest : public RewardRulesTest, public ::testing::WithParamInterface<GuardCase> {};

// Each segment in reach is won with probability 1/allowed; over n spins its count has
// standard deviation sqrt(n p (1 - p)); six of them bound the counts without flakiness
// (the seed is fixed, so the run is the same every time).
TEST_P(LuckyWheelGuardTest, ExcludedSegmentsAreNeverWonAndTheOthersEquallyOften) {
    const GuardCase& c = GetParam();
    // luckyWheelSpin() is given just the wheel, so the purchases and gems it goes by have to be in
    // the saved data. isOutOfReach() gets the same two values as arguments, which keeps the rule
    // and the spin comparable.
    data->winDataRef().buyTimes = c.buyTimes;
    data->globalData().gemNum = c.gemsAfterPaying;
    const lucky_wheel::Wheel& wheel = lucky_wheel::prizeWheels()[static_cast<size_t>(c.wheel)];
    int allowed = 0;
    for (const LuckyWheelPrize& prize : wheel) {
        // The expectation comes from the case table and not from the rule under test. The kind is
        // checked first because excludedGems lists gem amounts, which say nothing about coins.
        const bool excluded = prize.kind == LuckyWheelPrize::kGems && c.excludedGems.count(prize.amount) > 0;
        EXPECT_EQ(lucky_wheel::isOutOfReach(prize, c.buyTimes, c.gemsAfterPaying), excluded) << c.player;
        // Counts the segments still in reach; the expected share of each is one over this number.
        allowed += excluded ? 0 : 1;
    }
    engine::srand48(42);
    // With twelve segments in reach the mean is 12000 / 12 = 1000 and the deviation sqrt(12000 *
    // 1/12 * 11/12), about 30.3, so counts from about 819 to 1181 pass.
    constexpr int kSpins = 12000;
    std::array<int, lucky_wheel::kSegments> wins{};
    for (int i = 0; i < kSpins; ++i) {
        // The equal shares rely on a spin leaving gemNum as it was set. If it paid out gems
        // itself, the guard's answer could change in the middle of the run.
        ++wins[static_cast<size_t>(SlotController::luckyWheelSpin(wheel))];
    }
    const double p = 1.0 / allowed;
    const double sd = std::sqrt(kSpins * p * (1 - p));
    for (int s = 0; s < lucky_wheel::kSegments; ++s) {
        // An excluded segment must have exactly zero wins, with no tolerance: one hit means that
        // the spin did not apply the guard.
        if (lucky_wheel::isOutOfReach(wheel[s], c.buyTimes, c.gemsAfterPaying)) {
            EXPECT_EQ(wins[s], 0) << c.player << ", segment " << s;
        } else {
            EXPECT_NEAR(wins[s], kSpins * p, 6 * sd) << c.player << ", segment " << s;
        }
    }
}

// The last two rows pin the gem limit. With two purchases on the same wheel, holding 4 gems leaves
// each segment in reach, while one gem more takes out 30, 12 and 8 but keeps the 4.
INSTANTIATE_TEST_SUITE_P(
    Players, LuckyWheelGuardTest,
    ::testing::Values(GuardCase{"no purchase, wheel 0: never the 5 gems", 0, 48, 0, {5}},
                      GuardCase{"one purchase, wheel 9: no gems above 2", 1, 0, 9, {30, 12, 8, 4}},
                      GuardCase{"two purchases and 4 gems left: every segment", 2, 4, 9, {}},
                      GuardCase{"two purchases holding 5 gems: none above 4", 2, 5, 9, {30, 12, 8}}));

// The counter is tested on both sides of a multiple of ten. Zero is such a multiple too, but
// stands for no spins made and must not pay.
TEST_F(RewardRulesTest, TheTenthSpinOfEachCyclePaysTheSpecialBonus) {
    EXPECT_FALSE(lucky_wheel::paysSpecialBonus(0));
    EXPECT_FALSE(lucky_wheel::paysSpecialBonus(9));
    EXPECT_TRUE(lucky_wheel::paysSpecialBonus(10));
    EXPECT_TRUE(lucky_wheel::paysSpecialBonus(20));
    EXPECT_FALSE(lucky_wheel::paysSpecialBonus(21));
}

// --- the roller ---

struct RollerPrizeCase {
    // The digits are in reel order, so {4, 0, 7} reads as the number 407; coins and gems are the
    // expected prize before any doubling.
    std::array<int, 3> digits;
    int level;
    int coins;
    int gems;
};

class RollerPrizeTest : public RewardRulesTest, public ::testing::WithParamInterface<RollerPrizeCase> {};

TEST_P(RollerPrizeTest, ThreeDigitsPayByTheTableOrByTheNumberAndTheLevel) {
    const RollerPrizeCase& c = GetParam();
    // getRollerPrize() takes the digits alone and reads the level from the player's data, so the
    // level has to be set first.
    setLevel(c.level);
    EXPECT_EQ(SlotController::getRollerPrize(c.digits[0], c.digits[1], c.digits[2]),
              std::make_pair(c.coins, c.gems));
}

// Mixed digits pay the number times a rate that grows with the level: 407 * 500 = 203500 at level
// 5, 407 * 1000 at level 15, 407 * 2000 at level 25, and 1 * 100 at level 1. Three equal digits
// pay a fixed prize instead: 333 gives 333000 even at level 30, and 000 gives 100000, not zero.
// They add 5 gems up to 333 and 10 gems from 444 on.
INSTANTIATE_TEST_SUITE_P(
    Digits, RollerPrizeTest,
    ::testing::Values(RollerPrizeCase{{4, 0, 7}, 5, 203500, 0}, RollerPrizeCase{{4, 0, 7}, 15, 407000, 0},
                      RollerPrizeCase{{4, 0, 7}, 25, 814000, 0}, RollerPrizeCase{{0, 0, 1}, 1, 100, 0},
                      RollerPrizeCase{{1, 1, 1}, 1, 111000, 5}, RollerPrizeCase{{0, 0, 0}, 30, 100000, 5},
                      RollerPrizeCase{{3, 3, 3}, 30, 333000, 5}, RollerPrizeCase{{4, 4, 4}, 1, 444000, 10},
                      RollerPrizeCase{{9, 9, 9}, 160, 999000, 10}));

// The inputs of one final digit and the range expected of it; lowest and highest are both
// included.
struct DigitCase {
    const char* roll;
    int reel;
    int level;
    bool paid;
    int speedUpTimes;
    int lowest;
    int highest;
};

class RollerDigitTest : public RewardRulesTest, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(RollerDigitTest, TheFinalDigitStaysInItsRangeAndReachesBothEnds) {
    const DigitCase& c = GetParam();
    // The chances are indexed by digit. They are worked out from the same arguments as the draws
    // below, so the table and the drawing are held to the same range.
    const std::array<double, 10> chances =
        roller_rules::finalDigitChances(c.reel, c.level, c.paid, c.speedUpTimes);
    engine::srand48(7);
    // A sorted set of distinct digits: its first and last elements are the ends of the range, and
    // its size shows gaps. For the range 1 to 9 it must hold 9 - 1 + 1 = 9 digits.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(roller_rules::finalDigit(c.reel, c.level, c.paid, c.speedUpTimes));
    }
    EXPECT_EQ(*seen.begin(), c.lowest) << c.roll;
    EXPECT_EQ(*seen.rbegin(), c.highest) << c.roll;
    EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << c.roll;
    // Tests just whether a chance is above zero, so the weights within the range can be retuned
    // without touching this test.
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(chances[static_cast<size_t>(d)] > 0, d >= c.lowest && d <= c.highest)
            << c.roll << ", " << d;
    }
}

// The first reel narrows with paid rolls: 0 to 5 after one, 0 to 3 after three. The limit ends
// above level 20, as the level 21 row with the same three paid rolls shows. Reel 2 has the full
// range even at level 5 with three paid rolls.
INSTANTIATE_TEST_SUITE_P(
    Rolls, RollerDigitTest,
    ::testing::Values(DigitCase{"free, reel 1, level 5: never 0", 1, 5, false, 0, 1, 9},
                      DigitCase{"paid once, reel 1, level 20", 1, 20, true, 1, 0, 5},
                      DigitCase{"paid a third time, reel 1, level 10", 1, 10, true, 3, 0, 3},
                      DigitCase{"reel 1 above level 20", 1, 21, true, 3, 0, 9},
                      DigitCase{"reel 2", 2, 5, true, 3, 0, 9}, DigitCase{"reel 3", 3, 5, false, 0, 0, 9}));

TEST_F(RewardRulesTest, TheCooldownShowsTheTimeLeftAndTheBarAndEndsAfterAnHour) {
    // 59 of 60 minutes are over, so 60 seconds are left, and 3540 / 3600 = 98.3 percent is shown
    // as 98.
    const roller_rules::Cooldown late = roller_rules::cooldownAt(kNoon, kNoon + 59 * 60);
    EXPECT_FALSE(late.ready);
    EXPECT_EQ(Tools::getTimeStr(late.secondsLeft), "00:01:00");
    EXPECT_EQ(late.percent, 98);
    // The edge is strict: with exactly 3600 seconds gone the roller still waits, and one second
    // later it is ready.
    EXPECT_FALSE(roller_rules::cooldownAt(kNoon, kNoon + 3600).ready);
    EXPECT_TRUE(roller_rules::cooldownAt(kNoon, kNoon + 3601).ready);
    // Never rolled: ready.
    EXPECT_TRUE(roller_rules::cooldownAt(0, kNoon).ready);
}

// A start in the future (the clock set back) shows the real wait, the hour after that start,
// and counts it down as the clock moves; the bar stays empty until the start.
// A roll started and never settled is paid once by the next start, with the digits drawn at
// its start, doubled when paid for; a damaged record is logged and dropped.
TEST_F(RewardRulesTest, AnOwedRollIsPaidOnceAndADamagedOneIsDropped) {
    at(kNoon);
    setLevel(15);
    // A count above zero keeps this roll from being the first ever, which would show three ones
    // whatever was drawn.
    data->globalData().rollertimes = 4;
    data->globalData().gemNum = 10;
    data->saveGAMEData();
    {
        RollerGame roller;
        // Payment and start in one call: two of the ten gems go, and the drawn roll is recorded so
        // that it can be settled without this object.
        ASSERT_TRUE(roller.payAndStart(nullptr, kNoon));
        EXPECT_EQ(data->getGlobalData().gemNum, 8);
        std::array<int, 3> digits{};
        for (int reel = 1; reel <= 3; ++reel) {
            // Reels are numbered from 1 and the array from 0, hence the shift by one.
            digits[static_cast<size_t>(reel - 1)] = roller.digitFor(reel, roller_rules::kStepsPerReel - 1);
            // The final step shows what was drawn at the start, every time it is asked.
            EXPECT_EQ(roller.digitFor(reel, roller_rules::kStepsPerReel - 1),
                      digits[static_cast<size_t>(reel - 1)]);
        }
        EXPECT_LE(digits[0], 5);  // a paid roll's first reel at level 20 or below
        // The game ends here, the reels still turning.
        const auto [coins, gems] = roller_rules::prize(digits[0], digits[1], digits[2], 15);
        // Taken after the payment and before the settlement, so that the difference is the prize
        // alone.
        const uint32_t before = data->getGlobalData().coinNum;
        engine::LogCapture log;
        // settleOwedRoll() is static and works from the saved record, not from the roller above.
        // Digits 4, 0, 7 at level 15 would be worth 407000, so 814000 would be paid.
        EXPECT_EQ(RollerGame::settleOwedRoll(), (std::pair<int, int>{2 * coins, 2 * gems}));
        EXPECT_TRUE(log.contains("(paid for) is settled")) << log.text();
        EXPECT_EQ(data->getGlobalData().coinNum, before + static_cast<uint32_t>(2 * coins));
        EXPECT_EQ(data->getGlobalData().gemNum, 8 + 2 * gems);
        // Settling also sets the start of the cooldown and counts towards the roller mission, just
        // as a roll that ran to its end does.
        EXPECT_EQ(data->getGlobalData().lastRollTime, static_cast<uint32_t>(kNoon));
        EXPECT_EQ(DataCenter::missions[daily_missions::kRoller].count, 1);
        // The first settlement used up the record, so asking again finds nothing owed and pays
        // nothing.
        EXPECT_EQ(RollerGame::settleOwedRoll(), (std::pair<int, int>{0, 0}));
    }
    // In order: no JSON at all, an array where an object belongs, a negative start, two digits
    // instead of three, a digit above 9, a doubled flag other than 0 or 1, and no doubled flag.
    const char* const damaged[] = {
        "not json",
        "[1,2,3]",
        R"({"startTime":-5,"digits":[1,2,3],"doubled":0})",
        R"({"startTime":1700000000,"digits":[1,2],"doubled":0})",
        R"({"startTime":1700000000,"digits":[1,2,10],"doubled":0})",
        R"({"startTime":1700000000,"digits":[1,2,3],"doubled":2})",
        R"({"startTime":1700000000,"digits":[1,2,3]})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Written through the same encoding as a real record, so that reading succeeds and it is
        // the content that gets rejected.
        DataCenter::encodeSaveData(RollerGame::kOwedRollKey, text);
        const uint32_t coins = data->getGlobalData().coinNum;
        engine::LogCapture log;
        EXPECT_EQ(RollerGame::settleOwedRoll(), (std::pair<int, int>{0, 0}));
        EXPECT_TRUE(log.contains("Saved key SLOTROLLERDATA is damaged")) << log.text();
        EXPECT_EQ(data->getGlobalData().coinNum, coins);
        // The record must be gone after the refusal, or each later start would meet it and log it
        // again.
        EXPECT_TRUE(DataCenter::decodeData(RollerGame::kOwedRollKey).empty());
    }
}

TEST_F(RewardRulesTest, WithTheClockSetBackTheCooldownShowsTheRealWaitCountingDown) {
    struct Case {
        int64_t back;  // seconds the clock is before the roll's start
        const char* shown;
    };
    // The wait is the hour plus the time the clock is behind: 3600 + 600 seconds is 01:10:00, and
    // 3600 + 85800 is 24:50:00. Hours run past 24 instead of wrapping into days.
    const Case cases[] = {{600, "01:10:00"}, {kDay, "25:00:00"}, {kDay - 600, "24:50:00"}, {1, "01:00:01"}};
    for (const Case& c : cases) {
        const roller_rules::Cooldown shown = roller_rules::cooldownAt(kNoon, kNoon - c.back);
        EXPECT_FALSE(shown.ready) << c.shown;
        EXPECT_EQ(Tools::getTimeStr(shown.secondsLeft), c.shown);
        EXPECT_EQ(shown.percent, 0) << c.shown;
    }
    // Ten minutes on, ten minutes less.
    EXPECT_EQ(roller_rules::cooldownAt(kNoon, kNoon - kDay + 600).secondsLeft,
              roller_rules::cooldownAt(kNoon, kNoon - kDay).secondsLeft - 600);
    // A start as far ahead as a saved time can be still shows a wait, never a negative one.
    EXPECT_GT(roller_rules::cooldownAt(4294967295LL, 0).secondsLeft, 0);
}

TEST_F(RewardRulesTest, TheFirstRollEverShowsOnesAndARollIsPaidSavedReportedAndCounted) {
    at(kNoon);
    setLevel(5);
    RollerGame roller;
    // update() comes before start() because readiness is worked out there from the last roll time,
    // which is still zero in this fresh save.
    EXPECT_TRUE(roller.update(kNoon).ready);
    roller.prepareFreeRoll();
    ASSERT_TRUE(roller.start(kNoon));
    EXPECT_FALSE(roller.start(kNoon));  // one roll at a time
    EXPECT_EQ(data->getGlobalData().rollertimes, 1);
    // rollertimes was zero before the start, so the three reels must end on 1 instead of random
    // digits.
    for (int reel = 1; reel <= 3; ++reel) {
        EXPECT_EQ(roller.digitFor(reel, roller_rules::kStepsPerReel - 1), 1);
    }
    const uint32_t coins = data->getGlobalData().coinNum;
    const int gems = data->getGlobalData().gemNum;
    const uint32_t poolBefore = pool();
    EXPECT_EQ(roller.settle(1, 1, 1), std::make_pair(111000, 5));
    EXPECT_EQ(data->getGlobalData().coinNum, coins + 111000);
    EXPECT_EQ(data->getGlobalData().gemNum, gems + 5);
    // Two checks on purpose: the first shows that a report changed the pool, the second that the
    // new value is the one derived from the balance after the payout.
    EXPECT_NE(pool(), poolBefore);
    EXPECT_EQ(pool(), derivedPool());
    EXPECT_EQ(data->getGlobalData().lastRollTime, static_cast<uint32_t>(kNoon));
    EXPECT_EQ(DataCenter::missions[daily_missions::kRoller].count, 1);
    // Settling stored the roll time, so a minute later the cooldown is running.
    EXPECT_FALSE(roller.update(kNoon + 60).ready);
}

TEST_F(RewardRulesTest, APaidRollCostsTwoGemsAndDoublesCoinsAndGems) {
    at(kNoon);
    // The last roll was one minute ago, so a free roll is refused and the start below can succeed
    // only through the payment.
    data->globalData().lastRollTime = static_cast<uint32_t>(kNoon - 60);
    data->globalData().rollertimes = 4;
    // Starts at one to show that a payment adds to the day's count instead of setting it to one.
    data->speedUpRollerTimes = 1;
    RollerGame roller;
    EXPECT_FALSE(roller.update(kNoon).ready);
    ASSERT_FALSE(roller.start(kNoon));
    const int gems = data->getGlobalData().gemNum;
    ASSERT_TRUE(roller.payForRoll(nullptr));
    EXPECT_EQ(data->getGlobalData().gemNum, gems - 2);
    EXPECT_EQ(data->speedUpRollerTimes, 2);
    ASSERT_TRUE(roller.start(kNoon));
    const uint32_t coins = data->getGlobalData().coinNum;
    // 555 pays 555000 coins and 10 gems, and the payment doubles both. The gem balance ends 18
    // higher, the 20 won less the price of 2.
    EXPECT_EQ(roller.settle(5, 5, 5), std::make_pair(2 * 555000, 2 * 10));
    EXPECT_EQ(data->getGlobalData().coinNum, coins + 1110000);
    EXPECT_EQ(data->getGlobalData().gemNum, gems - 2 + 20);
    // The next roll is not doubled.
    data->globalData().lastRollTime = 0;
    // A new object with the cooldown cleared: the doubling belongs to the roll that was paid for
    // and must not carry over to a free one.
    RollerGame later;
    later.update(kNoon);
    ASSERT_TRUE(later.start(kNoon));
    EXPECT_EQ(later.settle(5, 5, 5), std::make_pair(555000, 10));
}

TEST_F(RewardRulesTest, APaidRollShortOfGemsChangesNothing) {
    // One gem short of the price of two. The refusal must come before any change, so gems, the
    // paid count and readiness are checked one after the other.
    data->globalData().gemNum = 1;
    data->globalData().lastRollTime = static_cast<uint32_t>(kNoon);
    at(kNoon + 10);
    RollerGame roller;
    roller.update(kNoon + 10);
    EXPECT_FALSE(roller.payForRoll(nullptr));
    EXPECT_EQ(data->getGlobalData().gemNum, 1);
    EXPECT_EQ(data->speedUpRollerTimes, 0);
    EXPECT_FALSE(roller.isReady());
}

// --- the daily and welcome-back bonus ---

struct OfferCase {
    // Names the situation in failure messages; lastSignTime and signDay form the saved bonus
    // record that is judged at the time now.
    const char* when;
    uint32_t lastSignTime;
    int signDay;
    int64_t now;
    daily_bonus::Offer offer;
    int shownSignDay;  // the streak the daily popup shows
};

class DailyOfferTest : public RewardRulesTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(DailyOfferTest, ThePopupFollowsTheCalendarDays) {
    const OfferCase& c = GetParam();
    // offerFor() and shownSign() get the record and the time as arguments, so this test needs
    // neither the clock nor the save.
    const DailyBonus sign{c.lastSignTime, c.signDay};
    EXPECT_EQ(daily_bonus::offerFor(sign, c.now), c.offer) << c.when;
    EXPECT_EQ(daily_bonus::shownSign(sign, c.now).signDay, c.shownSignDay) << c.when;
}

using daily_bonus::Offer;
constexpr uint32_t kYesterday = static_cast<uint32_t>(kNoon - kDay);
// Days are compared by calendar date, not by 24 hours passed. The same date offers nothing, one
// day on offers the daily bonus with the streak kept, two days on the daily bonus with the streak
// at 0, three days on the welcome back. The last row collects at 23:59:59 and asks at midnight:
// one second apart, yet a new day. A last time of zero counts as a first start, not as a long
// absence.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyOfferTest,
    ::testing::Values(OfferCase{"first start", 0, 0, kNoon, Offer::Daily, 0},
                      OfferCase{"collected this morning", static_cast<uint32_t>(kNoon - 3600), 4, kNoon,
                                Offer::None, 4},
                      OfferCase{"collected yesterday", kYesterday, 7, kNoon, Offer::Daily, 7},
                      OfferCase{"collected two days ago: the streak starts over",
                                static_cast<uint32_t>(kNoon - 2 * kDay), 7, kNoon, Offer::Daily, 0},
                      OfferCase{"three days away", static_cast<uint32_t>(kNoon - 3 * kDay), 7, kNoon,
                                Offer::WelcomeBack, 0},
                      OfferCase{"a welcome back collected today", static_cast<uint32_t>(kNoon - 60), 0, kNoon,
                                Offer::None, 0},
                      OfferCase{"a welcome back collected yesterday", kYesterday, 0, kNoon, Offer::Daily, 0},
                      OfferCase{"clock set back a day: the streak is kept",
                                static_cast<uint32_t>(kNoon + kDay), 3, kNoon, Offer::Daily, 3},
                      OfferCase{"one second into a new UTC day", static_cast<uint32_t>(kNoon + kDay / 2 - 1),
                                2, kNoon + kDay / 2, Offer::Daily, 2}));

// The streak before collecting and the reward expected for it; amount is in coins or gems
// according to kind.
struct CollectCase {
    int signDay;  // before collecting (the popup's copy)
    int kind;
    int amount;
};

class DailyCollectTest : public RewardRulesTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(DailyCollectTest, CollectingPaysTheNextDayOfTheCycleAndSavesTheStreak) {
    const CollectCase& c = GetParam();
    at(kNoon);
    const uint32_t coins = data->getGlobalData().coinNum;
    const int gems = data->getGlobalData().gemNum;
    const uint32_t poolBefore = pool();
    // The record passed in says yesterday, so the streak goes on and the reward is the one for the
    // day after signDay.
    const daily_bonus::Reward reward = daily_bonus::collectDaily(DailyBonus{kYesterday, c.signDay}, kNoon);
    EXPECT_EQ(reward.kind, c.kind);
    EXPECT_EQ(reward.amount, c.amount);
    // Selects which balance should move; the other must stay as it was, and the checks below cover
    // both.
    const bool coinDay = c.kind == daily_bonus::Reward::kCoins;
    EXPECT_EQ(data->getGlobalData().coinNum, coins + (coinDay ? c.amount : 0));
    EXPECT_EQ(data->getGlobalData().gemNum, gems + (coinDay ? 0 : c.amount));
    // Coins are a daily-bonus payout, reported; gems are not.
    EXPECT_EQ(pool(), coinDay ? derivedPool() : poolBefore);
    // Reading the streak back through a new instance shows that collecting saved it and did not
    // just change memory.
    DataCenter::Destory();
    data = DataCenter::getInstance();
    data->loadData();
    EXPECT_EQ(data->getSignData().signDay, c.signDay + 1);
    EXPECT_EQ(data->getSignData().lastSignTime, static_cast<uint32_t>(kNoon));
}

// The rewards repeat every ten days: streaks 0 and 10 pay the same 100000 coins, and 9, 19 and 29
// the same 5 gems. The saved streak itself does not wrap, so 29 becomes 30.
INSTANTIATE_TEST_SUITE_P(Cycle, DailyCollectTest,
                         ::testing::Values(CollectCase{0, daily_bonus::Reward::kCoins, 100000},
                                           CollectCase{1, daily_bonus::Reward::kCoins, 150000},
                                           CollectCase{7, daily_bonus::Reward::kGems, 2},
                                           CollectCase{9, daily_bonus::Reward::kGems, 5},
                                           CollectCase{10, daily_bonus::Reward::kCoins, 100000},
                                           CollectCase{19, daily_bonus::Reward::kGems, 5},
                                           CollectCase{29, daily_bonus::Reward::kGems, 5}));

TEST_F(RewardRulesTest, TheWelcomeBackPaysAMillionAndTheCycleStartsAgainOnALaterDay) {
    at(kNoon);
    // Four days away with a streak of 6, so that a streak reset to 0 can be told from one carried
    // on to 7.
    data->saveSignData({static_cast<uint32_t>(kNoon - 4 * kDay), 6});
    ASSERT_EQ(daily_bonus::offerFor(data->getSignData(), kNoon), Offer::WelcomeBack);
    const uint32_t coins = data->getGlobalData().coinNum;
    daily_bonus::collectWelcomeBack(kNoon);
    EXPECT_EQ(data->getGlobalData().coinNum, coins + 1000000);
    EXPECT_EQ(data->getSignData().signDay, 0);
    // Collecting the welcome back also marks the day as collected, so no daily bonus is offered on
    // top of it until the date changes.
    EXPECT_EQ(daily_bonus::offerFor(data->getSignData(), kNoon + 3600), Offer::None);
    EXPECT_EQ(daily_bonus::offerFor(data->getSignData(), kNoon + kDay), Offer::Daily);
    // With the streak at 0 the next daily reward is the first of the cycle, 100000 coins.
    EXPECT_EQ(daily_bonus::collectDaily(data->getSignData(), kNoon + kDay).amount, 100000);
}

// --- missions ---

TEST_F(RewardRulesTest, AMissionIsClaimedOncePaidInItsUnitAndCountsStopAtTheTarget) {
    // Twelve counts overshoot both targets, 10 and 5, so the checks below can tell a capped count
    // from a running one.
    for (int i = 0; i < 12; ++i) {
        data->addTimesToMissionTable(daily_missions::kDoubleWin);
        data->addTimesToMissionTable(daily_missions::kLuckyWheel);
    }
    EXPECT_EQ(DataCenter::missions[daily_missions::kDoubleWin].count, 10);
    EXPECT_EQ(DataCenter::missions[daily_missions::kLuckyWheel].count, 5);
    EXPECT_TRUE(daily_missions::anyClaimable());

    const uint32_t coins = data->getGlobalData().coinNum;
    const int gems = data->getGlobalData().gemNum;
    const uint32_t poolBefore = pool();
    daily_missions::Reward paid;
    ASSERT_TRUE(daily_missions::claim(daily_missions::kDoubleWin, &paid));
    EXPECT_TRUE(paid.coins);
    EXPECT_EQ(data->getGlobalData().coinNum, coins + 100000);
    EXPECT_NE(pool(), poolBefore);  // a mission award in coins is a reported payout
    EXPECT_EQ(pool(), derivedPool());
    // Puts the old pool value back before the gem claim. A report would derive the pool anew from
    // the raised coin balance, so finding this value unchanged shows that none was made.
    data->globalData().curKucunValue = poolBefore;
    ASSERT_TRUE(daily_missions::claim(daily_missions::kLuckyWheel, &paid));
    EXPECT_FALSE(paid.coins);
    EXPECT_EQ(data->getGlobalData().gemNum, gems + 2);
    EXPECT_EQ(pool(), poolBefore);  // gems are not reported

    engine::LogCapture log;
    EXPECT_FALSE(daily_missions::claim(daily_missions::kDoubleWin));  // claimed already
    EXPECT_FALSE(daily_missions::claim(daily_missions::kSpin));       // not complete
    EXPECT_FALSE(daily_missions::claim(8));
    // The coin balance still holds a single award after the refused claims.
    EXPECT_EQ(data->getGlobalData().coinNum, coins + 100000);
    EXPECT_FALSE(daily_missions::anyClaimable());
}

TEST_F(RewardRulesTest, MissionsStayOverARestartTheSameDayAndStartAfreshTheNextDay) {
    at(kNoon);
    // Starts from an empty bonus record and leaves one dated kNoon in the save before any mission
    // is counted.
    daily_bonus::collectDaily(DailyBonus{}, kNoon);
    for (int i = 0; i < 3; ++i) {
        data->addTimesToMissionTable(daily_missions::kBonusGame);
    }
    ASSERT_TRUE(daily_missions::claim(daily_missions::kBonusGame));
    data->addTimesToMissionTable(daily_missions::kSpin);

    // The clock must move before the reload: loadData() takes no time argument, and it decides
    // whether the saved missions still belong to the current day.
    auto restartAt = [&](int64_t when) {
        at(when);
        DataCenter::Destory();
        data = DataCenter::getInstance();
        data->loadData();
    };
    restartAt(kNoon + 3600);
    EXPECT_TRUE(DataCenter::missions[daily_missions::kBonusGame].isGetAward);
    EXPECT_EQ(DataCenter::missions[daily_missions::kSpin].count, 1);
    // A new date clears both the claimed mission and the one merely begun.
    restartAt(kNoon + kDay);
    EXPECT_FALSE(DataCenter::missions[daily_missions::kBonusGame].isGetAward);
    EXPECT_EQ(DataCenter::missions[daily_missions::kBonusGame].count, 0);
    EXPECT_EQ(DataCenter::missions[daily_missions::kSpin].count, 0);
}

// On a welcome-back day (signDay 0 after the collection) the day's missions survive a
// restart, and a claimed one stays claimed.
TEST_F(RewardRulesTest, AWelcomeBackDaysMissionsSurviveARestartAndPayOnce) {
    auto restartAt = [&](int64_t when) {
        at(when);
        DataCenter::Destory();
        data = DataCenter::getInstance();
        data->loadData();
    };
    restartAt(kNoon);
    daily_bonus::collectDaily(data->getSignData(), kNoon);
    // Three calendar days after the last collection, the shortest absence that offers a welcome
    // back; the extra hour keeps it on that same date.
    const int64_t back = kNoon + 3 * kDay + 3600;
    restartAt(back);
    daily_bonus::collectWelcomeBack(back);
    for (int i = 0; i < 5; ++i) {
        data->addTimesToMissionTable(daily_missions::kLuckyWheel);
    }
    // Taken before the claim, so the final check shows that the two gems were paid once across the
    // restart.
    const int gems = data->getGlobalData().gemNum;
    ASSERT_TRUE(daily_missions::claim(daily_missions::kLuckyWheel));
    EXPECT_EQ(data->getGlobalData().gemNum, gems + 2);
    restartAt(back + 3600);
    EXPECT_EQ(DataCenter::missions[daily_missions::kLuckyWheel].count, 5);
    EXPECT_TRUE(DataCenter::missions[daily_missions::kLuckyWheel].isGetAward);
    // One more count on a finished and claimed mission must not make it claimable again.
    data->addTimesToMissionTable(daily_missions::kLuckyWheel);
    engine::LogCapture quiet;
    EXPECT_FALSE(daily_missions::claim(daily_missions::kLuckyWheel));
    EXPECT_EQ(data->getGlobalData().gemNum, gems + 2);
}

// A count after midnight starts the new day's table itself, whoever asks next: the counts
// made before the lobby notices the day are kept, and a start straight into play (no lobby
// visit) counts on the day of each count, not on the table loaded at start.
TEST_F(RewardRulesTest, ACountAfterMidnightCountsOnTheNewDaysTable) {
    at(kNoon);
    data->loadData();
    data->addTimesToMissionTable(daily_missions::kSpin);
    data->addTimesToMissionTable(daily_missions::kSpin);
    data->addTimesToMissionTable(daily_missions::kSpin);
    // kNoon + 43200 is midnight, so this is 00:00:10 of the next day.
    at(kNoon + kDay / 2 + 10);  // just past midnight
    // This count must replace the old table first and add to the new one afterwards. The three
    // counts of the day before go, and two remain; without the change of day there would be five.
    data->addTimesToMissionTable(daily_missions::kSpin);
    data->addTimesToMissionTable(daily_missions::kSpin);
    EXPECT_EQ(DataCenter::missions[daily_missions::kSpin].count, 2);
    // The lobby's ask and the board's ask change nothing more.
    EXPECT_FALSE(daily_missions::startAfreshOnNewDay(kNoon + kDay / 2 + 20));
    EXPECT_EQ(DataCenter::missions[daily_missions::kSpin].count, 2);
    // And a restart the same day finds them.
    DataCenter::Destory();
    data = DataCenter::getInstance();
    data->loadData();
    EXPECT_EQ(DataCenter::missions[daily_missions::kSpin].count, 2);
}

TEST_F(RewardRulesTest, AGameLeftRunningIntoANewDayStartsThatDaysMissions) {
    // One mission begun and one claimed, so that the change of day has both a count and a claim to
    // clear. The day is passed to startAfreshOnNewDay() as an argument.
    data->addTimesToMissionTable(daily_missions::kSpin);
    for (int i = 0; i < 5; ++i) {
        data->addTimesToMissionTable(daily_missions::kRoller);
    }
    ASSERT_TRUE(daily_missions::claim(daily_missions::kRoller));
    // The first ask notes the day; asks the same day change nothing.
    EXPECT_FALSE(daily_missions::startAfreshOnNewDay(kNoon));
    EXPECT_FALSE(daily_missions::startAfreshOnNewDay(kNoon + 3 * 3600));
    EXPECT_EQ(DataCenter::missions[daily_missions::kSpin].count, 1);
    // Past midnight UTC: a fresh table, saved.
    data->setIsHaveAward(true);
    // One second past midnight. The award flag was raised just before so that clearing it can be
    // seen.
    EXPECT_TRUE(daily_missions::startAfreshOnNewDay(kNoon + kDay / 2 + 1));
    EXPECT_EQ(DataCenter::missions[daily_missions::kSpin].count, 0);
    EXPECT_EQ(DataCenter::missions[daily_missions::kRoller].count, 0);
    EXPECT_FALSE(DataCenter::missions[daily_missions::kRoller].isGetAward);
    // Just the progress starts over; the target of 5 belongs to the mission and stays.
    EXPECT_EQ(DataCenter::missions[daily_missions::kRoller].sum, 5);
    EXPECT_FALSE(data->getIsHaveAward());
    // Looks into the saved text as well, since a reset in memory alone would bring the old counts
    // back at the next load.
    EXPECT_NE(data->missionDocument().find("\"COUNT\":0"), std::string::npos);
    // Noon of the day that has already been noted, so nothing is reset a second time.
    EXPECT_FALSE(daily_missions::startAfreshOnNewDay(kNoon + kDay));
}

}  // namespace
