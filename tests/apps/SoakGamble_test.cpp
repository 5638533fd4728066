// The soak's gambler over a stand-in slot scene whose double-win button opens the gamble
// through the popup table: every opening closes, wins are collected after their slide,
// losses are declined or bought back, and the coins move by exactly the settlements.
#include "SoakGamble.h"

#include <gtest/gtest.h>

#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/data/ResourceKeys.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"

namespace {

using engine::testing::SceneDriver;

// The slot scene's part the gambler relies on: "Panel_Bottom/Button_doubleWin" opening the
// gamble at z-order 3 and hiding itself.
class DoubleWinButtonScene : public engine::Scene, public SlotUISceneListener {
  public:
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
            scene.button->addClickEventListener([&scene](engine::Ref*) {
                if (engine::Node* gamble = PopupTable::create("LayerDoubleWin")) {
                    scene.addChild(gamble, 3);
                    scene.button->setVisible(false);
                }
            });
            bottom->addChild(scene.button);
            return true;
        });
    }
    void onRefreshSlotUIScene() override { ++refreshes; }
    void showDoubleWin() override {}
    void showSpinResult() override {}
    void showFreeSpin() override {}
    void showAutoSpin() override {}
    void showFreeSpinAnim() override {}
    void showBigWinAnim() override {}
    void showFiveofkindAnim() override {}
    void showMegaWinAnim() override {}
    void showBonusAnim() override {}

    engine::ui::Button* button = nullptr;
    int refreshes = 0;
};

}  // namespace

TEST(SoakGambleMode, NamesParse) {
    slots::GambleMode mode = slots::GambleMode::Suit;
    EXPECT_TRUE(slots::parseGambleMode("none", mode));
    EXPECT_EQ(mode, slots::GambleMode::None);
    EXPECT_TRUE(slots::parseGambleMode("colour", mode));
    EXPECT_EQ(mode, slots::GambleMode::Colour);
    EXPECT_TRUE(slots::parseGambleMode("color", mode));
    EXPECT_TRUE(slots::parseGambleMode("suit", mode));
    EXPECT_EQ(mode, slots::GambleMode::Suit);
    EXPECT_FALSE(slots::parseGambleMode("hearts", mode));
    EXPECT_STREQ(slots::gambleModeName(slots::GambleMode::Colour), "colour");
}

TEST(SoakGambler, EveryOpeningClosesAndTheCoinsMoveByTheSettlements) {
    for (const slots::GambleMode mode : {slots::GambleMode::Colour, slots::GambleMode::Suit}) {
        SCOPED_TRACE(slots::gambleModeName(mode));
        SceneDriver::Options options;
        options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
        SceneDriver driver(options);
        ResourceKeys::install();
        DataCenter::Destory();
        DataCenter* data = DataCenter::getInstance();
        AudioManager::getInstance()->loadSceneAudioRes(0);
        DoubleWinButtonScene* scene = DoubleWinButtonScene::create();
        driver.runScene(scene);
        SlotController::plistener = scene;

        slots::SoakGambler gambler(mode);
        EXPECT_FALSE(gambler.wants(driver));  // no win to take
        int64_t expected = data->globalData().coinNum;
        constexpr int kOpenings = 24;
        for (int i = 0; i < kOpenings; ++i) {
            const int win = 1000 + 10 * i;
            data->globalData().curWinNum = win;  // a spin paid it
            data->globalData().coinNum += static_cast<uint32_t>(win);
            expected += win;
            scene->button->setVisible(true);
            ASSERT_TRUE(gambler.wants(driver));
            std::string problem;
            ASSERT_TRUE(gambler.play(driver, problem)) << problem;
            EXPECT_FALSE(gambler.isOpen());
            expected += data->globalData().curWinNum - win;
            EXPECT_EQ(static_cast<int64_t>(data->globalData().coinNum), expected) << "opening " << i;
            driver.advance(1.3);  // the next spin comes a while later
        }
        const slots::GambleTally& t = gambler.tally();
        EXPECT_EQ(t.openings, kOpenings);
        EXPECT_EQ(t.won + t.lost, kOpenings);
        EXPECT_GT(t.won, 0);
        EXPECT_GT(t.lost, 0);
        EXPECT_GT(t.boughtBack, 0);
        EXPECT_LT(data->globalData().gemNum, 50);
        EXPECT_EQ(scene->refreshes, kOpenings);
        EXPECT_FALSE(gambler.recordFlow(6, 100));  // no gamble open: not the gamble's flow

        SlotController::plistener = nullptr;
        AudioManager::destroyInstance();
        SceneManager::destroyInstance();
    }
}
