// The paytable over a slot scene: its pages for machines of 16, 25, 30 and 50 lines, the
// symbol pays in tenths with a zero pay hidden, the payline pictures of the machine's own
// shape, and closing with the coins redrawn at once and the popup gone on the next frame.
#include "game/machine/LayerPaytable.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/scene/Scene.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/PopupTable.h"
#include "game/data/DataCenter.h"
#include "game/services/FbShareListener.h"
#include "game/slot/RTPManager.h"
#include "game/ui/Tools.h"
#include "support/GameFixture.h"
#include "support/ResourceKeysScope.h"

namespace {

// Stands in for a slot scene: it opens the paytable as the scene's button does and counts
// the redraws it is asked for.
class PaytableHost : public engine::Scene, public UICallbackListener, public FbShareListener {
  public:
    ENGINE_CREATE_FUNC(PaytableHost)
    void callBackVoid() override { ++callbacks; }
    void refreshCoin() override { ++refreshes; }
    int callbacks = 0;
    int refreshes = 0;
};

class LayerPaytableTest : public GameFixture {
  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    void SetUp() override {
        GameFixture::SetUp();
        resourceKeys.emplace();
        engine::testing::SceneDriver::Options options;
        options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
        driver = std::make_unique<engine::testing::SceneDriver>(options);
        engine::setUserDefault(&store);
        data->loadResources();
    }
    void TearDown() override {
        driver.reset();
        GameFixture::TearDown();
    }
    // Opens the paytable of machine `id` over a fresh host scene.
    LayerPaytable* open(int id) {
        data->setLevelID(id);
        data->setReelsNum(data->getResource().getLineCount());
        host = PaytableHost::create();
        driver->runScene(host);
        engine::Node* layer = PopupTable::create("LayerPaytable");
        EXPECT_NE(layer, nullptr);
        host->addChild(layer, 50);
        driver->advance(1.0);
        return dynamic_cast<LayerPaytable*>(layer);
    }
    // The id of a catalogue machine with that many paylines.
    int machineWith(int lines) {
        for (const auto& [id, machine] : data->getResourceMap()) {
            if (machine.getLevelLineCount() == lines) {
                return id;
            }
        }
        ADD_FAILURE() << "no machine with " << lines << " lines";
        return 0;
    }
    std::string panel(const char* page, int i) {
        return std::string(page) + "/Panel_symbol_" + std::to_string(i);
    }

    std::unique_ptr<engine::testing::SceneDriver> driver;
    PaytableHost* host = nullptr;
};

TEST_F(LayerPaytableTest, LinePagesHoldSixteenLinesEachAndTheButtonsFollowThePage) {
    // 16 lines: a machine of the catalogue with its lines cut to 16.
    Resource sixteen = data->getResource(machineWith(30));
    sixteen.setLevelID(77);
    sixteen.setLevelLineCount(16);
    data->addResource(sixteen);
    struct Case {
        int id;
        int lines;
        int pages;
    };
    for (const Case c : {Case{77, 16, 1}, Case{machineWith(25), 25, 2}, Case{machineWith(30), 30, 2},
                         Case{machineWith(50), 50, 4}}) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines");
        LayerPaytable* paytable = open(c.id);
        ASSERT_NE(paytable, nullptr);
        EXPECT_EQ(paytable->getLinePageCount(), c.pages);
        EXPECT_TRUE(driver->isShown("Panel_First"));
        EXPECT_FALSE(driver->isShown("Button_before"));
        ASSERT_TRUE(driver->tap("Button_next"));
        EXPECT_TRUE(driver->isShown("Panel_symbol/Panel_symbol_1"));
        EXPECT_FALSE(driver->isShown("Panel_First"));
        int seen = 0;
        for (int page = 1; page <= c.pages; ++page) {
            ASSERT_TRUE(driver->tap("Button_next")) << driver->lastError();
            EXPECT_EQ(paytable->getLinePage(), page);
            EXPECT_EQ(driver->isShown("Button_next"), page < c.pages);
            for (int i = 1; i <= LayerPaytable::kLinesPerPage; ++i) {
                const int n = (page - 1) * 16 + i;
                EXPECT_EQ(driver->isShown(panel("Panel_Line", i)), n <= c.lines) << "line " << n;
                if (n <= c.lines) {
                    EXPECT_EQ(driver->text(panel("Panel_Line", i) + "/title"), std::to_string(n));
                    ++seen;
                }
            }
        }
        EXPECT_EQ(seen, c.lines);
        // And back to the first page.
        for (int step = 0; step < c.pages + 1; ++step) {
            ASSERT_TRUE(driver->tap("Button_before"));
        }
        EXPECT_EQ(paytable->getPageKind(), PAYTABLE_PAGE_FIRST);
        EXPECT_FALSE(driver->isShown("Button_before"));
    }
}

TEST_F(LayerPaytableTest, PaysSayTheirUnitAndAZeroPayHidesBothTexts) {
    // 25 lines is a three-reel machine, which pays three of a kind only.
    for (int lines : {30, 25}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        const int id = machineWith(lines);
        open(id);
        const Resource& machine = data->getResource(id);
        for (int symbolId = 4; symbolId <= 12; ++symbolId) {
            const std::string p = panel("Panel_symbol", symbolId - 3);
            if (symbolId >= machine.getSpriteCount()) {
                EXPECT_FALSE(driver->isShown(p));
                continue;
            }
            EXPECT_EQ(driver->text(p + "/title"), machine.getSpriteByID(symbolId).name + ":");
            for (int count : {5, 4, 3}) {
                const float odds = RTPManager::getInstance()->getSymOdds(symbolId, count);
                const std::string pay = p + "/Panel_num/_" + std::to_string(count) + "xpay";
                EXPECT_EQ(driver->isVisible(pay), odds > 0.0f) << pay;
                EXPECT_EQ(driver->isVisible(p + "/Panel_num/_" + std::to_string(count) + "x"), odds > 0.0f);
                if (odds > 0.0f) {
                    EXPECT_NE(driver->text(pay).value_or("").find("x BET"), std::string::npos) << pay;
                }
            }
        }
    }
    // On a five-reel machine, symbol 5 pays 2.5 times the total bet for four of a kind (it
    // read "25" once, the tenths without their point).
    open(machineWith(30));
    EXPECT_EQ(driver->text("Panel_symbol/Panel_symbol_2/Panel_num/_4xpay"), "2.5x BET");
    // The first page: wild, bonus, free spins.
    const Resource& machine = data->getResource(machineWith(30));
    EXPECT_EQ(driver->text(panel("Panel_First", 1) + "/title"), machine.getSpriteByID(1).name + ":");
    EXPECT_EQ(driver->text(panel("Panel_First", 2) + "/title"), machine.getSpriteByID(0).name + ":");
    EXPECT_EQ(driver->text(panel("Panel_First", 3) + "/title"), machine.getSpriteByID(2).name + ":");
}

TEST_F(LayerPaytableTest, EachShapeShowsThePicturesOfItsOwnLines) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    open(machineWith(50));
    const engine::SpriteFrame* fiveByFour = cache->getSpriteFrameByName("ui_paytable_5X3_line_50.jpg");
    ASSERT_NE(fiveByFour, nullptr);
    const float tall = fiveByFour->getOriginalSize().height;
    open(machineWith(30));
    const engine::SpriteFrame* fiveByThree = cache->getSpriteFrameByName("ui_paytable_5X3_line_1.jpg");
    ASSERT_NE(fiveByThree, nullptr);
    // Same names, the three-row pictures now: lower than the four-row ones, and no line 50.
    EXPECT_LT(fiveByThree->getOriginalSize().height, tall);
    EXPECT_EQ(cache->getSpriteFrameByName("ui_paytable_5X3_line_31.jpg"), nullptr);
    open(machineWith(25));
    EXPECT_NE(cache->getSpriteFrameByName("ui_paytable_3X3_line_25.jpg"), nullptr);
}

TEST_F(LayerPaytableTest, ClosingRedrawsTheCoinsAtOnceAndRemovesThePopupOnTheNextFrame) {
    for (const char* how : {"Button_close", "backdrop"}) {
        SCOPED_TRACE(how);
        open(machineWith(30));
        if (std::string(how) == "Button_close") {
            ASSERT_TRUE(driver->tap("Button_close"));
        } else {
            driver->tapAt(engine::Vec2(20, 20));  // the backdrop outside the body
        }
        EXPECT_EQ(host->refreshes, 1);
        EXPECT_EQ(host->callbacks, 0);
        EXPECT_TRUE(driver->exists("Panel_popup"));  // still there in the frame of the tap
        driver->stepFrames(2);
        EXPECT_FALSE(driver->exists("Panel_popup"));
        EXPECT_EQ(host->refreshes, 1);
    }
}

TEST(PaytablePayText, FreeSpinsCountAndPaysAreMultiplesOfTheTotalBet) {
    struct Case {
        int symbol;
        float odds;
        const char* text;
    };
    for (const Case& c : {Case{SYMBOL_FREE_SPIN, 7.0f, "7 SPINS"}, Case{SYMBOL_FREE_SPIN, 15.0f, "15 SPINS"},
                          Case{4, 0.4f, "0.4x BET"}, Case{4, 2.5f, "2.5x BET"}, Case{5, 25.0f, "25x BET"},
                          Case{SYMBOL_WILD, 1000.0f, "1,000x BET"}}) {
        EXPECT_EQ(LayerPaytable::payText(c.symbol, c.odds), c.text) << c.odds;
    }
}
}  // namespace
