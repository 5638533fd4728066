/*
 * Formats numbers and times, fits panels to the window and plays the popup entrance. Both time
 * readers go through the engine clock, so they follow whichever clock is installed. The fitting
 * and entrance methods log and return on a null node, then hand over to the two file-local
 * helpers; fitting measures by the window size, the entrance by the visible size. No state is kept
 * between calls.
 */
#include "game/ui/Tools.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Node.h"
#include "game/services/HostInterface.h"
#include "game/ui/AudioManager.h"

namespace {

constexpr float kPopupOvershoot = 1.1f;
constexpr float kPopupGrowSeconds = 0.3f;
constexpr float kPopupSettleSeconds = 0.2f;

// Grows the node from `startScale` to a little past full size, then settles at full
// size, centred horizontally at `heightFraction` of the visible height.
void playEntrance(engine::Node* node, float startScale, float heightFraction) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    node->setScale(startScale);
    // With the anchor in the middle the node grows evenly around its centre instead of out of a
    // corner.
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(0.5f * visible.width, heightFraction * visible.height);
    // Takes half a second in all: 0.3 s up to 1.1, then 0.2 s back to 1. The node ends at scale 1
    // whatever it had before, so a scale set earlier by adjustByFrameSize is lost.
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(kPopupGrowSeconds, kPopupOvershoot),
                                             engine::ScaleTo::create(kPopupSettleSeconds, 1.0f)));
    AudioManager::getInstance()->playEffectMusic("popup_dialog");
}

void centreInWindow(engine::Node* widget) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    widget->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    widget->setPosition(0.5f * window.width, 0.5f * window.height);
}

}  // namespace

int32_t Tools::getcurrTime() {
    // The count fits a signed 32-bit value until January 2038.
    return static_cast<int32_t>(engine::clock().epochSeconds());
}

std::string Tools::getcurrDate() {
    const time_t now = static_cast<time_t>(engine::clock().epochSeconds());
    struct tm local {};
    localtime_r(&now, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string Tools::getTimeStr(int seconds) {
    // A countdown that overran its end shows zero rather than negative fields.
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string Tools::numberFormat(unsigned long n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the number of digits left is a multiple of three: 1234567 gets one
        // at index 1, with six left, and one at index 4, with three left. The test on i keeps
        // 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

// The window is the design area after the fixed-width policy: its height follows the
// screen's aspect ratio, and the panels are laid out in design points.
void Tools::adjustByFrameSize(engine::Node* widget) {
    if (!widget) {
        engine::log("Tools::adjustByFrameSize: no widget to fit");
        return;
    }
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    const float contentHeight = widget->getContentSize().height;
    if (windowHeight == contentHeight) {
        return;
    }
    // A window lower than the panel does not shrink it; the panel is only centred and sticks out
    // equally above and below. The second test avoids dividing by the height of an empty panel.
    if (windowHeight > contentHeight && contentHeight > 0.0f) {
        widget->setScale(windowHeight / contentHeight);
    }
    centreInWindow(widget);
}

void Tools::adjustByFrameSizeWithoutScale(engine::Node* widget) {
    if (!widget) {
        engine::log("Tools::adjustByFrameSizeWithoutScale: no widget to centre");
        return;
    }
    centreInWindow(widget);
}

void Tools::playMenuAnimation(engine::Node* panel) {
    if (!panel) {
        engine::log("Tools::playMenuAnimation: no panel to show");
        return;
    }
    playEntrance(panel, 0.0f, 0.53f);
}

void Tools::playMenuAnimationByNode(engine::Node* node) {
    if (!node) {
        engine::log("Tools::playMenuAnimationByNode: no node to show");
        return;
    }
    // A node that ignores its anchor is placed by its bottom-left corner, so the position set by
    // the entrance would not centre it.
    node->setIgnoreAnchorPointForPosition(false);
    playEntrance(node, 0.3f, 0.5f);
}

void Tools::loadInterstitialAdToShow() {
    HostInterface::call(HostInterface::kActivityClass, "readyToShowAd", "()V", {},
                        "JNI readyToShowAd is not exist");
}
