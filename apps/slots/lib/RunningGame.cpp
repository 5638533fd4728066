/*
 * Carries out script steps on the running scene. SceneScriptTarget answers the questions about the
 * scene (texts, visibility, the tree, layout faults) by asking the Director for it afresh on each
 * call, so no node is kept while scenes change. RunningGame adds what needs the scene driver:
 * letting time pass, taps, drags and clock jumps. Its taps and drags go through tapPoint first,
 * which gives a readable reason when the widget is absent or hidden. Problems come back as
 * strings, where an empty one means success.
 */
#include "RunningGame.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "LayoutCheck.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "engine/testing/SceneDriver.h"

namespace slots {

namespace {

// No value means the node cannot carry a text, while an empty string means it carries an empty
// one; expect-text and the dump tell the two apart. A button answers with its title.
std::optional<std::string> textOfNode(const engine::Node& node) {
    if (const auto* bitmap = dynamic_cast<const engine::ui::TextBMFont*>(&node)) {
        return bitmap->getString();
    }
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(&node)) {
        return text->getString();
    }
    if (const auto* button = dynamic_cast<const engine::ui::Button*>(&node)) {
        return button->getTitleText();
    }
    return std::nullopt;
}

void dumpNode(const engine::Node& node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << nodeTypeName(node);
    if (!node.getName().empty()) {
        out << " \"" << node.getName() << '"';
    }
    // Marks only the node's own flag. The children of a hidden node are still printed, without the
    // mark unless they are hidden themselves.
    if (!node.isVisible()) {
        out << " hidden";
    }
    if (const std::optional<std::string> text = textOfNode(node)) {
        out << " text=\"" << *text << '"';
    }
    out << '\n';
    for (const engine::Node* child : node.getChildren()) {
        dumpNode(*child, depth + 1, out);
    }
}

}  // namespace

// The names seen in the dump and compared by expect-scene. Widgets describe themselves; for other
// nodes the C++ class name is used.
std::string nodeTypeName(const engine::Node& node) {
    if (const auto* widget = dynamic_cast<const engine::ui::Widget*>(&node)) {
        return widget->getDescription();
    }
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free and not
    // delete. If it fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Engine classes read better without their namespace.
    if (name.rfind("engine::", 0) == 0) {
        // Eight is the length of "engine::", so "engine::Scene" becomes "Scene". Classes from
        // other namespaces keep their prefix, and expect-scene has to spell it out.
        name.erase(0, 8);
    }
    return name;
}

std::string dumpNodeTree(const engine::Node& root) {
    std::ostringstream out;
    dumpNode(root, 0, out);
    return out.str();
}

void RunningGame::advance(double seconds) {
    driver_.advance(seconds);
}

std::string RunningGame::tap(const std::string& path, double holdSeconds) {
    // Only the error side is used: the driver finds the widget again from the path. With this
    // check first, the message can name the hidden parent.
    const std::variant<engine::Vec2, std::string> point = tapPoint(path);
    if (const auto* why = std::get_if<std::string>(&point)) {
        return *why;
    }
    // A hold of 0 seconds is raised to one frame, so the finger is down for some time between
    // press and release.
    return driver_.tap(path, holdSeconds > 0 ? holdSeconds : kTapSeconds) ? std::string()
                                                                          : driver_.lastError();
}

std::string RunningGame::drag(const std::string& path, float dx, float dy) {
    const std::variant<engine::Vec2, std::string> point = tapPoint(path);
    if (const auto* why = std::get_if<std::string>(&point)) {
        return *why;
    }
    return driver_.drag(path, engine::Vec2(dx, dy), kDragSeconds, kDragMoves) ? std::string()
                                                                              : driver_.lastError();
}

namespace {

// Null both when no scene runs and when the path matches nothing.
engine::Node* findInRunningScene(const std::string& path) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? engine::ui::Helper::seekWidgetByPath(scene, path) : nullptr;
}

}  // namespace

std::variant<engine::Vec2, std::string> SceneScriptTarget::tapPoint(const std::string& path) {
    engine::Node* node = findInRunningScene(path);
    if (!node) {
        return "no widget \"" + path + "\" in the running scene";
    }
    // Starts at the widget and goes up to the root, so the message names the nearest hidden node:
    // the widget itself if it is hidden, otherwise the closest hidden parent.
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return "\"" + path + "\" is not shown (\"" + engine::ui::Helper::pathOf(n) + "\" is hidden)";
        }
    }
    const engine::Size& size = node->getContentSize();
    // The centre of the widget in world space: a size of 200 by 80 gives the local point (100,
    // 40), which is then converted.
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

std::optional<std::string> SceneScriptTarget::textOf(const std::string& path) {
    engine::Node* node = findInRunningScene(path);
    return node ? textOfNode(*node) : std::nullopt;
}

std::optional<bool> SceneScriptTarget::isShown(const std::string& path) {
    const engine::Node* node = findInRunningScene(path);
    if (!node) {
        return std::nullopt;
    }
    // One hidden parent is enough to hide the widget. Only the visibility flags count here, not
    // the opacity that check-layout also looks at.
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> SceneScriptTarget::layoutFaults() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The placeholder list is read again for each check. Without a scene one line is returned,
    // because an empty list would mean that the screen reads well.
    return scene ? checkLayout(*scene, readPlaceholderManifest())
                 : std::vector<std::string>{"no running scene"};
}

std::string SceneScriptTarget::runningSceneName() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? nodeTypeName(*scene) : std::string();
}

void SceneScriptTarget::backKey() {
    engine::KeyboardDispatcher::getInstance()->dispatchKeyReleased(engine::KeyCode::KEY_BACK);
}

std::string SceneScriptTarget::dumpTree() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dumpNodeTree(*scene) : std::string("(no running scene)\n");
}

std::string RunningGame::advanceClock(double seconds) {
    // Moves the clock without running a frame, so the game first meets the new time in the next
    // stretch that advances. The jumps are summed in clockJumps_, which keeps them apart from time
    // that was played.
    driver_.backend().clock().advance(seconds);
    clockJumps_ += seconds;
    return {};
}

}  // namespace slots
