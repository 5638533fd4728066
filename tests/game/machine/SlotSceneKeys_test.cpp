// The back key in a machine, through the whole game on virtual time: one step at a time it
// closes the popup on top, stops automatic play, waits for a spin under way, and otherwise
// goes back to the lobby as the home button does.
#include <gtest/gtest.h>

#include "SlotSceneFixture.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"

namespace {

using engine::KeyCode;

class SlotSceneKeysTest : public SlotSceneFixture {
  protected:
    void press(KeyCode key = KeyCode::KEY_BACK) {
        engine::KeyboardDispatcher::getInstance()->dispatchKeyReleased(key);
        driver->stepFrames(1);
    }
    long clickCount() const {
        const std::vector<std::string> effects = driver->playedEffects();
        return std::count(effects.begin(), effects.end(), "btn_click.mp3");
    }
    // Still on the machine a while after the key.
    void expectStays() {
        driver->advance(0.5);
        EXPECT_NE(scene(), nullptr) << driver->logText();
    }
};

constexpr const char* kSpin = "Panel_right/Button_spin";
constexpr const char* kAuto = "Panel_right/Button_auto";

TEST_F(SlotSceneKeysTest, EachBackKeyReturnsAnIdleMachineToTheLobbyKeepingTheBar) {
    openMachine(0, 5);
    for (const KeyCode key : {KeyCode::KEY_BACK, KeyCode::KEY_ESCAPE, KeyCode::KEY_BACKSPACE}) {
        SCOPED_TRACE(static_cast<int>(key));
        if (!scene()) {
            open(0);
        }
        const float shown = scene()->getDisplayedProgress();
        const long clicks = clickCount();
        press(key);
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
        EXPECT_FLOAT_EQ(data()->globalData().progressValue, shown);
        // The home button's own click: the key went down the button's road.
        EXPECT_EQ(clickCount(), clicks + 1);
    }
}

TEST_F(SlotSceneKeysTest, TheKeyWaitsForTheSpinUnderWay) {
    openMachine(0, 5);
    ASSERT_TRUE(driver->tap(kSpin));
    ASSERT_TRUE(reels()->getIsSpinning());
    press(KeyCode::KEY_ESCAPE);
    expectStays();
    EXPECT_TRUE(
        driver->logContains("the back key waits for the spin, announcement, series or bonus under way"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(eventCount(SlotSceneEvent::SpinSettled), 1);
    press(KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
}

TEST_F(SlotSceneKeysTest, InAutomaticPlayTheFirstKeyStopsItAndOnlyALaterOneLeaves) {
    openMachine(0, 5);
    ASSERT_TRUE(driver->tap(kSpin, 1.05));
    ASSERT_EQ(data()->getSpinMode(), 1);
    press();
    // As the stop button: the spin button is back, the spin under way finishes, no other starts.
    EXPECT_EQ(data()->getSpinMode(), 0);
    EXPECT_TRUE(driver->isShown(kSpin));
    EXPECT_FALSE(driver->isShown(kAuto));
    expectStays();
    ASSERT_TRUE(waitIdle());
    const int stakes = eventCount(SlotSceneEvent::Stake);
    driver->advance(5.0);
    EXPECT_EQ(eventCount(SlotSceneEvent::Stake), stakes);
    ASSERT_NE(scene(), nullptr);
    press();
    EXPECT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
}

TEST_F(SlotSceneKeysTest, APopupTakesTheKeyFirstAndOneWithoutACloseButtonKeepsTheMachine) {
    openMachine(0, 5);
    // The settings menu closes through its own close button; the machine stays.
    ASSERT_TRUE(driver->tap("Panel_top/Button_setting"));
    driver->advance(0.5);
    ASSERT_TRUE(scene()->isPopupOpen());
    press();
    driver->advance(0.5);
    EXPECT_FALSE(scene()->isPopupOpen()) << driver->logText();
    ASSERT_NE(scene(), nullptr);

    // The paytable likewise.
    ASSERT_TRUE(driver->tap("Panel_star/Button_paytable"));
    driver->advance(0.5);
    ASSERT_TRUE(scene()->isPopupOpen());
    press(KeyCode::KEY_ESCAPE);
    driver->advance(0.5);
    EXPECT_FALSE(scene()->isPopupOpen()) << driver->logText();

    // The coin store closes too, as its close button does.
    ASSERT_TRUE(driver->tap("Panel_coin/Button_buy"));
    driver->advance(0.5);
    ASSERT_NE(scene()->getChildByTag(SceneManager::kPurchaseLayerTag), nullptr);
    press();
    driver->advance(0.5);
    EXPECT_EQ(scene()->getChildByTag(SceneManager::kPurchaseLayerTag), nullptr) << driver->logText();
    EXPECT_FALSE(scene()->isPopupOpen());

    // A bonus game has no way out but its end: the key changes nothing.
    installTestBonus(4000, 3.0);
    SlotController::compute(outcome(12, 3, 0, 3));
    ASSERT_TRUE(waitFor([&] { return scene()->getBonusLayer() != nullptr; }, 10.0)) << driver->logText();
    press();
    press(KeyCode::KEY_ESCAPE);
    expectStays();
    EXPECT_NE(scene()->getBonusLayer(), nullptr);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusPaid), 4000);

    // Nothing over the machine any more: the key leaves.
    ASSERT_FALSE(scene()->isPopupOpen());
    press();
    EXPECT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
}

}  // namespace
