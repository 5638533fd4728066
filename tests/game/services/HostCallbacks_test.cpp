// The game's exported entry points: each hands its arguments to the handler the game
// installed, by the class path and signature the host delivers them with.
#include "game/services/HostCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "game/services/HostInterface.h"

namespace {

// Drives the exported Java entry points by hand and checks what reaches the handlers set through
// HostCallbacks. Each forwarding test installs lambdas that append one line of text per call to a
// local vector, fires the callbacks, then compares the whole vector, so order and count are
// checked along with the values. The lambdas hold a reference to that local, so they may only be
// called while the test body runs. Other tests cover callbacks with no handler, and the exported
// names built from class path and method.
class HostCallbacksTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::NativeBridge::reset(); }
};

}  // namespace

TEST_F(HostCallbacksTest, ExportedCallbacksForwardToTheirHandlers) {
    std::vector<std::string> got;
    HostCallbacks::setRewardCreditsHandler([&](int type, int amount) {
        got.push_back("reward " + std::to_string(type) + " " + std::to_string(amount));
    });
    HostCallbacks::setLogInFbCallbackHandler([&](int level, bool flag) {
        got.push_back("fb " + std::to_string(level) + (flag ? " true" : " false"));
    });
    HostCallbacks::setAfterRateRefreshHandler([&] { got.push_back("rated"); });
    HostCallbacks::setPurchaseCallbackHandler(
        [&](const std::string& id, bool ok) { got.push_back("buy " + id + (ok ? " ok" : " failed")); });
    HostCallbacks::setItemsDetailCallbackHandler(
        [&](const std::string& json) { got.push_back("details " + json); });

    // The two leading nulls fill the places JNI gives to the environment and the calling class or
    // object, so forwarding must not depend on either.
    Java_com_vedrix_slots_SlotsActivity_rewardCredits(nullptr, nullptr, 2, 5000);
    Java_com_vedrix_slots_SlotsActivity_logInFbCallback(nullptr, nullptr, 12, true);
    Java_com_vedrix_slots_SlotsActivity_afterRateRefresh(nullptr, nullptr);
    Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(nullptr, nullptr,
                                                                               "pack.coins1", false);
    Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(nullptr, nullptr, "[]");
    // A host that hands over no string at all does not crash the game.
    Java_com_vedrix_client_marketbilling_BillingController_jniItemsDetailCallback(nullptr, nullptr, nullptr);
    // Delivered through the bridge, as the desktop host does, the same handlers answer.
    engine::NativeBridge::deliverCallback(HostInterface::kActivityClass, "rewardCredits", "(II)V",
                                          {int32_t{0}, int32_t{7}});

    // The sixth entry is the prefix "details " with nothing after it: the null string reached the
    // handler as an empty one, and the call was not skipped. The last entry comes from the bridge
    // delivery with 0 and 7.
    EXPECT_EQ(got, (std::vector<std::string>{"reward 2 5000", "fb 12 true", "rated", "buy pack.coins1 failed",
                                             "details []", "details ", "reward 0 7"}));
}

TEST_F(HostCallbacksTest, CallbacksWithoutAHandlerAreLoggedAndDropped) {
    // Installed first so that the next line has something to remove; if it were still in place,
    // the call below would fail the test.
    HostCallbacks::setRewardCreditsHandler([](int, int) { FAIL() << "removed handler called"; });
    HostCallbacks::setRewardCreditsHandler(nullptr);
    // Has to exist before the callbacks fire, as the lines they log are what the test looks for.
    engine::LogCapture log;
    Java_com_vedrix_slots_SlotsActivity_rewardCredits(nullptr, nullptr, 0, 10);
    // No purchase handler is set in this test, so the expected line also relies on none being left
    // over from an earlier test in the same process. The null id takes the path without a handler
    // too.
    Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback(nullptr, nullptr, nullptr,
                                                                               true);
    EXPECT_TRUE(log.contains("rewardCredits has no handler"));
    EXPECT_TRUE(log.contains("jniPurchaseCallback has no handler"));
}

// The Java VM finds a native method by its exact symbol: "Java_", the class path with underscores
// as separators, then the method. A renamed class or method needs the exported function renamed
// with it.
TEST(HostCallbackNames, EntryPointsCarryTheClassPaths) {
    EXPECT_EQ(engine::NativeBridge::exportedName(HostInterface::kBillingClass, "jniPurchaseCallback"),
              "Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseCallback");
    EXPECT_EQ(engine::NativeBridge::exportedName(HostInterface::kActivityClass, "rewardCredits"),
              "Java_com_vedrix_slots_SlotsActivity_rewardCredits");
}

TEST_F(HostCallbacksTest, ThePurchaseAnswerWithItsOrderIdReachesItsHandler) {
    std::vector<std::string> got;
    HostCallbacks::setPurchaseOrderCallbackHandler(
        [&](const std::string& id, const std::string& order, bool ok) {
            got.push_back(id + " " + order + (ok ? " ok" : " failed"));
        });
    Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseOrderCallback(
        nullptr, nullptr, "pack.gems1", "order-1", true);
    // Without strings it still arrives, with empty ones.
    Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseOrderCallback(nullptr, nullptr, nullptr,
                                                                                    nullptr, false);
    // As the desktop host delivers it.
    engine::NativeBridge::deliverCallback(HostInterface::kBillingClass, "jniPurchaseOrderCallback",
                                          HostCallbacks::kPurchaseOrderCallbackSignature,
                                          {std::string("p"), std::string("order-2"), true});
    // The middle entry starts with two spaces: an empty id, the separator, an empty order id, then
    // " failed".
    EXPECT_EQ(got, (std::vector<std::string>{"pack.gems1 order-1 ok", "  failed", "p order-2 ok"}));
    EXPECT_EQ(engine::NativeBridge::exportedName(HostInterface::kBillingClass, "jniPurchaseOrderCallback"),
              "Java_com_vedrix_client_marketbilling_BillingController_jniPurchaseOrderCallback");
}
