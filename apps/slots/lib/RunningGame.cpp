#include "RunningGame.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"

namespace slots {

namespace {

// The finger a script uses; one at a time.
constexpr int kScriptTouchId = 1;
// A tap keeps the finger down for one frame, as the quickest player would.
constexpr double kTapSeconds = 1.0 / 60.0;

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

engine::Node* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

engine::ui::Widget* findWidget(const std::string& path) {
    engine::Node* scene = runningScene();
    return scene ? engine::ui::Helper::seekWidgetByPath(scene, path) : nullptr;
}

}  // namespace

std::string nodeTypeName(const engine::Node& node) {
    if (const auto* widget = dynamic_cast<const engine::ui::Widget*>(&node)) {
        return widget->getDescription();
    }
    const char* mangled = typeid(node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Engine classes read better without their namespace.
    if (name.rfind("engine::", 0) == 0) {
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
    backend_.advance(seconds);
}

std::string RunningGame::tap(const std::string& path, double holdSeconds) {
    engine::ui::Widget* widget = findWidget(path);
    if (!widget) {
        return "no widget \"" + path + "\" in the running scene";
    }
    if (!widget->isShownOnScreen()) {
        return "the widget \"" + path + "\" is hidden";
    }
    const engine::Size size = widget->getContentSize();
    const engine::Vec2 centre =
        widget->convertToWorldSpace(engine::Vec2(0.5f * size.width, 0.5f * size.height));
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    touches->touchBegan(kScriptTouchId, centre);
    backend_.advance(holdSeconds > 0 ? holdSeconds : kTapSeconds);
    touches->touchEnded(kScriptTouchId, centre);
    return {};
}

std::optional<std::string> RunningGame::textOf(const std::string& path) {
    engine::ui::Widget* widget = findWidget(path);
    return widget ? textOfNode(*widget) : std::nullopt;
}

std::optional<bool> RunningGame::isShown(const std::string& path) {
    engine::ui::Widget* widget = findWidget(path);
    if (!widget) {
        return std::nullopt;
    }
    return widget->isShownOnScreen();
}

std::string RunningGame::runningSceneName() {
    engine::Node* scene = runningScene();
    return scene ? nodeTypeName(*scene) : std::string();
}

std::string RunningGame::dumpTree() {
    engine::Node* scene = runningScene();
    return scene ? dumpNodeTree(*scene) : std::string("(no running scene)\n");
}

}  // namespace slots
