// Which bonus game three bonus symbols open, by slot-scene class: the themed scenes always
// open their one game; the levels scene and the casino draw one of their list after the time
// reseed. Shared by the slot scenes and the simulator, so both choose alike.
#pragma once

#include <string>
#include <vector>

namespace bonus_choice {

inline constexpr const char* kFindTwoKind = "LayerBonusFindTwoKind";
inline constexpr const char* kTwoSame = "LayerBonusTwoSame";
inline constexpr const char* kPharaoh = "LayerBonusPharaoh";
inline constexpr const char* kGuessPoker = "LayerBonusGuessPoker";
inline constexpr const char* kPickGrape = "LayerBonusPickGrape";
inline constexpr const char* kSleepingTreasure = "LayerBonusSleepingTreasure";
inline constexpr const char* kGuessAnimal = "LayerBonusGuessAnimal";

// Every bonus layer class.
const std::vector<std::string>& allLayers();

// The game's name as a player knows it ("Pharaoh's Treasure"); the class itself when unknown.
std::string playerName(const std::string& layer);

// The bonus layers a scene class chooses among ("SlotUISceneLevels", "SlotUIScene_morva",
// ...), position 0 first; empty for an unknown class.
const std::vector<std::string>& layersOf(const std::string& sceneClass);

// The scene class that plays a machine: pelora 0, virgo 1, gemini 2, cancer 4, taurus 6,
// morva 7, leo 8, the casino 2001, the levels scene for every other id.
std::string sceneClassOf(int machineId);

// The layer the scene opens: its only one, or (several) the one at lrand48() % count after
// the time reseed. Empty for an unknown class.
std::string chooseLayer(const std::string& sceneClass);

}  // namespace bonus_choice
