// The store and offer popups on the headless engine with the built resources: pages and
// selections, prices arriving before and while the store is open, buying and closing, the
// discount countdown on virtual time and the offers' once-only rules.
#include <gtest/gtest.h>

#include <optional>

#include "RecordingListener.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/services/HostCallbacks.h"
#include "game/services/HostInterface.h"
#include "game/store/LayerDiscount.h"
#include "game/store/LayerFirstPurchase.h"
#include "game/store/LayerPurchase.h"
#include "game/store/MarketPurchase.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/ui/AudioManager.h"
#include "support/ResourceKeysScope.h"
#include "support/ScreenBoxes.h"

namespace {

using engine::testing::SceneDriver;

// Stands in for a lobby page: the scene the purchase flow falls back to.
class StandInLobby : public engine::Scene, public RecordingListener {
  public:
    // The tag is set before init runs. It marks this scene as a lobby, and as the class is also a
    // RecordingListener, a purchase result that falls back to the lobby ends up in its own heard
    // list.
    static StandInLobby* create() {
        return engine::createWith<StandInLobby>([](StandInLobby& lobby) {
            lobby.setTag(SceneTable::kLobbyTag);
            return lobby.init();
        });
    }
};

// The virtual clock starts at a fixed 1700000000, so tests can compare stored start times with an
// exact number.
SceneDriver::Options driverOptions() {
    SceneDriver::Options options;
    options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
    options.backend.startTime = 1700000000.0;
    return options;
}

class StoreScreensTest : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    // The order matters. The resource scope comes first, then the old DataCenter is dropped so the
    // test begins with the default 50 gems and 20,000,000 coins, and the host methods are
    // registered before a scene or store can call them.
    void SetUp() override {
        resourceKeys.emplace();
        DataCenter::Destory();
        data = DataCenter::getInstance();
        // The host records the billing calls; a test decides how it answers.
        driver.host().on(HostInterface::kBillingClass, "purchaseItem", "(Ljava/lang/String;Z)V",
                         [this](const engine::NativeArgs& a) {
                             // An empty std::function throws when called, so this check is what
                             // lets a test leave the purchase unanswered. When an answer is set it
                             // runs inside the purchaseItem call, so the result has already been
                             // delivered when the tap on the buy button returns.
                             if (answer) {
                                 answer(std::get<std::string>(a[0]));
                             }
                         });
        // No handler is needed here, since the tests only look at how often it was called and with
        // which product.
        driver.host().on(HostInterface::kBillingClass, "checkItemsPurchase", "(Ljava/lang/String;)V");
        driver.runScene(engine::Scene::create());
        // The scene layer, as the start-up makes it: the data side opens the store through it.
        SceneManager::getInstance();
    }
    // Both managers are singletons that would outlive the test. They go here, while the driver
    // member still exists. The DataCenter stays until the next SetUp destroys it.
    void TearDown() override {
        SceneManager::destroyInstance();
        AudioManager::destroyInstance();
    }

    static std::string id(const char* suffix) { return purchase_catalogue::productId(suffix); }
    // Calls the exported function directly with null for the environment and class arguments, as
    // no Java side exists in the test.
    static void hostAnswers(const std::string& productId, bool success) {
        Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(
            nullptr, nullptr, productId.c_str(), success);
    }
    static void hostDetails(const std::string& json) {
        Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(nullptr, nullptr,
                                                                                      json.c_str());
    }
    // Details with every coin and gem pack priced as prefix + its catalogue id.
    static std::string detailsPriced(const std::string& prefix) {
        // With the prefix "$a", pack 11 becomes an object whose mPrice is "$a11", so each row's
        // expected price follows from its pack id. Nothing is escaped, so the prefix must not hold
        // quotes or backslashes.
        std::string json = "[";
        for (const InappPurchaseItem& pack : purchase_catalogue::packs()) {
            // Only the opening bracket is there before the first pack, so a length above 1 means
            // an object has already been written and a comma is due.
            if (json.size() > 1) {
                json += ",";
            }
            json += "{\"mSku\":\"";
            json += pack.sku;
            json += "\",\"mPrice\":\"";
            json += prefix;
            json += std::to_string(pack.id);
            json += "\"}";
        }
        return json + "]";
    }

    engine::Scene* running() const { return engine::Director::getInstance()->getRunningScene(); }
    // Looks the store up afresh on each call, because a kept pointer would dangle once the store
    // has closed. The result is null when the running scene has no such child.
    LayerPurchase* store() const {
        return dynamic_cast<LayerPurchase*>(running()->getChildByTag(SceneManager::kPurchaseLayerTag));
    }
    // Finds a popup by its type among the direct children of the running scene and returns the
    // first match. A test that shows several popups in turn must therefore remove the old one
    // first.
    template <typename T>
    T* popup() const {
        for (engine::Node* child : running()->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }
    // Opens the store for the listener and lets its entrance finish.
    void openStore(PurchaseKinds kind) {
        // A failed ASSERT returns from this helper only, so the calling test still runs on to its
        // next line.
        data->justBuy(&listener, kind);
        driver.advance(1.0);
        ASSERT_NE(store(), nullptr);
    }
    // A row counts as chosen when its linebarblank widget is visible.
    bool rowMarked(const std::string& page, int row) const {
        return driver.isVisible(page + "/line_" + std::to_string(row) + "/linebarblank");
    }
    // Goes through all six rows, so a mark left behind on the previous row fails as well as a
    // missing one.
    void expectMarkedRow(const std::string& page, int marked) const {
        for (int row = 1; row <= 6; ++row) {
            EXPECT_EQ(rowMarked(page, row), row == marked) << page << " row " << row;
        }
    }
    void tap(const std::string& path) { ASSERT_TRUE(driver.tap(path)) << driver.lastError(); }

    // Built with the fixture, before SetUp runs. Members are destroyed in reverse order, so the
    // driver goes before resourceKeys puts the file layer back.
    SceneDriver driver{driverOptions()};
    // Must be fetched again whenever a test destroys the DataCenter, as the old pointer is then
    // dead.
    DataCenter* data = nullptr;
    RecordingListener listener;
    // Left empty, it stands for a host that never answers. A test sets it before the tap that
    // buys.
    std::function<void(const std::string&)> answer;
};

// Walks between the two pages and checks that each keeps its own choice. Coin rows 1 to 6 have the
// ids 1 to 6 and gem rows 1 to 6 have 11 to 16, so the selected id tells both the page and the
// row.
TEST_F(StoreScreensTest, TheStoreRemembersEachPagesSelection) {
    data->globalData().gemNum = 1;
    // One gem cannot pay for two. The call is refused and opens the store by itself with the gem
    // page in front, which is why this test doesn't use openStore.
    EXPECT_FALSE(data->consumeGEM(2, &listener));
    driver.advance(1.0);
    LayerPurchase* layer = store();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), SceneManager::kPurchaseLayerZOrder);
    EXPECT_EQ(layer->getPurchaseKind(), PURCHASE_GEM);
    EXPECT_EQ(layer->getSelectedId(), 11);
    // The page in front shows its own pair of widgets while the matching pair on the page behind
    // is hidden. The z order must agree, since both pages are in the scene at the same time.
    EXPECT_TRUE(driver.isVisible("Panel_gem/buygemtap"));
    EXPECT_TRUE(driver.isVisible("Panel_gem/buycredits"));
    EXPECT_FALSE(driver.isVisible("Panel_credit/buygems"));
    EXPECT_FALSE(driver.isVisible("Panel_credit/buycreditstap"));
    EXPECT_GT(driver.find("Panel_gem")->getLocalZOrder(), driver.find("Panel_credit")->getLocalZOrder());
    // The rows come from the catalogue.
    EXPECT_EQ(driver.text("Panel_gem/line_1/lineorigin"), "500");
    // The three columns belong together: 500 plus 60 percent is 800.
    EXPECT_EQ(driver.text("Panel_gem/line_1/linepersent"), "60%");
    EXPECT_EQ(driver.text("Panel_gem/line_1/linetotal"), "800");
    EXPECT_EQ(driver.text("Panel_credit/line_1/linetotal"), "800,000,000");
    expectMarkedRow("Panel_gem", 1);

    tap("Panel_gem/line_3");
    EXPECT_EQ(layer->getSelectedId(), 13);
    expectMarkedRow("Panel_gem", 3);

    // The coin page starts on its own first row, id 1. The third row picked on the gem page does
    // not carry over.
    tap("Panel_gem/buy_credits_button");
    EXPECT_EQ(layer->getPurchaseKind(), PURCHASE_COIN);
    EXPECT_EQ(layer->getSelectedId(), 1);
    EXPECT_TRUE(driver.isVisible("Panel_credit/buycreditstap"));
    EXPECT_GT(driver.find("Panel_credit")->getLocalZOrder(), driver.find("Panel_gem")->getLocalZOrder());

    tap("Panel_credit/line_5");
    EXPECT_EQ(layer->getSelectedId(), 5);
    // Going back gives 13 again, the gem row picked earlier, and the next switch gives 5, the coin
    // row.
    tap("Panel_credit/buy_gems_button");
    EXPECT_EQ(layer->getSelectedId(), 13);
    tap("Panel_gem/buy_credits_button");
    EXPECT_EQ(layer->getSelectedId(), 5);
    expectMarkedRow("Panel_credit", 5);
    // A finger on a row of the page behind lands on the page in front.
    tap("Panel_gem/line_2");
    // Row 2 of the coin page in front is id 2. Had the gem page behind taken the touch, the id
    // would be 12.
    EXPECT_EQ(layer->getSelectedId(), 2);
    tap("Panel_credit/buy_gems_button");
    // Still 13, so the touch on row 2 left the hidden page's choice alone.
    EXPECT_EQ(layer->getSelectedId(), 13);
}

// The answer arrives while no store exists, so the prices have to be kept somewhere other than in
// the layer and read when it is built.
TEST_F(StoreScreensTest, PricesThatArrivedBeforeTheStoreOpensAreShown) {
    MarketPurchase::loadPurchaseItem();  // as at start-up; the answer comes later
    hostDetails(detailsPriced("$a"));
    openStore(PURCHASE_COIN);
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(driver.text("Panel_credit/line_" + std::to_string(row) + "/linedollar"),
                  "$a" + std::to_string(row));
        // Gem ids are the row number plus 10, so row 3 shows "$a13".
        EXPECT_EQ(driver.text("Panel_gem/line_" + std::to_string(row) + "/linedollar"),
                  "$a" + std::to_string(row + 10));
    }
    // Opening the store asked for fresh details again.
    EXPECT_EQ(driver.host().count("checkItemsPurchase"), 2u);
}

TEST_F(StoreScreensTest, PricesArrivingWhileTheStoreIsOpenRewriteItsRowsAndKeepTheSelection) {
    openStore(PURCHASE_GEM);
    // Until the host has answered, the price column exists but is blank. Since text() gives an
    // optional, comparing with "" also requires that there is a text at all.
    EXPECT_EQ(driver.text("Panel_gem/line_2/linedollar"), "");
    tap("Panel_gem/line_4");
    ASSERT_EQ(store()->getSelectedId(), 14);

    // One answer must rewrite both pages, including the coin page that is behind at that moment.
    hostDetails(detailsPriced("$b"));
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(driver.text("Panel_gem/line_" + std::to_string(row) + "/linedollar"),
                  "$b" + std::to_string(row + 10));
        EXPECT_EQ(driver.text("Panel_credit/line_" + std::to_string(row) + "/linedollar"),
                  "$b" + std::to_string(row));
    }
    EXPECT_EQ(store()->getSelectedId(), 14);
    // The chosen mark stays on the row that "buy" buys.
    expectMarkedRow("Panel_gem", 4);
    // Nobody touched the coin page, so its mark must still be on the first row after the rewrite.
    expectMarkedRow("Panel_credit", 1);
}

// Follows a successful purchase through: the tap reaches the host, the host answers within the
// call, the gems are credited, the listener hears of it and the store closes.
TEST_F(StoreScreensTest, BuyingAGemPackCreditsItAndClosesTheStore) {
    answer = [](const std::string& productId) { hostAnswers(productId, true); };
    openStore(PURCHASE_GEM);
    tap("Panel_gem/line_2");
    tap("buybutton");
    // The player starts with 50 gems and this pack adds 375, giving 425. The product is called
    // gem250, so the amount can't be read from its name.
    EXPECT_EQ(data->globalData().gemNum, 50 + 375);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"success"});
    const std::vector<engine::testing::HostCall> bought = driver.host().callsOf("purchaseItem");
    // Exactly one call, so a single tap can't order the pack twice. It also has to be an ASSERT,
    // because the next line reads the first element.
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(std::get<std::string>(bought[0].args[0]), id("gem250"));
    // The layer is looked for only after two frames have run, whereas the credit and the
    // listener's message are checked right after the tap.
    driver.stepFrames(2);
    EXPECT_EQ(store(), nullptr);
    // The first-purchase offer is no longer for sale.
    EXPECT_FALSE(data->firstPurchase());
    SceneManager::getInstance()->showFirstPurchase();
    EXPECT_EQ(popup<LayerFirstPurchase>(), nullptr);
}

TEST_F(StoreScreensTest, AFailedPurchaseClosesTheStoreAndTellsTheListener) {
    answer = [](const std::string& productId) { hostAnswers(productId, false); };
    openStore(PURCHASE_COIN);
    tap("buybutton");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"fail"});
    driver.stepFrames(2);
    EXPECT_EQ(store(), nullptr);
    // The balance is still the starting 20,000,000, so a failed purchase credits nothing.
    EXPECT_EQ(data->globalData().coinNum, 20000000u);
}

TEST_F(StoreScreensTest, APurchaseThatNeverAnswersLeavesTheStoreOpenUntilClosed) {
    openStore(PURCHASE_COIN);
    tap("buybutton");
    // Five seconds of virtual time pass with no answer. The store must not give up by itself, and
    // the listener must not be told anything yet.
    driver.advance(5.0);
    ASSERT_NE(store(), nullptr);
    EXPECT_TRUE(listener.heard.empty());

    // Closing by hand while the purchase is pending is reported as "cancel", once. That ends the
    // listener's part, so the failure that comes afterwards must not add a second entry.
    tap("closebutton");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"cancel"});
    driver.stepFrames(2);
    EXPECT_EQ(store(), nullptr);
    // The late failure finds nobody waiting.
    hostAnswers(id("credit50000000"), false);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"cancel"});
}

TEST_F(StoreScreensTest, TouchingAroundTheStoreClosesItAndTouchingItDoesNot) {
    openStore(PURCHASE_COIN);
    driver.tapAt(engine::Vec2(568, 320));  // on the store itself
    // An empty list after the first touch shows that the store is still waiting. Closing it would
    // have been reported as "cancel".
    EXPECT_TRUE(listener.heard.empty());
    driver.tapAt(engine::Vec2(30, 320));  // on the dimmed backdrop
    EXPECT_EQ(listener.heard, std::vector<std::string>{"cancel"});
    driver.stepFrames(2);
    EXPECT_EQ(store(), nullptr);
}

TEST_F(StoreScreensTest, TheDiscountCountsDownAndClosesItself) {
    // The offer runs for twenty minutes, 1200 seconds. A start 1190 seconds in the past leaves
    // ten, so the whole end of the countdown fits in a short test.
    data->globalData().discountStartTime = static_cast<int>(driver.now()) - 1190;
    SceneManager::getInstance()->showOtherDiscount(purchase_catalogue::kDiscount9_99Id);
    driver.advance(0.5);
    LayerDiscount* layer = popup<LayerDiscount>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getItemID(), 101);
    EXPECT_EQ(driver.text("Image_gem/Label_count"), "65");
    EXPECT_EQ(driver.text("Image_coin/Label_count"), "6,000,000");
    EXPECT_EQ(driver.text("Label_price_origin"), "$14.98");
    // The three fields read 00, 00 and 10. Half a second has passed, but only whole seconds are
    // taken off, so the last field still shows the full ten.
    EXPECT_EQ(driver.text("Image_black1/Label_num"), "00");
    EXPECT_EQ(driver.text("Image_black2/Label_num"), "00");
    EXPECT_EQ(driver.text("Image_black3/Label_num"), "10");

    driver.advance(5.0);
    EXPECT_EQ(driver.text("Image_black3/Label_num"), "05");
    // Now 9.7 seconds have gone by in total. Nine whole seconds are taken from ten, so "01" is
    // shown and the popup must still be there.
    driver.advance(4.2);
    EXPECT_EQ(driver.text("Image_black3/Label_num"), "01");
    ASSERT_NE(popup<LayerDiscount>(), nullptr);
    // At ten seconds the time is up; the popup goes 0.2 s later.
    driver.advance(0.6);
    // The clock stands at 10.3 seconds, just past the 10.2 at which the popup is removed.
    EXPECT_EQ(popup<LayerDiscount>(), nullptr);
}

TEST_F(StoreScreensTest, AFreshDiscountStartsItsTwentyMinutesNowAndSurvivesBeingClosed) {
    SceneManager::getInstance()->showOtherDiscount(purchase_catalogue::kDiscount19_99Id);
    driver.advance(0.5);
    // No start time was stored, so showing the offer writes the current time, which is the
    // driver's starting second.
    EXPECT_EQ(data->globalData().discountStartTime, 1700000000);
    EXPECT_EQ(driver.text("Image_black1/Label_num"), "00");
    EXPECT_EQ(driver.text("Image_black2/Label_num"), "20");
    EXPECT_EQ(driver.text("Label_price_origin"), "$29.98");
    tap("Button_close");
    driver.advance(0.5);
    EXPECT_EQ(popup<LayerDiscount>(), nullptr);
    // Closing the popup must leave the start time as it was. Clearing it would give the player a
    // new twenty minutes on each opening.
    EXPECT_EQ(data->globalData().discountStartTime, 1700000000);

    // The same offer again, with the time that is left.
    driver.advance(60.0);
    // Called without an id, it brings back the offer that is already running, 102 here, and not a
    // new choice.
    SceneManager::getInstance()->showOtherDiscount();
    driver.advance(0.5);
    ASSERT_NE(popup<LayerDiscount>(), nullptr);
    EXPECT_EQ(popup<LayerDiscount>()->getItemID(), 102);
    // Roughly 61 seconds have passed since the start. 1200 minus 61 is 1139 seconds, or 18 minutes
    // and 59 seconds, so the minutes field shows 18.
    EXPECT_EQ(driver.text("Image_black2/Label_num"), "18");
}

TEST_F(StoreScreensTest, BuyingTheDiscountClosesItAtOnceWhateverTheOutcome) {
    SceneManager::getInstance()->showOtherDiscount(purchase_catalogue::kDiscount9_99Id);
    driver.advance(1.0);
    tap("Button_buynow");  // the host never answers
    const std::vector<engine::testing::HostCall> bought = driver.host().callsOf("purchaseItem");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(std::get<std::string>(bought[0].args[0]), id("discount9.99"));
    // The popup goes although no result has come, unlike the store, which stays open until it is
    // answered or closed.
    driver.advance(0.3);
    EXPECT_EQ(popup<LayerDiscount>(), nullptr);

    // Once bought, the offer is not shown again.
    hostAnswers(id("discount9.99"), true);
    // The success arrives after the popup has gone and must still be booked: the purchase is
    // counted and the start time goes back to 0, so no offer is running any more.
    EXPECT_EQ(data->getWinData().buy9_99times, 1);
    EXPECT_EQ(data->globalData().discountStartTime, 0);
    SceneManager::getInstance()->showOtherDiscount(purchase_catalogue::kDiscount9_99Id);
    driver.advance(0.5);
    EXPECT_EQ(popup<LayerDiscount>(), nullptr);
}

TEST_F(StoreScreensTest, TheFirstPurchaseOfferSellsOfferOneHundred) {
    answer = [](const std::string& productId) { hostAnswers(productId, true); };
    SceneManager::getInstance()->showFirstPurchase();
    driver.advance(1.0);
    ASSERT_NE(popup<LayerFirstPurchase>(), nullptr);
    const std::vector<engine::testing::HostCall> checked = driver.host().callsOf("checkItemsPurchase");
    // The offer asks for the details of its own product only, in a single call.
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(std::get<std::string>(checked[0].args[0]), id("firstpurchase"));

    tap("Button_buynow");
    // The offer adds 1,000,000 coins to the starting 20,000,000 and, on the next line, 10 gems to
    // the starting 50.
    EXPECT_EQ(data->globalData().coinNum, 21000000u);
    EXPECT_EQ(data->globalData().gemNum, 60);
    EXPECT_EQ(data->getWinData().buyfisttimes, 1);
    driver.advance(0.3);
    EXPECT_EQ(popup<LayerFirstPurchase>(), nullptr);
}

// The offer is shown without naming a listener. The result must find its way to the running scene
// because that scene carries the lobby tag.
TEST_F(StoreScreensTest, AnOfferBoughtOverTheLobbyTellsTheLobby) {
    StandInLobby* lobby = StandInLobby::create();
    driver.runScene(lobby);
    answer = [](const std::string& productId) { hostAnswers(productId, true); };
    SceneManager::getInstance()->showOtherDiscount(purchase_catalogue::kDiscount19_99Id);
    driver.advance(1.0);
    tap("Button_buynow");
    EXPECT_EQ(data->getWinData().buy19_99times, 1);
    EXPECT_EQ(lobby->heard, std::vector<std::string>{"success"});
}

// The counterpart to the lobby test. The plain scene from SetUp has no lobby tag, so the purchase
// is booked but the result is passed to nobody.
TEST_F(StoreScreensTest, AnOfferBoughtOverAnotherSceneTellsNobody) {
    answer = [](const std::string& productId) { hostAnswers(productId, true); };
    SceneManager::getInstance()->showFirstPurchase();
    driver.advance(1.0);
    tap("Button_buynow");
    EXPECT_EQ(data->getWinData().buyfisttimes, 1);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(StoreScreensTest, ShowDiscountOffersAtMostOnePopupARun) {
    // With a purchase on record the first call shows nothing, yet it uses up the run's one chance.
    // Setting the count back to 0 therefore doesn't help the second call.
    data->winDataRef().buyTimes = 1;
    data->globalData().starNum = 5;
    SceneManager::getInstance()->showDiscount();
    data->winDataRef().buyTimes = 0;
    SceneManager::getInstance()->showDiscount();
    driver.advance(0.5);
    EXPECT_EQ(popup<LayerFirstPurchase>(), nullptr);
    EXPECT_EQ(popup<LayerDiscount>(), nullptr);
}

TEST_F(StoreScreensTest, ShowDiscountChoosesByLevel) {
    struct Case {
        int level;
        bool mayShowFirst;
        bool mayShowDiscount;
    };
    // Levels 1 and 9 may only get the first-purchase offer, while 15 and 40 may get either popup.
    const Case cases[] = {{1, true, false}, {9, true, false}, {15, true, true}, {40, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Where two popups are allowed the outcome is not fixed, so each level is tried six times
        // and each result is checked against what the level permits.
        for (int run = 0; run < 6; ++run) {
            // Only one offer is made per run, so both managers are replaced to begin a new one.
            // The data pointer must be fetched again before it is used.
            SceneManager::destroyInstance();
            DataCenter::Destory();
            data = DataCenter::getInstance();
            data->globalData().starNum = c.level;
            SceneManager::getInstance()->showDiscount();
            driver.advance(0.05);
            LayerFirstPurchase* first = popup<LayerFirstPurchase>();
            LayerDiscount* discount = popup<LayerDiscount>();
            // Each run must end with exactly one popup, neither none nor both.
            EXPECT_EQ((first ? 1 : 0) + (discount ? 1 : 0), 1);
            // Reads as "if the popup was shown, it was allowed". A popup that was allowed but not
            // shown passes.
            EXPECT_TRUE(!first || c.mayShowFirst);
            EXPECT_TRUE(!discount || c.mayShowDiscount);
            // Below level 20 a discount has to be offer 101. At level 40 the id is left open.
            if (discount && c.level < 20) {
                EXPECT_EQ(discount->getItemID(), 101);
            }
            // The running scene lives on through all the runs, so a popup left in it would be
            // found again and counted in the next one. The casts give the list a single element
            // type, and a null stays null.
            for (engine::Node* layer :
                 {static_cast<engine::Node*>(first), static_cast<engine::Node*>(discount)}) {
                if (layer) {
                    layer->removeFromParent();
                }
            }
            driver.advance(0.05);
        }
    }
}

}  // namespace

namespace {

// Every text of the store's rows and of the discount offer is readable whole: no two texts
// of a row touch ("300%" beside "800,000,000"), and the offer shows its price as text with
// the counts clear of it ("16,000,000" beside "$19.99").
TEST_F(StoreScreensTest, RowsAndOfferTextsNeverRunIntoEachOther) {
    using namespace screen_boxes;
    openStore(PURCHASE_COIN);
    for (const char* page : {"Panel_credit", "Panel_gem"}) {
        for (int row = 1; row <= 6; ++row) {
            const std::string line = std::string(page) + "/line_" + std::to_string(row) + "/";
            SCOPED_TRACE(line);
            const char* columns[] = {"lineorigin", "linepersent", "linetotal", "linedollar"};
            // Starting b after a compares each pair of the four columns once, six pairs per row.
            for (int a = 0; a < 4; ++a) {
                for (int b = a + 1; b < 4; ++b) {
                    EXPECT_FALSE(overlap(worldRect(driver.widget(line + columns[a])),
                                         worldRect(driver.widget(line + columns[b]))))
                        << columns[a] << " \"" << driver.text(line + columns[a]).value_or("") << "\" and "
                        << columns[b] << " \"" << driver.text(line + columns[b]).value_or("") << "\"";
                }
            }
        }
    }
    // The store must be out of the scene before the offers are measured, so that the widget paths
    // below lead to the popup.
    SceneManager::getInstance()->hidePurchase();
    driver.stepFrames(2);

    struct Case {
        int id;
        // Empty when the host sends nothing, in which case the offer's built-in price is expected.
        const char* details;  // the store's answer
        const char* price;
        const char* coins;
    };
    const Case cases[] = {
        {purchase_catalogue::kDiscount9_99Id, "", "$9.99", "6,000,000"},
        {purchase_catalogue::kDiscount19_99Id, "", "$19.99", "16,000,000"},
        {purchase_catalogue::kDiscount19_99Id, "EUR 18,99", "EUR 18,99", "16,000,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Tests the first character, so the empty string skips the answer. The case with an answer
        // comes last, which means the two before it see no price from the host.
        if (*c.details) {
            hostDetails("[{\"mSku\":\"" + id("discount19.99") + "\",\"mPrice\":\"" + c.details + "\"}]");
        }
        SceneManager::getInstance()->showOtherDiscount(c.id);
        driver.advance(1.0);
        LayerDiscount* offer = popup<LayerDiscount>();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(driver.text("Panel_discount/Label_price"), c.price);
        EXPECT_EQ(driver.text("Image_coin/Label_count"), c.coins);
        const engine::Rect price = worldRect(driver.widget("Panel_discount/Label_price"));
        const engine::Rect board = worldRect(driver.widget("Panel_popup/Panel_discount"));
        for (const char* count : {"Image_coin/Label_count", "Image_gem/Label_count"}) {
            const engine::Rect shown = worldRect(driver.widget(count));
            EXPECT_FALSE(overlap(shown, price)) << count;
            // The counts must also stay within the board's left and right edges, not just clear of
            // the price.
            EXPECT_GE(left(shown), left(board)) << count;
            EXPECT_LE(right(shown), right(board)) << count;
        }
        // popup() returns the first match, so this offer has to be gone before the next case shows
        // its own.
        offer->removeFromParent();
        driver.stepFrames(1);
    }
}

}  // namespace
