/*
 * Builds the parts the social popups have in common on top of widget_binding, and declares the
 * same widgets for the content description. Both load() and content() derive the backdrop's name
 * from the panel's, so a layout has to follow that naming for either to match it.
 */
#include "game/social/SocialPopup.h"

#include "engine/core/ui/widgets/TextBMFont.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/ui/WidgetBinding.h"

namespace social_popup {

engine::ui::Widget* find(engine::ui::Widget* root, const char* name, const std::string& owner,
                         const std::string& file) {
    return widget_binding::seek(root, name, owner, file);
}

engine::ui::Widget* load(engine::Node* layer, const std::string& file, const std::string& owner,
                         const char* panel, const char* tips, const char* tipsText,
                         std::function<void()> onPanelTouched) {
    widget_binding::PopupParts parts;
    parts.owner = owner;
    parts.file = file;
    // The dimmed backdrop keeps the lobby from hearing touches; the popup's panel makes the
    // entrance and, touched, closes the popup (its buttons, above it, take their own).
    parts.backdrop = std::string(panel) + "_root";
    parts.board = panel;
    parts.boardTakesTouches = true;
    parts.entrance = widget_binding::PopupParts::Entrance::Menu;
    const widget_binding::Popup popup = widget_binding::setUpPopup(layer, parts);
    // An empty function counts as false, so a popup that passes none leaves its panel without a
    // handler.
    if (popup.board && onPanelTouched) {
        widget_binding::onTouchEnded(popup.board, std::move(onPanelTouched));
    }
    // The cast gives null when the widget is absent or of another type, and the layout's own text
    // then stays.
    if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(find(popup.root, tips, owner, file))) {
        label->setString(tipsText);
    }
    return popup.root;
}

ScreenContent content(const std::string& owner, const std::string& file, const char* panel, const char* tips,
                      const std::vector<const char*>& buttons) {
    // For the panel "Panel_invite" this yields "Panel_invite_root", "Panel_invite" and, below it,
    // paths such as "Panel_invite/Button_close".
    const std::string prefix = std::string(panel) + "/";
    std::vector<WidgetLookup> lookups = {
        {std::string(panel) + "_root", "Panel"}, {panel, "Panel"}, {prefix + tips, "TextBMFont"}};
    for (const char* button : buttons) {
        lookups.push_back({prefix + button, "Button"});
    }
    return {owner, {{file, lookups}}, {}};
}

}  // namespace social_popup
