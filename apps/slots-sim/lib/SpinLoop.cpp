/*
 * Plays paid spins one after another on a session until a hook, the spin limit or an uncovered
 * stake ends the loop. Each round settles the paid spin, then its bonus game, then its free-spin
 * series, adding the wins into one return.
 */
#include "SpinLoop.h"

namespace sim {

LoopResult playSpins(GameSession& session, const SpinLoop& loop, const SpinHooks& hooks) {
    LoopResult result;
    engine::Rand48 bonusPlayer;
    bonusPlayer.seed(loop.bonusPlayerSeed);
    // Tests the hook on each call, since calling an empty std::function throws.
    const std::function<void(const SpinOutcome&)> onFree = [&hooks](const SpinOutcome& spin) {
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
        const uint32_t stake = session.stake();
        const SpinOutcome spin = session.paidSpin(loop.nextTime());
        result.paidSpins += 1;
        if (hooks.onPaidSpin) {
            hooks.onPaidSpin(spin, stake);
        }
        // Collects the whole return: a win of 50, a bonus of 200 and a series of 120 are reported
        // as 370.
        int64_t total = spin.totalWin;
        if (loop.playBonusGames && spin.isBonus) {
            const BonusPlayed bonus = playTriggeredBonus(session, spin.time, bonusPlayer);
            total += bonus.win;
            if (hooks.onBonusGame) {
                hooks.onBonusGame(bonus);
            }
        }
        if (loop.playFreeSpins && session.pendingFreeSpins() > 0) {
            if (hooks.onFreeSeries) {
                hooks.onFreeSeries();
            }
            total += session.playFreeSpins(loop.nextTime, onFree);
        }
        // Runs whether or not the series was played, so unplayed free spins do not carry over into
        // the next round.
        session.clearFreeSpinState();
        if (hooks.onPaidReturn) {
            hooks.onPaidReturn(total, stake);
        }
    }
    return result;
}

}  // namespace sim
