// The lobby pages through the scene-test driver: the path points and the marker, a locked
// machine's popup and its unlock for gems (at once, or after buying gems), the page arrows
// and the way back from a machine, the counters rolling to new balances, the exit question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/MessageBox.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Helper.h"
#include "game/data/SaveFailure.h"
#include "game/machine/SlotUIScene.h"
#include "game/services/HostCallbacks.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/ui/AudioManager.h"

namespace {

using LobbyTest = LobbyFixture;
using engine::ui::Helper;
using engine::ui::Widget;

// Counts the path points shown, over every path panel of the map.
int litPoints(engine::ui::ScrollView* map) {
    int lit = 0;
    for (int j = 0;; ++j) {
        Widget* path = Helper::seekWidgetByName(map, "Panel_path_" + std::to_string(j));
        if (!path) {
            return lit;
        }
        for (engine::Node* child : path->getChildren()) {
            Widget* point = Helper::seekWidgetByName(child, "Image_point");
            lit += point && point->isVisible() ? 1 : 0;
        }
    }
}

int count(const std::vector<std::string>& sounds, const std::string& name) {
    int n = 0;
    for (const std::string& s : sounds) {
        n += s.find(name) != std::string::npos ? 1 : 0;
    }
    return n;
}

struct PathCase {
    const char* what;
    int page;
    int level;
    int litAtOnce;
    int byTheTimer;
};

class LobbyPathTest : public LobbyFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(LobbyPathTest, PassedLevelsAreLitAndTheNewOnesLightOneByOne) {
    const PathCase c = GetParam();
    savePlayer([&](DataCenter& d) { atLevel(d, c.level); });
    launch();
    if (c.page != SceneTable::kLobbyPageOne) {
        openPage(c.page);
    }
    EXPECT_EQ(litPoints(map()), c.litAtOnce);
    EXPECT_EQ(static_cast<int>(lobby()->getPointsToLight().size()), c.byTheTimer);

    // One point every 0.3 s from the page's opening, each with its glow and sound.
    for (int k = 1; k <= c.byTheTimer; ++k) {
        driver->runUntil([&] { return driver->now() >= pageOpenedAt + 0.3 * k - 0.02; }, 5.0);
        EXPECT_EQ(litPoints(map()), c.litAtOnce + k - 1) << "before point " << k;
        driver->advance(0.05);
        EXPECT_EQ(litPoints(map()), c.litAtOnce + k) << "after point " << k;
        EXPECT_TRUE(driver->exists(SelectLevelScene::kGlowName));
    }
    EXPECT_EQ(count(driver->playedEffects(), "point_light"), c.byTheTimer);

    // Then the marker over the last point, or nothing when no point waited.
    driver->advance(0.35);
    EXPECT_EQ(driver->exists(SelectLevelScene::kMarkerName), c.byTheTimer > 0);
    // It drops in, bobs twice and leaves: 0.3 + 4 x 0.7 + 0.2 seconds.
    driver->advance(3.4);
    EXPECT_FALSE(driver->exists(SelectLevelScene::kMarkerName));
    EXPECT_EQ(litPoints(map()), c.litAtOnce + c.byTheTimer);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LobbyPathTest,
    ::testing::Values(
        PathCase{"level 1, page one: the first point waits", SceneTable::kLobbyPageOne, 1, 0, 1},
        PathCase{"level 15, page one: 9 at once, 5 by the timer", SceneTable::kLobbyPageOne, 15, 9, 5},
        PathCase{"level 30, page one: a machine level, nothing waits", SceneTable::kLobbyPageOne, 30, 27, 0},
        PathCase{"level 40, page two: its first machine, nothing lit", SceneTable::kLobbyPageTwo, 40, 0, 0},
        PathCase{"level 62, page two: 14 at once, 7 by the timer", SceneTable::kLobbyPageTwo, 62, 14, 7},
        PathCase{"level 40, page one: every point of the page", SceneTable::kLobbyPageOne, 40, 36, 0}),
    [](const ::testing::TestParamInfo<PathCase>& info) {
        return "Page" + std::to_string(info.param.page - 1001) + "Level" + std::to_string(info.param.level);
    });

TEST_F(LobbyTest, EveryPageMapHoldsItsPathsThenFourTilesThenTheArrows) {
    // The page code counts the tiles as the map's children less three and opens on child
    // c div s + 1; each stretch of path holds one point per level between two machines.
    savePlayer();
    launch();
    for (const int id : {SceneTable::kLobbyPageOne, SceneTable::kLobbyPageTwo, SceneTable::kLobbyPageThree}) {
        SCOPED_TRACE(id);
        openPage(id);
        const std::vector<engine::Node*>& children = map()->getChildren();
        ASSERT_EQ(children.size(), 7u);
        EXPECT_EQ(children[0]->getName(), "Panel_paths");
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(children[static_cast<size_t>(j + 1)]->getName(), "Panel_level_" + std::to_string(j));
            Widget* path = Helper::seekWidgetByName(children[0], "Panel_path_" + std::to_string(j));
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(static_cast<int>(path->getChildren().size()), lobby()->page().levelsPerStep - 1);
        }
        EXPECT_EQ(children[5]->getName(), "Panel_forward");
        EXPECT_EQ(children[6]->getName(), "Panel_backward");
    }
}

TEST_F(LobbyTest, TheMapOpensOnTheMachineLastReachedWithTheNewPointsInView) {
    struct Case {
        int level;
        const char* tileOnTheLeft;  // shown at the left of the screen
    };
    for (const Case c : {Case{1, "Panel_level_0"}, Case{15, "Panel_level_1"}, Case{39, "Panel_level_3"}}) {
        SCOPED_TRACE(c.level);
        restartAs([&](DataCenter& d) { atLevel(d, c.level); });
        const std::optional<engine::Vec2> tile = driver->centerOf(c.tileOnTheLeft);
        ASSERT_TRUE(tile);
        EXPECT_GT(tile->x, 0.0f);
        EXPECT_LT(tile->x, 1136.0f / 2);
        for (Widget* point : lobby()->getPointsToLight()) {
            const engine::Vec2 at = point->convertToWorldSpace(engine::Vec2());
            EXPECT_GT(at.x, 0.0f);
            EXPECT_LT(at.x, 1136.0f);
        }
    }
    // Past the page's last machine the map opens at its end, on the way forward.
    restartAs([](DataCenter& d) { atLevel(d, 45); });
    EXPECT_FLOAT_EQ(map()->getScrolledPercentHorizontal(), 100.0f);
}

TEST_F(LobbyTest, DraggingTheMapMovesTheBackgroundAtAFractionOfItsSpeed) {
    savePlayer([](DataCenter& d) { atLevel(d, 15); });
    launch();
    engine::ui::ScrollView* background = lobby()->getBackgroundScrollView();
    const float mapBefore = map()->getInnerContainerPosition().x;
    const float backgroundBefore = background->getInnerContainerPosition().x;
    // The first jump already follows the map.
    EXPECT_NEAR(background->getScrolledPercentHorizontal(), -mapBefore / 25.0f, 1.0f);

    ASSERT_TRUE(driver->drag("ScrollView_level_layer", engine::Vec2(-500.0f, 0.0f), 0.5, 10));
    // Until the map's glide after the finger lifts has ended.
    driver->advance(2.0);
    const float mapMoved = mapBefore - map()->getInnerContainerPosition().x;
    const float backgroundMoved = backgroundBefore - background->getInnerContainerPosition().x;
    ASSERT_GT(mapMoved, 100.0f);
    EXPECT_GT(backgroundMoved, 0.0f);
    EXPECT_LT(backgroundMoved, mapMoved);
    EXPECT_NEAR(background->getScrolledPercentHorizontal(), -map()->getInnerContainerPosition().x / 25.0f,
                1.0f);
}

TEST_F(LobbyTest, DamagedBalancesAreRefusedAndTheLabelsShowTheStatesOwnNumbers) {
    // A negative count read as unsigned would open on 4,294,967,291 coins; refused, the
    // balances keep their start values and the labels show exactly those.
    savePlayer();
    DataCenter::encodeSaveData(save_keys::kYB, R"({"coinNum":-5,"gemNum":-5})");
    engine::LogCapture log;
    launch();
    EXPECT_TRUE(log.contains("\"coinNum\" is not")) << log.text();
    EXPECT_TRUE(log.contains("\"gemNum\" is not")) << log.text();
    EXPECT_EQ(data()->getGlobalData().coinNum, 20000000u);
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "20,000,000");
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), std::to_string(data()->getGlobalData().gemNum));
}

TEST_F(LobbyTest, TheGameOpensOnPageOneWithTheBalancesAndTheLobbyMusic) {
    savePlayer();
    launch();
    EXPECT_EQ(driver->runningScene()->getTag(), SelectLevelScene::kLobbyTag);
    EXPECT_EQ(data()->getSelectLevelSceneID(), SceneTable::kLobbyPageOne);
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "20,000,000");
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), "50");
    EXPECT_EQ(driver->text("level_num"), "1");
    EXPECT_NE(driver->currentMusic().find("The_Ultimate_Ocean_Adventure_2"), std::string::npos);
    // Page one has no way back; machine 0 is open, the others carry their lock.
    EXPECT_FALSE(driver->isVisible("Panel_backward"));
    EXPECT_TRUE(driver->isVisible("Panel_forward"));
    EXPECT_FALSE(driver->isVisible("Panel_level_0/Image_lock"));
    EXPECT_TRUE(driver->isVisible("Panel_level_1/Image_lock"));
    EXPECT_EQ(driver->text("Panel_level_3/BitmapLabel_unlock_level"), "LEVEL 30");
    // The player has bought before: no first-purchase button.
    EXPECT_FALSE(driver->isVisible("Button_firstpay"));
    // Page one asks for the day's bonus 0.3 s after it opens; this player collected it today.
    driver->advance(0.35);
    EXPECT_FALSE(driver->exists("Panel_daily"));
    EXPECT_FALSE(driver->exists("Panel_come_back"));
    EXPECT_FALSE(driver->logContains("not available yet"));
}

TEST_F(LobbyTest, ALockedMachineOffersItsUnlockLevelAndGemPrice) {
    savePlayer();
    launch();
    openPage(SceneTable::kLobbyPageTwo);
    ASSERT_FALSE(driver->isShown("Panel_unlock_menu"));
    // Page two's second tile is machine 5.
    ASSERT_TRUE(driver->tap("Panel_level_1")) << driver->lastError();
    EXPECT_TRUE(driver->isShown("Panel_unlock_menu"));
    EXPECT_EQ(driver->text("BitmapLabel_unlock_stars"), "55");
    EXPECT_EQ(driver->text("BitmapLabel_unlock_stars_tips"), "Unlock at LEVEL 55");
    EXPECT_EQ(driver->text("BitmapLabel_unlock_gems"), "100");
    EXPECT_EQ(driver->text("BitmapLabel_unlock_gems_tips"), "100 Gems to Unlock");
    EXPECT_EQ(count(driver->playedEffects(), "lock_shake"), 1);
    EXPECT_EQ(lobby()->getUnlockIndex(), 5);

    // The close button and the dimmed area both close it; the board itself does not.
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Panel_unlock"));
    EXPECT_TRUE(driver->isShown("Panel_unlock_menu"));
    ASSERT_TRUE(driver->tap("Button_unlock_close"));
    EXPECT_FALSE(driver->isShown("Panel_unlock_menu"));
    ASSERT_TRUE(driver->tap("Panel_level_1"));
    driver->advance(0.6);
    driver->tapAt(engine::Vec2(60, 320));
    EXPECT_FALSE(driver->isShown("Panel_unlock_menu"));
    // Nothing was spent and nothing opened.
    EXPECT_EQ(data()->getGlobalData().gemNum, 50);
    EXPECT_FALSE(data()->getLevelStatus()[5]);
}

TEST_F(LobbyTest, EnoughGemsUnlockTheMachineAndItStartsFromItsTile) {
    savePlayer([](DataCenter& d) { d.globalData().gemNum = 150; });
    launch();
    ASSERT_TRUE(driver->tap("Panel_level_1"));
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Button_unlock"));

    EXPECT_EQ(data()->getGlobalData().gemNum, 50);
    EXPECT_TRUE(data()->getLevelStatus()[1]);
    EXPECT_FALSE(driver->isShown("Panel_unlock_menu"));
    EXPECT_FALSE(driver->isVisible("Panel_level_1/Image_lock"));
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), "50");
    EXPECT_TRUE(recorded("Unlock_Level_1"));
    EXPECT_FALSE(lobby()->isUnlockPending());

    // The unlock is saved: it is there after a restart, and the tile now starts machine 1.
    restart();
    EXPECT_TRUE(data()->getLevelStatus()[1]);
    EXPECT_EQ(data()->getGlobalData().gemNum, 50);
    ASSERT_TRUE(driver->tap("Panel_level_1"));
    EXPECT_FALSE(driver->isShown("Panel_unlock_menu"));
    EXPECT_EQ(data()->getLevelID(), 1);
    EXPECT_TRUE(
        driver->runUntil([&] { return dynamic_cast<SlotUIScene*>(driver->runningScene()) != nullptr; }, 1.0));
}

struct PendingCase {
    const char* what;
    int pack;       // the gem pack bought while the store is open
    bool unlocked;  // enough gems now: the unlock completes without another tap
    int gemsAfter;
};

class LobbyPendingUnlockTest : public LobbyFixture, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(LobbyPendingUnlockTest, ShortOfGemsTheStoreOpensAndAPurchaseRetriesTheUnlock) {
    const PendingCase c = GetParam();
    savePlayer([](DataCenter& d) { d.globalData().gemNum = 30; });
    launch();
    ASSERT_TRUE(driver->tap("Panel_level_1"));
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Button_unlock"));
    EXPECT_TRUE(lobby()->isUnlockPending());
    EXPECT_NE(lobby()->getChildByTag(SceneManager::kPurchaseLayerTag), nullptr);
    EXPECT_EQ(data()->getGlobalData().gemNum, 30);
    EXPECT_FALSE(data()->getLevelStatus()[1]);

    // The billing service approves a gem pack.
    const InappPurchaseItem* pack = purchase_catalogue::findPack(c.pack);
    ASSERT_NE(pack, nullptr);
    Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(nullptr, nullptr,
                                                                               pack->sku.c_str(), true);
    driver->stepFrames(2);
    EXPECT_EQ(data()->getLevelStatus()[1], c.unlocked);
    EXPECT_EQ(data()->getGlobalData().gemNum, c.gemsAfter);
    EXPECT_EQ(lobby()->isUnlockPending(), !c.unlocked);
    // Success closes the store and the popup; another shortfall opens the store again.
    EXPECT_EQ(lobby()->getChildByTag(SceneManager::kPurchaseLayerTag) != nullptr, !c.unlocked);
    EXPECT_EQ(driver->isShown("Panel_unlock_menu"), !c.unlocked);
    driver->advance(1.2);
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), std::to_string(c.gemsAfter));
}

INSTANTIATE_TEST_SUITE_P(Purchases, LobbyPendingUnlockTest,
                         ::testing::Values(PendingCase{"140 gems: unlocked", 13, true, 70},
                                           PendingCase{"10 gems: still short", 16, false, 40}),
                         [](const ::testing::TestParamInfo<PendingCase>& info) {
                             return "Pack" + std::to_string(info.param.pack);
                         });

TEST_F(LobbyTest, ClosingTheUnlockOfferForgetsTheWaitingUnlock) {
    savePlayer([](DataCenter& d) { d.globalData().gemNum = 30; });
    launch();
    ASSERT_TRUE(driver->tap("Panel_level_1"));
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Button_unlock"));
    ASSERT_TRUE(lobby()->isUnlockPending());
    // The player closes the store, then the offer, and buys gems later from the counter.
    lobby()->buyCancel();
    lobby()->removeChildByTag(SceneManager::kPurchaseLayerTag);
    driver->stepFrames(1);
    ASSERT_TRUE(driver->tap("Button_unlock_close"));
    EXPECT_FALSE(lobby()->isUnlockPending());
    data()->globalData().gemNum += 140;
    lobby()->buySuccess();
    EXPECT_FALSE(data()->getLevelStatus()[1]);
    EXPECT_EQ(data()->getGlobalData().gemNum, 170);
}

TEST_F(LobbyTest, ArrowsMoveBetweenPagesAndAMachineReturnsToThePageItWasStartedFrom) {
    savePlayer([](DataCenter& d) { atLevel(d, 2); });
    SceneTable::setFactory(SceneTable::kCasino, [] { return engine::Scene::create(); });
    launch();
    const std::size_t adsBefore = hostCalls("showAd");
    scrollMapToTheEnd();
    ASSERT_TRUE(driver->tap("Button_forward")) << driver->lastError();
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageTwo));
    EXPECT_EQ(data()->getSelectLevelSceneID(), SceneTable::kLobbyPageTwo);
    // A forward move at level 2 asks for an interstitial.
    EXPECT_EQ(hostCalls("showAd"), adsBefore + 1);
    EXPECT_TRUE(driver->isVisible("Panel_backward"));
    EXPECT_NE(driver->currentMusic().find("Ancient_Egypt"), std::string::npos);
    // Page two's water runs on its background, moving with it.
    bool water = false;
    for (engine::Node* child : driver->find("Image_main_bg")->getChildren()) {
        auto* effect = dynamic_cast<engine::ParticleSystem*>(child);
        water =
            water ||
            (effect && effect->getResourceFile() == "common/newparticle/select/astro_select_2_water.plist" &&
             effect->getPositionType() == engine::ParticleSystem::PositionType::GROUPED);
    }
    EXPECT_TRUE(water);

    scrollMapToTheEnd();
    ASSERT_TRUE(driver->tap("Button_forward"));
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageThree));
    EXPECT_FALSE(driver->isVisible("Panel_forward"));
    map()->jumpToLeft();
    driver->stepFrames(1);
    ASSERT_TRUE(driver->tap("Button_backward"));
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageTwo));
    // Backward moves ask for no ad.
    EXPECT_EQ(hostCalls("showAd"), adsBefore + 2);

    // The casino from page two, then back to the lobby: page two again.
    ASSERT_TRUE(driver->tap("Button_casino"));
    ASSERT_TRUE(driver->runUntil(
        [&] { return !lobby() && !dynamic_cast<LoadGameScene*>(driver->runningScene()); }, 1.0));
    EXPECT_EQ(data()->getLevelID(), SceneTable::kCasino);
    EXPECT_EQ(hostCalls("showAd"), adsBefore + 3);  // the casino at level 2 shows one
    SceneManager::getInstance()->showSelect();
    EXPECT_TRUE(showsPage(SceneTable::kLobbyPageTwo));
}

TEST_F(LobbyTest, TheCasinoAtLevelOneOpensWithoutAnAdAndPokerAtLevelTwoAsksForOne) {
    struct Case {
        int level;
        const char* button;
        std::size_t ads;
    };
    for (const Case c : {Case{1, "Button_casino", 0}, Case{2, "Button_JacksOrBetter", 1},
                         Case{1, "Button_JacksOrBetter", 0}, Case{2, "Button_luckywheel", 1}}) {
        SCOPED_TRACE(c.button + std::string(" at level ") + std::to_string(c.level));
        restartAs([&](DataCenter& d) { atLevel(d, c.level); });
        const std::size_t before = hostCalls("showAd");
        ASSERT_TRUE(driver->tap(c.button)) << driver->lastError();
        EXPECT_EQ(hostCalls("showAd"), before + c.ads);
        driver->advance(0.3);
    }
}

TEST_F(LobbyTest, TheCountersRollToTheNewBalancesWhenTheyChange) {
    savePlayer();
    launch();
    data()->globalData().coinNum += 1500000;
    data()->globalData().gemNum += 25;
    engine::NotificationCenter::getInstance()->postNotification("REFRESH_COIN_GEM_NOTIFY");

    driver->advance(0.5);
    const std::string midway = *driver->text("Panel_coin/BitmapLabel_coin_num");
    EXPECT_NE(midway, "20,000,000");
    EXPECT_NE(midway, "21,500,000");
    driver->advance(0.7);
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "21,500,000");
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), "75");
    EXPECT_EQ(lobby()->getDisplayedCoins(), 21500000u);

    // A balance that went down shows at once.
    data()->globalData().gemNum = 5;
    engine::NotificationCenter::getInstance()->postNotification("REFRESH_COIN_GEM_NOTIFY");
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), "5");
}

TEST_F(LobbyTest, ANewPlayerSeesTheFirstPurchaseButtonBesideTheVideoButton) {
    launch();  // nothing bought yet: the offer opens over page one
    ASSERT_TRUE(driver->runUntil([&] { return driver->exists("Panel_firstpurchase"); }, 1.0));
    // The day's bonus comes over it first; collected, it goes.
    ASSERT_TRUE(driver->runUntil([&] { return driver->exists("Panel_daily/Button_collect"); }, 1.0));
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Panel_daily/Button_collect"));
    driver->advance(2.5);
    ASSERT_TRUE(driver->tap("Panel_firstpurchase/Button_close"));
    driver->advance(0.3);
    ASSERT_FALSE(driver->exists("Panel_firstpurchase"));

    Widget* watch = driver->widget("Button_watchtv");
    Widget* firstPay = driver->widget("Button_firstpay");
    ASSERT_TRUE(watch && firstPay);
    EXPECT_TRUE(driver->isShown("Button_firstpay"));
    EXPECT_FLOAT_EQ(watch->getPositionX(), 0.05f * 1136.0f);
    EXPECT_FLOAT_EQ(firstPay->getPositionX(), watch->getPositionX() + 1.3f * watch->getContentSize().width);
    EXPECT_FLOAT_EQ(firstPay->getPositionY(), watch->getPositionY());
    EXPECT_GT(firstPay->getNumberOfRunningActions(), 0u);  // it pulses
    ASSERT_TRUE(driver->tap("Button_firstpay"));
    EXPECT_TRUE(driver->exists("Panel_firstpurchase"));
}

TEST_F(LobbyTest, TheBackKeyTogglesTheExitQuestion) {
    savePlayer();
    launch();
    engine::KeyboardDispatcher* keys = engine::KeyboardDispatcher::getInstance();
    ASSERT_FALSE(driver->isShown("Panel_ExitGame"));
    keys->dispatchKeyReleased(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(driver->isShown("Panel_ExitGame"));
    EXPECT_TRUE(lobby()->isExitPanelShown());
    keys->dispatchKeyReleased(engine::KeyCode::KEY_ESCAPE);
    EXPECT_FALSE(driver->isShown("Panel_ExitGame"));

    // "No" closes it with a click; the quit button opens it as well.
    ASSERT_TRUE(driver->tap("Button_home"));
    driver->advance(0.6);
    EXPECT_TRUE(driver->isShown("Panel_ExitGame"));
    const int clicks = count(driver->playedEffects(), "btn_click");
    ASSERT_TRUE(driver->tap("nobutton"));
    EXPECT_FALSE(driver->isShown("Panel_ExitGame"));
    EXPECT_FALSE(lobby()->isExitPanelShown());
    EXPECT_EQ(count(driver->playedEffects(), "btn_click"), clicks + 1);

    // While it is up, a tap beside it closes it and reaches nothing below.
    keys->dispatchKeyReleased(engine::KeyCode::KEY_BACKSPACE);
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("Panel_level_1"));
    EXPECT_FALSE(driver->isShown("Panel_ExitGame"));
    EXPECT_FALSE(driver->isShown("Panel_unlock_menu"));

    // "Yes" ends the game.
    keys->dispatchKeyReleased(engine::KeyCode::KEY_BACK);
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap("yesbutton"));
    driver->stepFrames(1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// With a popup over the page the key closes it first, as in a machine; only the bare page
// asks whether to leave.
TEST_F(LobbyTest, TheBackKeyClosesThePopupOnTopBeforeAskingToLeave) {
    struct Case {
        const char* opens;  // what the player taps
        const char* shows;  // a widget of the popup
    };
    const Case cases[] = {
        {"Button_mission", "Panel_bg/Button_close"},
        {"Button_setting", "Button_menu_close"},
        {"Panel_coin/Button_buy", "closebutton"},
        {"Panel_level_1", "Panel_unlock_menu"},  // a locked machine's unlock offer
    };
    savePlayer();
    launch();
    engine::KeyboardDispatcher* keys = engine::KeyboardDispatcher::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        ASSERT_TRUE(driver->tap(c.opens));
        driver->advance(0.6);
        ASSERT_TRUE(driver->isShown(c.shows)) << driver->logText();
        keys->dispatchKeyReleased(engine::KeyCode::KEY_ESCAPE);
        driver->advance(0.6);
        EXPECT_FALSE(driver->isShown(c.shows));
        EXPECT_FALSE(driver->isShown("Panel_ExitGame"));
        EXPECT_FALSE(lobby()->isExitPanelShown());
        // The bare page: the key asks, and closes the question again.
        keys->dispatchKeyReleased(engine::KeyCode::KEY_ESCAPE);
        EXPECT_TRUE(driver->isShown("Panel_ExitGame"));
        keys->dispatchKeyReleased(engine::KeyCode::KEY_ESCAPE);
        EXPECT_FALSE(driver->isShown("Panel_ExitGame"));
    }
}

TEST_F(LobbyTest, TheVideoButtonAsksForARewardedVideoAndTheRewardRollsTheCounter) {
    savePlayer();
    launch();
    ASSERT_TRUE(driver->tap("Button_watchtv"));
    const std::vector<engine::testing::HostCall> calls = driver->host().callsOf("watchRewardVideo");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(calls[0].args[0]), 2);
    EXPECT_EQ(std::get<int32_t>(calls[0].args[1]), 50000);

    // The host's answer, as it arrives after the video.
    Java_com_vedrix_slots_SlotsActivity_rewardCredits(nullptr, nullptr, 2, 50000);
    EXPECT_EQ(data()->getGlobalData().coinNum, 20050000u);
    driver->advance(1.1);
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "20,050,000");
}

TEST_F(LobbyTest, TheMissionButtonPulsesWhileARewardWaitsAndOpensTheBoard) {
    savePlayer();
    launch();
    data()->setIsHaveAward(true);
    openPage(SceneTable::kLobbyPageTwo);
    Widget* mission = driver->widget("Button_mission");
    ASSERT_NE(mission, nullptr);
    EXPECT_GT(mission->getNumberOfRunningActions(), 0u);
    driver->advance(0.25);
    EXPECT_NE(mission->getScale(), 1.0f);
    ASSERT_TRUE(driver->tap("Button_mission", 0.0));
    EXPECT_EQ(mission->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(mission->getScale(), 1.0f);
    EXPECT_TRUE(recorded("Additional_Bonus"));
    EXPECT_TRUE(driver->exists("Panel_board/Panel_mission_0"));
    EXPECT_FALSE(driver->logContains("not available yet"));
}

TEST_F(LobbyTest, ARollerPaymentFliesIconsToTheCountersAndRollsThem) {
    savePlayer();
    launch();
    data()->globalData().coinNum += 111000;
    data()->globalData().gemNum += 5;
    lobby()->rollerWinAM(111000, 5);
    driver->advance(0.5);
    EXPECT_EQ(count(driver->playedEffects(), "coin_add"), 1);
    EXPECT_EQ(count(driver->playedEffects(), "gem_add"), 1);
    // The counters wait a second, then roll for two.
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "20,000,000");
    driver->advance(3.0);
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "20,111,000");
    EXPECT_EQ(driver->text("Panel_gem/BitmapLabel_gem_num"), "55");
}

}  // namespace

namespace {

// A store whose every write fails, as a full disk or a lock held by another program makes
// them fail.
struct FailingStore : engine::MemoryKeyValueStore {
    bool setBlob(const std::string&, std::string_view) override { return false; }
    bool setBlobs(const std::vector<std::pair<std::string, std::string>>&) override { return false; }
};

class SaveFailureTest : public LobbyFixture {};

// Saving fails from the start: the player is told on the lobby, not on the loading screen
// that goes a moment later.
TEST_F(SaveFailureTest, ThePlayerIsToldOnTheLobbyWhenTheGameCannotSave) {
    savePlayer();
    FailingStore failing;
    for (const char* key : {save_keys::kYB, save_keys::kGAME, save_keys::kSet, save_keys::kLevel,
                            save_keys::kMission, save_keys::kPay}) {
        failing.MemoryKeyValueStore::setBlob(key, *store.getBlob(key));
    }
    engine::setUserDefault(&failing);
    launch();
    driver->advance(0.5);
    const std::string box = engine::ui::MessageBox::kName;
    ASSERT_TRUE(driver->exists(box)) << driver->logText();
    EXPECT_EQ(driver->text(box + "/" + engine::ui::MessageBox::kTitle), "Saving");
    EXPECT_NE(driver->text(box + "/" + engine::ui::MessageBox::kMessage)
                  .value_or("")
                  .find("The game cannot save right now"),
              std::string::npos);
    stop();
    engine::setUserDefault(&store);
    save_failure::report(true);  // the next test starts with saving working
}

}  // namespace
