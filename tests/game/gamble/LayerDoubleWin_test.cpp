// The double-up layer on the headless engine with the built resources, over a small scene
// that stands in for the slot scene (it hears the settlement's refresh): guesses through the
// real touch path, the card turn and the history slide on virtual time, the recovery offer
// with and without enough gems (the store's outcomes), and the settlement once per opening.
#include "game/gamble/LayerDoubleWin.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/NativeBridge.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/slot/SlotController.h"
#include "game/store/LayerPurchase.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/ui/AudioManager.h"
#include "support/RefreshCounter.h"
#include "support/ResourceKeysScope.h"

namespace {

using engine::testing::SceneDriver;

// Stands in for the slot scene: it hears the refresh and has a button of its own below the
// gamble, which must stay out of reach while the gamble is up.
class StandInSlotScene : public engine::Scene, public RefreshCounter {
  public:
    // The button sits at (568, 320), the middle of the 1136 x 640 design area, so a tap there that
    // gets past the gamble shows up in spinTaps. The click handler holds the scene by reference,
    // which works because the button is the scene's own child.
    static StandInSlotScene* create() {
        return engine::createWith<StandInSlotScene>([](StandInSlotScene& scene) {
            if (!scene.init()) {
                return false;
            }
            auto* spin = engine::ui::Button::create("doublewin_btn_red.png");
            spin->setName("Button_spin_below");
            spin->setPosition(engine::Vec2(568, 320));
            spin->addClickEventListener([&scene](engine::Ref*) { ++scene.spinTaps; });
            scene.addChild(spin);
            return true;
        });
    }
    int spinTaps = 0;
};

// Shared by the fixture and the tall-window test. The clock starts at a fixed second because the
// cards drawn depend on the time, so every run walks through the same seconds.
SceneDriver::Options driverOptions() {
    SceneDriver::Options options;
    options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
    options.backend.startTime = 1700000000.0;
    return options;
}

// Signature of the two-string form of "recording". A recovery paid for through the store is told
// apart from one paid with gems in hand by this form as well as by the event name.
constexpr const char* kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";

}  // namespace

// Drives one gamble at a time: openAfterWin puts the layer up, the guess helpers choose a second
// with the wanted outcome and tap in it, and the tests read the money back from the data centre.
// The driver is declared after resourceKeys, so it is destroyed first and the key scope ends last.
class LayerDoubleWinTest : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    // The data centre is dropped and made again, so each test starts with a new player's 50 gems.
    // The host methods are registered before the scene runs, so the calls the layer and the store
    // make find a handler.
    void SetUp() override {
        resourceKeys.emplace();
        DataCenter::Destory();
        data = DataCenter::getInstance();
        driver.host().on(HostInterface::kAnalyticsClass, "recording", "(Ljava/lang/String;)V");
        driver.host().on(HostInterface::kAnalyticsClass, "recording", kTwoStrings);
        // The handler answers from inside the purchase call itself, so a test can check gems and
        // stake right after tapping the buy button, without advancing the clock.
        driver.host().on(HostInterface::kBillingClass, "purchaseItem", "(Ljava/lang/String;Z)V",
                         [this](const engine::NativeArgs& a) {
                             if (purchaseSucceeds) {
                                 Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(
                                     nullptr, nullptr, std::get<std::string>(a[0]).c_str(),
                                     *purchaseSucceeds);
                             }
                         });
        driver.host().on(HostInterface::kBillingClass, "checkItemsPurchase", "(Ljava/lang/String;)V");
        AudioManager::getInstance()->loadSceneAudioRes(0);
        scene = StandInSlotScene::create();
        driver.runScene(scene);
        // The scene layer, as the start-up makes it: the data side opens the store through it.
        SceneManager::getInstance();
        // The settlement reports through this static pointer, and the scene's refresh count is how
        // the tests see that a gamble settled once. TearDown clears it before the driver, a
        // member, goes away with the scene.
        SlotController::plistener = scene;
        // Pins the recovery price. With a bet of 100 an untouched stake costs 1 gem to buy back,
        // and the price grows with the stake: 2 gems after one won colour guess. The table is
        // static, so it is written again for each test.
        DataCenter::betParas[static_cast<size_t>(data->globalData().curBetIndex)] = 100;
    }
    void TearDown() override {
        SlotController::plistener = nullptr;
        SceneManager::destroyInstance();
        AudioManager::destroyInstance();
    }

    // A spin paid `win` (credited already, as the spin settlement does), then the double-win
    // button opens the gamble as the slot scene does.
    void openAfterWin(int win) {
        // coinsBefore is read after the win is credited, so it already contains the stake.
        // Collecting therefore adds just the difference: a win of 1000 doubled to 2000 gives
        // coinsBefore + 1000, and a lost gamble gives coinsBefore - 1000.
        data->globalData().curWinNum = win;
        data->globalData().coinNum += static_cast<uint32_t>(win);
        coinsBefore = data->globalData().coinNum;
        engine::Node* node = PopupTable::create("LayerDoubleWin");
        layer = dynamic_cast<LayerDoubleWin*>(node);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer, 3);
        driver.stepFrames(1);
    }

    // Lets the clock reach a second at which the next guess wins or loses as asked, early in
    // that second so the tap lands in it (the decision reseeds from the whole seconds).
    void arrange(bool win, ChooseType type, POKER_CARD_COLOR color, POKER_CARD_FIGURE figure) {
        // Each pass moves to 0.1 s past the next whole second: from 5.7 the clock advances 0.4 to
        // 6.1, which leaves 0.9 s for the tap. The draw is then tried with the guesses left at
        // this moment, so call this when the layer is ready for a guess. A colour guess compares
        // the colour alone and a suit guess the suit alone.
        for (int i = 0; i < 1000; ++i) {
            const double now = driver.now();
            driver.advance(std::floor(now) + 1.1 - now);
            const int leftTimes = layer->getGame().getLeftTimes();
            const POKER_CARD card = SlotController::getPokerDoubleWin(type, color, figure, leftTimes);
            if ((type == CHOOSE_COLOR ? card.color == color : card.figure == figure) == win) {
                return;
            }
        }
        FAIL() << "no second in 1000 gives that outcome";
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so the test is marked
    // as failed but its later steps still run.
    void tap(const std::string& path) { ASSERT_TRUE(driver.tap(path)) << driver.lastError(); }
    // A won colour guess doubles the stake. DIAMOND merely fills the suit argument, which does not
    // decide a colour guess.
    void guessRed(bool win) {
        arrange(win, CHOOSE_COLOR, RED, DIAMOND);
        tap("redbutton");
        driver.advance(0.5);  // the turn: two halves of 0.2 s
    }
    // A won suit guess multiplies the stake by four, as the 100,000 that becomes 400,000 in the
    // last test shows.
    void guessHearts(bool win) {
        arrange(win, CHOOSE_FIGURE, RED, HEART);
        tap("heartsbutton");
        driver.advance(0.5);
    }
    // The history slide after a win: cardSpacing / 100 seconds.
    void waitForSlide() { driver.advance(std::fabs(layer->getCardSpacing()) / 100.0 + 0.1); }
    // Compares the pointer without following it, so it can be asked after the layer has been
    // removed and destroyed.
    bool layerGone() const {
        const auto& children = scene->getChildren();
        return std::find(children.begin(), children.end(), layer) == children.end();
    }
    // Takes the first argument of each call, the event name, which both forms of "recording" have.
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const engine::testing::HostCall& call : driver.host().callsOf("recording")) {
            names.push_back(std::get<std::string>(call.args[0]));
        }
        return names;
    }
    // Null while no store is open, so the tests use it both to find the store and to check that it
    // has closed.
    LayerPurchase* store() const {
        return dynamic_cast<LayerPurchase*>(scene->getChildByTag(SceneManager::kPurchaseLayerTag));
    }
    // The mission table is static and its count can carry over from an earlier test, so the tests
    // compare it with the value read at their own start.
    int missionCount() const { return DataCenter::missions[2].count; }

    SceneDriver driver{driverOptions()};
    DataCenter* data = nullptr;
    StandInSlotScene* scene = nullptr;
    // Set by openAfterWin and left as it is when the gamble closes. After that it may be compared,
    // as layerGone does, but not followed.
    LayerDoubleWin* layer = nullptr;
    uint32_t coinsBefore = 0;
    // Empty means the host never answers the purchase; true and false are the two answers it can
    // give. Set it before tapping the buy button.
    std::optional<bool> purchaseSucceeds;
};

// The stake goes 1000, 2000, 0, then back to 2000 for 2 of the 50 gems. Collecting adds 1000
// coins, since the first 1000 were credited with the spin.
TEST_F(LayerDoubleWinTest, WinAColourLoseASuitBuyItBackAndCollect) {
    const int missions = missionCount();
    openAfterWin(1000);
    EXPECT_EQ(driver.text("youwinlabel"), "You Win 1,000 Credits");
    EXPECT_FALSE(driver.isShown("doublewinlost"));
    EXPECT_FALSE(driver.logContains("LayerDoubleWin")) << driver.logText();
    EXPECT_FALSE(driver.logContains("missing")) << driver.logText();
    EXPECT_NE(driver.currentMusic().find("luckywheel_bg"), std::string::npos);
    // Modal: the scene's own button below hears nothing.
    driver.tapAt(engine::Vec2(568, 320));
    EXPECT_EQ(scene->spinTaps, 0);

    guessRed(true);
    EXPECT_EQ(driver.text("youwinlabel"), "You Win 2,000 Credits");
    EXPECT_EQ(driver.playedEffects().back(), "doublewin/doublewin_win.mp3");
    waitForSlide();
    EXPECT_EQ(layer->getGameStatus(), DOUBLE_WIN_WAITING);

    guessHearts(false);
    EXPECT_EQ(driver.text("youwinlabel"), "You Win 0 Credits");
    EXPECT_EQ(driver.playedEffects().back(), "doublewin/doublewin_fail.mp3");
    ASSERT_TRUE(driver.isShown("doublewinlost"));
    EXPECT_EQ(driver.text("doublewinlost/Label_remind"), "Keep your credits with 2 gems?");

    tap("doublewinlost/yesbutton");
    EXPECT_EQ(data->globalData().gemNum, 48);
    EXPECT_FALSE(driver.isShown("doublewinlost"));
    EXPECT_EQ(driver.text("youwinlabel"), "You Win 2,000 Credits");
    EXPECT_EQ(events(), std::vector<std::string>{"Play_Double_Win_Consume_Gems"});
    waitForSlide();

    tap("takewinbutton");
    EXPECT_EQ(data->globalData().curWinNum, 2000);
    EXPECT_EQ(data->globalData().coinNum, coinsBefore + 1000);
    EXPECT_EQ(scene->refreshes, 1);
    EXPECT_EQ(missionCount(), missions + 1);
    driver.advance(0.6);
    EXPECT_TRUE(layerGone());
    EXPECT_EQ(scene->spinTaps, 0);
}

// The first guess loses before anything is won, so the buy-back costs 1 gem and restores 3000. The
// gem stays spent when the second guess loses.
TEST_F(LayerDoubleWinTest, ALossBoughtBackThenLostAgainClosesWithNothing) {
    openAfterWin(3000);
    guessRed(false);
    tap("doublewinlost/yesbutton");
    EXPECT_EQ(data->globalData().gemNum, 49);
    waitForSlide();
    guessHearts(false);
    // No second offer: the gamble closes with 0 and the opening stake is gone.
    EXPECT_FALSE(driver.isShown("doublewinlost"));
    EXPECT_EQ(data->globalData().curWinNum, 0);
    EXPECT_EQ(data->globalData().coinNum, coinsBefore - 3000);
    EXPECT_EQ(scene->refreshes, 1);
    driver.advance(0.6);
    EXPECT_TRUE(layerGone());
}

TEST_F(LayerDoubleWinTest, DecliningTheOfferClosesWithNothing) {
    openAfterWin(3000);
    guessHearts(false);
    tap("doublewinlost/nobutton");
    EXPECT_EQ(data->globalData().coinNum, coinsBefore - 3000);
    EXPECT_EQ(data->globalData().gemNum, 50);
    EXPECT_EQ(scene->refreshes, 1);
}

// The loss stands, with a stake of 0, for as long as the store is open; the purchase itself then
// triggers the recovery, because the layer is the purchase listener. The pack's 10 gems less the
// price of 1 leave 9. Collecting the restored 1000 changes no coins, as that is what the spin had
// already credited.
TEST_F(LayerDoubleWinTest, ShortOfGemsTheStoreOpensAndABoughtPackPaysForTheRecovery) {
    data->globalData().gemNum = 0;
    openAfterWin(1000);
    guessRed(false);
    tap("doublewinlost/yesbutton");
    driver.advance(1.0);
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(store()->getPurchaseKind(), PURCHASE_GEM);
    EXPECT_EQ(data->getPurchaseListener(), layer);
    EXPECT_EQ(layer->getGame().getWinNum(), 0);

    purchaseSucceeds = true;
    tap("Panel_gem/line_6");  // ten gems
    tap("buybutton");
    EXPECT_EQ(data->globalData().gemNum, 10 - 1);
    EXPECT_EQ(layer->getGame().getWinNum(), 1000);
    EXPECT_EQ(events().back(), "Play_Double_Win_Consume_Gems_buy");
    const std::vector<engine::testing::HostCall> recorded = driver.host().callsOf("recording");
    EXPECT_EQ(recorded.back().signature, kTwoStrings);
    driver.advance(0.1);
    EXPECT_EQ(store(), nullptr);
    waitForSlide();
    tap("takewinbutton");
    EXPECT_EQ(data->globalData().coinNum, coinsBefore);
}

// Both passes share one scene and one player. openAfterWin reads coinsBefore afresh each time, and
// the refresh count and the purchase answer are put back at the end, so the second pass does not
// inherit the first one's result.
TEST_F(LayerDoubleWinTest, ShortOfGemsAClosedOrFailedStoreClosesTheGambleWithNothing) {
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "purchase failed" : "store closed");
        data->globalData().gemNum = 0;
        openAfterWin(2000);
        guessRed(false);
        tap("doublewinlost/yesbutton");
        driver.advance(1.0);
        ASSERT_NE(store(), nullptr);
        if (failed) {
            purchaseSucceeds = false;
            tap("buybutton");
        } else {
            tap("closebutton");
        }
        // Checked before the clock moves: the stake is settled within the tap, while the layer and
        // the store take until later to leave the scene.
        EXPECT_EQ(data->globalData().coinNum, coinsBefore - 2000);
        EXPECT_EQ(data->globalData().curWinNum, 0);
        driver.advance(1.0);
        EXPECT_TRUE(layerGone());
        EXPECT_EQ(store(), nullptr);
        EXPECT_EQ(data->getPurchaseListener(), nullptr);
        scene->refreshes = 0;
        purchaseSucceeds.reset();
    }
}

// A gamble opens with five guesses, so 4 left and a stake of 2000 show that the taps made during
// the turn neither guessed nor settled. The second collect tap lands while the layer is still
// closing and must not pay again.
TEST_F(LayerDoubleWinTest, CollectingWhileTheCardTurnsWaitsAndTheStakeSettlesOnce) {
    const int missions = missionCount();
    openAfterWin(1000);
    arrange(true, CHOOSE_COLOR, RED, DIAMOND);
    tap("redbutton");
    tap("takewinbutton");  // the card is still turning
    EXPECT_EQ(scene->refreshes, 0);
    tap("blackbutton");  // so is a second guess
    driver.advance(0.5);
    EXPECT_EQ(layer->getGame().getLeftTimes(), 4);
    EXPECT_EQ(layer->getGame().getWinNum(), 2000);
    tap("takewinbutton");
    tap("takewinbutton");
    driver.advance(0.6);
    EXPECT_EQ(scene->refreshes, 1);
    EXPECT_EQ(missionCount(), missions + 1);
    EXPECT_EQ(data->globalData().coinNum, coinsBefore + 1000);
}

// Five doublings take 500 to 16,000, of which 15,500 is new money. The last guess has no slide to
// wait for, because the gamble settles without a tap on collect.
TEST_F(LayerDoubleWinTest, FiveWonGuessesCloseByThemselvesWithThirtyTwoTimesTheStake) {
    openAfterWin(500);
    for (int i = 0; i < 5; ++i) {
        guessRed(true);
        if (i < 4) {
            waitForSlide();
        }
    }
    EXPECT_EQ(data->globalData().curWinNum, 16000);
    EXPECT_EQ(data->globalData().coinNum, coinsBefore + 15500);
    driver.advance(0.6);
    EXPECT_TRUE(layerGone());
}

// A won guess that brings the stake to the largest int: the guess buttons go dim and take no
// touch, and collect pays the stake.
TEST_F(LayerDoubleWinTest, AtTheCapOnlyCollectIsOffered) {
    // INT_MAX / 2 + 1 is 1,073,741,824. Twice that is one more than an int can hold, so the won
    // guess must stop at 2,147,483,647 instead of overflowing. Collecting then adds the
    // difference, 1,073,741,823.
    openAfterWin(INT_MAX / 2 + 1);
    EXPECT_TRUE(driver.isTouchEnabled("redbutton"));
    guessRed(true);
    waitForSlide();
    ASSERT_EQ(layer->getGame().getWinNum(), INT_MAX);
    for (const char* button :
         {"redbutton", "blackbutton", "diamondbutton", "spadebutton", "heartsbutton", "clubsbutton"}) {
        EXPECT_FALSE(driver.isTouchEnabled(button)) << button;
        EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(driver.find(button))->isBright()) << button;
    }
    // Tapped through the driver directly, since the tap helper would fail the test if a button
    // that takes no touch cannot be tapped. What counts is that the guesses left and the stake
    // stay the same.
    driver.tap("blackbutton");
    driver.tap("clubsbutton");
    driver.advance(0.5);
    EXPECT_EQ(layer->getGame().getLeftTimes(), 4);
    EXPECT_EQ(layer->getGame().getWinNum(), INT_MAX);
    tap("takewinbutton");
    driver.advance(0.6);
    EXPECT_TRUE(layerGone());
    EXPECT_EQ(data->globalData().coinNum, coinsBefore + static_cast<uint32_t>(INT_MAX - (INT_MAX / 2 + 1)));
}

// The slot positions are noted before the first guess. After two slides the sprites must stand on
// those same positions while showing newer cards, so a slide that drifts or leaves the list and
// the sprites out of step fails here.
TEST_F(LayerDoubleWinTest, TheHistorySlotsShowTheLastFiveCardsOldestFirst) {
    openAfterWin(1000);
    EXPECT_GT(layer->getCardSpacing(), 0.0f);  // the layout puts the oldest slot on the right
    std::vector<engine::Vec2> slots;
    for (engine::Node* sprite : layer->getHistorySprites()) {
        ASSERT_NE(sprite, nullptr);
        slots.push_back(sprite->getPosition());
    }
    guessRed(true);
    waitForSlide();
    guessHearts(true);
    waitForSlide();
    const std::vector<POKER_CARD> history = DoubleWinGame::history();
    ASSERT_EQ(history.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        auto* face = dynamic_cast<engine::ui::ImageView*>(layer->getHistorySprites()[i]);
        ASSERT_NE(face, nullptr) << i;
        EXPECT_EQ(face->getTextureFile(), SlotController::getPokerCardType(history[i].figure).image) << i;
        auto* number = dynamic_cast<engine::ui::TextBMFont*>(face->getChildren().front());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getString(), SlotController::getPokerCardNum(history[i].number)) << i;
        EXPECT_NEAR(face->getPosition().x, slots[i].x, 0.01) << i;
        EXPECT_NEAR(face->getScale(), LayerDoubleWin::kSmallScale, 1e-6) << i;
    }
    // Index 4 is the newest card, the heart just guessed, and index 3 is the red card before it.
    EXPECT_EQ(history[4].figure, HEART);
    EXPECT_EQ(history[3].color, RED);
    // The next opening starts from the same five cards.
    tap("takewinbutton");
    driver.advance(0.6);
    // The history is read through a static call and outlives the layer, so the new layer must show
    // the five cards saved above, in the same order.
    openAfterWin(1000);
    for (size_t i = 0; i < 5; ++i) {
        auto* face = dynamic_cast<engine::ui::ImageView*>(layer->getHistorySprites()[i]);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getTextureFile(), SlotController::getPokerCardType(history[i].figure).image) << i;
    }
}

// Makes its own driver instead of using the fixture, whose driver is built with the standard
// options before a test body runs. The win is set before the layer is created, as openAfterWin
// does.
TEST(LayerDoubleWinWindow, TheFeltAndTheOfferCoverATallerWindowAndTheGambleStaysCentred) {
    SceneDriver::Options options = driverOptions();
    options.backend.frameHeight = 852.0f;  // a 4:3 screen: the design is 1136 x 852
    SceneDriver driver(options);
    const ResourceKeysScope resourceKeys;
    DataCenter::Destory();
    DataCenter::getInstance()->globalData().curWinNum = 1000;
    AudioManager::getInstance()->loadSceneAudioRes(0);
    engine::Scene* scene = engine::Scene::create();
    driver.runScene(scene);
    LayerDoubleWin* layer = LayerDoubleWin::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 3);
    driver.stepFrames(1);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    ASSERT_NEAR(window.height, 852.0f, 1.0f);
    for (const char* name : {"bg", "doublewinlost"}) {
        engine::Node* node = driver.find(name);
        ASSERT_NE(node, nullptr) << name;
        const engine::Size size = node->getContentSize();
        // Two opposite corners are turned into window coordinates, so the check holds whatever
        // scale or offset the node has. Half a unit is allowed for rounding.
        const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        EXPECT_LE(low.x, 0.5f) << name;
        EXPECT_LE(low.y, 0.5f) << name;
        EXPECT_GE(high.x, window.width - 0.5f) << name;
        EXPECT_GE(high.y, window.height - 0.5f) << name;
    }
    // The buttons and cards stay on the design area, centred in the window.
    const std::optional<engine::Vec2> card = driver.centerOf("card");
    ASSERT_TRUE(card.has_value());
    // The card is at height 350 in the 640-high design. The window is 212 higher and half of that
    // goes below, so the card belongs at 350 + 106 = 456.
    EXPECT_NEAR(card->y, 350.0f + (852.0f - 640.0f) / 2, 1.0f);
    AudioManager::destroyInstance();
    SceneManager::destroyInstance();
}

// The bet of 10,000 makes the base price 4 gems, and the suit win multiplies both stake and price
// by four: 400,000 and 16 gems. The first pack's 10 gems are kept, not spent in part, and the
// stake stays 0. The second pack makes 20, which pays the 16 and leaves 4.
TEST_F(LayerDoubleWinTest, APackSmallerThanThePriceOpensTheStoreAgainAndTheGambleWaits) {
    DataCenter::betParas[static_cast<size_t>(data->globalData().curBetIndex)] = 10000;  // 4 gems
    data->globalData().gemNum = 0;
    openAfterWin(100000);
    guessHearts(true);  // the price is 16 gems now
    waitForSlide();
    guessRed(false);
    EXPECT_EQ(driver.text("doublewinlost/Label_remind"), "Keep your credits with 16 gems?");
    tap("doublewinlost/yesbutton");
    driver.advance(1.0);
    purchaseSucceeds = true;
    tap("Panel_gem/line_6");  // ten gems: still short
    tap("buybutton");
    EXPECT_EQ(data->globalData().gemNum, 10);
    driver.advance(1.0);
    ASSERT_NE(store(), nullptr);  // open again for the rest
    EXPECT_EQ(data->getPurchaseListener(), layer);
    EXPECT_EQ(layer->getGame().getWinNum(), 0);
    tap("Panel_gem/line_6");
    tap("buybutton");
    EXPECT_EQ(data->globalData().gemNum, 20 - 16);
    EXPECT_EQ(layer->getGame().getWinNum(), 400000);
}
