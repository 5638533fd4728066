#include "game/social/SocialPopup.h"

#include "engine/core/ui/widgets/TextBMFont.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

namespace social_popup {

engine::ui::Widget* find(engine::ui::Widget* root, const char* name, const std::string& owner,
                         const std::string& file) {
    return widget_binding::seek(root, name, owner, file);
}

engine::ui::Widget* load(engine::Node* layer, const std::string& file, const std::string& owner,
                         const char* panel, const char* tips, const char* tipsText,
                         std::function<void()> onPanelTouched) {
    engine::ui::Widget* root = widget_binding::loadCentred(layer, file);
    if (!root) {
        return nullptr;
    }
    if (engine::ui::Widget* board = find(root, panel, owner, file)) {
        Tools::adjustByFrameSize(board);
        board->setTouchEnabled(true);
        Tools::playMenuAnimation(board);
        if (onPanelTouched) {
            widget_binding::onTouchEnded(board, std::move(onPanelTouched));
        }
    }
    if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(find(root, tips, owner, file))) {
        label->setString(tipsText);
    }
    return root;
}

ScreenContent content(const std::string& owner, const std::string& file, const char* panel, const char* tips,
                      const std::vector<const char*>& buttons) {
    const std::string prefix = std::string(panel) + "/";
    std::vector<WidgetLookup> lookups = {{panel, "Panel"}, {prefix + tips, "TextBMFont"}};
    for (const char* button : buttons) {
        lookups.push_back({prefix + button, "Button"});
    }
    return {owner, {{file, lookups}}, {}};
}

}  // namespace social_popup
