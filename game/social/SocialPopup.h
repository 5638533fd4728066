// What the connect and invite popups share: their layout loaded centred and fitted, the
// entrance of their panel, the advertised reward in their tips label, and their content
// declaration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/content/ScreenContent.h"

namespace engine {
class Node;
}
namespace engine::ui {
class Widget;
}

namespace social_popup {

// Loads `file` into `layer`: the dimmed "<panel>_root" is modal, the panel gets its entrance
// and touching it calls onPanelTouched when one is given. nullptr when the layout is missing.
engine::ui::Widget* load(engine::Node* layer, const std::string& file, const std::string& owner,
                         const char* panel, const char* tips, const char* tipsText,
                         std::function<void()> onPanelTouched);
engine::ui::Widget* find(engine::ui::Widget* root, const char* name, const std::string& owner,
                         const std::string& file);
ScreenContent content(const std::string& owner, const std::string& file, const char* panel, const char* tips,
                      const std::vector<const char*>& buttons);

}  // namespace social_popup
