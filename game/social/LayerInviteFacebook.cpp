/*
 * Drives the invite popup: it builds the layout, sends an app request through the social plugin
 * and reacts to the plugin's answer. A tap on invite sends the request when a session is active,
 * or else asks the host to log in. The answer comes back in onSendRequestCallback while this layer
 * is the plugin's delegate, from the end of the enter transition until close() or onExit(). A sent
 * request leads to the reward and closes the popup; after a cancel or an error it stays open.
 */
#include "game/social/LayerInviteFacebook.h"

#include "engine/core/Log.h"
#include "engine/core/ui/MessageBox.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/services/AnalyticsData.h"
#include "game/services/HostInterface.h"
#include "game/social/SocialLogin.h"
#include "game/social/SocialPopup.h"
#include "game/ui/AudioManager.h"
#include "game/ui/WidgetBinding.h"

namespace {

constexpr const char* kPanel = "Panel_invite";
constexpr const char* kInvite = "Button_invite";
constexpr const char* kClose = "Button_close";
constexpr const char* kTips = "BitmapLabel_tips_3";
// Display text only: the amount paid is SocialLogin::kInviteReward (20000), so the two must change
// together.
constexpr const char* kAdvertisedReward = "20,000";
constexpr int kAppRequestType = 2;

}  // namespace

bool LayerInviteFacebook::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // No panel callback is passed, so touching the panel does not close this popup; the close
    // button does.
    root = social_popup::load(this, kLayoutFile, "LayerInviteFacebook", kPanel, kTips, kAdvertisedReward, {});
    if (root) {
        widget_binding::onTouchEnded(social_popup::find(root, kInvite, "LayerInviteFacebook", kLayoutFile),
                                     [this] { btnInviteCallback(); });
        widget_binding::onTouchEnded(social_popup::find(root, kClose, "LayerInviteFacebook", kLayoutFile),
                                     [this] { btnCloseCallback(); });
    }
    return true;
}

void LayerInviteFacebook::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    engine::log("set Delegate");
    engine::SocialPlugin::getInstance()->setDelegate(this);
}

void LayerInviteFacebook::onExit() {
    engine::SocialPlugin::getInstance()->clearDelegate(this);
    engine::Layer::onExit();
}

void LayerInviteFacebook::showInviteView() {
    setVisible(true);
}

std::string LayerInviteFacebook::invitationMessage() {
    return std::string(kGameTitle) + " is amazing Slots Game! Come on, I'm waiting for you!";
}

void LayerInviteFacebook::btnInviteCallback() {
    engine::SocialPlugin* plugin = engine::SocialPlugin::getInstance();
    if (plugin->isLoggedIn()) {
        engine::log("invite friends via facebook!");
        plugin->sendAppRequest(kAppRequestType, invitationMessage(), {}, {}, "");
    } else {
        HostInterface::call(HostInterface::kActivityClass, "logInFacebook", "(Z)V", {false},
                            "JNI pushNotification is not exist");
        AnalyticsData::recordingEventWithParams("Invite_Fb_Friends", AnalyticsData::createParamsJsonString());
    }
}

void LayerInviteFacebook::btnCloseCallback() {
    AudioManager::getInstance()->playEffectMusic("btn_click");
    close();
}

void LayerInviteFacebook::close() {
    if (closing) {
        return;
    }
    closing = true;
    // The delegate goes now instead of waiting for onExit, so an answer that arrives before the
    // removal no longer reaches this layer. The removal itself is left to the scheduler because
    // close() runs inside the layer's own button and request callbacks, which must finish before
    // the object can go.
    engine::SocialPlugin::getInstance()->clearDelegate(this);
    scheduleOnce([this](float) { removeFromParent(); }, 0.0f, "remove");
}

void LayerInviteFacebook::onSendRequestCallback(int code, const std::string& message,
                                                const std::vector<std::string>&) {
    switch (code) {
        case kRequestSent:
            engine::log("Request sent successfully");
            // Pays on the first sent request only; later ones return false here, yet the event,
            // the message and the closing still follow.
            SocialLogin::payInviteReward(listener);
            AnalyticsData::recordingEventWithParams("Invite_Friends_From_Facebook_successfully",
                                                    AnalyticsData::createParamsJsonString());
            engine::ui::MessageBox::show(message, "INVITE FRIENDS");
            close();
            break;
        case kRequestCancelled:
            engine::log("Request Sending Cancelled: %s", message.c_str());
            break;
        case kRequestError:
            engine::log("Request Sending Error: %s", message.c_str());
            engine::SocialPlugin::getInstance()->logout();
            break;
        default:
            break;
    }
}

ScreenContent LayerInviteFacebook::screenContent() {
    return social_popup::content("LayerInviteFacebook", kLayoutFile, kPanel, kTips, {kInvite, kClose});
}
