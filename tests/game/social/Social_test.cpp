// The social features from the lobby: the button opens the connect or the invite popup by
// session, the connect popup's answers and message boxes, the host's logInFbCallback with its
// reward, catch-up and upload, the invitation reward paid once across a restart, and peer
// answers the game cannot hold.
#include <gtest/gtest.h>

#include "engine/core/social/SocialPlugin.h"
#include "engine/core/ui/MessageBox.h"
#include "game/lobby/LobbyFixture.h"
#include "game/services/HostInterface.h"
#include "game/social/LayerFacebook.h"
#include "game/social/LayerInviteFacebook.h"
#include "game/social/SocialLogin.h"

namespace {

using engine::SocialDelegate;

// A provider the test steers: the session flag, and what a login or request answers.
struct TestProvider : engine::SocialProvider {
    // What isSessionActive() reports. Tests flip it by hand to choose the popup the lobby button
    // opens, a login script may set it, and logout() clears it.
    bool session = false;
    int logins = 0;
    int logouts = 0;
    std::vector<std::string> requests;
    // Runs inside login(), so a test scripts the provider's answer here. Left empty, a login is
    // only counted and nothing is delivered.
    std::function<void()> onLogin;
    int requestAnswer = SocialDelegate::kRequestSent;

    bool isSessionActive() const override { return session; }
    void login(bool) override {
        ++logins;
        if (onLogin) {
            onLogin();
        }
    }
    // Pins what the invite popup may send: request type 2, a message, and nothing in the
    // recipients, data or text. The answer goes out before this call returns, carrying the code in
    // its text, so a cancel reads "answer 501" in the log.
    void sendAppRequest(int type, const std::string& message, const std::vector<std::string>& ids,
                        const std::map<std::string, std::string>& data, const std::string& text) override {
        EXPECT_EQ(type, 2);
        EXPECT_TRUE(ids.empty() && data.empty() && text.empty());
        requests.push_back(message);
        engine::SocialPlugin::getInstance()->deliverSendRequest(
            requestAnswer, "answer " + std::to_string(requestAnswer), {});
    }
    void logout() override {
        // Clearing the session here is what lets a test see the popup take its not-connected path
        // after an error.
        ++logouts;
        session = false;
    }
};

class SocialTest : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        auto owned = std::make_unique<TestProvider>();
        // The plugin takes ownership on the next line, so the raw pointer has to be read before
        // the move empties owned. It stays usable until TearDown() hands the plugin a null
        // provider.
        provider = owned.get();
        engine::SocialPlugin::getInstance()->setProvider(std::move(owned));
    }
    void TearDown() override {
        // Taken out before the base fixture goes down, so the next test does not start with this
        // provider. The provider member must not be used after this.
        engine::SocialPlugin::getInstance()->setProvider(nullptr);
        LobbyFixture::TearDown();
    }
    void startAt(int level) {
        // The level is saved before launch(), so the game starts from it as from an ordinary save.
        savePlayer([&](DataCenter& d) { atLevel(d, level); });
        launch();
        driver->host().on(HostInterface::kActivityClass, "logInFacebook", "(Z)V");
    }
    // Taps the lobby's social button and lets the popup finish its entrance.
    void tapSocialButton() {
        // An ASSERT in a helper leaves only the helper: if the tap fails, the calling test still
        // runs on and its later checks fail as well.
        ASSERT_TRUE(driver->tap("Panel_left/Button_facebook_login")) << driver->lastError();
        driver->advance(1.0);
    }
    bool messageBoxSays(const std::string& title) {
        // The existence check comes first, so a missing box gives false without its title being
        // looked up.
        return driver->exists(engine::ui::MessageBox::kName) &&
               driver->text(std::string(engine::ui::MessageBox::kName) + "/" +
                            engine::ui::MessageBox::kTitle) == title;
    }
    // The popup that currently hears the provider's answers, or null when none is open.
    engine::SocialDelegate* delegate() const { return engine::SocialPlugin::getInstance()->delegate(); }

    TestProvider* provider = nullptr;
};

TEST_F(SocialTest, TheButtonOpensConnectWithoutASessionAndInviteWithOne) {
    startAt(5);
    tapSocialButton();
    EXPECT_TRUE(driver->isShown("Panel_connect/Button_connect"));
    EXPECT_EQ(driver->text("Panel_connect/BitmapLabel_tips_3"), "50,000");
    // Both popups register through the same delegate pointer, so the cast is what tells them
    // apart. A null delegate fails this check too.
    EXPECT_NE(dynamic_cast<LayerFacebook*>(delegate()), nullptr);
    EXPECT_TRUE(driver->logContains("set Delegate"));
    EXPECT_EQ(hostCalls("logInFacebook"), 0u);
    ASSERT_TRUE(driver->tap("Panel_connect/Button_close"));
    driver->stepFrames(2);
    EXPECT_FALSE(driver->exists("Panel_connect"));
    // Closing must also unregister the popup; otherwise later provider answers would go to a popup
    // that no longer exists.
    EXPECT_EQ(delegate(), nullptr);

    // Set without any login, so the button's choice can depend only on what the provider reports.
    provider->session = true;
    tapSocialButton();
    EXPECT_FALSE(driver->exists("Panel_connect"));
    EXPECT_TRUE(driver->isShown("Panel_invite/Button_invite"));
    // The amount promised here is the one TheInvitationPaysOnceEvenAcrossARestart sees credited.
    EXPECT_EQ(driver->text("Panel_invite/BitmapLabel_tips_3"), "20,000");
    // isLogin() with a session asks the host to finish the connection.
    EXPECT_EQ(hostCalls("logInFacebook"), 1u);
    EXPECT_NE(dynamic_cast<LayerInviteFacebook*>(delegate()), nullptr);
}

TEST_F(SocialTest, ALoginThatFailsAndOneThatSucceedsShowTheirBoxes) {
    startAt(5);
    tapSocialButton();
    provider->onLogin = [] {
        engine::SocialPlugin::getInstance()->deliverSession(SocialDelegate::kSessionFailed, "no network");
    };
    ASSERT_TRUE(driver->tap("Panel_connect/Button_connect"));
    EXPECT_TRUE(driver->logContains("ready to login in facebook!"));
    EXPECT_TRUE(driver->logContains("Login failed: no network"));
    EXPECT_TRUE(messageBoxSays("Facebook Login Response"));
    EXPECT_EQ(driver->text("MessageBox/Text_message"),
              "Login faied, please check your network and try again layer.");
    EXPECT_TRUE(recorded("Login_in_Facebook"));
    ASSERT_TRUE(driver->tap("MessageBox/Button_ok"));
    driver->stepFrames(1);
    EXPECT_FALSE(driver->exists("MessageBox"));
    EXPECT_TRUE(driver->exists("Panel_connect"));  // still open for another try

    provider->onLogin = [this] {
        // The flag goes up before the answers are delivered, so code that asks the provider while
        // handling them already finds an active session.
        provider->session = true;
        engine::SocialPlugin::getInstance()->deliverSession(SocialDelegate::kSessionOpened, "Welcome, Ann");
        // Lives only until this lambda ends. The currentUser() check runs after that, so the
        // plugin has to hold its own copy and not this pointer.
        const engine::SocialUser user{"7", "Ann", "ann@example.invalid"};
        engine::SocialPlugin::getInstance()->deliverUserDetails(0, "", &user);
    };
    ASSERT_TRUE(driver->tap("Panel_connect/Button_connect"));
    EXPECT_TRUE(driver->logContains("Login successful"));
    EXPECT_TRUE(messageBoxSays("Facebook Login"));
    EXPECT_EQ(driver->text("MessageBox/Text_message"), "Welcome, Ann");
    // The user details: remembered, the e-mail kept, the host asked to finish.
    EXPECT_EQ(engine::SocialPlugin::getInstance()->currentUser().name, "Ann");
    EXPECT_EQ(data()->userEmail, "ann@example.invalid");
    // ASSERT and not EXPECT, because the next line indexes the first call. The failed login before
    // must not have reached the host, or the count would be 2.
    ASSERT_EQ(driver->host().callsOf("logInFacebook").size(), 1u);
    EXPECT_EQ(std::get<bool>(driver->host().callsOf("logInFacebook")[0].args[0]), false);
    driver->stepFrames(2);
    EXPECT_FALSE(driver->exists("Panel_connect"));

    // With a session, connect only says so.
    tapSocialButton();
    EXPECT_FALSE(driver->exists("Panel_connect"));
    // The two logins are the failed one and the successful one; the last tap added none.
    EXPECT_EQ(provider->logins, 2);
}

TEST_F(SocialTest, TheHostsAnswerPaysCatchesUpOrUploads) {
    struct Case {
        int localLevel;
        int remoteLevel;
        bool flag;
        uint32_t coinsGained;
        // In each row this is the higher of the two levels: 20 against 35 gives 35, 20 against 12
        // stays 20.
        int levelAfter;
        int unlockedThrough;  // highest machine index unlocked afterwards
        // Expected only where the local state wins. When the online level is higher, the game
        // catches up and sends nothing back.
        size_t uploads;
    };
    const Case cases[] = {
        {20, 35, false, 500000, 35, 3, 0},  // reward, catch-up with machines 0..3
        {20, 12, false, 500000, 20, 2, 1},  // reward, the local state goes up
        {20, 35, true, 0, 35, 3, 0},        // reward already given: catch-up only
        {20, -1, false, 0, 20, 2, 1},       // no online copy: no reward, upload
        {20, 160, true, 0, 160, 11, 0},     // the top level unlocks every machine there is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.remoteLevel) + " on " + std::to_string(c.localLevel));
        // Each row starts again at its local level, so a level or machine gained in the row before
        // cannot hide a missing catch-up.
        restartAs([&](DataCenter& d) { atLevel(d, c.localLevel); });
        const uint32_t coins = data()->globalData().coinNum;
        const uint32_t pool = data()->globalData().curKucunValue;
        // The host's calls add up over the whole test, so the row is judged by the difference from
        // this count.
        const size_t uploads = hostCalls("saveDataToParse");
        SocialLogin::onLogInFbCallback(c.remoteLevel, c.flag);
        EXPECT_EQ(data()->globalData().coinNum, coins + c.coinsGained);
        EXPECT_EQ(data()->globalData().starNum, c.levelAfter);
        // The lobby shows the level at once, not after it is built again.
        driver->stepFrames(2);
        EXPECT_EQ(driver->text("Panel_left/level_num"), std::to_string(c.levelAfter));
        const std::vector<bool> unlocked = data()->getLevelStatus();
        for (int i = 0; i < static_cast<int>(unlocked.size()); ++i) {
            if (i <= c.unlockedThrough) {
                EXPECT_TRUE(unlocked[static_cast<size_t>(i)]) << "machine " << i;
            }
        }
        // The first machine past the limit must still be locked: level 35 opens 0 to 3 and leaves
        // 4 closed. The guard skips this for level 160, where no machine is left after 11.
        if (c.unlockedThrough + 1 < static_cast<int>(unlocked.size())) {
            EXPECT_FALSE(unlocked[static_cast<size_t>(c.unlockedThrough + 1)]);
        }
        EXPECT_EQ(hostCalls("saveDataToParse") - uploads, c.uploads);
        if (c.coinsGained) {
            // Checks only that the pool moved, not by how much.
            EXPECT_NE(data()->globalData().curKucunValue, pool);  // the payout reached the pool
        }
        // What was changed is saved: a restart keeps it.
        restart();
        EXPECT_EQ(data()->globalData().starNum, c.levelAfter);
        EXPECT_EQ(data()->globalData().coinNum, coins + c.coinsGained);
    }
}

TEST_F(SocialTest, AnUploadSendsTheSnapshotInTheHostsOrder) {
    startAt(20);
    data()->userEmail = "ann@example.invalid";
    const uint32_t coins = data()->globalData().coinNum;
    // An online level of 12 below the local 20 forces an upload, and the flag rules out the
    // reward, so the coins sent must equal the balance read just before.
    SocialLogin::onLogInFbCallback(12, true);
    const std::vector<engine::testing::HostCall> calls = driver->host().callsOf("saveDataToParse");
    // back() on an empty vector is undefined, so the test has to stop here if nothing was
    // uploaded.
    ASSERT_FALSE(calls.empty());
    const engine::NativeArgs& args = calls.back().args;
    EXPECT_EQ(std::get<int32_t>(args[0]), 20);
    // Coins are an unsigned 32-bit count and travel as 64 bits, since a balance above 2147483647
    // would not fit the int32 used for level and gems.
    EXPECT_EQ(std::get<int64_t>(args[1]), static_cast<int64_t>(coins));
    EXPECT_EQ(std::get<int32_t>(args[2]), data()->globalData().gemNum);
    EXPECT_EQ(std::get<std::string>(args[5]), "ann@example.invalid");
}

TEST_F(SocialTest, PeerAnswersOutsideTheLevelsChangeNothing) {
    startAt(20);
    const std::string before = data()->ybDocument() + data()->gameDocument() + data()->levelDocument();
    // The first two sit right outside the accepted values: -1 still means no online copy and 160
    // is the top level, so -2 and 161 are the nearest refusals.
    for (int level : {-2, 161, 100000, -2147483647}) {
        // With the flag false a valid level could earn the reward, so this also shows that the
        // range is checked before anything is paid.
        SocialLogin::onLogInFbCallback(level, false);
        EXPECT_TRUE(driver->logContains("remote level " + std::to_string(level) + " is outside"));
    }
    EXPECT_EQ(data()->ybDocument() + data()->gameDocument() + data()->levelDocument(), before);

    // An unknown request code reaches the invite popup and does nothing.
    provider->session = true;
    tapSocialButton();
    const uint32_t coins = data()->globalData().coinNum;
    // The popup is open and listening, so the code does arrive. 777 is none of sent, cancelled or
    // error, and must neither pay nor close the popup.
    engine::SocialPlugin::getInstance()->deliverSendRequest(777, "odd", {});
    EXPECT_EQ(data()->globalData().coinNum, coins);
    EXPECT_TRUE(driver->exists("Panel_invite"));
}

TEST_F(SocialTest, TheInvitationPaysOnceEvenAcrossARestart) {
    startAt(5);
    provider->session = true;
    tapSocialButton();
    const uint32_t coins = data()->globalData().coinNum;
    ASSERT_TRUE(driver->tap("Panel_invite/Button_invite"));
    ASSERT_EQ(provider->requests.size(), 1u);
    EXPECT_EQ(provider->requests[0], std::string(LayerInviteFacebook::kGameTitle) +
                                         " is amazing Slots Game! Come on, I'm waiting for you!");
    EXPECT_TRUE(driver->logContains("Request sent successfully"));
    EXPECT_EQ(data()->globalData().coinNum, coins + 20000);
    // The flag works the other way round from how it reads: true while the reward can still be
    // earned, false once it has been paid.
    EXPECT_FALSE(data()->globalData().isGetInviteAward);
    EXPECT_TRUE(recorded("Invite_Friends_From_Facebook_successfully"));
    EXPECT_TRUE(messageBoxSays("INVITE FRIENDS"));
    driver->stepFrames(2);
    EXPECT_FALSE(driver->exists("Panel_invite"));

    restart();
    EXPECT_FALSE(data()->globalData().isGetInviteAward);
    EXPECT_EQ(data()->globalData().coinNum, coins + 20000);
    // startAt() is not used after the restart, so its host registration is repeated by hand.
    driver->host().on(HostInterface::kActivityClass, "logInFacebook", "(Z)V");
    tapSocialButton();
    ASSERT_TRUE(driver->tap("Panel_invite/Button_invite"));
    // The provider answers "sent" again, so only the saved flag stands between this second
    // invitation and another 20000 coins.
    EXPECT_EQ(data()->globalData().coinNum, coins + 20000);
}

TEST_F(SocialTest, ACancelledOrFailedInvitationPaysNothingAndAnErrorLogsOut) {
    startAt(5);
    provider->session = true;
    tapSocialButton();
    const uint32_t coins = data()->globalData().coinNum;

    provider->requestAnswer = SocialDelegate::kRequestCancelled;
    ASSERT_TRUE(driver->tap("Panel_invite/Button_invite"));
    EXPECT_TRUE(driver->logContains("Request Sending Cancelled: answer 501"));
    EXPECT_TRUE(driver->exists("Panel_invite"));
    // A cancel is the player's choice and keeps the session; only the error below ends it.
    EXPECT_EQ(provider->logouts, 0);

    provider->requestAnswer = SocialDelegate::kRequestError;
    ASSERT_TRUE(driver->tap("Panel_invite/Button_invite"));
    EXPECT_TRUE(driver->logContains("Request Sending Error: answer 500"));
    EXPECT_EQ(provider->logouts, 1);
    EXPECT_TRUE(driver->exists("Panel_invite"));
    EXPECT_EQ(data()->globalData().coinNum, coins);
    EXPECT_TRUE(data()->globalData().isGetInviteAward);

    // Logged out: the invite button asks the host to connect instead.
    const size_t asked = hostCalls("logInFacebook");
    ASSERT_TRUE(driver->tap("Panel_invite/Button_invite"));
    // Still the cancelled and the failed request: without a session the tap sends no third one.
    EXPECT_EQ(provider->requests.size(), 2u);
    EXPECT_EQ(hostCalls("logInFacebook"), asked + 1);
    EXPECT_TRUE(recorded("Invite_Fb_Friends"));
}

TEST_F(SocialTest, CallbacksWithNoPopupOpenReachNobody) {
    startAt(5);
    const uint32_t coins = data()->globalData().coinNum;
    // A success code, which would pay 20000 coins if a popup were open to receive it.
    engine::SocialPlugin::getInstance()->deliverSendRequest(SocialDelegate::kRequestSent, "late", {});
    engine::SocialPlugin::getInstance()->deliverSession(SocialDelegate::kSessionOpened, "late");
    // One frame lets an effect put off to the next update show itself before the checks.
    driver->stepFrames(1);
    EXPECT_EQ(data()->globalData().coinNum, coins);
    EXPECT_TRUE(data()->globalData().isGetInviteAward);
    EXPECT_FALSE(driver->exists(engine::ui::MessageBox::kName));
}

}  // namespace
