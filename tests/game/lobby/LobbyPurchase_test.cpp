// The store as a new player meets it in the whole game: from the lobby, buying gems, and
// an unlock for gems that waits for a gem purchase.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/NativeBridge.h"
#include "engine/core/base/Director.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/store/PurchaseCatalogue.h"
#include "support/ResourceKeysScope.h"

namespace {

using engine::testing::SceneDriver;

// The game sets these itself at launch; naming them here makes the driver put the previous
// ones back when it goes.
SceneDriver::Options driverOptions() {
    SceneDriver::Options options;
    options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
    return options;
}

class LobbyPurchaseTest : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test (the launched game
    // installs the resource keys).
    FileHooksScope fileHooks;

    void SetUp() override {
        // An approving store, as the desktop host's sandbox answers by default; a test may
        // have it decline or never answer.
        driver.host().on(HostInterface::kBillingClass, "purchaseItem", "(Ljava/lang/String;Z)V",
                         [this](const engine::NativeArgs& a) {
                             if (answer == Answer::Never) {
                                 return;
                             }
                             const std::string& productId = std::get<std::string>(a[0]);
                             Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(
                                 nullptr, nullptr, productId.c_str(), answer == Answer::Approve);
                         });
        driver.host().on(HostInterface::kBillingClass, "checkItemsPurchase", "(Ljava/lang/String;)V");
        ASSERT_TRUE(driver.launch(app));
        // Lobby page one offers the first purchase to a new player; its entrance ends first.
        ASSERT_TRUE(driver.runUntil(
            [this] { return lobbyRunning() && driver.exists("Panel_firstpurchase/Button_close"); }, 3.0));
        // The day's bonus comes over it for a new player: collected, it goes 2 s later.
        ASSERT_TRUE(driver.runUntil([this] { return driver.exists("Panel_daily/Button_collect"); }, 1.0));
        driver.advance(1.0);
        tap("Panel_daily/Button_collect");
        driver.advance(2.5);
        ASSERT_FALSE(driver.exists("Panel_daily"));
        tap("Panel_firstpurchase/Button_close");
        driver.advance(1.0);
        ASSERT_FALSE(driver.exists("Panel_firstpurchase"));
    }
    void TearDown() override { driver.backend().terminate(); }

    void tap(const std::string& path) { ASSERT_TRUE(driver.tap(path)) << driver.lastError(); }
    bool lobbyRunning() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running && running->getTag() == SceneTable::kLobbyTag;
    }
    bool storeOpen() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running && running->getChildByTag(SceneManager::kPurchaseLayerTag);
    }

    enum class Answer { Approve, Decline, Never };
    Answer answer = Answer::Approve;
    SceneDriver driver{driverOptions()};
    AppDelegate app{SLOTS_RESOURCES_DIR};
};

TEST_F(LobbyPurchaseTest, ThePlayerIsToldHowAPurchaseEnded) {
    struct Case {
        const char* name;
        Answer answer;
        bool buy;          // "buy" tapped (else the store is only closed)
        const char* says;  // the notice, or nullptr for none
    };
    const Case cases[] = {
        {"approved", Answer::Approve, true, "Thank you! Your purchase is in your balance."},
        {"declined", Answer::Decline, true, "The purchase did not go through. Nothing was charged."},
        {"left unanswered", Answer::Never, true, "No answer from the store yet: it arrives once confirmed."},
        {"closed without buying", Answer::Approve, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        tap("Panel_top/Panel_gem/Button_buy");
        driver.advance(1.0);
        ASSERT_TRUE(storeOpen());
        if (c.buy) {
            tap("buybutton");
            driver.advance(0.5);
        }
        if (storeOpen()) {
            tap("Panel_buy_area/closebutton");
            driver.advance(0.5);
        }
        ASSERT_FALSE(storeOpen());
        if (c.says) {
            EXPECT_EQ(driver.text("Label_notice"), std::string(c.says));
        } else {
            EXPECT_FALSE(driver.exists("Label_notice"));
        }
        // It goes by itself.
        driver.advance(3.0);
        EXPECT_FALSE(driver.exists("Label_notice"));
    }
}

TEST_F(LobbyPurchaseTest, BuyingGemsFromTheLobbyCreditsThemAndClosesTheStore) {
    tap("Panel_top/Panel_gem/Button_buy");
    driver.advance(1.0);
    ASSERT_TRUE(storeOpen());
    tap("Panel_buy_area/Panel_gem/buy_credits_button");
    tap("Panel_credit/buy_gems_button");
    tap("Panel_buy_area/Panel_gem/line_3");
    tap("buybutton");
    driver.advance(2.0);
    EXPECT_FALSE(storeOpen());
    EXPECT_EQ(DataCenter::getInstance()->globalData().gemNum, 50 + 140);
    EXPECT_EQ(driver.text("Panel_top/Panel_gem/BitmapLabel_gem_num"), "190");
    const auto bought = driver.host().callsOf("purchaseItem");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(std::get<std::string>(bought[0].args[0]), purchase_catalogue::productId("gem100"));

    // The first-purchase offer is no longer offered.
    tap("Button_firstpay");
    driver.advance(1.0);
    EXPECT_FALSE(driver.isVisible("Button_firstpay"));
    EXPECT_FALSE(driver.exists("Panel_firstpurchase"));
}

TEST_F(LobbyPurchaseTest, AnUnlockShortOfGemsCompletesWhenGemsAreBought) {
    tap("Panel_level_1");
    driver.advance(1.0);
    tap("Button_unlock");
    driver.advance(1.0);
    ASSERT_TRUE(storeOpen());
    EXPECT_FALSE(DataCenter::getInstance()->getLevelStatus()[1]);

    tap("Panel_buy_area/Panel_gem/line_3");  // 140 gems
    tap("buybutton");
    driver.advance(2.0);
    EXPECT_FALSE(storeOpen());
    EXPECT_TRUE(DataCenter::getInstance()->getLevelStatus()[1]);
    EXPECT_EQ(DataCenter::getInstance()->globalData().gemNum, 50 + 140 - 100);
    EXPECT_FALSE(driver.isShown("Panel_unlock_menu"));
}

}  // namespace
