// The lobby's exit panel and keys: the home button and the back key ask whether to leave
// the game; the back key or a tap around the board closes the question. With a popup over
// the page the key closes the popup first.
#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/base/Director.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Helper.h"
#include "game/data/DataCenter.h"
#include "game/lobby/LobbyLayout.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::Vec2;
using engine::ui::Widget;
using namespace lobby_layout;

void SelectLevelScene::initExitPanel() {
    exitLayout = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kExitLayoutFile);
    if (!exitLayout) {
        return;
    }
    exitLayout->setVisible(false);
    rootLayer->addChild(exitLayout, kExitZOrder);
    auto dismiss = [this] {
        hideExitPanel();
        playEffect("btn_click");
    };
    // The dimmed area around the board closes it as well, and keeps taps off the page.
    widget_binding::onTouchEnded(exitLayout, dismiss);
    widget_binding::onTouchEnded(seekIn(exitLayout, kExitPanel, kExitLayoutFile), dismiss);
    widget_binding::onTouchEnded(seekIn(exitLayout, kExitNo, kExitLayoutFile), dismiss);
    widget_binding::onTouchEnded(seekIn(exitLayout, kExitYes, kExitLayoutFile), [this] {
        hideExitPanel();
        engine::Director::getInstance()->end();
    });
}

void SelectLevelScene::showExitPanel() {
    if (!exitLayout) {
        return;
    }
    exitLayout->setVisible(true);
    exitShown = true;
    Tools::playMenuAnimation(engine::ui::Helper::seekWidgetByName(exitLayout, kExitPanel));
}

void SelectLevelScene::hideExitPanel() {
    if (exitLayout) {
        exitLayout->setVisible(false);
    }
    exitShown = false;
}

void SelectLevelScene::initKeyboard() {
    engine::KeyboardDispatcher* keys = engine::KeyboardDispatcher::getInstance();
    keys->removeListenersForTarget(this);
    keyListener = keys->addKeyReleasedListener(this, [this](engine::KeyCode key) {
        if (key != engine::KeyCode::KEY_BACK && key != engine::KeyCode::KEY_ESCAPE &&
            key != engine::KeyCode::KEY_BACKSPACE) {
            return;
        }
        if (exitShown) {
            hideExitPanel();
            playEffect("btn_click");
            return;
        }
        // The popup on top hears the key first, as in a machine: a board, menu, store or
        // offer closes through its own close button (one asking for an answer stays), and
        // the unlock offer closes as its close button does. Only a bare page asks to leave.
        if (widget_binding::isPopupOver(this, rootLayer)) {
            widget_binding::closePopupOnTop();
            return;
        }
        if (unlockMenu && unlockMenu->isVisible()) {
            playEffect("btn_click");
            hideUnlockPopup();
            return;
        }
        showExitPanel();
    });
}
