#include "game/app/PopupTable.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Node.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/bonus/LayerBonusFindTwoKind.h"
#include "game/bonus/LayerBonusGuessAnimal.h"
#include "game/bonus/LayerBonusGuessPoker.h"
#include "game/bonus/LayerBonusPharaoh.h"
#include "game/bonus/LayerBonusPickGrape.h"
#include "game/bonus/LayerBonusSleepingTreasure.h"
#include "game/gamble/LayerDoubleWin.h"
#include "game/lobby/SelectLevelScene.h"
#include "game/machine/LayerPaytable.h"
#include "game/menus/LayerMenu.h"
#include "game/menus/LayerNewSlot.h"
#include "game/menus/LayerRate.h"
#include "game/rewards/LayerDailyMission.h"
#include "game/rewards/LayerRoller.h"
#include "game/rewards/LayerWatchVideo.h"
#include "game/ui/Tools.h"

namespace {

using Factories = std::map<std::string, PopupTable::Factory>;
using FactoriesWithArgument = std::map<std::string, PopupTable::FactoryWithArgument>;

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
    // Without a kind it is empty until setType(kind) builds it; with one (below) it is built.
    factories[PopupTable::kWatchVideo] = [] { return LayerWatchVideo::create(); };
    factories["LayerPaytable"] = [] { return LayerPaytable::create(); };
    factories[PopupTable::kMenu] = [] { return LayerMenu::create(); };
    // The rating prompt a big win may open over a slot scene.
    factories["LayerRate"] = [] { return LayerRate::create(); };
    // The bonus games the slot scenes open (bonus_choice names them).
    factories["LayerBonusFindTwoKind"] = [] { return LayerBonusFindTwoKind::create(); };
    factories["LayerBonusTwoSame"] = [] { return LayerBonusTwoSame::create(); };
    factories["LayerBonusPharaoh"] = [] { return LayerBonusPharaoh::create(); };
    factories["LayerBonusGuessPoker"] = [] { return LayerBonusGuessPoker::create(); };
    factories["LayerBonusPickGrape"] = [] { return LayerBonusPickGrape::create(); };
    factories["LayerBonusSleepingTreasure"] = [] { return LayerBonusSleepingTreasure::create(); };
    factories["LayerBonusGuessAnimal"] = [] { return LayerBonusGuessAnimal::create(); };
    // The double-up a line win may be taken to.
    factories["LayerDoubleWin"] = [] { return LayerDoubleWin::create(); };
}

// Layers that open with a number, e.g. the machine a new-machine layer announces.
void installPopupsWithArgument(FactoriesWithArgument& factories) {
    // The video reward of a slot scene's random bonus button, for its reward kind (0 gems,
    // 1 experience, 2 coins) and the data center's randomBonusNum.
    factories[PopupTable::kWatchVideo] = [](int kind) -> engine::Node* {
        LayerWatchVideo* video = LayerWatchVideo::create();
        if (video) {
            video->setType(kind);
        }
        return video;
    };
    factories["LayerNewSlot"] = [](int machine) -> engine::Node* {
        LayerNewSlot* layer = LayerNewSlot::create();
        if (layer) {
            layer->setResourceID(machine);
            Tools::playMenuAnimationByNode(layer->getLayout());
        }
        return layer;
    };
}

struct Tables {
    Factories plain;
    FactoriesWithArgument withArgument;
};

Tables installed() {
    Tables tables;
    installPopups(tables.plain);
    installPopupsWithArgument(tables.withArgument);
    return tables;
}

// Per thread, like the other singletons of the game.
Tables& tables() {
    thread_local Tables table = installed();
    return table;
}

Factories& factories() {
    return tables().plain;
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

engine::Node* PopupTable::create(const std::string& className, int argument) {
    const auto it = tables().withArgument.find(className);
    if (it == tables().withArgument.end() || !it->second) {
        return create(className);
    }
    engine::Node* layer = it->second(argument);
    if (!layer) {
        engine::log("PopupTable: %s could not be built", className.c_str());
    }
    return layer;
}

bool PopupTable::isAvailable(const std::string& className) {
    const auto it = factories().find(className);
    const auto withArgument = tables().withArgument.find(className);
    return (it != factories().end() && it->second) ||
           (withArgument != tables().withArgument.end() && withArgument->second);
}

void PopupTable::setFactory(const std::string& className, Factory factory) {
    if (factory) {
        factories()[className] = std::move(factory);
    } else {
        factories().erase(className);
    }
}

void PopupTable::setFactoryWithArgument(const std::string& className, FactoryWithArgument factory) {
    if (factory) {
        tables().withArgument[className] = std::move(factory);
    } else {
        tables().withArgument.erase(className);
    }
}

void PopupTable::reset() {
    tables() = installed();
}
