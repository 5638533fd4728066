// The data side reaches the screens only through the DataScreens it is given: what it asks
// of them during a purchase, and that nothing opens when none are installed.
#include "game/data/DataScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../store/RecordingListener.h"
#include "support/GameFixture.h"

namespace {

// Screens that record what the data side asks, with a lobby that may be on view.
class RecordingScreens : public DataScreens {
  public:
    void showPurchase(PurchaseKinds kind) override {
        asked.push_back(kind == PURCHASE_COIN ? "show coins" : "show gems");
    }
    void hidePurchase() override { asked.push_back("hide"); }
    void reloadPurchaseItem() override { asked.push_back("reload"); }
    PurchaseListener* runningPurchaseListener() override {
        asked.push_back("running");
        return lobbyOnView ? &lobby : nullptr;
    }
    std::vector<std::string> asked;
    RecordingListener lobby{"SELECT"};
    bool lobbyOnView = false;
};

class DataScreensTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        DataScreens::install(&screens);
    }
    void TearDown() override {
        DataScreens::install(nullptr);
        GameFixture::TearDown();
    }
    engine::LogCapture quiet;  // the pay events log that no host records them
    RecordingScreens screens;
    RecordingListener listener;
};

TEST_F(DataScreensTest, APurchaseOpensTheStoreAndItsOutcomeClosesIt) {
    struct Case {
        PurchaseKinds kind;
        PurchaseResult result;
        std::vector<std::string> asked;
        const char* heard;
    };
    const Case cases[] = {
        {PURCHASE_COIN, PURCHASE_SUCCESS, {"show coins", "hide"}, "success"},
        {PURCHASE_GEM, PURCHASE_FAILED, {"show gems", "hide"}, "fail"},
        // The player closing the store removes it himself.
        {PURCHASE_GEM, PURCHASE_CANCEL, {"show gems"}, "cancel"},
    };
    for (const Case& c : cases) {
        screens.asked.clear();
        listener.heard.clear();
        data->justBuy(&listener, c.kind);
        data->purchaseNotify(c.result, "x");
        EXPECT_EQ(screens.asked, c.asked) << c.heard;
        EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard});
    }
}

TEST_F(DataScreensTest, AnOutcomeNobodyWaitsForGoesToTheScreenOnViewThatTakesOne) {
    data->purchaseNotify(PURCHASE_SUCCESS, "x");
    EXPECT_EQ(screens.asked, (std::vector<std::string>{"running"}));
    EXPECT_TRUE(screens.lobby.heard.empty());

    screens.asked.clear();
    screens.lobbyOnView = true;
    data->purchaseNotify(PURCHASE_SUCCESS, "x");
    EXPECT_EQ(screens.asked, (std::vector<std::string>{"running", "hide"}));
    EXPECT_EQ(screens.lobby.heard, std::vector<std::string>{"success"});
}

TEST_F(DataScreensTest, WithoutScreensNothingOpensAndTheListenerStillHears) {
    DataScreens::install(nullptr);
    data->justBuy(&listener, PURCHASE_COIN);
    EXPECT_EQ(data->getPurchaseListener(), &listener);
    data->purchaseNotify(PURCHASE_SUCCESS, "x");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"success"});
    // An outcome nobody waits for is dropped.
    data->purchaseNotify(PURCHASE_FAILED, "x");
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(screens.asked.empty());
}

}  // namespace
