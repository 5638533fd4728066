/*
 * Leads from a machine id to its scene class, from the class to the bonus layers it may open, and
 * from that list to one layer, drawn only when there are several. The lists are built on first use
 * and handed out by reference, so they live until the program ends. An unknown class gives an
 * empty list and then an empty layer name; no error is raised.
 */
#include "game/bonus/BonusChoice.h"

#include <map>

#include "engine/core/Random.h"

namespace bonus_choice {

const std::vector<std::string>& allLayers() {
    static const std::vector<std::string> all = {kFindTwoKind, kTwoSame,          kPharaoh,    kGuessPoker,
                                                 kPickGrape,   kSleepingTreasure, kGuessAnimal};
    return all;
}

std::string playerName(const std::string& layer) {
    // The two find-two-of-a-kind layers are one game in two looks.
    static const std::map<std::string, std::string> names = {
        {kFindTwoKind, "Find Two of a Kind"}, {kTwoSame, "Find Two of a Kind"},
        {kPharaoh, "Pharaoh's Treasure"},     {kGuessPoker, "Missing Camel"},
        {kPickGrape, "Pick a Grape"},         {kSleepingTreasure, "Sleeping Treasure"},
        {kGuessAnimal, "Guess the Animal"},
    };
    const auto found = names.find(layer);
    return found == names.end() ? layer : found->second;
}

// The order within a row matters: chooseLayer() uses the drawn remainder as the position.
const std::vector<std::string>& layersOf(const std::string& sceneClass) {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"SlotUISceneLevels", {kFindTwoKind, kPharaoh, kPickGrape, kSleepingTreasure}},
        {"SlotUIScene_morva", {kFindTwoKind}},
        {"SlotUIScene_cancer", {kGuessAnimal}},
        {"SlotUIScene_casino", {kFindTwoKind, kPharaoh, kGuessPoker}},
        {"SlotUIScene_gemini", {kSleepingTreasure}},
        {"SlotUIScene_leo", {kGuessPoker}},
        {"SlotUIScene_taurus", {kPickGrape}},
        {"SlotUIScene_virgo", {kPharaoh}},
        {"SlotUIScene_pelora", {kTwoSame}},
    };
    // Static because the function returns a reference; a local vector would be gone by then.
    static const std::vector<std::string> none;
    const auto it = table.find(sceneClass);
    return it == table.end() ? none : it->second;
}

std::string sceneClassOf(int machineId) {
    switch (machineId) {
        case 0:
            return "SlotUIScene_pelora";
        case 1:
            return "SlotUIScene_virgo";
        case 2:
            return "SlotUIScene_gemini";
        case 4:
            return "SlotUIScene_cancer";
        case 6:
            return "SlotUIScene_taurus";
        case 7:
            return "SlotUIScene_morva";
        case 8:
            return "SlotUIScene_leo";
        case 2001:
            return "SlotUIScene_casino";
        // Every class returned here has a row in layersOf(), so a machine id always leads to at
        // least one layer.
        default:
            return "SlotUISceneLevels";
    }
}

std::string chooseLayer(const std::string& sceneClass) {
    const std::vector<std::string>& layers = layersOf(sceneClass);
    if (layers.empty()) {
        return {};
    }
    // A single layer needs no draw, so the generator is neither reseeded nor advanced.
    if (layers.size() == 1) {
        return layers.front();
    }
    engine::reseedFromClock();
    // With four layers a draw of 7 gives 7 % 4 = 3, the last of the list.
    return layers[static_cast<std::size_t>(engine::lrand48() % static_cast<long>(layers.size()))];
}

}  // namespace bonus_choice
