// The desktop host's social network: its modes, the profile kept in the host database across
// runs, the login reward flag given once per profile, the online level seeded by the
// settings and following the remote backup while connected, and the requests table.
#include "host/SocialSandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/core/NativeBridge.h"
#include "engine/core/social/SocialPlugin.h"
#include "game/services/HostCallbacks.h"
#include "host/DesktopHost.h"
#include "host/HostClasses.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

using host::DesktopHost;
using host::SocialSandbox;

namespace {

// Records what the social plugin reports as one short line per callback, so a test can compare a
// whole exchange with a list of strings, in order.
struct Heard : engine::SocialDelegate {
    std::vector<std::string> lines;
    void onSessionCallback(int code, const std::string&) override {
        lines.push_back("session " + std::to_string(code));
    }
    // The line leaves out the code and the text argument; a null user is written as "user none".
    void onUserDetailsCallback(int, const std::string&, const engine::SocialUser* user) override {
        lines.push_back("user " + (user ? user->name + " " + user->email : std::string("none")));
    }
    void onSendRequestCallback(int code, const std::string&, const std::vector<std::string>&) override {
        lines.push_back("request " + std::to_string(code));
    }
};

// Gives each test its own folder and database path, and collects two streams: heard holds the
// plugin's delegate callbacks, answers the replies to logInFacebook.
class SocialSandboxTest : public GameFixture {
  protected:
    // The mode variable overrides the settings file, so a value left in the developer's shell
    // would change every test here; it is cleared before any host is built.
    void SetUp() override {
        GameFixture::SetUp();
        unsetenv(SocialSandbox::kModeVariable);
        // A reply becomes the level and the reward flag, such as "35 new" the first time and "35
        // given" afterwards.
        HostCallbacks::setLogInFbCallbackHandler([this](int level, bool flag) {
            answers.push_back(std::to_string(level) + (flag ? " given" : " new"));
        });
        engine::SocialPlugin::getInstance()->setDelegate(&heard);
    }
    // The plugin and the bridge outlive the test while heard is a member of it, so the delegate is
    // taken off before the fixture is destroyed.
    void TearDown() override {
        unsetenv(SocialSandbox::kModeVariable);
        engine::SocialPlugin::getInstance()->clearDelegate(&heard);
        engine::SocialPlugin::getInstance()->setProvider(nullptr);
        engine::NativeBridge::reset();
        GameFixture::TearDown();
    }
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the text is on disk before the next call.
    void setting(const std::string& text) { std::ofstream(dir.file(SocialSandbox::kSettingsFile)) << text; }
    // Goes through the bridge by class, method name and signature, as the game's own calls do, so
    // it needs an installed host.
    static void logInFacebook() {
        engine::NativeBridge::callStaticVoidMethod(host::host_class::kActivity, "logInFacebook", "(Z)V",
                                                   {false});
    }
    // Only the level matters to these tests; the other values are fillers whose types follow the
    // signature, hence int64_t for the J.
    static void backup(int level) {
        engine::NativeBridge::callStaticVoidMethod(host::host_class::kActivity, "saveDataToParse",
                                                   "(IJIIFLjava/lang/String;)V",
                                                   {level, int64_t{5}, 1, 0, 0.0f, std::string("e")});
    }

    engine::LogCapture log;
    TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::string database = dir.file(DesktopHost::kDatabaseName);
    Heard heard;
    std::vector<std::string> answers;
};

TEST_F(SocialSandboxTest, EachModeAnswersTheLoginAsItSays) {
    // One login: the settings text, the environment's mode or null for none, the lines expected
    // from the delegate, and whether a session exists afterwards.
    struct Case {
        const char* file;
        const char* environment;
        std::vector<std::string> heard;
        bool session;
    };
    // A bare word works like "mode word", offline answers with the same code as decline, and never
    // gives no callback at all. In the fourth case the environment's approve beats the file's
    // decline.
    const std::vector<Case> cases = {
        {"decline\n", nullptr, {"session 100"}, false},
        {"mode offline\n", nullptr, {"session 100"}, false},
        {"mode never\n", nullptr, {}, false},
        {"mode decline\n", "approve", {"session 200", "user Desktop Player player@desktop.invalid"}, true},
        {"approve\nname Ann\nemail ann@example.invalid\n",
         nullptr,
         {"session 200", "user Ann ann@example.invalid"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new folder per case means a new database, so a session saved by an earlier case cannot
        // leak in.
        TempDir fresh;
        std::ofstream(fresh.file(SocialSandbox::kSettingsFile)) << c.file;
        if (c.environment) {
            setenv(SocialSandbox::kModeVariable, c.environment, 1);
        } else {
            // Without this the approve set by the fourth case would still hold in the fifth.
            unsetenv(SocialSandbox::kModeVariable);
        }
        DesktopHost host(fresh.file(DesktopHost::kDatabaseName));
        host.install();
        // Cleared after the install, so only what login itself causes is compared.
        heard.lines.clear();
        engine::SocialPlugin::getInstance()->login(true);
        EXPECT_EQ(heard.lines, c.heard);
        EXPECT_EQ(engine::SocialPlugin::getInstance()->isLoggedIn(), c.session);
    }
}

TEST_F(SocialSandboxTest, TheProfileKeepsItsSessionLevelAndRewardFlagAcrossRuns) {
    setting("approve\nremote_level 35\n");
    {
        // The inner scope ends the first run: this host is destroyed before the second one opens
        // the same database.
        DesktopHost host(database);
        host.install();
        logInFacebook();  // no session yet: no answer
        EXPECT_TRUE(answers.empty());
        engine::SocialPlugin::getInstance()->login(true);
        logInFacebook();
        logInFacebook();
        // The first reply after the login is also what marks the reward as given, so the second
        // call already says "given".
        EXPECT_EQ(answers, (std::vector<std::string>{"35 new", "35 given"}));
    }
    answers.clear();
    setting("approve\nremote_level 90\n");  // only seeds a new profile
    DesktopHost host(database);
    host.install();
    // No login was made on this host; the session comes from the database.
    EXPECT_TRUE(engine::SocialPlugin::getInstance()->isLoggedIn());
    logInFacebook();
    EXPECT_EQ(answers, (std::vector<std::string>{"35 given"}));

    // The remote backup moves the online copy only while connected.
    backup(41);
    // The level goes from 35 to 41 while connected; the backup of 50 after the logout leaves it at
    // 41.
    EXPECT_EQ(host.social().profile().remoteLevel, 41);
    engine::SocialPlugin::getInstance()->logout();
    backup(50);
    EXPECT_EQ(host.social().profile().remoteLevel, 41);
    EXPECT_FALSE(engine::SocialPlugin::getInstance()->isLoggedIn());
}

TEST_F(SocialSandboxTest, RequestsAreAnsweredAsConfiguredAndKept) {
    DesktopHost host(database);
    host.install();
    engine::SocialPlugin::getInstance()->login(true);
    // The quote and the SQL behind it must be kept as plain text: the message has to come back
    // unchanged and the table has to survive.
    const std::string message = "x'); DROP TABLE social_requests; --";
    for (const char* answer : {"sent", "cancelled", "error"}) {
        // The host is already running, so this also requires the settings to be read again for
        // each request.
        setting(std::string("approve\nrequest ") + answer + "\n");
        engine::SocialPlugin::getInstance()->sendAppRequest(2, message);
    }
    setting("offline\n");
    engine::SocialPlugin::getInstance()->sendAppRequest(2, message);
    // Only the last four lines are requests; the login before them left its session and user
    // lines. Offline gives 500, the same code as error.
    EXPECT_EQ(std::vector<std::string>(heard.lines.end() - 4, heard.lines.end()),
              (std::vector<std::string>{"request 502", "request 501", "request 500", "request 500"}));
    // Rows are expected in the order sent, so the first is the "sent" request and the last the
    // offline one. A failed or cancelled request is kept too.
    const std::vector<SocialSandbox::RequestRow> rows = host.social().requests();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].message, message);
    EXPECT_EQ(rows[0].code, 502);
    EXPECT_EQ(rows[3].code, 500);
}

TEST_F(SocialSandboxTest, BadSettingsAreNamedAndTheDefaultsKept) {
    // Every line is wrong in its own way: three known keys with bad values and one unknown key.
    // Each must be logged by name, and none may stop the others from being read.
    setting("mode sometimes\nrequest maybe\nremote_level ten\ncolour blue\n");
    DesktopHost host(database);
    const SocialSandbox::Settings s = host.social().settings();
    EXPECT_EQ(s.mode, SocialSandbox::Mode::Approve);
    EXPECT_EQ(s.request, SocialSandbox::RequestAnswer::Sent);
    EXPECT_EQ(s.remoteLevel, 0);
    for (const char* line : {"unknown mode \"sometimes\"", "unknown request answer \"maybe\"",
                             "remote_level \"ten\"", "unknown setting \"colour\""}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

// A settings file of any size is read as far as a profile goes: a 64 MB name is cut to
// its first 100 bytes (not in the middle of a character), the file to its first 64 KiB.
TEST_F(SocialSandboxTest, AHugeNameIsCutAndAHugeFileReadOnlyInPart) {
    std::string name = "\xC3\xA9";  // a two-byte character astride byte 100 below
    name = std::string(99, 'n') + name + std::string(64 * 1024 * 1024, 'x');
    setting("name " + name + "\nemail e@x\n");
    DesktopHost host(database);
    const SocialSandbox::Settings s = host.social().settings();
    // The two-byte character fills bytes 100 and 101, so a plain cut at 100 would keep half of it.
    // The cut steps back to the 99 letters before it.
    EXPECT_EQ(s.name, std::string(99, 'n'));
    EXPECT_EQ(s.email, "player@desktop.invalid") << "the e-mail line lies beyond the part read";
    EXPECT_TRUE(log.contains("social_sandbox.txt is longer than 65536 bytes; the rest is not read"))
        << log.text().substr(0, 400);
    EXPECT_TRUE(log.contains("the name in")) << log.text().substr(0, 400);
    EXPECT_LT(log.text().size(), 4096u) << "no line repeats the name whole";
}

}  // namespace
