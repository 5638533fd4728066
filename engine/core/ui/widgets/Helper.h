// Finding widgets in a tree: by name or tag anywhere below a root (depth first, in drawing
// order, the root itself included), and by a name path such as
// "Panel_Bottom/Panel_right/Button_spin", where each name is looked up anywhere below the
// node the previous name found. So "Panel_coin/Button_buy" and "Panel_gem/Button_buy" tell
// two buttons of the same name apart.
#pragma once

#include <string>

#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class Helper {
  public:
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
    // Any node, widget or not (particles, armatures, sprites added by code).
    static Node* seekNodeByName(Node* root, const std::string& name);
    static Node* seekNodeByPath(Node* root, const std::string& path);
    static Widget* seekWidgetByPath(Node* root, const std::string& path);
    // The names from the root down to the node ("Panel_root/Panel_top/Button_home");
    // unnamed nodes show as their type or "?".
    static std::string pathOf(const Node* node, const Node* root = nullptr);
};

}  // namespace engine::ui
