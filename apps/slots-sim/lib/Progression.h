// slots-sim run --levels: players who climb the levels as a player's session does, their
// experience raising the level, the bet and the rewards, with the figures kept per level.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ReportJson.h"
#include "RunStats.h"
#include "Shard.h"
#include "SimOptions.h"

namespace sim {

inline constexpr int kMaxPlayers = 100000;

struct ProgressionConfig {
    MachineConfig machine;  // the start: level, bet index, coins
    // timeline.spins is the most paid spins one player plays. Player p of P takes the steps
    // p, p + P, p + 2P, ... of the timeline, so no two spins of a run share a second and a
    // player's figures do not depend on the number of workers.
    Timeline timeline;
    int toLevel = kMaxLevel;  // a player stops on reaching it
    int players = 1;
    int workers = 1;  // threads the players are shared over
    // When the coins no longer cover the stake: true puts the balance back to the starting
    // balance (a top-up), false stops that player.
    bool refill = true;
    // The players this run plays: all of them, or one shard's (each as in the whole run).
    Shard shard;
    // For the report: above 0, each player keeps its balance after every sampleEvery-th paid
    // spin and the paid spins it took to reach each level.
    uint64_t sampleEvery = 0;
};

// What the players did while at one level.
struct LevelFigures {
    // The paid spins staked at this level, with the free spins they triggered (even when the
    // level rose during the series: the series belongs to the stake that won it).
    RunStats spins;
    uint64_t players = 0;   // players who played at this level
    uint64_t levelUps = 0;  // players whose bar filled here
    // Paid spins at this level of the players whose bar filled here.
    uint64_t spinsToLevelUp = 0;
    uint64_t fewestSpins = std::numeric_limits<uint64_t>::max();
    uint64_t mostSpins = 0;
    uint64_t rewards = 0;  // the level-up rewards paid for leaving this level
    uint64_t topUps = 0;
    uint32_t totalBet = 0;  // the stake at this level (the top bet, after a level-up)
    // One unit per player who staked here (its stakes and wins here), for the band of the
    // level's RTP. A band of levels takes its players' sums over the band instead
    // (ProgressionReport::bandPlayers): a player's squares do not add up over levels.
    RatioSums playerSums;

    void merge(const LevelFigures& other);
    double meanSpinsToLevelUp() const;
};

// With sampleEvery, a player's balance is kept after each of its first kDenseBalanceSpins paid
// spins (the lives that end early, such as the casino's, within a hundred spins), then after
// every sampleEvery-th.
inline constexpr uint64_t kDenseBalanceSpins = 1000;
bool isBalanceSample(uint64_t paidSpins, uint64_t sampleEvery);
// The paid spins after which balances[i] was kept.
uint64_t balanceSampleSpin(size_t i, uint64_t sampleEvery);

enum class PlayerStop { ReachedLevel, SpinLimit, OutOfCoins, Failed };

struct PlayerReport {
    int player = 0;
    int reachedLevel = 0;
    uint64_t paidSpins = 0;
    uint64_t freeSpins = 0;
    uint64_t topUps = 0;
    uint32_t coins = 0;
    // The paid spins it staked before its coins first no longer covered the stake (its first
    // top-up, or its stop without top-ups); -1 while they always did.
    int64_t brokeAfter = -1;
    PlayerStop stop = PlayerStop::SpinLimit;
    std::string stopMessage;         // for a player stopped by its coins or a failure
    std::vector<uint32_t> balances;  // with sampleEvery: coins after every sampleEvery-th paid spin
    // With sampleEvery: the paid spins played on arriving at each level above the start, in order.
    std::vector<uint64_t> reachedAt;
    // What the player staked and won (its total won, as the bands' RTP counts) in each of
    // levelBands(), in order; empty for a player that failed.
    std::vector<StakeWon> bands;
};

struct ProgressionReport {
    ProgressionConfig config;
    std::vector<LevelFigures> levels;   // indexed by level, 0 unused
    std::vector<PlayerReport> players;  // the players played, by index
    bool failed() const;
    // The players' sums in levelBands()[band], one unit per player who staked in it; a band
    // index of levelBands().size() is every level.
    RatioSums bandPlayers(size_t band) const;
    // The players' bankrolls (every player but a failed one).
    Survival survival() const;
};

// The level bands of the report, following the pool control's level rules: 1-2, 3-9,
// 10-14, 15-19, then tens from 20 (20-29 ... 150-159), and 160.
struct LevelBand {
    int from = 0;
    int to = 0;
};
const std::vector<LevelBand>& levelBands();
// The figures of the levels of a band (levels indexed by level), merged; playerSums is left
// empty (see LevelFigures::playerSums).
LevelFigures bandFigures(const std::vector<LevelFigures>& levels, const LevelBand& band);
// What was staked and won (RunStats::totalWon) over the levels of a band.
StakeWon bandStakes(const std::vector<LevelFigures>& levels, const LevelBand& band);
// "1-2", or "160" for a band of one level.
std::string bandName(const LevelBand& band);

// Plays player p's whole progression on the calling thread and adds its figures to levels
// (sized kMaxLevel + 1). levelsDone (if given) counts level-ups, and on a stop the levels
// the player will no longer climb. Throws what the game throws; levels is then untouched.
PlayerReport playProgression(const ProgressionConfig& config, int player, std::vector<LevelFigures>& levels,
                             std::atomic<uint64_t>* levelsDone);

// Plays every player, the players shared over the workers' threads, and merges the figures.
// onProgress, if given, is called on the calling thread now and then with the levels
// climbed and the levels to climb.
ProgressionReport runProgression(const ProgressionConfig& config,
                                 const std::function<void(uint64_t done, uint64_t total)>& onProgress = {});

void writeProgressionText(std::ostream& out, const ProgressionReport& report);
void writeProgressionJson(std::ostream& out, const ProgressionReport& report);
// The machine, timeline and players members of a progression's "config", into the open object.
void writeProgressionConfig(ReportWriter& w, const ProgressionConfig& config);

}  // namespace sim
