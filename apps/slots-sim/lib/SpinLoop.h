// The one spin loop of the simulator: paid spins as the slot scene plays them, each with the
// free-spin series it wins, the balance topped up or the player stopped when it no longer
// covers the stake. `trace`, `run` and `run --levels` differ only in what they do at each
// step, which they say through SpinHooks.
//
// To extend a spin (another mode of play, a bonus game after a paid spin), add a setting to
// SpinLoop and a hook to SpinHooks and call it at its place in playSpins; an empty hook
// costs nothing and leaves the other commands as they were.
#pragma once

#include <cstdint>
#include <functional>

#include "BonusRun.h"
#include "GameSession.h"
#include "PlayerClock.h"

namespace sim {

struct SpinLoop {
    uint64_t paidSpins = 0;  // the most paid spins to play
    // When the coins no longer cover the stake: true tops the balance up (GameSession::topUp),
    // false stops the loop.
    bool refill = true;
    // False leaves won free spins unplayed (trace): the series is dropped after the paid spin.
    bool playFreeSpins = true;
    // True plays the bonus game a paid spin announces (before its free spins, as the slot
    // scene does) and adds its win to the paid spin's return; false leaves it unplayed.
    bool playBonusGames = false;
    // The seed of the generator behind the bonus player's picks (one per player).
    long bonusPlayerSeed = 1;
    // The clock time of the next spin, paid or free, in the order they are played.
    std::function<int64_t()> nextTime;
    // When set, the spins' times come from this clock instead of nextTime, and it is told what
    // each spin did (a paced clock times the next spin by it).
    PlayerClock* clock = nullptr;
};

// Every hook may be empty. In the order they are called for one paid spin:
struct SpinHooks {
    // Before each paid spin, before the spin limit is checked: true stops the loop.
    std::function<bool()> stopBefore;
    // The balance was topped up before the coming paid spin.
    std::function<void()> onTopUp;
    // A paid spin was settled (its free spins not yet played); stake is what it took.
    std::function<void(const SpinOutcome& spin, uint32_t stake)> onPaidSpin;
    // The paid spin's bonus game was played, its win credited and reported.
    std::function<void(const BonusPlayed& bonus)> onBonusGame;
    // The paid spin won free spins and their series starts.
    std::function<void()> onFreeSeries;
    // One free spin of the series was settled.
    std::function<void(const SpinOutcome& spin)> onFreeSpin;
    // The paid spin's whole return: its own win plus its series' total.
    std::function<void(int64_t total, uint32_t stake)> onPaidReturn;
};

enum class LoopStop { SpinLimit, OutOfCoins, ByHook };

struct LoopResult {
    uint64_t paidSpins = 0;
    LoopStop stop = LoopStop::SpinLimit;
};

LoopResult playSpins(GameSession& session, const SpinLoop& loop, const SpinHooks& hooks);

}  // namespace sim
