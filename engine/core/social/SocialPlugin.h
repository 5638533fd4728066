// The social-network plugin: a platform component behind one shared object. The game asks
// it whether a session is active, starts a login (which may show the platform's login
// interface), remembers the user, sends app requests to friends and logs out; answers come
// back through the delegate the running popup installs. A platform supplies a provider;
// without one the null provider answers "no session" and says so once in the log.
//
// Callback codes are the plugin's: a session answer is 100 (failed) or 200 (logged in); a
// request answer is 500 (error), 501 (cancelled) or 502 (sent).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SocialUser {
    std::string id;
    std::string name;
    std::string email;
};

class SocialDelegate {
  public:
    static constexpr int kSessionFailed = 100;
    static constexpr int kSessionOpened = 200;
    static constexpr int kRequestError = 500;
    static constexpr int kRequestCancelled = 501;
    static constexpr int kRequestSent = 502;

    virtual ~SocialDelegate() = default;
    virtual void onSessionCallback(int code, const std::string& message) = 0;
    // user is null when the details could not be fetched.
    virtual void onUserDetailsCallback(int code, const std::string& message, const SocialUser* user) = 0;
    virtual void onSendRequestCallback(int code, const std::string& message,
                                       const std::vector<std::string>& friendIds) = 0;
};

// What a platform implements. Its answers go to SocialPlugin::deliver...().
class SocialProvider {
  public:
    virtual ~SocialProvider() = default;
    virtual bool isSessionActive() const = 0;
    virtual void login(bool allowLoginInterface) = 0;
    virtual void sendAppRequest(int type, const std::string& message,
                                const std::vector<std::string>& friendIds,
                                const std::map<std::string, std::string>& data, const std::string& text) = 0;
    virtual void logout() = 0;
};

// The provider of a platform without a social network: never a session, nothing sent.
class NullSocialProvider : public SocialProvider {
  public:
    bool isSessionActive() const override;
    void login(bool allowLoginInterface) override;
    void sendAppRequest(int type, const std::string& message, const std::vector<std::string>& friendIds,
                        const std::map<std::string, std::string>& data, const std::string& text) override;
    void logout() override {}

  private:
    void sayOnce() const;
    mutable bool said_ = false;
};

class SocialPlugin {
  public:
    static SocialPlugin* getInstance();

    // Installs the platform's provider (nullptr: the null provider). Returns the previous one.
    std::unique_ptr<SocialProvider> setProvider(std::unique_ptr<SocialProvider> provider);
    SocialProvider& provider() { return *provider_; }

    bool isLoggedIn() const { return provider_->isSessionActive(); }
    void login(bool allowLoginInterface = true) { provider_->login(allowLoginInterface); }
    void logout() { provider_->logout(); }
    void sendAppRequest(int type, const std::string& message, const std::vector<std::string>& friendIds = {},
                        const std::map<std::string, std::string>& data = {}, const std::string& text = {}) {
        provider_->sendAppRequest(type, message, friendIds, data, text);
    }

    // The popup that hears the answers; callbacks while none is set reach no one.
    void setDelegate(SocialDelegate* delegate) { delegate_ = delegate; }
    // Clears the delegate only if it is still `delegate` (a popup leaving after another took over).
    void clearDelegate(SocialDelegate* delegate);
    SocialDelegate* delegate() const { return delegate_; }

    void setCurrentUser(const SocialUser& user) { currentUser_ = user; }
    const SocialUser& currentUser() const { return currentUser_; }

    // The provider's answers, handed to the delegate if one is set.
    void deliverSession(int code, const std::string& message);
    void deliverUserDetails(int code, const std::string& message, const SocialUser* user);
    void deliverSendRequest(int code, const std::string& message, const std::vector<std::string>& friendIds);

  private:
    SocialPlugin();
    std::unique_ptr<SocialProvider> provider_;
    SocialDelegate* delegate_ = nullptr;
    SocialUser currentUser_;
};

}  // namespace engine
