// The bonus games that a run's paid spins trigger, played as the machine's slot scene plays
// them: the layer its scene class opens (drawn after the time reseed by the levels scene and
// the casino), the game played through its rule class by a player who picks at random, the
// win credited to the coins and reported to the stock pool (kind 5).
#pragma once

#include <cstdint>
#include <string>

#include "GameSession.h"
#include "engine/core/Random.h"

namespace sim {

// The scene class that plays the session's machine: a catalogue machine's own (the casino's
// when playing as the casino); a machine built from a shape has no theme and plays on the
// levels scene.
std::string bonusSceneClass(const MachineConfig& machine);

struct BonusPlayed {
    std::string layer;
    int win = 0;
};

// The bonus game of a paid spin settled at `time` that announced one: the announcement and
// the game take the session's clock on from there; the win is credited and reported.
BonusPlayed playTriggeredBonus(GameSession& session, int64_t time, engine::Rand48& player);

}  // namespace sim
