// The connect popup over the lobby: connects the game to the social network. It is the
// plugin's delegate from the end of its entrance until it is left; the user details it
// hears ask the host to finish the connection (whose answer, logInFbCallback, pays the
// login reward: SocialLogin).
#pragma once

#include "engine/core/scene/Layer.h"
#include "engine/core/social/SocialPlugin.h"
#include "game/content/ScreenContent.h"

class FbShareListener;

namespace engine::ui {
class Widget;
}

class LayerFacebook : public engine::Layer, public engine::SocialDelegate {
  public:
    static constexpr const char* kLayoutFile = "facebook_connect.json";

    ENGINE_CREATE_FUNC(LayerFacebook)
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Whether a session is active; when one is, the host is asked to finish the connection.
    bool isLogin();
    void showConnectView();
    engine::Node* getClickRef() const { return clickRef; }
    void setClickRef(engine::Node* button) { clickRef = button; }
    void setListener(FbShareListener* value) { listener = value; }

    void btnConnectCallback();
    void btnCloseCallback();

    // --- SocialDelegate ---
    void onSessionCallback(int code, const std::string& message) override;
    void onUserDetailsCallback(int code, const std::string& message, const engine::SocialUser* user) override;
    void onSendRequestCallback(int, const std::string&, const std::vector<std::string>&) override {}

    static ScreenContent screenContent();

  private:
    void close();

    engine::ui::Widget* root = nullptr;
    FbShareListener* listener = nullptr;
    engine::Node* clickRef = nullptr;
    bool closing = false;
};
