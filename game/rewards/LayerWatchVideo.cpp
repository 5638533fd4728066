/*
 * Shows a popup offering one reward for watching a video and passes the player's answer on. The
 * work starts in setType(), not in init(): it fixes the reward and amount, rebuilds the popup and
 * binds its two buttons. Either answer hides the whole layer, and a later setType() call shows it
 * again with a new offer. Nothing is credited here; accepting only hands the type and amount to
 * AdManager.
 */
#include "game/rewards/LayerWatchVideo.h"

#include "engine/core/Log.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "game/data/DataCenter.h"
#include "game/rewards/RewardsLayout.h"
#include "game/services/AdManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::TouchEventType;
using engine::ui::Widget;

namespace {

constexpr const char* kOwner = "LayerWatchVideo";

Widget* videoSeek(engine::Node* root, const std::string& path) {
    return rewards_layout::seek(root, path, kOwner, LayerWatchVideo::kLayoutFile);
}

// Shares the gem fallback of setType(): a value that is neither experience nor coins gets the gem
// icon.
const char* iconOf(int type) {
    switch (type) {
        case LayerWatchVideo::kExperience:
            return "icon_exp.png";
        case LayerWatchVideo::kCoins:
            return "icon_coin.png";
        default:
            return "icon_gem.png";
    }
}

}  // namespace

LayerWatchVideo* LayerWatchVideo::create() {
    return engine::createAutoreleased<LayerWatchVideo>();
}

bool LayerWatchVideo::init() {
    return engine::Layer::init();
}

void LayerWatchVideo::setType(int value) {
    // The range test relies on the reward types being consecutive, from 0 for gems to 2 for coins.
    // A value of 3 is logged and becomes 0.
    if (value < kGems || value > kCoins) {
        engine::log("LayerWatchVideo: unknown reward type %d; offering gems", value);
        value = kGems;
    }
    type = value;
    amount = DataCenter::getInstance()->getRandomBonusNum();
    if (root) {
        // Each call builds a new popup, so the former one is removed first or the two would lie on
        // top of each other.
        root->removeFromParent();
    }
    widget_binding::PopupParts parts;
    parts.owner = kOwner;
    parts.file = kLayoutFile;
    parts.backdrop = "Panel_random";
    parts.entrance = widget_binding::PopupParts::Entrance::ByNode;
    root = widget_binding::setUpPopup(this, parts).root;
    if (!root) {
        return;
    }
    // Undoes the hiding done by either button, which would otherwise keep a reused layer
    // invisible.
    setVisible(true);
    if (auto* picture = dynamic_cast<engine::ui::ImageView*>(videoSeek(root, "Image_bonus"))) {
        picture->loadTexture(iconOf(type));
    }
    widget_binding::setText(videoSeek(root, "Image_bonus/Label_num"), rewards_layout::format("%lu", amount));
    // The callback reads `type` and `amount` when tapped, so it sends the values of the latest
    // setType() call.
    widget_binding::onTouchEnded(videoSeek(root, "yesbutton"), [this] {
        watchVideoYesCallback(nullptr, TouchEventType::ENDED, type, amount);
    });
    widget_binding::onTouchEnded(videoSeek(root, "nobutton"),
                                 [this] { watchVideoNoCallback(nullptr, TouchEventType::ENDED); });
}

void LayerWatchVideo::watchVideoYesCallback(engine::Ref*, TouchEventType event, int rewardType,
                                            int rewardAmount) {
    if (event != TouchEventType::ENDED) {
        return;
    }
    // The reward travels with the request, so the later payment does not depend on this layer
    // still showing the offer.
    AdManager::showVideoAds(rewardType, rewardAmount);
    setVisible(false);
    rewards_layout::playEffect("btn_click");
}

void LayerWatchVideo::watchVideoNoCallback(engine::Ref*, TouchEventType event) {
    if (event != TouchEventType::ENDED) {
        return;
    }
    setVisible(false);
    rewards_layout::playEffect("btn_click");
}

ScreenContent LayerWatchVideo::screenContent() {
    return {"LayerWatchVideo",
            {{kLayoutFile,
              {{"Panel_random", ""},
               {"Panel_random/Image_bonus", "ImageView"},
               {"Image_bonus/Label_num", ""},
               {"Panel_random/yesbutton", "Button"},
               {"Panel_random/nobutton", "Button"}}}},
            {"icon_gem.png", "icon_exp.png", "icon_coin.png"}};
}
