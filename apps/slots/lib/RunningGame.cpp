#include "RunningGame.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "engine/testing/SceneDriver.h"

namespace slots {

namespace {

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
    driver_.advance(seconds);
}

std::string RunningGame::tap(const std::string& path, double holdSeconds) {
    if (!driver_.widget(path)) {
        return "no widget \"" + path + "\" in the running scene";
    }
    return driver_.tap(path, holdSeconds > 0 ? holdSeconds : kTapSeconds) ? std::string()
                                                                          : driver_.lastError();
}

std::optional<std::string> RunningGame::textOf(const std::string& path) {
    return driver_.widget(path) ? driver_.text(path) : std::nullopt;
}

std::optional<bool> RunningGame::isShown(const std::string& path) {
    if (!driver_.widget(path)) {
        return std::nullopt;
    }
    return driver_.isShown(path);
}

std::string RunningGame::runningSceneName() {
    engine::Node* scene = driver_.runningScene();
    return scene ? nodeTypeName(*scene) : std::string();
}

std::string RunningGame::dumpTree() {
    engine::Node* scene = driver_.runningScene();
    return scene ? dumpNodeTree(*scene) : std::string("(no running scene)\n");
}

}  // namespace slots
