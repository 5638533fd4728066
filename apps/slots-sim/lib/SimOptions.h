// What a trace or a run plays: the machine and the player (as given on the command line and
// as checked), and the timeline the spins happen on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// First-start values of the player record.
inline constexpr int64_t kDefaultStart = 1700000000;  // a fixed epoch keeps runs repeatable
inline constexpr int kMaxLevel = 160;
inline constexpr int kMaxWorkers = 256;

// The machine and player options as given; unset optionals take the defaults of resolveMachine.
// A later catalogue machine (--machine ID) fills reels, rows and lines from its entry here.
struct MachineOptions {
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
    int reels = 5;
    int rows = 3;
    int lines = 30;
    int level = 1;
    int betIndex = 0;
    uint32_t coins = 0;
    bool casino = false;
};

struct Timeline {
    int64_t start = kDefaultStart;  // epoch seconds of the first spin
    int64_t step = 5;               // seconds between spins: a spin with its presentation
    int64_t spins = 0;
};

// Checks the options and fills in the defaults; on bad input returns nothing and sets error
// to a one-line reason.
std::optional<MachineConfig> resolveMachine(const MachineOptions& options, std::string& error);

// Checks a timeline whose spins may be spread over up to slotsPerSpin clock steps each (free
// spins take steps of their own); the clock must stay exact in double precision.
bool checkTimeline(const Timeline& timeline, int64_t slotsPerSpin, std::string& error);

}  // namespace sim
