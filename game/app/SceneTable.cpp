/*
 * Resolves a scene id through two separate tables: the constant kNamedScenes decides which ids
 * have a class of their own, and Factories, one per thread, holds what can build them. Every
 * lookup of a factory asks isNamed() first: a named id uses only its own entry, and any other
 * number goes to the one generic machine factory. Installing and resetting change the factories
 * alone, so class names and known ids stay the same whatever is installed.
 */
#include "game/app/SceneTable.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/scene/Scene.h"
#include "game/lobby/SelectLevelSceneOne.h"
#include "game/lobby/SelectLevelSceneThree.h"
#include "game/lobby/SelectLevelSceneTwo.h"
#include "game/machine/SlotUISceneLevels.h"
#include "game/machine/SlotUIScene_cancer.h"
#include "game/machine/SlotUIScene_casino.h"
#include "game/machine/SlotUIScene_gemini.h"
#include "game/machine/SlotUIScene_leo.h"
#include "game/machine/SlotUIScene_morva.h"
#include "game/machine/SlotUIScene_pelora.h"
#include "game/machine/SlotUIScene_taurus.h"
#include "game/machine/SlotUIScene_virgo.h"
#include "game/poker/JacksOrBetterScene.h"
#include "game/rewards/LayerLuckyWheel.h"

namespace {

// Ids with a class of their own; every other id is a machine on the generic scene.
const std::map<int, const char*> kNamedScenes{
    {0, "SlotUIScene_pelora"},
    {1, "SlotUIScene_virgo"},
    {2, "SlotUIScene_gemini"},
    {4, "SlotUIScene_cancer"},
    {6, "SlotUIScene_taurus"},
    {7, "SlotUIScene_morva"},
    {8, "SlotUIScene_leo"},
    {SceneTable::kLobbyPageOne, "SelectLevelSceneOne"},
    {SceneTable::kLobbyPageTwo, "SelectLevelSceneTwo"},
    {SceneTable::kLobbyPageThree, "SelectLevelSceneThree"},
    {SceneTable::kCasino, "SlotUIScene_casino"},
    {SceneTable::kVideoPoker, "JacksOrBetterScene"},
    // A plain scene holding one LayerLuckyWheel.
    {SceneTable::kLuckyWheel, "LayerLuckyWheel"},
};

// The lobby machines without a themed scene.
constexpr int kGenericMachineIds[] = {3, 5, 9, 10, 11};

// The keys of named are ids from kNamedScenes, a rule setFactory() enforces. An empty
// genericMachine makes every unnamed id unavailable at once.
struct Factories {
    std::map<int, SceneTable::Factory> named;
    SceneTable::Factory genericMachine;
};

// Every screen that exists adds its factory here, e.g.
//     factories.named[SceneTable::kLobbyPageOne] = [] { return SelectLevelSceneOne::createScene(); };
//     factories.genericMachine = [] { return SlotUISceneLevels::create(); };
void installGameScenes(Factories& factories) {
    // The lambdas put off creation until a factory is called, so filling the table builds no
    // scene.
    factories.named[SceneTable::kLobbyPageOne] = [] { return SelectLevelSceneOne::createScene(); };
    factories.named[SceneTable::kLobbyPageTwo] = [] { return SelectLevelSceneTwo::createScene(); };
    factories.named[SceneTable::kLobbyPageThree] = [] { return SelectLevelSceneThree::createScene(); };
    factories.genericMachine = [] { return SlotUISceneLevels::create(); };
    factories.named[0] = [] { return SlotUIScene_pelora::create(); };
    factories.named[1] = [] { return SlotUIScene_virgo::create(); };
    factories.named[2] = [] { return SlotUIScene_gemini::create(); };
    factories.named[4] = [] { return SlotUIScene_cancer::create(); };
    factories.named[6] = [] { return SlotUIScene_taurus::create(); };
    factories.named[7] = [] { return SlotUIScene_morva::create(); };
    factories.named[8] = [] { return SlotUIScene_leo::create(); };
    factories.named[SceneTable::kCasino] = [] { return SlotUIScene_casino::create(); };
    factories.named[SceneTable::kVideoPoker] = [] { return JacksOrBetterScene::create(); };
    factories.named[SceneTable::kLuckyWheel] = [] { return LayerLuckyWheel::createScene(); };
}

// Per thread, like the other singletons of the game.
Factories& factories() {
    // Filled on a thread's first use of the table; a factory installed on one thread is not seen
    // by another.
    thread_local Factories table = [] {
        Factories installed;
        installGameScenes(installed);
        return installed;
    }();
    return table;
}

bool isNamed(int id) {
    return kNamedScenes.count(id) != 0;
}

}  // namespace

std::string SceneTable::className(int id) {
    const auto it = kNamedScenes.find(id);
    return it != kNamedScenes.end() ? it->second : kGenericMachineClass;
}

// The named ids come first in ascending order, 0 to 2003, then 3, 5, 9, 10 and 11, so the list as
// a whole is not sorted. The two sources share no id, which keeps its 18 entries free of
// duplicates.
std::vector<int> SceneTable::knownIds() {
    std::vector<int> ids;
    for (const auto& [id, name] : kNamedScenes) {
        ids.push_back(id);
    }
    ids.insert(ids.end(), std::begin(kGenericMachineIds), std::end(kGenericMachineIds));
    return ids;
}

SceneTable::Factory SceneTable::factoryFor(int id) {
    Factories& table = factories();
    if (!isNamed(id)) {
        return table.genericMachine;
    }
    // find() is used because operator[] would insert an empty entry. The caller gets a copy, which
    // a later setFactory() does not change.
    const auto it = table.named.find(id);
    return it != table.named.end() ? it->second : Factory();
}

engine::Scene* SceneTable::build(int id) {
    const Factory factory = factoryFor(id);
    // Calling an empty std::function throws, so an unavailable screen is answered with nullptr
    // instead.
    return factory ? factory() : nullptr;
}

bool SceneTable::setFactory(int id, Factory factory) {
    // An entry stored under an unnamed id would have no effect, since factoryFor() does not look
    // there.
    if (!isNamed(id)) {
        engine::log("SceneTable: id %d is played on %s; install that scene's factory instead", id,
                    kGenericMachineClass);
        return false;
    }
    // An empty factory is accepted and makes the screen unavailable.
    factories().named[id] = std::move(factory);
    return true;
}

void SceneTable::setGenericMachineFactory(Factory factory) {
    factories().genericMachine = std::move(factory);
}

void SceneTable::reset() {
    // A full set is built aside and moved in whole, so no entry from setFactory() or
    // setGenericMachineFactory() survives.
    Factories installed;
    installGameScenes(installed);
    factories() = std::move(installed);
}
