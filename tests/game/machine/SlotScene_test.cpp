// The slot scene through the whole game on virtual time: the stake, automatic play by a held
// spin button, the ad counter, the win popups with a bonus, a bonus with free spins, the
// hand-over to a bonus layer (and a bonus game not available yet), the bet buttons, and a
// screen that cannot be built returning the player to the lobby.
#include <gtest/gtest.h>

#include "SlotSceneFixture.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"
#include "support/ScreenBoxes.h"

namespace {

using SlotSceneTest = SlotSceneFixture;

constexpr const char* kSpin = "Panel_right/Button_spin";
constexpr const char* kAuto = "Panel_right/Button_auto";

TEST_F(SlotSceneTest, TheStakeIsTakenAtAnExactBalanceAndRefusedBelowIt) {
    openMachine(0, 1);
    // The spin may win a bonus game; it ends by itself (the machine waits until it has).
    installTestBonus(1000, 1.0);
    const int stake = data()->globalData().totalBetNum;
    ASSERT_EQ(stake, 5000);  // a ladder value of 50 shows as a total bet of 5,000
    EXPECT_EQ(driver->text("Panel_center/BitmapLabel_totalbet_num"), "5,000");

    // One coin short: the coin store opens and nothing is taken.
    data()->globalData().coinNum = static_cast<uint32_t>(stake - 1);
    ASSERT_TRUE(driver->tap(kSpin));
    driver->stepFrames(2);
    EXPECT_EQ(data()->globalData().coinNum, static_cast<uint32_t>(stake - 1));
    EXPECT_NE(scene()->getChildByTag(SceneManager::kPurchaseLayerTag), nullptr);
    // The player reads why the store opened, for a moment.
    EXPECT_EQ(driver->text("Label_notice"), "Not enough coins for this bet. Get more in the store!");
    EXPECT_FALSE(reels()->getIsSpinning());
    EXPECT_EQ(flowTotal(7), 0u);
    SceneManager::getInstance()->hidePurchase();
    driver->advance(3.0);
    EXPECT_FALSE(driver->exists("Label_notice"));

    // Exactly the stake: it is taken, leaving 0, and the reels run.
    data()->globalData().coinNum = static_cast<uint32_t>(stake);
    ASSERT_TRUE(driver->tap(kSpin));
    EXPECT_TRUE(reels()->getIsSpinning());
    EXPECT_EQ(flowTotal(7), static_cast<unsigned long>(stake));
    EXPECT_EQ(eventTotal(SlotSceneEvent::Stake), stake);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(data()->globalData().coinNum, static_cast<uint32_t>(eventTotal(SlotSceneEvent::SpinSettled) +
                                                                  eventTotal(SlotSceneEvent::BonusPaid)));
}

TEST_F(SlotSceneTest, HoldingSpinForOneSecondStartsAutomaticPlayOnlyWhenIdle) {
    openMachine(0, 5);
    // A short press is one normal spin.
    ASSERT_TRUE(driver->tap(kSpin, 0.5));
    EXPECT_EQ(data()->getSpinMode(), 0);
    EXPECT_TRUE(reels()->getIsSpinning());
    // Held while the reels run: no automatic play.
    ASSERT_TRUE(driver->tap(kSpin, 1.1));
    EXPECT_EQ(data()->getSpinMode(), 0);
    EXPECT_TRUE(driver->isShown(kSpin));
    ASSERT_TRUE(waitIdle());

    // Held a second while idle: automatic play, the stop button instead of the spin button,
    // and the release starts the first automatic spin.
    const int stakes = eventCount(SlotSceneEvent::Stake);
    ASSERT_TRUE(driver->tap(kSpin, 1.05));
    EXPECT_EQ(data()->getSpinMode(), 1);
    EXPECT_TRUE(driver->isShown(kAuto));
    EXPECT_FALSE(driver->isShown(kSpin));
    EXPECT_EQ(eventCount(SlotSceneEvent::Stake), stakes + 1);
    const std::vector<std::string> effects = driver->playedEffects();  // a copy: one vector for both ends
    EXPECT_TRUE(std::find(effects.begin(), effects.end(), "auto_spin_active.mp3") != effects.end());
    // The spins follow one another on "AUTO_SPIN".
    ASSERT_TRUE(waitFor([&] { return eventCount(SlotSceneEvent::Stake) >= stakes + 3; }, 40.0));

    // The stop button: the spin under way finishes, no further spin starts.
    ASSERT_TRUE(driver->tap(kAuto));
    EXPECT_EQ(data()->getSpinMode(), 0);
    EXPECT_TRUE(driver->isShown(kSpin));
    const int afterStop = eventCount(SlotSceneEvent::Stake);
    driver->advance(20.0);
    EXPECT_EQ(eventCount(SlotSceneEvent::Stake), afterStop);
}

TEST_F(SlotSceneTest, TheSixtyFirstPaidSpinShowsAnInterstitialAndRestartsTheCount) {
    openMachine(0, 100);
    scene()->setSpinCounter(57);
    const size_t adsBefore = hostCalls("showAd");
    for (int spin = 58; spin <= 60; ++spin) {
        ASSERT_TRUE(waitIdle());
        scene()->setSpinCounter(spin - 1);  // a big win's reward button may have reset it
        ASSERT_TRUE(driver->tap(kSpin));
        EXPECT_EQ(scene()->getSpinCounter(), spin);
        EXPECT_EQ(hostCalls("showAd"), adsBefore);
    }
    ASSERT_TRUE(waitIdle());
    scene()->setSpinCounter(60);
    ASSERT_TRUE(driver->tap(kSpin));
    EXPECT_EQ(scene()->getSpinCounter(), 0);
    EXPECT_EQ(hostCalls("showAd"), adsBefore + 1);
}

TEST_F(SlotSceneTest, ABigWinsPopupCountsTheWinUpWithAFlashAndACoinFountain) {
    openMachine(0, 5);
    // Symbol 6 five times pays 7 x the total bet: a big win.
    SlotController::compute(outcome(6, 5, 1));
    const auto win = static_cast<uint32_t>(data()->getSpinResult().totalWin);
    ASSERT_GT(win, 0u);
    driver->stepFrames(2);
    ASSERT_EQ(popupMovement(), "BigWin_Anim");
    engine::ui::TextBMFont* label = scene()->getPopupWinLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(particlesOf("common/newparticle/win_coin_fountain.plist"), 3);
    bool flash = false;
    for (engine::Node* child : scene()->getChildren()) {
        flash = flash || dynamic_cast<engine::LayerColor*>(child) != nullptr;
    }
    EXPECT_TRUE(flash);
    // Halfway the figure is on its way, then it stands at the win until the popup goes.
    driver->advance(1.0);
    EXPECT_NE(label->getString(), Tools::numberFormat(win));
    EXPECT_NE(label->getString(), "0");
    driver->advance(1.1);
    EXPECT_EQ(label->getString(), Tools::numberFormat(win));
    ASSERT_TRUE(waitFor([&] { return !scene()->getPopupAnim()->isVisible(); }));
    EXPECT_FALSE(label->isVisible());
}

TEST_F(SlotSceneTest, ABigWinWithABonusShowsThePopupThenTheBonusGame) {
    openMachine(0, 5);
    installTestBonus(123456);
    const uint32_t before = data()->globalData().coinNum;
    const int bet = data()->globalData().totalBetNum;
    // Symbol 6 five times pays 7 x the total bet: a big win; three bonus symbols.
    SlotController::compute(outcome(6, 5, 1, 3));
    EXPECT_EQ(data()->globalData().coinNum, before + static_cast<uint32_t>(7 * bet));
    driver->stepFrames(2);
    EXPECT_EQ(popupMovement(), "BigWin_Anim");
    // The popup's board is centred on the screen.
    engine::Bone* board = scene()->getPopupAnim()->getBone("board");
    ASSERT_NE(board, nullptr);
    const engine::Vec2 centre = board->convertToWorldSpace(engine::Vec2());
    EXPECT_NEAR(centre.x, 568.0f, 1.0f);
    EXPECT_NEAR(centre.y, 320.0f, 1.0f);
    EXPECT_FALSE(driver->isEnabled(kSpin));
    EXPECT_TRUE(data()->getIsShowBonusAnim());

    ASSERT_TRUE(waitFor([&] { return featureMovement() == "bonus_start_anim"; }));
    EXPECT_FALSE(data()->getIsShowBonusAnim());
    ASSERT_TRUE(waitFor([&] { return scene()->getBonusLayer() != nullptr; }));
    EXPECT_EQ(eventCount(SlotSceneEvent::BonusStarted), 1);
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusStarted), 0);
    // The layer ends its game; the end announcement pays the bonus once, the pool hears kind 5.
    ASSERT_TRUE(waitFor([&] { return featureMovement() == "bonus_end_anim"; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(data()->globalData().coinNum, before + static_cast<uint32_t>(7 * bet) + 123456u);
    EXPECT_EQ(flowTotal(5), 123456u);
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusPaid), 123456);
    EXPECT_EQ(scene()->getBonusLayer(), nullptr);
    EXPECT_TRUE(driver->isEnabled(kSpin));
    EXPECT_TRUE(driver->isShown("Panel_Bottom/Button_doubleWin"));
}

TEST_F(SlotSceneTest, ABonusWithFreeSpinsPlaysTheBonusFirstThenTheWholeSeries) {
    openMachine(0, 5);
    installTestBonus(5000, 0.5);
    const uint32_t before = data()->globalData().coinNum;
    SlotController::compute(outcome(12, 3, 0, 3, 3));
    const int freeSpins = data()->getFreeSpinNum();
    ASSERT_EQ(freeSpins, 7);
    driver->stepFrames(2);
    EXPECT_EQ(featureMovement(), "bonus_start_anim");
    // Each announcement brings its banner, gone before the announcement ends.
    EXPECT_EQ(driver->text("Label_banner"), "BONUS GAME!");
    driver->advance(2.1);
    EXPECT_FALSE(driver->exists("Label_banner"));
    ASSERT_TRUE(waitFor([&] { return featureMovement() == "freespin_start_anim"; }, 20.0));
    EXPECT_EQ(driver->text("Label_banner"), "FREE SPINS!");
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusPaid), 5000);
    ASSERT_TRUE(waitFor([&] { return data()->getSpinMode() == 2; }, 10.0));
    // The series plays itself on "AUTO_SPIN", one free spin at a time, no stake taken.
    ASSERT_TRUE(waitFor([&] { return featureMovement() == "freespin_end_anim"; }, 120.0));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(eventCount(SlotSceneEvent::Stake), 0);
    EXPECT_EQ(data()->getSpinMode(), 0);
    EXPECT_FALSE(scene()->isFreeSpinRunning());
    long long seriesWins = 0;
    int freeSettled = 0;
    for (const SlotSceneEvent& e : events) {
        if (e.kind == SlotSceneEvent::SpinSettled && e.mode == 2) {
            seriesWins += e.amount;
            ++freeSettled;
        }
    }
    EXPECT_EQ(freeSettled, freeSpins);
    // The series total is reported once, at its end, and equals what its spins credited.
    EXPECT_EQ(eventCount(SlotSceneEvent::FreeSpinsEnded), 1);
    EXPECT_EQ(eventTotal(SlotSceneEvent::FreeSpinsEnded), seriesWins);
    EXPECT_EQ(scene()->getWinNum(), seriesWins);
    EXPECT_EQ(data()->globalData().coinNum, before + 5000u + static_cast<uint32_t>(seriesWins));
}

TEST_F(SlotSceneTest, ABonusGameNotAvailableYetPaysNothingAndAutomaticPlayGoesOn) {
    // No bonus layer installed (a build without the bonus games): every one taken out.
    for (const std::string& layer : bonus_choice::allLayers()) {
        PopupTable::setFactory(layer, {});
    }
    openMachine(0, 5);
    // Automatic play, then a bonus spin settles.
    ASSERT_TRUE(driver->tap(kSpin, 1.05));
    ASSERT_EQ(data()->getSpinMode(), 1);
    ASSERT_TRUE(waitFor([&] { return !reels()->getIsSpinning() && !scene()->isSpinBusy(); }, 10.0));
    const uint32_t before = data()->globalData().coinNum;
    const int stakes = eventCount(SlotSceneEvent::Stake);
    SlotController::compute(outcome(12, 3, 0, 3));
    ASSERT_TRUE(waitFor([&] { return eventCount(SlotSceneEvent::BonusStarted) == 1; }, 10.0));
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusStarted), -1);
    EXPECT_TRUE(driver->logContains("the bonus game "));
    EXPECT_TRUE(driver->logContains(" is not available yet; it pays nothing"));
    // Back to automatic play: the stop button shows and spins go on.
    ASSERT_TRUE(waitFor([&] { return eventCount(SlotSceneEvent::Stake) > stakes; }, 10.0));
    EXPECT_EQ(data()->getSpinMode(), 1);
    EXPECT_TRUE(driver->isShown(kAuto));
    EXPECT_EQ(flowTotal(5), 0u);
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusPaid), 0);
    (void)before;
}

TEST_F(SlotSceneTest, BetButtonsByLevel) {
    struct Case {
        int level;
        const char* button;
        std::vector<int> bets;  // the total bet after each press; none: the button is disabled
    };
    // "Button_minus" raises and "Button_add" lowers; a level-up puts the bet at the top, equal
    // ladder values are skipped and the ladder wraps at both ends.
    const Case cases[] = {
        {1, "Panel_center/Button_minus", {}},
        {1, "Panel_center/Button_add", {}},
        {2, "Panel_center/Button_minus", {5000, 10000, 5000}},
        {2, "Panel_center/Button_add", {5000, 10000}},
        {3, "Panel_center/Button_minus", {5000, 10000, 5000}},
        {3, "Panel_center/Button_add", {5000, 10000, 5000}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.button);
        if (first) {
            openMachine(0, c.level);
            first = false;
        } else {
            restartAs([&](DataCenter& d) { atLevel(d, c.level); });
            open(0);
        }
        EXPECT_EQ(driver->isEnabled(c.button), !c.bets.empty());
        for (int expected : c.bets) {
            ASSERT_TRUE(driver->tap(c.button));
            EXPECT_EQ(data()->globalData().totalBetNum, expected);
            EXPECT_EQ(driver->text("Panel_center/BitmapLabel_totalbet_num"), Tools::numberFormat(expected));
        }
    }
}

TEST_F(SlotSceneTest, EveryMachineOfTheCatalogueOpensAndSpins) {
    openMachine(0, 160);
    // A spin may win a bonus game; it ends by itself (the machine stays until it has).
    installTestBonus(1000, 1.0);
    for (const auto& [id, machine] : data()->getResourceMap()) {
        SCOPED_TRACE("machine " + std::to_string(id));
        open(id);
        ASSERT_TRUE(scene()->getLayout());
        EXPECT_EQ(static_cast<int>(reels()->getReels().size()), machine.getLineCount());
        ASSERT_TRUE(driver->tap(kSpin));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(data()->globalData().lineNum, machine.getLevelLineCount());
    }
}

TEST_F(SlotSceneTest, AScreenThatCannotBeBuiltReturnsToTheLobbyWithOneLine) {
    savePlayer([](DataCenter& d) { atLevel(d, 20); });
    launch();
    // Machine 3's layout goes missing from the catalogue entry.
    Resource broken = data()->getResource(3);
    broken.setUiName("slot_3/no_such_layout.json");
    const_cast<std::map<int, Resource>&>(data()->getResourceMap())[3] = broken;
    lobby()->startLevel(lobby(), 3);
    driver->advance(0.5);
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne));
    EXPECT_TRUE(driver->logContains("SceneManager: screen SlotUISceneLevels (id 3) could not be built"));
    // A layout that is there but cannot be read: the scene goes back to the lobby itself.
    broken.setUiName("slot_3/thumb.png");
    const_cast<std::map<int, Resource>&>(data()->getResourceMap())[3] = broken;
    lobby()->startLevel(lobby(), 3);
    driver->advance(0.5);
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne));
    EXPECT_TRUE(
        driver->logContains("SlotUIScene: the screen of machine 3 could not be built; back to the lobby"));
    // A screen with no factory at all: the same road back.
    SceneTable::setFactory(SceneTable::kVideoPoker, {});
    SceneManager::getInstance()->showGame(SceneTable::kVideoPoker);
    driver->advance(0.5);
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne));
    EXPECT_TRUE(
        driver->logContains("SceneManager: screen JacksOrBetterScene (id 2002) is not available yet"));
}

}  // namespace

namespace {

TEST_F(SlotSceneTest, TheDoubleUpButtonOpensTheGambleAndEndsAutomaticPlay) {
    PopupTable::setFactory("LayerDoubleWin", {});  // a build without the gamble first
    openMachine(0, 5);
    constexpr const char* kDouble = "Panel_Bottom/Button_doubleWin";
    ASSERT_TRUE(driver->tap("Panel_right/Button_spin", 1.05));
    ASSERT_EQ(data()->getSpinMode(), 1);
    ASSERT_TRUE(waitFor([&] { return !reels()->getIsSpinning(); }, 10.0));
    SlotController::compute(outcome(12, 3, 1));
    ASSERT_TRUE(driver->isShown(kDouble));

    // Not available yet: one line, and nothing changes.
    ASSERT_TRUE(driver->tap(kDouble));
    EXPECT_TRUE(driver->logContains("PopupTable: LayerDoubleWin is not available yet"));
    EXPECT_EQ(data()->getSpinMode(), 1);
    EXPECT_TRUE(driver->isShown(kDouble));
    EXPECT_TRUE(driver->isShown("Panel_right/Button_auto"));

    // Available: the gamble opens at z-order 3, automatic play ends, the spin button is back.
    engine::Node* opened = nullptr;
    PopupTable::setFactory("LayerDoubleWin", [&opened] { return opened = engine::Layer::create(); });
    ASSERT_TRUE(driver->tap(kDouble));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getParent(), scene());
    EXPECT_EQ(opened->getLocalZOrder(), SlotUIScene::kDoubleWinZOrder);
    EXPECT_EQ(data()->getSpinMode(), 0);
    EXPECT_FALSE(driver->isShown(kDouble));
    EXPECT_FALSE(driver->isShown("Panel_right/Button_auto"));
    EXPECT_TRUE(driver->isShown("Panel_right/Button_spin"));
}

}  // namespace

namespace {

TEST_F(SlotSceneTest, TheHomeButtonWaitsForTheSpinUnderWay) {
    openMachine(0, 5);
    ASSERT_TRUE(driver->tap("Panel_right/Button_spin"));
    ASSERT_TRUE(reels()->getIsSpinning());
    // The stake is taken; leaving now would lose the spin's settlement.
    ASSERT_TRUE(driver->tap("Panel_top/Button_home"));
    driver->advance(0.3);
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(driver->logContains("back to the lobby after the spin, series or bonus under way"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(eventCount(SlotSceneEvent::SpinSettled), 1);
    ASSERT_TRUE(driver->tap("Panel_top/Button_home"));
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
}

}  // namespace

namespace {

TEST_F(SlotSceneTest, InAutomaticPlayABigWinWithFreeSpinsLeadsStraightIntoTheSeries) {
    openMachine(0, 5);
    ASSERT_TRUE(driver->tap("Panel_right/Button_spin", 1.05));
    ASSERT_TRUE(waitFor([&] { return !reels()->getIsSpinning() && !scene()->isSpinBusy(); }, 10.0));
    // Wait for the automatic spin that follows, then settle a big win with free spins in its place.
    ASSERT_TRUE(waitFor([&] { return reels()->getIsSpinning(); }, 10.0));
    ASSERT_TRUE(waitFor([&] { return !reels()->getIsSpinning(); }, 10.0));
    const int stakes = eventCount(SlotSceneEvent::Stake);
    SlotController::compute(outcome(6, 5, 1, 0, 3));
    // The one-line presentation ends under the popup: no paid spin starts before the series.
    ASSERT_TRUE(waitFor([&] { return scene()->isFreeSpinRunning(); }, 20.0));
    EXPECT_EQ(eventCount(SlotSceneEvent::Stake), stakes);
    ASSERT_TRUE(waitIdle(120.0));
    EXPECT_EQ(eventCount(SlotSceneEvent::Stake), stakes);
    EXPECT_EQ(eventCount(SlotSceneEvent::FreeSpinsEnded), 1);
    // The series ended automatic play.
    EXPECT_EQ(data()->getSpinMode(), 0);
    EXPECT_TRUE(driver->isShown("Panel_right/Button_spin"));
}

}  // namespace

namespace {

TEST_F(SlotSceneTest, TheRandomRewardButtonOpensTheVideoWithItsKindAndGoesWhenTold) {
    openMachine(0, 5);
    int openedWith = -1;
    PopupTable::setFactoryWithArgument("LayerWatchVideo", [&openedWith](int kind) -> engine::Node* {
        openedWith = kind;
        return engine::Layer::create();
    });
    scene()->showWatchVideoButton();
    engine::ui::Widget* button = scene()->getRandomBonusButton();
    ASSERT_NE(button, nullptr);
    const int kind = scene()->getRandomBonusKind();
    ASSERT_GE(kind, 0);
    ASSERT_LE(kind, 2);
    const int amount = data()->getRandomBonusNum();
    // Gems and experience: 1 to 3; coins: 1 to 5 total bets.
    if (kind == 2) {
        EXPECT_EQ(amount % data()->globalData().totalBetNum, 0);
        EXPECT_LE(amount, 5 * data()->globalData().totalBetNum);
    } else {
        EXPECT_GE(amount, 1);
        EXPECT_LE(amount, 3);
    }
    // It fades in over a second; then a touch opens the video popup of its kind.
    driver->advance(1.0);
    const engine::Size& size = button->getContentSize();
    driver->tapAt(button->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f)));
    EXPECT_EQ(openedWith, kind);
    engine::NotificationCenter::getInstance()->postNotification(SlotUIScene::kDelRandomBonusNotification);
    EXPECT_EQ(scene()->getRandomBonusButton(), nullptr);
}

}  // namespace

namespace {

// The random reward button has a name a QA script can tap; it belongs to the machine, so a
// modal layer over the machine (the double-up, a bonus game) covers it and takes its touches.
TEST_F(SlotSceneTest, TheRandomRewardButtonIsTappedByNameAndStaysUnderTheGambleAndBonusGames) {
    constexpr const char* kButton = "Button_random_bonus";
    int opened = 0;
    const auto countVideos = [&opened] {
        PopupTable::setFactoryWithArgument("LayerWatchVideo", [&opened](int) -> engine::Node* {
            opened += 1;
            return engine::Layer::create();
        });
    };
    openMachine(0, 5);
    countVideos();
    scene()->showWatchVideoButton();
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap(kButton)) << driver->logText();
    EXPECT_EQ(opened, 1);

    struct Case {
        const char* name;
        std::function<engine::Node*()> openLayer;
    };
    const Case cases[] = {
        {"the double-up",
         [this]() -> engine::Node* {
             SlotController::compute(outcome(12, 3, 1));
             EXPECT_TRUE(driver->tap("Panel_Bottom/Button_doubleWin"));
             driver->advance(0.5);
             for (engine::Node* child : scene()->getChildren()) {
                 if (child->getLocalZOrder() == SlotUIScene::kDoubleWinZOrder) {
                     return child;
                 }
             }
             return nullptr;
         }},
        {"a bonus game",
         [this]() -> engine::Node* {
             SlotController::compute(outcome(12, 3, 0, 3));
             EXPECT_TRUE(waitFor([&] { return scene()->getBonusLayer() != nullptr; }));
             driver->advance(0.5);
             return scene()->getBonusLayer();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartAs([](DataCenter& d) { atLevel(d, 5); });
        open(0);
        opened = 0;
        countVideos();
        engine::Node* layer = c.openLayer();
        ASSERT_NE(layer, nullptr) << driver->logText();
        scene()->showWatchVideoButton();
        driver->advance(1.0);
        engine::ui::Widget* button = scene()->getRandomBonusButton();
        ASSERT_NE(button, nullptr);
        // Drawn under the layer, and a finger on it lands on the layer.
        EXPECT_LT(button->getLocalZOrder(), layer->getLocalZOrder());
        driver->tap(kButton);
        driver->advance(0.5);
        EXPECT_EQ(opened, 0);
    }
}

}  // namespace

namespace {

// The bottom bar's figures are readable whole: a win of any length keeps clear of the
// double-up button beside it and inside its panel, and a three-digit level inside its badge.
TEST_F(SlotSceneTest, LongWinsAndThreeDigitLevelsStayInsideTheirBoxes) {
    using namespace screen_boxes;
    openMachine(0, 150);
    // A big win through the settlement: 7 x 5 lines x the total bet, over 100,000.
    SlotController::compute(outcome(6, 5, 5));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([&] { return popupMovement().empty(); }));
    driver->advance(1.0);
    ASSERT_TRUE(driver->isShown("Panel_Bottom/Button_doubleWin"));
    engine::ui::Widget* win = driver->widget("Panel_center/BitmapLabel_win_num");
    ASSERT_NE(win, nullptr);
    const engine::Rect button = worldRect(driver->widget("Panel_Bottom/Button_doubleWin"));
    const engine::Rect panel = worldRect(driver->widget("Panel_Bottom/Panel_center"));
    ASSERT_GE(data()->globalData().curWinNum, 100000);
    ASSERT_EQ(driver->text("Panel_center/BitmapLabel_win_num"),
              Tools::numberFormat(static_cast<unsigned long>(data()->globalData().curWinNum)));
    for (const char* text : {"", "144,000", "99,999,999", "4,294,967,295"}) {
        SCOPED_TRACE(text);
        if (*text) {
            widget_binding::setText(win, text);
        }
        const engine::Rect shown = worldRect(win);
        EXPECT_FALSE(overlap(shown, button));
        EXPECT_GE(left(shown), left(panel));
    }

    // The level: "150" inside the star, whose arms at the middle of its height span about
    // three quarters of the badge's picture.
    const engine::Rect badge = worldRect(driver->widget("Panel_exp_bg/Image_level_badge"));
    const engine::Rect level = worldRect(driver->widget("Panel_exp_bg/level_num"));
    EXPECT_EQ(driver->text("Panel_exp_bg/level_num"), "150");
    const float middle = (left(badge) + right(badge)) / 2;
    EXPECT_GE(left(level), middle - badge.size.width * 0.375f);
    EXPECT_LE(right(level), middle + badge.size.width * 0.375f);
}

}  // namespace

namespace {

// A series or bonus a spin won never plays under the double-up the player opened meanwhile
// (its spins would rewrite the win being gambled and the series' total with it): it waits
// until the gamble closes, at the end of a win popup as at the end of a level-up's.
TEST_F(SlotSceneTest, ASeriesWonWaitsForTheDoubleUpToClose) {
    struct Case {
        const char* name;
        bool levelUp;
    };
    for (const Case c : {Case{"after a big win's popup", false}, Case{"after a level-up's popup", true}}) {
        SCOPED_TRACE(c.name);
        openAfresh(0, 20);
        SlotController::compute(outcome(6, 5, 1, 0, 3));
        driver->stepFrames(2);
        ASSERT_EQ(popupMovement(), "BigWin_Anim");
        ASSERT_TRUE(driver->tap("Panel_Bottom/Button_doubleWin"));
        if (c.levelUp) {
            scene()->upgradeStars();
        }
        ASSERT_TRUE(waitFor([&] { return popupMovement().empty() && !data()->getIsLevelUpPlaying(); }));
        driver->advance(1.0);
        EXPECT_TRUE(scene()->isPopupOpen());
        EXPECT_EQ(eventCount(SlotSceneEvent::FreeSpinsWon), 0);
        EXPECT_EQ(featureMovement(), "");
        EXPECT_TRUE(data()->getIsShowFspAnim());
        // Collect: the gamble closes and the series begins.
        ASSERT_TRUE(driver->tap("takewinbutton")) << driver->lastError();
        ASSERT_TRUE(waitFor([&] { return featureMovement() == "freespin_start_anim"; })) << driver->logText();
        ASSERT_TRUE(waitIdle(120.0));
        EXPECT_EQ(eventCount(SlotSceneEvent::FreeSpinsEnded), 1);
        // The series' total is what its spins paid, nothing of the gamble in it.
        long long spins = 0;
        for (const SlotSceneEvent& e : events) {
            spins += e.kind == SlotSceneEvent::SpinSettled && e.mode == 2 ? e.amount : 0;
        }
        EXPECT_EQ(eventTotal(SlotSceneEvent::FreeSpinsEnded), spins);
    }
}

}  // namespace
