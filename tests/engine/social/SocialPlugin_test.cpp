// The social plugin: answers reach only the delegate set at the time, a popup leaving after
// another took over does not clear the newcomer, and a platform without a provider has no
// session and says so once.
#include "engine/core/social/SocialPlugin.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

struct Heard : engine::SocialDelegate {
    std::vector<std::string> lines;
    void onSessionCallback(int code, const std::string& message) override {
        lines.push_back("session " + std::to_string(code) + " " + message);
    }
    void onUserDetailsCallback(int code, const std::string&, const engine::SocialUser* user) override {
        lines.push_back("user " + std::to_string(code) + " " + (user ? user->email : "none"));
    }
    void onSendRequestCallback(int code, const std::string& message,
                               const std::vector<std::string>&) override {
        lines.push_back("request " + std::to_string(code) + " " + message);
    }
};

TEST(SocialPluginTest, AnswersReachOnlyTheDelegateOfTheMoment) {
    engine::SocialPlugin* plugin = engine::SocialPlugin::getInstance();
    Heard first;
    Heard second;
    plugin->deliverSession(200, "nobody listens");
    plugin->setDelegate(&first);
    plugin->deliverSession(100, "offline");
    const engine::SocialUser user{"1", "Ann", "ann@example.invalid"};
    plugin->deliverUserDetails(0, "", &user);
    plugin->setDelegate(&second);
    plugin->clearDelegate(&first);  // the first popup leaves after the second took over
    plugin->deliverSendRequest(502, "sent", {});
    plugin->clearDelegate(&second);
    plugin->deliverSendRequest(501, "late", {});

    EXPECT_EQ(first.lines, (std::vector<std::string>{"session 100 offline", "user 0 ann@example.invalid"}));
    EXPECT_EQ(second.lines, (std::vector<std::string>{"request 502 sent"}));
    EXPECT_EQ(plugin->delegate(), nullptr);
}

TEST(SocialPluginTest, WithoutAProviderThereIsNoSessionAndOneLineSaysWhy) {
    engine::SocialPlugin* plugin = engine::SocialPlugin::getInstance();
    plugin->setProvider(nullptr);
    Heard heard;
    plugin->setDelegate(&heard);
    engine::LogCapture log;
    EXPECT_FALSE(plugin->isLoggedIn());
    plugin->login(true);
    plugin->sendAppRequest(2, "hello");
    plugin->logout();
    EXPECT_FALSE(plugin->isLoggedIn());
    plugin->clearDelegate(&heard);

    EXPECT_TRUE(heard.lines.empty());
    size_t lines = 0;
    for (size_t at = log.text().find("no social network"); at != std::string::npos;
         at = log.text().find("no social network", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log.text();
}

}  // namespace
