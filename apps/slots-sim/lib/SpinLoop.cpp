/*
 * Plays one session's paid spins until a hook, the spin limit or a balance short of the stake ends
 * the loop, and returns the count and the reason. Each round keeps a fixed order: stop checks,
 * top-up, paid spin, bonus game, free-spin series, clearing of the series, return hook. A clock,
 * when given, supplies the spins' times and is told of each step before the matching hook runs.
 */
#include "SpinLoop.h"

namespace sim {

LoopResult playSpins(GameSession& session, const SpinLoop& loop, const SpinHooks& hooks) {
    LoopResult result;
    engine::Rand48 bonusPlayer;
    bonusPlayer.seed(loop.bonusPlayerSeed);
    // Without a clock loop.nextTime must be set: calling an empty std::function throws.
    PlayerClock* clock = loop.clock;
    const std::function<int64_t()> nextTime =
        clock ? std::function<int64_t()>([clock]() { return clock->next(); }) : loop.nextTime;
    const std::function<void(const SpinOutcome&)> onFree = [&hooks, clock](const SpinOutcome& spin) {
        if (clock) {
            clock->freeSettled(spin);
        }
        if (hooks.onFreeSpin) {
            hooks.onFreeSpin(spin);
        }
    };
    while (true) {
        if (hooks.stopBefore && hooks.stopBefore()) {
            result.stop = LoopStop::ByHook;
            break;
        }
        if (result.paidSpins >= loop.paidSpins) {
            result.stop = LoopStop::SpinLimit;
            break;
        }
        if (!session.coinsCoverStake()) {
            if (!loop.refill) {
                result.stop = LoopStop::OutOfCoins;
                break;
            }
            session.topUp();
            if (hooks.onTopUp) {
                hooks.onTopUp();
            }
        }
        // Read after a top-up and before the spin, so both hooks below get this spin's stake.
        const uint32_t stake = session.stake();
        const SpinOutcome spin = session.paidSpin(nextTime());
        result.paidSpins += 1;
        if (clock) {
            clock->paidSettled(spin);
        }
        if (hooks.onPaidSpin) {
            hooks.onPaidSpin(spin, stake);
        }
        int64_t total = spin.totalWin;
        if (loop.playBonusGames && spin.isBonus) {
            const BonusPlayed bonus = playTriggeredBonus(session, spin.time, bonusPlayer);
            total += bonus.win;
            if (clock) {
                clock->bonusPlayed();
            }
            if (hooks.onBonusGame) {
                hooks.onBonusGame(bonus);
            }
        }
        if (loop.playFreeSpins && session.pendingFreeSpins() > 0) {
            if (clock) {
                clock->seriesStarts();
            }
            if (hooks.onFreeSeries) {
                hooks.onFreeSeries();
            }
            total += session.playFreeSpins(nextTime, onFree);
            if (clock) {
                clock->seriesEnds();
            }
        }
        // Needed in every round: with playFreeSpins false a won series is still pending here and
        // would carry into the next one.
        session.clearFreeSpinState();
        if (clock) {
            clock->paidDone();
        }
        if (hooks.onPaidReturn) {
            hooks.onPaidReturn(total, stake);
        }
    }
    return result;
}

}  // namespace sim
