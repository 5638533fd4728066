// The double-up in the real slot scene, as a new player meets it: after a line win the
// double-win button opens the gamble, a colour guess wins, a suit guess loses, the stake is
// bought back with gems and collected, and the scene shows the new win and balance; the
// settlement's flow reaches the stock pool.
#include <gtest/gtest.h>

#include <cmath>

#include "game/gamble/LayerDoubleWin.h"
#include "game/machine/SlotSceneFixture.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"

namespace {

class GambleInSlotSceneTest : public SlotSceneFixture {
  protected:
    LayerDoubleWin* gamble() const {
        for (engine::Node* child : scene()->getChildren()) {
            if (auto* layer = dynamic_cast<LayerDoubleWin*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }
    // A second early enough that the tap lands in it, at which the next guess goes as asked.
    void arrange(bool win, ChooseType type, POKER_CARD_COLOR color, POKER_CARD_FIGURE figure) {
        for (int i = 0; i < 1000; ++i) {
            const double now = driver->now();
            driver->advance(std::floor(now) + 1.1 - now);
            const POKER_CARD card =
                SlotController::getPokerDoubleWin(type, color, figure, gamble()->getGame().getLeftTimes());
            if ((type == CHOOSE_COLOR ? card.color == color : card.figure == figure) == win) {
                return;
            }
        }
        FAIL() << "no second in 1000 gives that outcome";
    }
    void tap(const std::string& path) { ASSERT_TRUE(driver->tap(path)) << driver->lastError(); }
};

TEST_F(GambleInSlotSceneTest, WinAColourLoseASuitBuyItBackCollectAndTheSceneShowsTheNewWinAndBalance) {
    openMachine(0, 5);
    tap("Panel_right/Button_spin");
    ASSERT_TRUE(waitFor([&] { return !reels()->getIsSpinning(); }, 10.0));
    SlotController::compute(outcome(12, 3, 1));
    ASSERT_TRUE(waitIdle());
    const DataGlobal& g = data()->globalData();
    const int win = g.curWinNum;
    ASSERT_GT(win, 0);
    const uint32_t coins = g.coinNum;
    const int gems = g.gemNum;
    const int price = double_win::recoverGemsForBet(data()->getBetNum());
    flows.clear();

    tap("Panel_Bottom/Button_doubleWin");
    ASSERT_NE(gamble(), nullptr);
    EXPECT_FALSE(driver->isShown("Panel_Bottom/Button_doubleWin"));
    EXPECT_EQ(driver->text("youwinlabel"), "You Win " + Tools::numberFormat(win) + " Credits");

    arrange(true, CHOOSE_COLOR, RED, DIAMOND);
    tap("redbutton");
    driver->advance(0.5);
    EXPECT_EQ(driver->text("youwinlabel"), "You Win " + Tools::numberFormat(2UL * win) + " Credits");
    ASSERT_TRUE(waitFor([&] { return gamble()->getGameStatus() == DOUBLE_WIN_WAITING; }, 5.0));

    arrange(false, CHOOSE_FIGURE, RED, HEART);
    tap("heartsbutton");
    driver->advance(0.5);
    ASSERT_TRUE(driver->isShown("doublewinlost"));
    EXPECT_EQ(driver->text("doublewinlost/Label_remind"),
              "Keep your credits with " + std::to_string(2 * price) + " gems?");
    tap("doublewinlost/yesbutton");
    EXPECT_EQ(g.gemNum, gems - 2 * price);
    ASSERT_TRUE(waitFor([&] { return gamble()->getGameStatus() == DOUBLE_WIN_WAITING; }, 5.0));

    tap("takewinbutton");
    driver->advance(0.6);
    EXPECT_EQ(gamble(), nullptr);
    EXPECT_EQ(g.curWinNum, 2 * win);
    EXPECT_EQ(g.coinNum, coins + static_cast<uint32_t>(win));
    EXPECT_EQ(flowTotal(6), static_cast<unsigned long>(win));
    EXPECT_EQ(flowTotal(7), 0u);
    // The scene's own displays, once their roll has run.
    driver->advance(1.0);
    EXPECT_EQ(driver->text("Panel_center/BitmapLabel_win_num"),
              ToolsFont::textForValue(NUM_TYPE_WIN, static_cast<uint32_t>(2 * win)));
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"),
              ToolsFont::textForValue(NUM_TYPE_BAR_COIN, g.coinNum));
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), ToolsFont::textForValue(NUM_TYPE_GEM, g.gemNum));
    // The scene plays on: the spin button takes the next stake.
    EXPECT_TRUE(driver->isEnabled("Panel_right/Button_spin"));
}

}  // namespace
