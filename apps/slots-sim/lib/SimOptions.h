// What a trace or a run plays: the machine and the player (as given on the command line and
// as checked), and the timeline the spins happen on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Catalogue.h"

namespace sim {

// First-start values of the player record.
inline constexpr int64_t kDefaultStart = 1700000000;  // a fixed epoch keeps runs repeatable
inline constexpr int kMaxLevel = 160;
inline constexpr int kMaxWorkers = 256;

// The machine and player options as given; unset optionals take the defaults of resolveMachine.
// A catalogue machine (--machine ID) takes its reels, rows and lines from its entry, and the
// casino's entry plays as the casino, in place of the shape options below.
struct MachineOptions {
    std::optional<int> machine;  // a catalogue id
    int reels = 5;
    int rows = 3;
    std::optional<int> lines;  // default: every line of the shape's table
    int level = 1;
    std::optional<int> betIndex;   // default: the level's top usable index
    std::optional<int64_t> coins;  // default: the first-start balance
    bool casino = false;
};

// A checked machine and player: every value is usable as it stands.
struct MachineConfig {
    int levelId = 0;  // the machine's catalogue id in the data center
    // The catalogue the player's data center holds when a catalogue machine is played (else a
    // machine of the given shape is built in code), and that machine's name.
    std::shared_ptr<const Catalogue> catalogue;
    std::string machineName;
    int reels = 5;
    int rows = 3;
    int lines = 30;
    int level = 1;
    int betIndex = 0;
    uint32_t coins = 0;
    bool casino = false;
    // Automatic play (run --mode auto): each stake is reported to the stock pool but the paid
    // spins' wins are not, as the slot scene's automatic play does; the free-spin series
    // totals are reported in both modes.
    bool autoPlay = false;
};

struct Timeline {
    int64_t start = kDefaultStart;  // epoch seconds of the first spin
    int64_t step = 5;               // seconds between spins: a spin with its presentation
    int64_t spins = 0;
    // False: the fixed steps above (spinTime). True (the commands' default when neither
    // --start nor --step is given): each player's spins as the machine's screen times them plus
    // the player's pace, from a second of its own (PlayerClock); seed draws the paces and starts.
    bool paced = false;
    uint64_t seed = 1;
};

// Checks the options and fills in the defaults; on bad input returns nothing and sets error
// to a one-line reason. A catalogue machine is looked up in catalogue.
std::optional<MachineConfig> resolveMachine(const MachineOptions& options, std::string& error,
                                            std::shared_ptr<const Catalogue> catalogue = nullptr);

// Checks a timeline whose spins may be spread over up to slotsPerSpin clock steps each (free
// spins take steps of their own); the clock must stay exact in double precision.
bool checkTimeline(const Timeline& timeline, int64_t slotsPerSpin, std::string& error);

}  // namespace sim
