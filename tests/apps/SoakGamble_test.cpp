// The soak's gambler over a stand-in slot scene whose double-win button opens the gamble
// through the popup table: every opening closes, wins are collected after their slide,
// losses are declined or bought back, and the coins move by exactly the settlements.
#include "SoakGamble.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "SlotsTestSupport.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "support/RefreshCounter.h"
#include "support/ResourceKeysScope.h"

namespace {

using engine::testing::SceneDriver;

// The slot scene's part the gambler relies on: "Panel_Bottom/Button_doubleWin" opening the
// gamble at z-order 3 and hiding itself.
class DoubleWinButtonScene : public engine::Scene, public RefreshCounter {
  public:
    // Builds the scene with its button hidden. The test shows the button when a win can be
    // gambled, and the click listener hides it again, so each showing allows one opening.
    static DoubleWinButtonScene* create() {
        return engine::createWith<DoubleWinButtonScene>([](DoubleWinButtonScene& scene) {
            if (!scene.init()) {
                return false;
            }
            auto* bottom = engine::ui::Layout::create();
            bottom->setName("Panel_Bottom");
            bottom->setContentSize(engine::Size(1136, 120));
            scene.addChild(bottom);
            scene.button = engine::ui::Button::create("doublewin_btn_red.png");
            scene.button->setName("Button_doubleWin");
            scene.button->setPosition(engine::Vec2(1000, 60));
            scene.button->setVisible(false);
            // Capturing the scene by reference works because the button hangs below the scene
            // through Panel_Bottom. If the popup table returns null, nothing is added and the
            // button stays visible.
            scene.button->addClickEventListener([&scene](engine::Ref*) {
                if (engine::Node* gamble = PopupTable::create("LayerDoubleWin")) {
                    scene.addChild(gamble, 3);
                    scene.button->setVisible(false);
                    // The flag is read at each click, so it can be set after create() but must be
                    // set before the first gamble opens. The 0.2 s delay brings the popup up over
                    // a gamble that is already running, not together with it.
                    if (scene.coverGambles) {
                        scene.scheduleOnce([&scene](float) { scene.cover(); }, 0.2f, "cover");
                    }
                }
            });
            bottom->addChild(scene.button);
            return true;
        });
    }
    // A full-screen popup over the gamble, as a level-up's new-machine popup comes up while
    // the stake turns: it takes every tap until its close button removes it.
    void cover() {
        auto* panel = engine::ui::Layout::create();
        panel->setName("Panel_new_slot");
        panel->setContentSize(engine::Size(1136, 640));
        panel->setTouchEnabled(true);
        auto* close = engine::ui::Button::create("doublewin_btn_red.png");
        close->setName("Button_close");
        close->setPosition(engine::Vec2(1000, 560));
        // The raw panel pointer is usable here because the close button is the panel's own child,
        // so a click can only come while the panel exists.
        close->addClickEventListener([panel](engine::Ref*) { panel->removeFromParent(); });
        panel->addChild(close);
        // Z-order 102 puts the panel above the gamble, which was added at 3.
        addChild(panel, 102);
        covers += 1;
    }

    // Set in create() and held by the node tree, not by this pointer. The test uses it to show the
    // button.
    engine::ui::Button* button = nullptr;
    bool coverGambles = false;
    // Counts the popups that came up, so that the test can tell that each gamble really was
    // covered.
    int covers = 0;
};

}  // namespace

TEST(SoakGambleMode, NamesParse) {
    // Starts at Suit, so the first parse has to write None to pass rather than leave the variable
    // untouched.
    slots::GambleMode mode = slots::GambleMode::Suit;
    EXPECT_TRUE(slots::parseGambleMode("none", mode));
    EXPECT_EQ(mode, slots::GambleMode::None);
    EXPECT_TRUE(slots::parseGambleMode("colour", mode));
    EXPECT_EQ(mode, slots::GambleMode::Colour);
    // The mode is already Colour here, so this line checks only that the second spelling is
    // accepted.
    EXPECT_TRUE(slots::parseGambleMode("color", mode));
    EXPECT_TRUE(slots::parseGambleMode("suit", mode));
    EXPECT_EQ(mode, slots::GambleMode::Suit);
    EXPECT_FALSE(slots::parseGambleMode("hearts", mode));
    EXPECT_STREQ(slots::gambleModeName(slots::GambleMode::Colour), "colour");
}

// Also when a popup comes up over each gamble: it is closed and the tap it took made again.
TEST(SoakGambler, EveryOpeningClosesAndTheCoinsMoveByTheSettlements) {
    for (const bool covered : {false, true}) {
        for (const slots::GambleMode mode : {slots::GambleMode::Colour, slots::GambleMode::Suit}) {
            SCOPED_TRACE(slots::gambleModeName(mode));
            SCOPED_TRACE(covered ? "a popup over each gamble" : "nothing over the gambles");
            SceneDriver::Options options;
            options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
            SceneDriver driver(options);
            const ResourceKeysScope resourceKeys;
            // Drops the previous pass's data, so that each of the four passes starts with its own
            // coins and gems and the tallies below do not depend on the order of the passes.
            DataCenter::Destory();
            DataCenter* data = DataCenter::getInstance();
            AudioManager::getInstance()->loadSceneAudioRes(0);
            DoubleWinButtonScene* scene = DoubleWinButtonScene::create();
            scene->coverGambles = covered;
            driver.runScene(scene);
            // This pointer is static and outlives the pass, so it is set to this pass's scene here
            // and cleared at the end.
            SlotController::plistener = scene;

            slots::SoakGambler gambler(mode);
            EXPECT_FALSE(gambler.wants(driver));  // no win to take
            // A separate 64-bit running total, built from the wins and settlements alone, to
            // compare with the player's own coin count.
            int64_t expected = data->globalData().coinNum;
            constexpr int kOpenings = 24;
            for (int i = 0; i < kOpenings; ++i) {
                // The wins run from 1000 to 1230 in steps of 10. As no two are equal, an amount
                // left over from an earlier opening would upset the total.
                const int win = 1000 + 10 * i;
                data->globalData().curWinNum = win;  // a spin paid it
                // The win is credited in full before the gamble, as well as being kept in
                // curWinNum. The gamble therefore has to move only the difference.
                data->globalData().coinNum += static_cast<uint32_t>(win);
                expected += win;
                scene->button->setVisible(true);
                ASSERT_TRUE(gambler.wants(driver));
                std::string problem;
                ASSERT_TRUE(gambler.play(driver, problem)) << problem;
                EXPECT_FALSE(gambler.isOpen());
                // After play() curWinNum holds what the gamble left of the win. With a win of
                // 1000, ending at 2000 adds another 1000 to the total, ending at 0 takes the 1000
                // back, and ending at 1000 changes nothing.
                expected += data->globalData().curWinNum - win;
                EXPECT_EQ(static_cast<int64_t>(data->globalData().coinNum), expected) << "opening " << i;
                driver.advance(1.3);  // the next spin comes a while later
            }
            const slots::GambleTally& t = gambler.tally();
            EXPECT_EQ(t.openings, kOpenings);
            // An opening that was bought back is not a third outcome: won and lost alone add up to
            // the openings.
            EXPECT_EQ(t.won + t.lost, kOpenings);
            EXPECT_GT(t.won, 0);
            EXPECT_GT(t.lost, 0);
            EXPECT_GT(t.boughtBack, 0);
            // Buying back a loss is paid in gems, so the count must have dropped below 50.
            EXPECT_LT(data->globalData().gemNum, 50);
            // One refresh for each opening, whether it was won, lost or bought back.
            EXPECT_EQ(scene->refreshes, kOpenings);
            EXPECT_EQ(scene->covers, covered ? kOpenings : 0);
            EXPECT_FALSE(driver.isShown("Panel_new_slot/Button_close"));
            EXPECT_FALSE(gambler.recordFlow(6, 100));  // no gamble open: not the gamble's flow

            // Clear the listener before the driver goes out of scope, so that the static pointer
            // does not keep a scene of a finished pass. The two singletons go as well, so the next
            // pass builds new ones.
            SlotController::plistener = nullptr;
            AudioManager::destroyInstance();
            SceneManager::destroyInstance();
        }
    }
}

namespace {

using SoakRun = slots_test::Outcome;
using SoakWithGambleTest = slots_test::SoakTest;

}  // namespace

TEST_F(SoakWithGambleTest, TheLedgerBalancesWithEveryLineWinGambled) {
    for (const char* mode : {"colour", "suit"}) {
        SCOPED_TRACE(mode);
        // Each mode gets its own data folder, so the second soak does not continue from the first
        // one's saved coins.
        const SoakRun r = run({"--headless", "--autoplay", "250", "--gamble", mode, "--json", "--data-dir",
                               dir.file(std::string("data-") + mode)});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        rapidjson::Document ledger;
        // The whole standard output must be one JSON document, as any extra text around it is a
        // parse error. The fixture sends the log to a file.
        ledger.Parse(r.out.c_str());
        ASSERT_FALSE(ledger.HasParseError()) << r.out;
        EXPECT_TRUE(ledger["balances"].GetBool()) << r.out;
        EXPECT_STREQ(ledger["gamble"].GetString(), mode);
        // Gambles do not count as paid spins, so the number stays at what --autoplay asked for.
        EXPECT_EQ(number(ledger, "paidSpins"), 250);
        const int64_t gambles = number(ledger, "gambles");
        EXPECT_GT(gambles, 10);
        EXPECT_EQ(number(ledger, "gamblesWon") + number(ledger, "gamblesLost"), gambles);
        EXPECT_GT(number(ledger, "gambleGains"), 0);
        EXPECT_GT(number(ledger, "gambleLosses"), 0);
        // Line wins enter at their full amount before the gamble, and the gamble rows add only the
        // change. With 1000 coins at the start, 200 staked, 300 won and that win doubled, the end
        // is 1000 - 200 + 300 + 300 = 1400.
        EXPECT_EQ(number(ledger, "endCoins"),
                  number(ledger, "startCoins") - number(ledger, "stakes") + number(ledger, "lineWins") +
                      number(ledger, "freeSpinWins") + number(ledger, "bonusWins") +
                      number(ledger, "levelUpRewards") + number(ledger, "otherCredits") +
                      number(ledger, "gambleGains") - number(ledger, "gambleLosses"));
        // The spins' own reports to the pool stay apart from the gamble's.
        EXPECT_EQ(number(ledger, "reportedStakes"), number(ledger, "stakes"));
    }
}

TEST_F(SoakWithGambleTest, TheTextLedgerShowsTheGambleRowsAndABadModeIsRefused) {
    const SoakRun r =
        run({"--headless", "--autoplay", "80", "--gamble", "suit", "--data-dir", dir.file("text")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("+ gamble gains"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("- gamble losses"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("double-up (suit guesses): "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  balances to the coin\n"), std::string::npos) << r.out;
    // With gambling off the ledger leaves the gamble rows out instead of printing them with zeros.
    const SoakRun none =
        run({"--headless", "--autoplay", "20", "--gamble", "none", "--data-dir", dir.file("none")});
    ASSERT_EQ(none.status, 0) << none.out << none.err;
    EXPECT_EQ(none.out.find("gamble gains"), std::string::npos) << none.out;
    const SoakRun bad = run({"--headless", "--autoplay", "20", "--gamble", "hearts"});
    // Status 2 is the bad-setup status, so an unknown mode is refused as an option and is not
    // reported as a soak that failed.
    EXPECT_EQ(bad.status, 2);
    // Both streams are searched, so the check does not depend on which one carries the message.
    EXPECT_NE((bad.out + bad.err).find("--gamble"), std::string::npos) << bad.err;
}
