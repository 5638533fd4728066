/*
 * Searches a node tree for nodes or widgets by name, tag or slash-separated path, and builds such
 * a path from a node. The searches share one depth-first walk and return the first match, or null.
 * Widget results are cast without a runtime type check, relying on the widget touch flag being set
 * on Widget objects only.
 */
#include "engine/core/ui/widgets/Helper.h"

#include <vector>

#include "engine/core/ui/touch/TouchDispatcher.h"

namespace engine::ui {

namespace {
// Tests a node before its children and finishes one child's whole subtree before the next, so a
// deep match under the first child beats a shallow one under the second. A null node gives null.
template <typename Match>
Node* depthFirst(Node* node, const Match& match) {
    if (!node) {
        return nullptr;
    }
    if (match(node)) {
        return node;
    }
    for (Node* child : node->getChildren()) {
        if (Node* found = depthFirst(child, match)) {
            return found;
        }
    }
    return nullptr;
}

bool isWidget(const Node* node) {
    return (node->getTouchFlags() & TouchDispatcher::kFlagWidget) != 0;
}
}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    // Unnamed nodes have an empty name, so without this check an empty search would return the
    // first unnamed widget.
    if (name.empty()) {
        return nullptr;
    }
    return static_cast<Widget*>(
        depthFirst(root, [&](Node* n) { return isWidget(n) && n->getName() == name; }));
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return static_cast<Widget*>(depthFirst(root, [&](Node* n) { return isWidget(n) && n->getTag() == tag; }));
}

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    return depthFirst(root, [&](Node* n) { return n->getName() == name; });
}

// Takes one name per turn: "A/B" first finds A, then looks for B below it. It doesn't backtrack:
// if the first A has no B below it, the result is null even when a second A has one. Empty names
// are skipped, so "A//B" equals "A/B".
Node* Helper::seekNodeByPath(Node* root, const std::string& path) {
    Node* current = root;
    std::size_t start = 0;
    bool any = false;
    // start may equal the size: after "A/" it is 2, substr yields an empty name and the loop ends
    // with A as the result.
    while (current && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty()) {
            // Below the previous match (the root may match the first name itself).
            Node* found = nullptr;
            // Only the root may match itself, and only for the first name. "A/A" therefore needs
            // two nested nodes.
            if (!any && current->getName() == name) {
                found = current;
            } else {
                for (Node* child : current->getChildren()) {
                    if ((found = depthFirst(child, [&](Node* n) { return n->getName() == name; }))) {
                        break;
                    }
                }
            }
            current = found;
            any = true;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    // A path with no names in it gives null, not the root.
    return any ? current : nullptr;
}

Widget* Helper::seekWidgetByPath(Node* root, const std::string& path) {
    Node* node = seekNodeByPath(root, path);
    return node && isWidget(node) ? static_cast<Widget*>(node) : nullptr;
}

std::string Helper::pathOf(const Node* node, const Node* root) {
    std::vector<std::string> parts;
    // Climbs from the node and stops short of root, whose own name is left out; node equal to root
    // gives an empty path. A null root means climbing to the top of the tree.
    for (const Node* n = node; n && n != root; n = n->getParent()) {
        if (!n->getName().empty()) {
            parts.push_back(n->getName());
        } else if (isWidget(n)) {
            parts.push_back(std::string("<") + static_cast<const Widget*>(n)->getDescription() + ">");
        } else {
            parts.push_back("?");
        }
    }
    std::string path;
    // The names were collected from the node upwards, so they are joined in reverse.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += *it;
    }
    return path;
}

}  // namespace engine::ui
