/*
 * Shows the connect popup and carries a login through to the host. The connect button starts the
 * plugin's login; the session callback only reports the outcome, and the user details that follow
 * store the user, ask the host to finish and close the popup. Callbacks arrive only while the
 * layer is the plugin's delegate, which both close() and onExit() end.
 */
#include "game/social/LayerFacebook.h"

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/ui/MessageBox.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/data/DataCenter.h"
#include "game/services/AnalyticsData.h"
#include "game/services/HostInterface.h"
#include "game/social/SocialPopup.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::Widget;

namespace {

// These names must match the widgets in the layout file. init() binds by them and screenContent()
// declares them, so a renamed widget is changed here once.
constexpr const char* kPanel = "Panel_connect";
constexpr const char* kConnect = "Button_connect";
constexpr const char* kClose = "Button_close";
constexpr const char* kTips = "BitmapLabel_tips_3";
// The popup advertises this figure; the reward the host's answer pays is SocialLogin's.
constexpr const char* kAdvertisedReward = "50,000";

}  // namespace

bool LayerFacebook::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    root = social_popup::load(this, kLayoutFile, "LayerFacebook", kPanel, kTips, kAdvertisedReward,
                              [this] { btnCloseCallback(); });
    // Without a root there is nothing to bind, yet init() still succeeds and the layer exists
    // without working buttons.
    if (root) {
        widget_binding::onTouchEnded(social_popup::find(root, kConnect, "LayerFacebook", kLayoutFile),
                                     [this] { btnConnectCallback(); });
        widget_binding::onTouchEnded(social_popup::find(root, kClose, "LayerFacebook", kLayoutFile),
                                     [this] { btnCloseCallback(); });
    }
    return true;
}

void LayerFacebook::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    engine::log("set Delegate");
    engine::SocialPlugin::getInstance()->setDelegate(this);
}

void LayerFacebook::onExit() {
    // Also covers a layer that is removed without close(), so that the plugin is not left with a
    // pointer to it.
    engine::SocialPlugin::getInstance()->clearDelegate(this);
    engine::Layer::onExit();
}

// More than a query: each call made during an active session sends the host request again.
bool LayerFacebook::isLogin() {
    if (!engine::SocialPlugin::getInstance()->isLoggedIn()) {
        return false;
    }
    HostInterface::call(HostInterface::kActivityClass, "logInFacebook", "(Z)V", {false},
                        "JNI pushNotification is not exist");
    return true;
}

void LayerFacebook::showConnectView() {
    setVisible(true);
}

void LayerFacebook::btnConnectCallback() {
    engine::SocialPlugin* plugin = engine::SocialPlugin::getInstance();
    // With a session already active the tap is only logged and recorded; the popup stays open.
    if (plugin->isLoggedIn()) {
        engine::log("you have login in facebook!");
    } else {
        engine::log("ready to login in facebook!");
        plugin->login(true);
    }
    AnalyticsData::recordingEventWithParams("Login_in_Facebook", AnalyticsData::createParamsJsonString());
}

void LayerFacebook::btnCloseCallback() {
    AudioManager::getInstance()->playEffectMusic("btn_click");
    close();
}

void LayerFacebook::close() {
    // A second tap can arrive before the removal on the next frame; the flag keeps it from
    // scheduling another.
    if (closing) {
        return;
    }
    closing = true;
    engine::SocialPlugin::getInstance()->clearDelegate(this);
    // Removed on the next frame, after the callback that closes it has returned.
    scheduleOnce([this](float) { removeFromParent(); }, 0.0f, "remove");
}

// An opened session does not close the popup, because the user details are still to come. Codes
// other than failed and opened are logged without a message box.
void LayerFacebook::onSessionCallback(int code, const std::string& message) {
    if (code == kSessionFailed) {
        engine::log("Login failed: %s", message.c_str());
        engine::ui::MessageBox::show("Login faied, please check your network and try again layer.",
                                     "Facebook Login Response");
    } else if (code == kSessionOpened) {
        engine::log("Login successful");
        engine::ui::MessageBox::show(message, "Facebook Login");
    } else {
        engine::log("Login failed: %s", message.c_str());
    }
}

void LayerFacebook::onUserDetailsCallback(int, const std::string&, const engine::SocialUser* user) {
    // Without user details nothing is stored, the host is not asked, and the popup stays open for
    // another try.
    if (!user) {
        return;
    }
    engine::SocialPlugin::getInstance()->setCurrentUser(*user);
    // The user and the email are stored before the host is asked, so they are in place when its
    // answer arrives.
    DataCenter::getInstance()->userEmail = user->email;
    HostInterface::call(HostInterface::kActivityClass, "logInFacebook", "(Z)V", {false},
                        "JNI pushNotification is not exist");
    close();
}

ScreenContent LayerFacebook::screenContent() {
    return social_popup::content("LayerFacebook", kLayoutFile, kPanel, kTips, {kConnect, kClose});
}
