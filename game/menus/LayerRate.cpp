/*
 * Asks a yes-or-no question in a modal popup and closes itself on either answer. init() routes the
 * "no" button and the close button to the same method, while "yes" first calls the host and then
 * takes that same way out. The closing flag is shared by all three, so the layer is removed once
 * however many taps arrive.
 */
#include "game/menus/LayerRate.h"

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Helper.h"
#include "game/lobby/LobbyHostCallbacks.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::Widget;

UICallbackListener* LayerRate::plistener = nullptr;

namespace {

constexpr const char* kPanel = "Panel_rate_menu";
constexpr const char* kClose = "Button_close";
constexpr const char* kYes = "Button_yes";
constexpr const char* kNo = "Button_no";

Widget* find(Widget* root, const char* name) {
    return widget_binding::seek(root, name, "LayerRate", LayerRate::kLayoutFile);
}

}  // namespace

bool LayerRate::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    widget_binding::PopupParts parts;
    parts.owner = "LayerRate";
    parts.file = kLayoutFile;
    parts.backdrop = kPanel;  // modal: the screen below hears nothing while the prompt is up
    parts.entrance = widget_binding::PopupParts::Entrance::ByNode;
    parts.closeButton = kClose;
    parts.onClose = [this] { btnCloseCallback(); };
    root = widget_binding::setUpPopup(this, parts).root;
    if (!root) {
        // Without its layout the prompt is an empty layer, yet init() succeeds; no button is wired
        // and getLayout() returns null.
        return true;
    }
    widget_binding::onTouchEnded(find(root, kYes), [this] { btnYesCallback(); });
    widget_binding::onTouchEnded(find(root, kNo), [this] { btnCloseCallback(); });
    return true;
}

void LayerRate::btnYesCallback() {
    // The host is called while the prompt is still in place; the closing action is queued
    // afterwards.
    LobbyHostCallbacks::rateGame();
    btnCloseCallback();
}

void LayerRate::btnCloseCallback() {
    // A tap can still arrive between queuing the removal and its running, and a second RemoveSelf
    // must not be queued.
    if (closing) {
        return;
    }
    closing = true;
    // Removed after the touch callback returns.
    runAction(engine::RemoveSelf::create());
}

ScreenContent LayerRate::screenContent() {
    const std::string panel = kPanel;
    return {"LayerRate",
            {{kLayoutFile,
              {{kPanel, "Panel"},
               {panel + "/" + kClose, "Button"},
               {panel + "/" + kYes, "Button"},
               {panel + "/" + kNo, "Button"}}}},
            {}};
}
