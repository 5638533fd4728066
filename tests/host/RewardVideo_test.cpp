// The desktop host's rewarded video: asked to play one, it answers with rewardCredits for
// the same type and amount after a short wait, on a frame of the game's main thread.
#include "host/RewardVideo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "game/services/HostCallbacks.h"
#include "host/DesktopHost.h"
#include "host/HostClasses.h"
#include "support/TempDir.h"

namespace {

using engine::NativeBridge;

// Asks for videos through NativeBridge and moves time with the headless backend, whose frames
// deliver the answers. Each reward comes back through the HostCallbacks handler and is added to
// paid, so the tests see both its values and its moment. The wait can be set by an environment
// variable, which is cleared around every test.
class RewardVideoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv(host::RewardVideo::kDelayVariable);
        // Stands in for the game's side; it writes into the fixture, one pair for each answer.
        HostCallbacks::setRewardCreditsHandler(
            [this](int type, int amount) { paid.emplace_back(type, amount); });
        host.install();
    }
    void TearDown() override {
        unsetenv(host::RewardVideo::kDelayVariable);
        host.uninstall();
        NativeBridge::reset();
    }
    static void watch(int type, int amount) {
        ASSERT_TRUE(NativeBridge::callStaticVoidMethod(host::host_class::kActivity, "watchRewardVideo",
                                                       "(II)V", {int32_t{type}, int32_t{amount}}));
    }

    // Declared first, so it is capturing before the host is built and until after the host is
    // destroyed.
    engine::LogCapture log;
    engine::HeadlessBackend backend;
    // Has to come before host, whose initialiser takes its database path from here.
    TempDir dir;
    host::DesktopHost host{dir.file(host::DesktopHost::kDatabaseName)};
    std::vector<std::pair<int, int>> paid;
};

TEST_F(RewardVideoTest, TheRewardAskedForIsPaidAfterTheVideo) {
    watch(2, 50000);
    watch(0, 5);
    EXPECT_TRUE(paid.empty());  // never inside the request
    backend.advance(host::RewardVideo::kDefaultDelay - 0.1);
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(host.rewardVideo().playing(), 2);
    // Now 0.1 s past the default delay, so both videos are due, paid in the order they were asked
    // for.
    backend.advance(0.2);
    const std::vector<std::pair<int, int>> expected{{2, 50000}, {0, 5}};
    EXPECT_EQ(paid, expected);
    EXPECT_EQ(host.rewardVideo().playing(), 0);
    // Once each.
    backend.advance(5.0);
    EXPECT_EQ(paid.size(), 2u);
    EXPECT_TRUE(log.contains("Host: watchRewardVideo(2, 50000)"));
}

TEST_F(RewardVideoTest, TheWaitComesFromTheEnvironmentAndABadValueKeepsTheDefault) {
    struct Case {
        const char* value;
        double delay;
    };
    // Zero is accepted as no wait; text, a negative number and the far too large 1e9 all fall back
    // to the default.
    for (const Case c :
         {Case{"0", 0.0}, Case{"4", 4.0}, Case{"soon", host::RewardVideo::kDefaultDelay},
          Case{"-2", host::RewardVideo::kDefaultDelay}, Case{"1e9", host::RewardVideo::kDefaultDelay}}) {
        SCOPED_TRACE(c.value);
        setenv(host::RewardVideo::kDelayVariable, c.value, 1);
        EXPECT_DOUBLE_EQ(host::RewardVideo::delay(), c.delay);
    }
    EXPECT_TRUE(log.contains("is not a number of seconds"));

    // No wait: the answer comes on the next frame.
    setenv(host::RewardVideo::kDelayVariable, "0", 1);
    // The host was installed before the variable was set, so the delay has to be read when a video
    // is requested.
    watch(1, 300);
    EXPECT_TRUE(paid.empty());
    backend.stepFrame();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0], std::make_pair(1, 300));
}

TEST_F(RewardVideoTest, AHostThatGoesAwayPaysNothingMore) {
    watch(2, 50000);
    // Drops the video still waiting. TearDown uninstalls again, so a second uninstall must do no
    // harm.
    host.uninstall();
    backend.advance(3.0);
    EXPECT_TRUE(paid.empty());
}

}  // namespace
