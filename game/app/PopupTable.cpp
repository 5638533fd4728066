#include "game/app/PopupTable.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Node.h"
#include "engine/core/scene/Scene.h"
#include "game/lobby/SelectLevelScene.h"
#include "game/machine/LayerPaytable.h"
#include "game/menus/LayerMenu.h"
#include "game/rewards/LayerDailyMission.h"
#include "game/rewards/LayerRoller.h"
#include "game/rewards/LayerWatchVideo.h"

namespace {

using Factories = std::map<std::string, PopupTable::Factory>;

// Every popup layer that exists adds its factory here, e.g.
//     factories[PopupTable::kRoller] = [] { return LayerRoller::create(); };
void installPopups(Factories& factories) {
    factories[PopupTable::kDailyMission] = [] { return LayerDailyMission::create(); };
    factories[PopupTable::kRoller] = [] {
        LayerRoller* roller = LayerRoller::create();
        if (roller) {
            // A settled roll flies its coins and gems to the lobby's counters.
            roller->setWinEffect([](int coins, int gems) {
                engine::Scene* running = engine::Director::getInstance()->getRunningScene();
                if (auto* lobby = dynamic_cast<SelectLevelScene*>(running)) {
                    lobby->rollerWinAM(coins, gems);
                }
            });
        }
        return roller;
    };
    // Empty until setType(kind) builds it (the slot scene's random reward button).
    factories[PopupTable::kWatchVideo] = [] { return LayerWatchVideo::create(); };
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
