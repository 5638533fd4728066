// The desktop host's stand-in for the social network, behind the engine's social plugin and
// the host's "logInFacebook" method. It keeps one profile in the host database: whether its
// session is open, the copy of the player's level held online (updated by the remote backup
// "saveDataToParse" while connected, answered as logInFbCallback's remoteLevel) and whether
// the login reward was given (logInFbCallback's flag), and writes every app request to the
// social_requests table. All SQL uses bound parameters.
//
// Settings: the environment variable SLOTS_SOCIAL_SANDBOX gives the mode; the file
// "social_sandbox.txt" in the host's data folder holds "key value" lines (a bare first word
// is the mode), read at every call:
//   mode approve|decline|never|offline   a login succeeds (200) / is declined (100) /
//                                         never answers / fails for want of a network (100)
//   name <text>, email <text>            the profile (default "Desktop Player",
//                                         "player@desktop.invalid")
//   request sent|cancelled|error         how app requests are answered (502 / 501 / 500)
//   remote_level <n>                     the online copy's level when the profile is new
#pragma once

#include <string>
#include <vector>

#include "engine/core/social/SocialPlugin.h"

struct sqlite3;

namespace host {

class SocialSandbox {
  public:
    enum class Mode { Approve, Decline, Never, Offline };
    enum class RequestAnswer { Sent, Cancelled, Error };
    static constexpr const char* kModeVariable = "SLOTS_SOCIAL_SANDBOX";
    static constexpr const char* kSettingsFile = "social_sandbox.txt";
    // What of the settings file is read, and the longest name or e-mail kept: a profile
    // line, not a file of any size (a huge name froze every screen that shows it).
    static constexpr size_t kMaxSettingsBytes = 64 * 1024;
    static constexpr size_t kLongestValue = 100;

    struct Settings {
        Mode mode = Mode::Approve;
        std::string name = "Desktop Player";
        std::string email = "player@desktop.invalid";
        RequestAnswer request = RequestAnswer::Sent;
        int remoteLevel = 0;
    };
    struct Profile {
        bool loggedIn = false;
        int remoteLevel = 0;
        bool rewardGiven = false;
    };
    struct RequestRow {
        double time = 0;
        std::string message;
        int code = 0;
    };

    // db may be null: the sandbox still answers but keeps nothing across runs.
    SocialSandbox(sqlite3* db, std::string dataFolder);

    Settings settings() const;
    Profile profile() const;

    // --- the plugin's provider ---
    bool isSessionActive() const;
    void login(bool allowLoginInterface);
    void sendAppRequest(const std::string& message);
    void logout();

    // --- the host methods ---
    // "logInFacebook": with a session open, answers logInFbCallback with the online level and
    // whether the login reward was already given (it is given from then on).
    void logInFacebook(bool flag);
    // The remote backup: while connected, the online copy follows the player's level.
    void backup(int starNum);

    std::vector<RequestRow> requests() const;

  private:
    void ensureProfile();
    void storeProfile(const Profile& profile);

    sqlite3* db_ = nullptr;
    std::string dataFolder_;
    Profile memory_;  // the profile when there is no database
};

// The plugin's provider that forwards to a sandbox the host owns.
class SandboxSocialProvider : public engine::SocialProvider {
  public:
    explicit SandboxSocialProvider(SocialSandbox& sandbox) : sandbox_(sandbox) {}
    bool isSessionActive() const override { return sandbox_.isSessionActive(); }
    void login(bool allowLoginInterface) override { sandbox_.login(allowLoginInterface); }
    void sendAppRequest(int, const std::string& message, const std::vector<std::string>&,
                        const std::map<std::string, std::string>&, const std::string&) override {
        sandbox_.sendAppRequest(message);
    }
    void logout() override { sandbox_.logout(); }

  private:
    SocialSandbox& sandbox_;
};

}  // namespace host
