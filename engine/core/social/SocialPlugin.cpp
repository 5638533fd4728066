/*
 * Passes social-network requests to one provider and the provider's answers to one delegate. The
 * shared object begins with a null provider, which starts no login and sends nothing; installing
 * another replaces it. Answers come back through the deliver methods, which read the delegate at
 * the moment of the call, so an answer reaches whoever is installed then, not necessarily whoever
 * asked.
 */
#include "engine/core/social/SocialPlugin.h"

#include "engine/core/Log.h"

namespace engine {

bool NullSocialProvider::isSessionActive() const {
    sayOnce();
    return false;
}

void NullSocialProvider::login(bool) {
    sayOnce();
}

void NullSocialProvider::sendAppRequest(int, const std::string&, const std::vector<std::string>&,
                                        const std::map<std::string, std::string>&, const std::string&) {
    sayOnce();
}

// The flag belongs to the provider object, so a newly installed null provider logs once more; it
// is mutable because isSessionActive is const.
void NullSocialProvider::sayOnce() const {
    if (!said_) {
        said_ = true;
        log("Social: this platform has no social network; there is no session");
    }
}

SocialPlugin* SocialPlugin::getInstance() {
    // One per thread, like the engine's other singletons: simulator workers never share one.
    thread_local SocialPlugin instance;
    return &instance;
}

SocialPlugin::SocialPlugin() : provider_(std::make_unique<NullSocialProvider>()) {}

std::unique_ptr<SocialProvider> SocialPlugin::setProvider(std::unique_ptr<SocialProvider> provider) {
    std::unique_ptr<SocialProvider> previous = std::move(provider_);
    // provider_ must never stay null, because the forwarding methods dereference it without a
    // test.
    provider_ = provider ? std::move(provider) : std::make_unique<NullSocialProvider>();
    return previous;
}

void SocialPlugin::clearDelegate(SocialDelegate* delegate) {
    if (delegate_ == delegate) {
        delegate_ = nullptr;
    }
}

void SocialPlugin::deliverSession(int code, const std::string& message) {
    if (delegate_) {
        delegate_->onSessionCallback(code, message);
    }
}

void SocialPlugin::deliverUserDetails(int code, const std::string& message, const SocialUser* user) {
    if (delegate_) {
        delegate_->onUserDetailsCallback(code, message, user);
    }
}

void SocialPlugin::deliverSendRequest(int code, const std::string& message,
                                      const std::vector<std::string>& friendIds) {
    if (delegate_) {
        delegate_->onSendRequestCallback(code, message, friendIds);
    }
}

}  // namespace engine
