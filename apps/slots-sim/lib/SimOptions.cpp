/*
 * Turns the machine, player and timeline options into values the simulator can use as they stand,
 * or into a one-line reason for refusing them. resolveMachine works on a copy of the options: a
 * catalogue entry first overwrites the shape fields, then both kinds of machine pass the same
 * checks, where later limits rest on earlier results (lines on the shape, bet index on the level).
 * checkTimeline stands apart and bounds the last clock time the spins could reach. Both stop at
 * the first broken rule.
 */
#include "SimOptions.h"

#include <algorithm>
#include <limits>

#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/data/DataGlobal.h"
#include "game/slot/SlotController.h"

namespace sim {

std::optional<MachineConfig> resolveMachine(const MachineOptions& given, std::string& error,
                                            std::shared_ptr<const Catalogue> catalogue) {
    MachineConfig config;
    MachineOptions options = given;
    if (options.machine) {
        if (!catalogue) {
            error =
                "no level catalogue is loaded to find machine " + std::to_string(*options.machine) + " in";
            return std::nullopt;
        }
        const Resource* entry = findMachine(*catalogue, *options.machine, error);
        if (!entry) {
            return std::nullopt;
        }
        // The entry's shape goes through the same checks as a shape given on the command line.
        options.reels = entry->getLineCount();
        options.rows = entry->getLineDisplayCount();
        options.lines = entry->getLevelLineCount();
        // The id alone decides here, so a casino flag given beside a catalogue machine is
        // overwritten.
        options.casino = *options.machine == SceneTable::kCasino;
        config.levelId = *options.machine;
        config.machineName = entry->getSlotName();
        config.catalogue = std::move(catalogue);
    }
    if (options.reels != 3 && options.reels != 5) {
        error = "reels must be 3 or 5 (got " + std::to_string(options.reels) + ")";
        return std::nullopt;
    }
    // Only five reels may have a fourth row: 5 x 4 passes and 3 x 4 is refused.
    const bool rowsServed = options.reels == 5 ? (options.rows == 3 || options.rows == 4) : options.rows == 3;
    if (!rowsServed) {
        error = options.reels == 5 ? "a 5-reel machine has 3 or 4 rows (got "
                                   : "a 3-reel machine has 3 rows (got ";
        error += std::to_string(options.rows) + ")";
        return std::nullopt;
    }
    config.reels = options.reels;
    config.rows = options.rows;
    const int tableSize = SlotController::getLineTableSize(config.reels, config.rows);
    config.lines = options.lines.value_or(tableSize);
    if (config.lines < 1 || config.lines > tableSize) {
        error = "lines must be from 1 to " + std::to_string(tableSize) + " on " +
                std::to_string(config.reels) + " x " + std::to_string(config.rows) + " (got " +
                std::to_string(config.lines) + ")";
        return std::nullopt;
    }
    if (options.level < 1 || options.level > kMaxLevel) {
        error = "level must be from 1 to " + std::to_string(kMaxLevel) + " (got " +
                std::to_string(options.level) + ")";
        return std::nullopt;
    }
    config.level = options.level;
    // Each level opens one more bet index until the bets run out: level 1 allows index 0 alone,
    // and from level kBetCount on the top index stays kBetCount - 1.
    const int topIndex = std::min(config.level - 1, DataCenter::kBetCount - 1);
    config.betIndex = options.betIndex.value_or(topIndex);
    if (config.betIndex < 0 || config.betIndex > topIndex) {
        error = "bet index must be from 0 to " + std::to_string(topIndex) + " at level " +
                std::to_string(config.level) + " (got " + std::to_string(config.betIndex) + ")";
        return std::nullopt;
    }
    // Kept in 64 bits until checked, since the cast to uint32_t below would wrap a value out of
    // range: 4294967296 would become 0.
    const int64_t coins = options.coins.value_or(DataGlobal{}.coinNum);
    if (coins < 0 || coins > std::numeric_limits<uint32_t>::max()) {
        error = "coins must be from 0 to 4294967295 (got " + std::to_string(coins) + ")";
        return std::nullopt;
    }
    config.coins = static_cast<uint32_t>(coins);
    config.casino = options.casino;
    return config;
}

bool checkTimeline(const Timeline& timeline, int64_t slotsPerSpin, std::string& error) {
    if (timeline.spins < 1) {
        error = "spins must be at least 1 (got " + std::to_string(timeline.spins) + ")";
        return false;
    }
    if (timeline.start < 0) {
        error = "start must be 0 or later (got " + std::to_string(timeline.start) + ")";
        return false;
    }
    if (timeline.step < 0) {
        error = "step must be 0 or more seconds (got " + std::to_string(timeline.step) + ")";
        return false;
    }
    // The clock holds seconds in a double: beyond 2^53 whole seconds are no longer exact.
    // A paced spin takes far less than a minute; its players start up to ten years later.
    const long double step = timeline.paced ? 60.0L : static_cast<long double>(timeline.step);
    // Worked out in long double because spins x slotsPerSpin x step could overflow int64_t. With
    // fixed steps, start 1700000000, step 5, 1000000 spins and 16 slots a spin give 1780000000,
    // far below the limit.
    const long double last =
        static_cast<long double>(timeline.start) + (timeline.paced ? 3.2e8L : 0.0L) +
        static_cast<long double>(timeline.spins) * static_cast<long double>(slotsPerSpin) * step;
    if (last > 9007199254740992.0L) {
        error = "the timeline (start + spins x step) runs past the clock's range";
        return false;
    }
    return true;
}

}  // namespace sim
