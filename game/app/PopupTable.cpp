#include "game/app/PopupTable.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/scene/Node.h"
#include "game/machine/LayerPaytable.h"
#include "game/menus/LayerMenu.h"

namespace {

using Factories = std::map<std::string, PopupTable::Factory>;

// Every popup layer that exists adds its factory here, e.g.
//     factories[PopupTable::kRoller] = [] { return LayerRoller::create(); };
void installPopups(Factories& factories) {
    factories["LayerPaytable"] = [] { return LayerPaytable::create(); };
    factories[PopupTable::kMenu] = [] { return LayerMenu::create(); };
}

// Per thread, like the other singletons of the game.
Factories& factories() {
    thread_local Factories table = [] {
        Factories installed;
        installPopups(installed);
        return installed;
    }();
    return table;
}

}  // namespace

engine::Node* PopupTable::create(const std::string& className) {
    const auto it = factories().find(className);
    if (it == factories().end() || !it->second) {
        engine::log("PopupTable: %s is not available yet", className.c_str());
        return nullptr;
    }
    engine::Node* layer = it->second();
    if (!layer) {
        engine::log("PopupTable: %s could not be built", className.c_str());
    }
    return layer;
}

bool PopupTable::isAvailable(const std::string& className) {
    const auto it = factories().find(className);
    return it != factories().end() && it->second;
}

void PopupTable::setFactory(const std::string& className, Factory factory) {
    if (factory) {
        factories()[className] = std::move(factory);
    } else {
        factories().erase(className);
    }
}

void PopupTable::reset() {
    Factories installed;
    installPopups(installed);
    factories() = std::move(installed);
}
