// The invite popup over the lobby, shown once the game is connected: sends an app request
// to friends; the first request sent pays the invitation reward once (SocialLogin).
#pragma once

#include "engine/core/scene/Layer.h"
#include "engine/core/social/SocialPlugin.h"
#include "game/content/ScreenContent.h"

class FbShareListener;

namespace engine::ui {
class Widget;
}

class LayerInviteFacebook : public engine::Layer, public engine::SocialDelegate {
  public:
    static constexpr const char* kLayoutFile = "facebook_invite.json";
    // The game's title, which opens the invitation message.
    static constexpr const char* kGameTitle = "Slots";

    ENGINE_CREATE_FUNC(LayerInviteFacebook)
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void showInviteView();
    void setListener(FbShareListener* value) { listener = value; }
    static std::string invitationMessage();

    void btnInviteCallback();
    void btnCloseCallback();

    // --- SocialDelegate ---
    void onSessionCallback(int, const std::string&) override {}
    void onUserDetailsCallback(int, const std::string&, const engine::SocialUser*) override {}
    void onSendRequestCallback(int code, const std::string& message,
                               const std::vector<std::string>& friendIds) override;

    static ScreenContent screenContent();

  private:
    void close();

    engine::ui::Widget* root = nullptr;
    FbShareListener* listener = nullptr;
    bool closing = false;
};
