/*
 * Gathers what the store popups need: offerPopup only fills a PopupParts record for the widget
 * binding to act on, seek forwards to the shared lookup with the tag "Store", and removeAfter
 * queues the removal as an action on the node itself.
 */
#include "game/store/StoreLayout.h"

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Helper.h"
#include "game/ui/AudioManager.h"
#include "game/ui/WidgetBinding.h"

namespace store_layout {

engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& file) {
    return widget_binding::seek(root, path, "Store", file);
}

void removeAfter(engine::Node* node, float delay) {
    if (delay <= 0.0f) {
        node->runAction(engine::RemoveSelf::create());
    } else {
        node->runAction(
            engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create()));
    }
}

widget_binding::PopupParts offerPopup(const std::string& file, const std::string& board,
                                      std::function<void()> close) {
    widget_binding::PopupParts parts;
    parts.owner = "Store";
    parts.file = file;
    parts.backdrop = "Panel_popup";
    // Copied here and moved only at its last use below; moving it first would leave the backdrop
    // tap with a callback in an unspecified state.
    parts.onBackdropTap = close;
    parts.board = board;
    parts.entrance = widget_binding::PopupParts::Entrance::ByNode;
    parts.closeButton = "Button_close";
    parts.onClose = std::move(close);
    return parts;
}

void playClick() {
    AudioManager::getInstance()->playEffectMusic("btn_click");
}

}  // namespace store_layout
