// What every screen does with its layout: load a popup's layout centred on the visible
// area and set its parts up, find a widget by name path (with a log line naming the screen
// and the layout when it is missing), and act on touch-ended.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/Node.h"
#include "engine/core/ui/widgets/Widget.h"

namespace widget_binding {

// Loads the layout, anchors its root at its centre in the middle of the visible area and
// adds it to parent. nullptr (the reader has logged why) when it cannot be read.
engine::ui::Widget* loadCentred(engine::Node* parent, const std::string& file);

// The widget at the name path below root (a plain name is found anywhere below it).
// nullptr, with the line "<owner>: "<file>" has no widget "<path>"", when it is missing.
engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& owner,
                         const std::string& file);

// Sets the text of a bitmap-font or plain text widget; nothing for other widgets.
void setText(engine::ui::Widget* label, const std::string& text);

// Makes the widget touchable and runs handler when a touch ends on it (the game's button
// handlers act on touch-ended). Nothing for nullptr.
void onTouchEnded(engine::ui::Widget* widget, std::function<void()> handler);

// How a popup layer's layout plays its parts; setUpPopup does the steps every popup shares.
struct PopupParts {
    enum class Entrance {
        None,
        Menu,    // Tools::playMenuAnimation: grows from nothing
        ByNode,  // Tools::playMenuAnimationByNode: grows from a third
    };
    std::string owner;  // the screen, in log lines of missing widgets
    std::string file;   // the layout file
    // The full-screen panel: fitted to the window, touchable and swallowing, so the screen
    // below hears nothing while the popup is up.
    std::string backdrop;
    // When set, a tap that ends on the backdrop (outside the board) does this.
    std::function<void()> onBackdropTap;
    // The panel that makes the entrance, found below the backdrop; empty: the backdrop.
    std::string board;
    // The board takes its own touches (so they do not reach the backdrop's tap).
    bool boardTakesTouches = false;
    Entrance entrance = Entrance::None;
    // The close button (empty: none) and what it does.
    std::string closeButton;
    std::function<void()> onClose;
};

struct Popup {
    engine::ui::Widget* root = nullptr;  // nullptr when the layout could not be read
    engine::ui::Widget* backdrop = nullptr;
    engine::ui::Widget* board = nullptr;
};

// Loads parts.file centred into layer (loadCentred), then sets up, in this order, the
// backdrop, the board and its entrance, and the close button. A missing part is logged
// (seek) and skipped; with no layout nothing else is done and root is nullptr.
Popup setUpPopup(engine::Node* layer, const PopupParts& parts);

// A tap on the first widget of that name a finger could reach in the running scene, through
// the touch path; false, touching nothing, when none can be reached.
bool tapReachable(const std::string& name);

// A popup layer (menu, store, board, offer, bonus game, ...) is shown over the screen: a
// visible layer among the scene's children other than the screen's own root layer.
bool isPopupOver(const engine::Node* scene, const engine::Node* screenRoot);

// The back key's first step on a screen with a popup over it: the popup closes through its
// own close button, as a tap there would. False when no close button can be reached (a
// popup that asks for an answer, a bonus game): the key then does nothing else.
bool closePopupOnTop();

}  // namespace widget_binding
