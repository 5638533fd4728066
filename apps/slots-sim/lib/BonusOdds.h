// slots-sim bonus: what each bonus game pays, in multiples of the total bet, for a player who
// picks uniformly at random among what the screen offers. Exact where the game's draws and
// picks form a small tree (find two of a kind, pharaoh, sleeping treasure, guess the animal:
// for all four the outcome does not depend on the picks), otherwise simulated through the
// game's rule class with a 99 % interval of the mean (the missing camel, the pick grape).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"

namespace sim {

// Probabilities (or, while simulating, counts) of the amounts paid and of the level where the
// game ended (the ladder games: the rows climbed, 0 to 8).
struct BonusDistribution {
    std::map<int64_t, double> pays;
    std::map<int, double> levels;
    void add(int64_t pay, int level, double weight) {
        pays[pay] += weight;
        levels[level] += weight;
    }
};

struct BonusFigures {
    std::string layer;
    int totalBet = 0;
    bool exact = false;
    bool dependsOnPicks = false;  // only the shell game: its cards are seen before they are covered
    uint64_t games = 0;           // simulated games (0 when exact)
    double mean = 0.0;            // in multiples of the total bet
    double sd = 0.0;
    double low99 = 0.0;  // the 99 % interval of the mean (the mean itself when exact)
    double high99 = 0.0;
    BonusDistribution distribution;  // probabilities
};

struct BonusOptions {
    std::string game;  // a layer class or a short name; empty: every game
    int totalBet = 1000;
    uint64_t games = 1000000;    // per simulated game
    int64_t start = 1700000000;  // the clock of the first simulated game
    uint64_t seed = 1;           // the random player's generator
    // Told now and then how many of a simulated game's `games` are played (may be empty).
    std::function<void(uint64_t done, uint64_t total)> onProgress;
};

// The layer classes a --game value names (both classes of the two-of-a-kind game for its
// short name); empty for an unknown name.
std::vector<std::string> bonusLayersNamed(const std::string& game);

// The exact distributions (T the total bet).
BonusDistribution findTwoKindExact(int totalBet);
BonusDistribution pharaohExact(int totalBet);
BonusDistribution sleepingTreasureExact(int totalBet);
BonusDistribution guessAnimalExact(int totalBet);

enum class BonusKind { None, FindTwoKind, Pharaoh, GuessPoker, PickGrape, SleepingTreasure, GuessAnimal };
BonusKind bonusKindOf(const std::string& layer);

// One whole game of the layer class through its rule class, the player's picks drawn from
// `player` and the game's draws from the game's generator (reseeded from the installed
// clock where the game does): the amount won, and the level reached if asked. With a clock
// (the installed one), the game moves it on between its reseeds as the screen and a player
// would.
int playBonusGame(const std::string& layer, int totalBet, engine::Rand48& player, int* level = nullptr,
                  engine::ManualClock* clock = nullptr);
int playBonusGame(BonusKind kind, int totalBet, engine::Rand48& player, int* level = nullptr,
                  engine::ManualClock* clock = nullptr);

// The figures of one layer class.
BonusFigures bonusFigures(const std::string& layer, const BonusOptions& options);

void writeBonusText(std::ostream& out, const std::vector<BonusFigures>& figures);
void writeBonusJson(std::ostream& out, const std::vector<BonusFigures>& figures);

}  // namespace sim
