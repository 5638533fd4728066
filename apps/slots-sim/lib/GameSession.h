// One independent player on the calling thread: its own clock, in-memory store and game
// singletons, set up as a fresh install playing one machine, and the spins of the slot
// scene played headless.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "SimOptions.h"
#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "game/slot/SpinResult.h"

class DataCenter;
class RTPManager;

namespace sim {

// What one settled spin was.
struct SpinOutcome {
    int64_t time = 0;
    int tableId = 0;
    int totalWin = 0;
    int freeSpinsWon = 0;  // free spins awarded by this spin (paid spins only)
    bool isBigWin = false;
    bool isMegaWin = false;
    bool isFiveOfKind = false;
    bool isBonus = false;
    int gems = 0;         // experience gems on the reels
    int paidLines = 0;    // paying lines (the win presentation shows each)
    int drumColumn = -1;  // where the drum roll started (longer reels), or none
};

// What the experience of one spin did.
struct ExperienceStep {
    float gained = 0.0f;       // percent of the bar offered: the spin's share, then its gems'
    std::vector<int> rewards;  // the reward paid at each level-up, in order (at most two)
};

class GameSession {
  public:
    // Installs this session's clock and store on the calling thread and builds fresh game
    // singletons at first-start defaults, then sets up the player and machine of config.
    explicit GameSession(const MachineConfig& config);
    // Destroys the singletons and uninstalls the clock and store.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    const MachineConfig& config() const { return config_; }
    uint32_t coins() const;
    // The stake of one paid spin (the total bet).
    uint32_t stake() const;
    bool coinsCoverStake() const { return coins() >= stake(); }
    // Puts the balance back to the starting balance, or to one stake when that is more. Not
    // a coin flow of the pool: the player is simply given coins, as a designer's fresh wallet.
    void topUp();

    // One paid spin in normal mode at clock time `time`, as the slot scene plays it: the stake
    // is taken and reported, the spin drawn, evaluated and settled, and the win reported.
    // The caller checks coinsCoverStake() first.
    SpinOutcome paidSpin(int64_t time);
    // Free spins still to play (set by a paid spin that won them).
    int pendingFreeSpins() const;
    // Plays the pending free-spin series as the slot scene does: mode 2, no stake, the frozen
    // bet, each spin settled on its own, the series total reported once at the end, then
    // normal mode again. nextTime gives each free spin's clock time; onSpin sees each one.
    // Returns the series total.
    int64_t playFreeSpins(const std::function<int64_t()>& nextTime,
                          const std::function<void(const SpinOutcome&)>& onSpin);
    // Drops won free spins and pending announcements (trace plays no free spins).
    void clearFreeSpinState();

    // The experience of a settled spin, as the slot scene adds it: the spin's share of the bar
    // (getExpRatio(0)), then getExpRatio(1) for each gem on its reels. A full bar raises the
    // level through the level manager's level-up, which moves the bet to the new top and pays
    // and reports the reward; a gain past a full bar is not carried over. At level 160 a full
    // bar stays full.
    ExperienceStep addExperience(const SpinOutcome& spin);
    int level() const;
    float progress() const;

    // The last spin as the reel layer evaluated it: matrix top row first, and its column result.
    const SymbolMatrix& lastMatrix() const { return lastMatrix_; }
    const int* lastColResult() const;
    // The settled result of the last spin (lines with their wins).
    SpinResult lastResult() const;

    // Sets this session's clock, for callers that draw through the game directly.
    void setClockTime(int64_t time) { clock_.set(static_cast<double>(time)); }

    DataCenter& data() const { return *data_; }
    RTPManager& rtp() const;

  private:
    SpinOutcome playOne(int64_t time);

    MachineConfig config_;
    engine::ManualClock clock_;
    engine::MemoryKeyValueStore store_;
    DataCenter* data_ = nullptr;
    SymbolMatrix lastMatrix_;
};

}  // namespace sim
