/*
 * Turns layout files into screens and popups whose widgets react to touches. Setting up a popup
 * loads the layout first, then searches the loaded tree for the backdrop, the board and the close
 * button, and hangs handlers on those it finds; a missing widget comes back as null and the step
 * that needs it is skipped. The back-key helpers work the other way: they look at what the scene
 * shows and send a tap through the same touch path a finger uses.
 */
#include "game/ui/WidgetBinding.h"

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/touch/WidgetPress.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/Tools.h"

namespace widget_binding {

engine::ui::Widget* loadCentred(engine::Node* parent, const std::string& file) {
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
    if (!root) {
        return nullptr;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The origin is added because the visible area need not start at 0. With origin x 20 and
    // visible width 960 the root's centre lands at x = 20 + 480 = 500.
    root->setPosition(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
    parent->addChild(root);
    return root;
}

engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& owner,
                         const std::string& file) {
    // A null root returns without a log line, so a lookup below a widget that is already missing
    // adds no second message.
    if (!root) {
        return nullptr;
    }
    // A plain name finds the first widget of that name, skipping other nodes that share it.
    engine::ui::Widget* widget = path.find('/') == std::string::npos
                                     ? engine::ui::Helper::seekWidgetByName(root, path)
                                     : engine::ui::Helper::seekWidgetByPath(root, path);
    if (!widget) {
        engine::log("%s: \"%s\" has no widget \"%s\"", owner.c_str(), file.c_str(), path.c_str());
    }
    return widget;
}

// The casts tell the two text widgets apart; a null label fails both, so the result of a failed
// seek can be passed straight in.
void setText(engine::ui::Widget* label, const std::string& text) {
    if (auto* bmfont = dynamic_cast<engine::ui::TextBMFont*>(label)) {
        bmfont->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(label)) {
        plain->setString(text);
    }
}

void onTouchEnded(engine::ui::Widget* widget, std::function<void()> handler) {
    if (!widget) {
        return;
    }
    // The handler must hold a callable, since it is called unchecked when the touch ends.
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [handler = std::move(handler)](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::ENDED) {
                handler();
            }
        });
}

Popup setUpPopup(engine::Node* layer, const PopupParts& parts) {
    Popup popup;
    popup.root = loadCentred(layer, parts.file);
    if (!popup.root) {
        return popup;
    }
    popup.backdrop = seek(popup.root, parts.backdrop, parts.owner, parts.file);
    // Without a backdrop the board stays null and no entrance plays, but the close button is still
    // set up because it is searched from the root.
    if (popup.backdrop) {
        Tools::adjustByFrameSize(popup.backdrop);
        popup.backdrop->setTouchEnabled(true);
        popup.backdrop->setSwallowTouches(true);
        if (parts.onBackdropTap) {
            onTouchEnded(popup.backdrop, parts.onBackdropTap);
        }
        popup.board =
            parts.board.empty() ? popup.backdrop : seek(popup.backdrop, parts.board, parts.owner, parts.file);
    }
    if (popup.board) {
        if (parts.boardTakesTouches) {
            popup.board->setTouchEnabled(true);
        }
        switch (parts.entrance) {
            case PopupParts::Entrance::Menu:
                Tools::playMenuAnimation(popup.board);
                break;
            case PopupParts::Entrance::ByNode:
                Tools::playMenuAnimationByNode(popup.board);
                break;
            case PopupParts::Entrance::None:
                break;
        }
    }
    if (!parts.closeButton.empty()) {
        onTouchEnded(seek(popup.root, parts.closeButton, parts.owner, parts.file), parts.onClose);
    }
    return popup;
}

bool tapReachable(const std::string& name) {
    // The release follows only a press that landed; it ends the touch, which is when handlers set
    // by onTouchEnded run.
    engine::WidgetPress press(engine::WidgetPress::kFirstTouchId + 2);
    if (!press.press(name)) {
        return false;
    }
    press.release();
    return true;
}

bool isPopupOver(const engine::Node* scene, const engine::Node* screenRoot) {
    if (!scene) {
        return false;
    }
    for (const engine::Node* child : scene->getChildren()) {
        // Only direct children count, and hidden layers or nodes of other types do not make a
        // popup.
        if (child != screenRoot && child->isVisible() && dynamic_cast<const engine::Layer*>(child)) {
            return true;
        }
    }
    return false;
}

// The close buttons of the popups: the settings menu's, the boards', offers' and social
// popups' ("Button_close") and the store's ("closebutton"). Answers ("nobutton": the
// double-up's buy-back question, the video offer; the daily bonus's collect) are the
// player's to give.
bool closePopupOnTop() {
    // The names are tried in this order and the first successful tap ends the loop, so one call
    // taps at most one button.
    for (const char* close : {"Button_menu_close", "Button_close", "closebutton"}) {
        if (tapReachable(close)) {
            return true;
        }
    }
    return false;
}

}  // namespace widget_binding
