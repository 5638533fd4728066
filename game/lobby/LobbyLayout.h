// The names the lobby's sources share: widgets of the page layouts and the exit panel, the
// pictures the path timer adds, timer keys and z-orders; and two small helpers.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/base/Types.h"
#include "engine/core/scene/Node.h"

namespace lobby_layout {

// Widget names of the page layouts.
inline constexpr const char* kBgScrollView = "ScrollView_bg_layer";
inline constexpr const char* kMainBg = "Image_main_bg";
inline constexpr const char* kLevelScrollView = "ScrollView_level_layer";
inline constexpr const char* kPanelTop = "Panel_top";
inline constexpr const char* kPanelCoin = "Panel_coin";
inline constexpr const char* kPanelGem = "Panel_gem";
inline constexpr const char* kCoinLabel = "BitmapLabel_coin_num";
inline constexpr const char* kGemLabel = "BitmapLabel_gem_num";
inline constexpr const char* kImageCoin = "Image_coin";
inline constexpr const char* kImageGem = "Image_gem";
// The coin and the gem panel both hold a button of this name, so a lookup has to start from the
// right panel. The HUD searches below "Panel_coin" and "Panel_gem" for this reason; a search from
// the page layout could not tell the two apart.
inline constexpr const char* kButtonBuy = "Button_buy";
inline constexpr const char* kButtonHome = "Button_home";
inline constexpr const char* kButtonSetting = "Button_setting";
inline constexpr const char* kButtonMission = "Button_mission";
inline constexpr const char* kButtonWatchTv = "Button_watchtv";
inline constexpr const char* kImageStart = "Image_start";
inline constexpr const char* kImageGetFree = "Image_getfree";
inline constexpr const char* kImageWatch = "Image_watch";
inline constexpr const char* kButtonFirstPay = "Button_firstpay";
inline constexpr const char* kPanelBottom = "Panel_bottom";
inline constexpr const char* kPanelLeft = "Panel_left";
inline constexpr const char* kLevelLabel = "level_num";
inline constexpr const char* kButtonFacebook = "Button_facebook_login";
inline constexpr const char* kPanelCenter = "Panel_center";
inline constexpr const char* kButtonCasino = "Button_casino";
inline constexpr const char* kButtonJacks = "Button_JacksOrBetter";
inline constexpr const char* kLuckyWheelBg = "Image_luckywheel_bg";
inline constexpr const char* kButtonLuckyWheel = "Button_luckywheel";
inline constexpr const char* kPanelRight = "Panel_right";
inline constexpr const char* kPanelForward = "Panel_forward";
inline constexpr const char* kButtonForward = "Button_forward";
inline constexpr const char* kPanelBackward = "Panel_backward";
inline constexpr const char* kButtonBackward = "Button_backward";
// A format for formatted(), not a finished name: index 2 gives "Panel_level_2". The content check
// asks for indexes 0 to 3 on every page, so the number is the tile's place on the page and not the
// machine index.
inline constexpr const char* kTilePanel = "Panel_level_%d";
inline constexpr const char* kPathPanel = "Panel_path_%d";
// Every path panel uses this same name for its points, so it identifies a point only together with
// its panel.
inline constexpr const char* kPoint = "Image_point";
// Tile parts of our own layouts: the lock over a locked machine and its unlock level.
inline constexpr const char* kTileLock = "Image_lock";
inline constexpr const char* kTileThumb = "Image_thumb";
inline constexpr const char* kTileLevelCaption = "BitmapLabel_unlock_level";
inline constexpr const char* kUnlockMenu = "Panel_unlock_menu";
inline constexpr const char* kUnlockOption = "Panel_unlock_option";
inline constexpr const char* kUnlockBoard = "Panel_unlock";
inline constexpr const char* kUnlockImageLevel = "Image_level";
inline constexpr const char* kUnlockStars = "BitmapLabel_unlock_stars";
inline constexpr const char* kUnlockStarsTips = "BitmapLabel_unlock_stars_tips";
inline constexpr const char* kUnlockGems = "BitmapLabel_unlock_gems";
inline constexpr const char* kUnlockGemsTips = "BitmapLabel_unlock_gems_tips";
inline constexpr const char* kButtonUnlock = "Button_unlock";
inline constexpr const char* kButtonUnlockClose = "Button_unlock_close";
inline constexpr const char* kExitPanel = "Panel_ExitGame";
inline constexpr const char* kExitYes = "yesbutton";
inline constexpr const char* kExitNo = "nobutton";

// This and the next name are picture files, not widgets: the content check lists them among the
// files instead of looking them up in a layout.
inline constexpr const char* kPointGlow = "levelpoint_choosed.png";
inline constexpr const char* kHereMarker = "ui_font_youarehere.png";

// Timer keys name a schedule within one scene, so the two must stay different from each other.
inline constexpr const char* kPathTimerKey = "SelectLevelScene::lightUpPathPoint";
inline constexpr const char* kWatchFlipKey = "SelectLevelScene::watchFlip";
// Must keep the same text as LobbyHostCallbacks::kRefreshNotification, since observers and posters
// meet only through this string.
inline constexpr const char* kRefreshNotification = "REFRESH_COIN_GEM_NOTIFY";

// Marks the missions button's pulse so that a tap can stop that action alone.
inline constexpr int kPulseTag = 7001;
inline constexpr int kMarkerZOrder = 100;
// Orders the exit panel among the children of rootLayer, while kPopupZOrder orders popups among
// the children of the scene itself, so 200 and 50 do not compete directly.
inline constexpr int kExitZOrder = 200;
inline constexpr int kPopupZOrder = 50;
// A discount offer stays open this long after it started.
inline constexpr int kDiscountSeconds = 1200;

// printf-style text of one int.
inline std::string formatted(const char* format, int value) {
    // Longer results are cut to 63 characters and still terminated. The format must consume
    // exactly one int: "%d" with 7 gives "7".
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The centre of a node in the space of `space`.
inline engine::Vec2 centreIn(engine::Node* node, engine::Node* space) {
    // The content size is in the node's own unscaled units, so a 100 by 40 node gives the local
    // point (50, 20); going through world space then applies the transforms of both branches of
    // the tree. Neither pointer may be null.
    const engine::Size& size = node->getContentSize();
    return space->convertToNodeSpace(
        node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f)));
}

}  // namespace lobby_layout
