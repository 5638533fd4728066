/*
 * Checks slot play from the reel window to the calls the scene receives. spin gives a matrix of
 * reels, getSpinResult finds lines and special symbols in a matrix and leaves the wins at 0, and
 * compute prices the lines, stores the result in DataCenter, pays the coins and calls the
 * listener. Apart from the spin test, the tests feed hand-made input to one stage and read what
 * compute did from DataCenter and the listener. Spin mode, bet and mission counts carry over
 * between settlements inside a test, so the order of its steps matters.
 */
#include "game/slot/SlotController.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/GameFixture.h"

namespace {

// Records what the settlement tells the scene, in order.
class RecordingListener : public SlotUISceneListener {
  public:
    // Tests compare the whole vector, so an extra, missing or reordered call fails them. No
    // expected list holds "refresh", so compute must not ask for one in those cases.
    std::vector<std::string> calls;
    void onRefreshSlotUIScene() override { calls.push_back("refresh"); }
    void showDoubleWin() override { calls.push_back("doubleWin"); }
    void showSpinResult() override { calls.push_back("spinResult"); }
    void showFreeSpin() override { calls.push_back("freeSpin"); }
    void showAutoSpin() override { calls.push_back("autoSpin"); }
    void showFreeSpinAnim() override { calls.push_back("freeSpinAnim"); }
    void showBigWinAnim() override { calls.push_back("bigWin"); }
    void showFiveofkindAnim() override { calls.push_back("fiveOfKind"); }
    void showMegaWinAnim() override { calls.push_back("megaWin"); }
    void showBonusAnim() override { calls.push_back("bonusAnim"); }
};

// A 5 x 3 matrix, given as rows top to bottom (easier to read than columns).
SymbolMatrix fromRows(const std::vector<std::vector<int>>& rows) {
    // Transposes: m[r] is one reel from top to bottom, the layout getSpinResult takes. The reel
    // count comes from the first row, so there must be at least one row and none may be longer
    // than the first.
    SymbolMatrix m(rows[0].size());
    for (const auto& row : rows) {
        for (size_t r = 0; r < row.size(); ++r) {
            m[r].push_back(row[r]);
        }
    }
    return m;
}

constexpr int W = SYMBOL_WILD;

}  // namespace

// Runs on a machine of 5 reels, 3 rows and 30 lines. plistener is a static pointer to a member of
// the current fixture object, so SetUp must set it again for every test.
class SlotControllerTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useMachine(5, 3, 30);
        SlotController::plistener = &listener;
    }
    RecordingListener listener;
};

// The array from getLastColResult holds five stops, then 13 strip cells for each reel. For reel
// index 2 at stop 11 the cells start at 5 + 26 = 31, so the window reads entries 42, 43 and,
// wrapped, 31.
TEST_F(SlotControllerTest, WindowReadsConsecutiveStripCellsAndWraps) {
    bool sawWrap = false;
    for (int i = 0; i < 400; ++i) {
        clock.advance(1.0);
        const SymbolMatrix m = SlotController::spin();
        const int* c = RTPManager::getInstance()->getLastColResult();
        ASSERT_EQ(m.size(), 5u);
        for (int r = 0; r < 5; ++r) {
            ASSERT_EQ(m[static_cast<size_t>(r)].size(), 3u);
            ASSERT_LE(c[r], 11);
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(m[static_cast<size_t>(r)][static_cast<size_t>(k)], c[5 + 13 * r + (c[r] + k) % 13]);
            }
            sawWrap = sawWrap || c[r] == 11;
        }
    }
    EXPECT_TRUE(sawWrap);  // stop 11 reads cells 11, 12, 0
}

// Only the symbols inside each reel are reversed; the reels keep their order.
TEST_F(SlotControllerTest, RevertVectorPutsTheTopRowFirst) {
    const SymbolMatrix m = {{4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(revertVector(m), (SymbolMatrix{{6, 5, 4}, {9, 8, 7}}));
}

// fiveOfKind is held apart from symbol and count because five wilds raise the flag without giving
// a line.
struct LineCase {
    const char* name;
    std::vector<int> middleRow;  // line 1 runs through the middle row
    int symbol;                  // expected paying symbol, -1 for no line
    int count;
    bool fiveOfKind;
};

// Runs count from reel one and need at least three symbols. Leading wilds take the first other
// symbol: in W, W, W, 9, 10 they become 9, reel four matches and the 10 ends the run, so the count
// is 4. In 7, 7, 8, 7, 7 the run stops at two, and the later pair does not help.
TEST_F(SlotControllerTest, LineOneEvaluation) {
    const LineCase cases[] = {
        {"wilds lead into a run of five", {W, W, 7, 7, 7}, 7, 5, true},
        {"wilds then a run of four", {W, W, 7, 7, 8}, 7, 4, false},
        {"wild at the end extends", {W, W, 7, 7, W}, 7, 5, true},
        {"five wilds pay nothing", {W, W, W, W, W}, -1, 0, true},
        {"three wilds then a symbol", {W, W, W, 9, 9}, 9, 5, true},
        {"three wilds then a symbol and another", {W, W, W, 9, 10}, 9, 4, false},
        {"bonus on reel one kills the line", {0, 7, 7, 7, 7}, -1, 0, false},
        {"free spin on reel one kills the line", {2, 7, 7, 7, 7}, -1, 0, false},
        {"gem on reel one kills the line", {3, 7, 7, 7, 7}, -1, 0, false},
        {"breaker in the middle ends the run", {7, 7, 7, 3, 7}, 7, 3, false},
        {"two of a kind pay nothing", {7, 7, 8, 7, 7}, -1, 0, false},
        {"plain three", {12, 12, 12, 4, 5}, 12, 3, false},
        {"wild in the middle", {5, W, 5, W, 6}, 5, 4, false},
    };
    for (const LineCase& c : cases) {
        // Rows 1 and 3 use symbols that never line up with line 1's pattern on lines 2 to 30.
        const SymbolMatrix m = fromRows({{4, 5, 4, 5, 4}, c.middleRow, {6, 8, 6, 8, 6}});
        const SpinResult result = SlotController::getSpinResult(m, 5, 3, 1);
        EXPECT_EQ(result.isFiveOfKind, c.fiveOfKind) << c.name;
        if (c.symbol < 0) {
            EXPECT_TRUE(result.lineResults.empty()) << c.name;
        } else {
            ASSERT_EQ(result.lineResults.size(), 1u) << c.name;
            // The win is still 0 here, because a line gets its coins only when compute prices it.
            EXPECT_EQ(result.lineResults[0], (LineResult{1, c.symbol, c.count, 0})) << c.name;
        }
    }
}

// Positions are pairs of reel and row, both counted from 0, so the bonus at the bottom of the last
// reel is {4, 2}. drumReels marks the reels that hold a free-spin or bonus symbol; the gems on
// reel index 3 leave it false.
TEST_F(SlotControllerTest, SpecialSymbolsPositionsAndDrumColumn) {
    // Columns top to bottom: free spins on reels 1 and 2, bonus on 3 and 5, gems on 4.
    const SymbolMatrix m = {{2, 4, 5}, {6, 2, 7}, {0, 8, 9}, {3, 3, 10}, {11, 12, 0}};
    const SpinResult result = SlotController::getSpinResult(m, 5, 3, 30);
    EXPECT_EQ(result.freeSpinCount, 2);
    EXPECT_EQ(result.freeSpinPos, (std::vector<Pos>{{0, 0}, {1, 1}}));
    EXPECT_EQ(result.bonusCount, 2);
    EXPECT_EQ(result.bonusPos, (std::vector<Pos>{{2, 0}, {4, 2}}));
    EXPECT_EQ(result.gemPos, (std::vector<Pos>{{3, 0}, {3, 1}}));
    EXPECT_EQ(result.drumColumn, 1);  // the second free-spin symbol, not the third
    EXPECT_EQ(result.drumReels, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_FALSE(result.isBonus);

    // A third bonus symbol turns isBonus on, which two did not. drumColumn stays at 1, the reel of
    // the second bonus, and does not move on to the third.
    const SymbolMatrix three = {{0, 4, 5}, {6, 0, 7}, {0, 8, 9}, {4, 5, 10}, {11, 12, 9}};
    const SpinResult bonus = SlotController::getSpinResult(three, 5, 3, 30);
    EXPECT_TRUE(bonus.isBonus);
    EXPECT_EQ(bonus.drumColumn, 1);
    const SymbolMatrix none = {{4, 4, 5}, {6, 5, 7}, {8, 8, 9}, {4, 5, 10}, {11, 12, 9}};
    EXPECT_EQ(SlotController::getSpinResult(none, 5, 3, 30).drumColumn, -1);
}

// A payline row is its id followed by five row numbers counted from 1, with 0 for reels the
// machine lacks. Ids run from 1 to the table size, and the ids just outside both ends must throw.
TEST_F(SlotControllerTest, PaylineTablesAreWellFormed) {
    struct Shape {
        int reels, rows, size;
    } shapes[] = {{5, 3, 30}, {5, 4, 50}, {3, 3, 25}};
    for (const Shape& s : shapes) {
        EXPECT_EQ(SlotController::getLineTableSize(s.reels, s.rows), s.size);
        for (int id = 1; id <= s.size; ++id) {
            const PaylineRow line = SlotController::getSingleLineByID(id, s.reels, s.rows);
            EXPECT_EQ(line[0], id);
            for (int r = 1; r <= 5; ++r) {
                if (r <= s.reels) {
                    EXPECT_GE(line[static_cast<size_t>(r)], 1);
                    EXPECT_LE(line[static_cast<size_t>(r)], s.rows);
                } else {
                    EXPECT_EQ(line[static_cast<size_t>(r)], 0);
                }
            }
        }
        EXPECT_THROW(SlotController::getSingleLineByID(s.size + 1, s.reels, s.rows), std::out_of_range);
        EXPECT_THROW(SlotController::getSingleLineByID(0, s.reels, s.rows), std::out_of_range);
    }
    EXPECT_EQ(SlotController::getSingleLineByID(10, 5, 4), (PaylineRow{10, 4, 3, 4, 3, 4}));
    EXPECT_EQ(SlotController::getSingleLineByID(12, 5, 4), (PaylineRow{12, 4, 3, 4, 3, 4}));
    EXPECT_EQ(SlotController::getSingleLineByID(30, 5, 3), (PaylineRow{30, 2, 2, 2, 1, 1}));
    EXPECT_EQ(SlotController::getSingleLineByID(25, 3, 3), (PaylineRow{25, 2, 3, 1, 0, 0}));
}

// With a total bet of 5,000 the two lines add 60,000 + 1,000 to a balance of 20,000,000. The test
// never saves by itself, so finding the new balance in the stored record shows that compute wrote
// it.
TEST_F(SlotControllerTest, LineWinsUseTheTotalBet) {
    SpinResult result;
    result.lineResults = {{1, 4, 5, 0}, {2, 12, 3, 0}};
    SlotController::compute(result);
    const SpinResult stored = data->getSpinResult();
    EXPECT_EQ(stored.lineResults[0].win, 60000);  // 12 x 5,000
    EXPECT_EQ(stored.lineResults[1].win, 1000);   // 0.2 x 5,000
    EXPECT_EQ(stored.totalWin, 61000);
    EXPECT_EQ(data->globalData().curWinNum, 61000);
    EXPECT_EQ(data->globalData().coinNum, 20061000u);
    EXPECT_NE(DataCenter::decodeData(save_keys::kYB).find("\"coinNum\":20061000"), std::string::npos);

    data->setReelsNum(3);
    SpinResult three;
    three.lineResults = {{1, 4, 3, 0}};
    SlotController::compute(three);
    EXPECT_EQ(data->getSpinResult().totalWin, 40000);  // 8 x the total bet on three reels
}

// The win is divided by the total bet and the fraction dropped. 2 x 1,000 + 13 x 2,500 = 34,500
// gives 6, below the 7 for a big win; 54,500 gives 10, big but short of the 11 for mega. A mega
// win does not also count as big.
TEST_F(SlotControllerTest, WinClassThresholdsUseIntegerDivision) {
    // On a 5,000 total bet three 12s pay 1,000 and four 12s pay 2,500.
    struct Case {
        const char* name;
        int threes, fours;
        bool big, mega;
        const char* popup;
    } cases[] = {{"exactly 7 x", 35, 0, true, false, "bigWin"},
                 {"exactly 11 x", 55, 0, false, true, "megaWin"},
                 {"6.9 x", 2, 13, false, false, nullptr},
                 {"10.9 x", 2, 21, true, false, "bigWin"}};
    for (const Case& c : cases) {
        listener.calls.clear();
        SpinResult result;
        // Ids here run past 30 and start again at 1 in the next loop. That is harmless to the sum,
        // since compute prices every entry in the list whatever its id.
        for (int i = 0; i < c.threes; ++i) {
            result.lineResults.push_back({i + 1, 12, 3, 0});
        }
        for (int i = 0; i < c.fours; ++i) {
            result.lineResults.push_back({i + 1, 12, 4, 0});
        }
        SlotController::compute(result);
        const SpinResult stored = data->getSpinResult();
        EXPECT_EQ(stored.totalWin, c.threes * 1000 + c.fours * 2500) << c.name;
        EXPECT_EQ(stored.isBigWin, c.big) << c.name;
        EXPECT_EQ(stored.isMegaWin, c.mega) << c.name;
        std::vector<std::string> expected = {"doubleWin"};
        if (c.popup) {
            expected.push_back(c.popup);
        }
        expected.push_back("spinResult");
        EXPECT_EQ(listener.calls, expected) << c.name;
    }
    // Mission counts are not cleared between cases, so they add up: two big wins and one mega win
    // over the four.
    EXPECT_EQ(DataCenter::missions[4].count, 2);
    EXPECT_EQ(DataCenter::missions[5].count, 1);
}

// Four free-spin symbols award 10 spins and freeze the current bet for the series. No line pays in
// this first settlement, so doubleWin is not called.
TEST_F(SlotControllerTest, FreeSpinsAreAwardedOnceOutsideTheSeries) {
    SpinResult result;
    result.freeSpinCount = 4;
    SlotController::compute(result);
    EXPECT_EQ(data->getFreeSpinNum(), 10);
    EXPECT_EQ(data->getFspTotalbet(), 5000);
    EXPECT_TRUE(data->getIsShowFspAnim());
    EXPECT_EQ(DataCenter::missions[1].count, 1);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"freeSpinAnim", "spinResult"}));

    // During the series: the frozen bet pays, the current bet judges the class, nothing is re-awarded.
    data->setSpinMode(2);
    // 3 differs from the 10 awarded before, so a second award would show up in the count.
    data->setFreeSpinNum(3);
    data->globalData().totalBetNum = 100000;
    listener.calls.clear();
    SpinResult inSeries;
    inSeries.freeSpinCount = 5;
    inSeries.lineResults = {{1, 4, 5, 0}};  // 12 x 5,000 = 60,000 < 7 x 100,000
    SlotController::compute(inSeries);
    EXPECT_EQ(data->getSpinResult().totalWin, 60000);
    // 60,000 / 100,000 is 0, so there is no big win. Judged by the frozen 5,000 it would be 12 x,
    // a mega win, so this check catches a mix-up of the two bets.
    EXPECT_FALSE(data->getSpinResult().isBigWin);
    EXPECT_EQ(data->getFreeSpinNum(), 3);
    EXPECT_EQ(data->getFspTotalbet(), 5000);
    EXPECT_EQ(DataCenter::missions[1].count, 1);
    // No double-win offer in free spins; the pending free-spin popup is still announced.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"freeSpinAnim", "freeSpin"}));
}

// One popup at most plays per settlement here, between doubleWin and the closing call. The spin
// mode picks that closing call: 0 gives spinResult, 1 gives autoSpin, and 2, in the free-spin
// test, gives freeSpin.
TEST_F(SlotControllerTest, PopupPriorityAndTheLevelUpParking) {
    struct Case {
        const char* name;
        bool five, bonus;
        int mode;
        std::vector<std::string> calls;
    } cases[] = {
        {"five wilds with a line", true, false, 0, {"doubleWin", "fiveOfKind", "spinResult"}},
        {"bonus", false, true, 1, {"doubleWin", "bonusAnim", "autoSpin"}},
        {"five of a kind beats bonus", true, true, 0, {"doubleWin", "fiveOfKind", "spinResult"}},
    };
    for (const Case& c : cases) {
        listener.calls.clear();
        data->setSpinMode(c.mode);
        SpinResult result;
        result.isFiveOfKind = c.five;
        result.isBonus = c.bonus;
        result.bonusCount = c.bonus ? 3 : 0;
        result.lineResults = {{2, 10, 3, 0}};
        SlotController::compute(result);
        EXPECT_EQ(listener.calls, c.calls) << c.name;
    }
    EXPECT_TRUE(data->getIsShowBonusAnim());
    EXPECT_EQ(DataCenter::missions[6].count, 2);

    listener.calls.clear();
    data->setSpinMode(0);
    // While a level-up plays, the five-of-a-kind popup is not called but kept as popup id 3, and
    // the settlement still closes with spinResult. The result has no lines, so doubleWin is
    // missing too.
    data->setIsLevelUpPlaying(true);
    SpinResult five;
    five.isFiveOfKind = true;
    SlotController::compute(five);
    EXPECT_EQ(data->getPopupAnimID(), 3);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"spinResult"}));
}

// The win class comes from an integer division by the total bet, which is undefined for 0. With no
// bet the line is worth 12 x 0 = 0, and neither class may be set.
TEST_F(SlotControllerTest, SettlementWithoutATotalBetDoesNotDivideByZero) {
    data->globalData().totalBetNum = 0;
    SpinResult result;
    result.lineResults = {{1, 4, 5, 0}};
    SlotController::compute(result);
    EXPECT_EQ(data->getSpinResult().totalWin, 0);
    EXPECT_FALSE(data->getSpinResult().isBigWin || data->getSpinResult().isMegaWin);
}

// The series total at the casino's top bet passes the largest int: it stops there.
TEST(SeriesTotalTest, AddsAndStopsAtTheLargestInt) {
    // 2,100,000,000 + 256,000,000 is 2,356,000,000, above the largest int of 2,147,483,647. Signed
    // overflow is undefined, so the limit must be applied before the sum is held in an int. The
    // last row keeps a negative win from taking an empty total below 0.
    const struct {
        int total;
        int win;
        int expected;
    } cases[] = {
        {2800000, 1760000, 4560000},
        {2100000000, 256000000, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {0, -5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotController::addToSeriesTotal(c.total, c.win), c.expected) << c.total << " + " << c.win;
    }
}
