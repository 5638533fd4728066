#include "game/app/PopupTable.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/scene/Node.h"
#include "game/bonus/LayerBonusFindTwoKind.h"
#include "game/bonus/LayerBonusGuessAnimal.h"
#include "game/bonus/LayerBonusGuessPoker.h"
#include "game/bonus/LayerBonusPharaoh.h"
#include "game/bonus/LayerBonusPickGrape.h"
#include "game/bonus/LayerBonusSleepingTreasure.h"
#include "game/machine/LayerPaytable.h"
#include "game/menus/LayerMenu.h"

namespace {

using Factories = std::map<std::string, PopupTable::Factory>;

// Every popup layer that exists adds its factory here, e.g.
//     factories[PopupTable::kRoller] = [] { return LayerRoller::create(); };
void installPopups(Factories& factories) {
    factories["LayerPaytable"] = [] { return LayerPaytable::create(); };
    factories[PopupTable::kMenu] = [] { return LayerMenu::create(); };
    // The bonus games the slot scenes open (bonus_choice names them).
    factories["LayerBonusFindTwoKind"] = [] { return LayerBonusFindTwoKind::create(); };
    factories["LayerBonusTwoSame"] = [] { return LayerBonusTwoSame::create(); };
    factories["LayerBonusPharaoh"] = [] { return LayerBonusPharaoh::create(); };
    factories["LayerBonusGuessPoker"] = [] { return LayerBonusGuessPoker::create(); };
    factories["LayerBonusPickGrape"] = [] { return LayerBonusPickGrape::create(); };
    factories["LayerBonusSleepingTreasure"] = [] { return LayerBonusSleepingTreasure::create(); };
    factories["LayerBonusGuessAnimal"] = [] { return LayerBonusGuessAnimal::create(); };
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
