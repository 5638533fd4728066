/*
 * Opens one of the two social popups over the parent, after installing the login callback so that
 * a connection made from the popup finds its handler.
 */
#include "game/social/SocialButton.h"

#include "game/social/LayerFacebook.h"
#include "game/social/LayerInviteFacebook.h"
#include "game/social/SocialLogin.h"

namespace social_button {

namespace {
constexpr int kPopupZOrder = 100;
}

void open(engine::Node* parent, FbShareListener* listener) {
    if (!parent) {
        return;
    }
    // The host's answer to the connection goes to the social rules (again harmless).
    SocialLogin::install();
    // Built in both cases because it answers whether a session is active; if one is, it never gets
    // a parent and the invite popup is added instead.
    LayerFacebook* connect = LayerFacebook::create();
    connect->setListener(listener);
    if (connect->isLogin()) {
        LayerInviteFacebook* invite = LayerInviteFacebook::create();
        invite->setListener(listener);
        parent->addChild(invite, kPopupZOrder);
        invite->showInviteView();
    } else {
        parent->addChild(connect, kPopupZOrder);
        connect->showConnectView();
    }
}

}  // namespace social_button
