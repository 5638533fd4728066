/*
 * Plays a slot machine on its own through the running game scene and keeps a ledger of the coins
 * that move. runSoak opens the machine, or takes over play resumed at start-up, then hooks two
 * observers: scene events give stakes, line wins and free spins, while flow reports give bonus
 * wins, rewards and what the stock pool was told. A loop then looks at the game again and again in
 * virtual time and acts as a player would, until the spins are paid, the coins run out or a
 * problem is set. After the scene has come to rest the events are tallied into the ledger, which
 * printLedger or printLedgerJson writes out.
 */
#include "Soak.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Node.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/LoadGameScene.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/machine/SlotMachine.h"
#include "game/machine/SlotUIScene.h"
#include "game/slot/RTPManager.h"
#include "game/ui/Tools.h"

namespace slots {

namespace {

// Shown and enabled, this button is the cue that a new round of automatic play can start;
// kAutoStop is the one tapped to end it.
constexpr const char* kSpin = "Panel_right/Button_spin";
constexpr const char* kAutoStop = "Panel_right/Button_auto";
// Virtual seconds between two looks at the game, and the longest stretch without a paid spin
// (or, at the end, without the scene coming to rest) before the soak gives up.
constexpr double kStep = 0.1;
constexpr double kStuckSeconds = 600.0;
// Seconds the scene must stay idle at the end, so late experience gains and level-ups land.
constexpr double kRestSeconds = 4.0;
// Slightly longer than the scene's own long-press time, so that the touch counts as a hold and
// starts automatic play rather than a single spin.
constexpr double kHoldSeconds = SlotUIScene::kLongPressSeconds + 0.05;

// Null when no scene is running or when it is of another kind, so callers use it both as a test
// and as an accessor.
SlotUIScene* machineScene(engine::testing::SceneDriver& driver) {
    return dynamic_cast<SlotUIScene*>(driver.runningScene());
}

// What a player could tap in a bonus layer: shown, touch-enabled, enabled widgets (buttons,
// cards, boxes, heads...), but not the full-screen panels behind them.
void collectButtons(engine::Node* node, std::vector<engine::ui::Widget*>& out) {
    // A hidden node ends the walk for its whole subtree, since its children are not on screen even
    // if their own flag says visible.
    if (!node->isVisible()) {
        return;
    }
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
        const engine::Size& size = widget->getContentSize();
        const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        // A backdrop covers more than half of the visible area, by its own scale. On a 1280 x 720
        // screen the limit is 460800: a full-screen panel (921600) is left out, a 200 x 80 button
        // (16000) is kept.
        const bool backdrop = size.width * size.height * widget->getScaleX() * widget->getScaleY() >
                              0.5f * screen.width * screen.height;
        if (widget->isEnabled() && widget->isTouchEnabled() && !backdrop) {
            out.push_back(widget);
        }
    }
    // The children are visited even under a backdrop, because the real choices usually sit on that
    // panel.
    for (engine::Node* child : node->getChildren()) {
        collectButtons(child, out);
    }
}

// One tap of the simulated player on a random button of the bonus layer.
void pickInBonus(engine::testing::SceneDriver& driver, engine::Node* layer, std::minstd_rand& player) {
    std::vector<engine::ui::Widget*> buttons;
    collectButtons(layer, buttons);
    // A layer may have nothing to tap at the moment; the caller lets time pass and tries again.
    if (buttons.empty()) {
        return;
    }
    // The remainder keeps the index inside the list; with 3 buttons a draw of 7 picks index 1.
    engine::ui::Widget* pick = buttons[player() % buttons.size()];
    const engine::Size& size = pick->getContentSize();
    // The point is the middle of the widget in its own coordinates, turned into world coordinates
    // for the tap.
    driver.tapAt(pick->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f)));
}

// Closes what lies over the machine and tells whether anything was closed. The purchase layer is
// found by its tag and hidden through the scene manager; the other popups go by a tap on their
// close button.
bool closePopups(engine::testing::SceneDriver& driver) {
    bool closed = false;
    if (engine::Scene* running = driver.runningScene()) {
        if (running->getChildByTag(SceneManager::kPurchaseLayerTag)) {
            SceneManager::getInstance()->hidePurchase();
            closed = true;
        }
    }
    for (const char* closer : kPopupClosers) {
        if (driver.isShown(closer)) {
            driver.tap(closer);
            closed = true;
        }
    }
    return closed;
}

// The formatter takes an unsigned number, so the sign is set aside first and put back: -1234 is
// formatted as 1234 and then gets its minus.
std::string grouped(int64_t value) {
    const std::string digits = Tools::numberFormat(static_cast<unsigned long>(value < 0 ? -value : value));
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

SoakLedger runSoak(engine::testing::SceneDriver& driver, const SoakOptions& options, std::ostream& progress) {
    SoakLedger ledger;
    ledger.machine = options.machine;
    DataCenter* data = DataCenter::getInstance();
    // Checked before anything is opened or saved, so an unknown machine leaves the player's data
    // as it was.
    if (data->getResourceMap().count(options.machine) == 0) {
        ledger.problem = "machine " + std::to_string(options.machine) + " is not in the catalogue";
        return ledger;
    }
    // A reference to the live game data: coins, bet and level read through it later are the
    // current ones, not a snapshot.
    DataGlobal& g = data->globalData();
    // The start-up opens the machine of interrupted play instead of the lobby; the soak plays
    // on there, so what is given back is played (and counted) first.
    driver.runUntil(
        [&] { return driver.runningScene() && !dynamic_cast<LoadGameScene*>(driver.runningScene()); }, 5.0);
    const bool resumed = machineScene(driver) != nullptr;
    if (resumed) {
        // Resumed play overrides the machine asked for. Setting resumed.machine to zero or more is
        // also what switches on the resumed bookkeeping in the observer and in both printers.
        ledger.machine = data->getLevelID();
        ledger.resumed.machine = ledger.machine;
    }
    // A requested level is left unused on resumed play, which goes on with the level it was saved
    // with.
    if (options.level && !resumed) {
        g.starNum = *options.level;
        data->refreshDataValue();
        data->saveGAMEData();
        LevelManager::getInstance()->managerLevel(g.starNum);
    }
    if (!resumed && options.machine >= 0 && options.machine < DataCenter::kLevelCount) {
        data->unlockLevel(options.machine);
    }
    ledger.level = g.starNum;

    if (!resumed) {
        // The machine, opened the way the lobby opens it.
        data->setLevelID(options.machine);
        SceneManager::getInstance()->showGame(options.machine);
        // The result is not looked at: the next wait decides whether the machine really opened.
        driver.runUntil([&] { return dynamic_cast<LoadGameScene*>(driver.runningScene()) != nullptr; }, 1.0);
    }
    if (!driver.runUntil([&] { return machineScene(driver) && machineScene(driver)->getPopupAnim(); }, 5.0)) {
        ledger.problem = "the scene of machine " + std::to_string(ledger.machine) + " did not open";
        return ledger;
    }
    // Kept for the whole run; the loops compare the running scene with this pointer to notice that
    // the machine was left.
    SlotUIScene* scene = machineScene(driver);
    if (resumed) {
        // Read before the soak plays on, as these values change once the free spins run.
        ledger.resumed.freeSpinsLeft = data->getFreeSpinNum();
        ledger.resumed.freeSpinBet = data->getFspTotalbet();
        ledger.resumed.runningWin = data->getFspWinNum();
    }

    // From here every coin flow counts.
    std::vector<SlotSceneEvent> events;
    bool staked = false;
    // The observer writes to locals of this function by reference, so it has to be taken off again
    // before the function returns.
    scene->setEventObserver([&](const SlotSceneEvent& e) {
        events.push_back(e);
        // What is played before the first stake is the play given back.
        staked = staked || e.kind == SlotSceneEvent::Stake;
        SoakResume& back = ledger.resumed;
        if (staked || back.machine < 0) {
            return;
        }
        // Mode 2 is a free spin. Its win is added here as given-back play and again in the tally
        // at the end, so these figures are a part of the ledger's totals and not an addition to
        // them.
        if (e.kind == SlotSceneEvent::SpinSettled && e.mode == 2) {
            back.freeSpins += 1;
            back.freeSpinWins += e.amount;
        } else if (e.kind == SlotSceneEvent::FreeSpinsEnded && !back.seriesEnded) {
            back.seriesEnded = true;
            back.seriesTotal = e.amount;
        } else if (e.kind == SlotSceneEvent::BonusStarted) {
            // The stake of the first bonus game is kept; later ones before the first stake only
            // raise the count.
            back.bonusStake = back.bonusGames == 0 ? g.totalBetNum : back.bonusStake;
            back.bonusGames += 1;
        } else if (e.kind == SlotSceneEvent::BonusPaid) {
            back.bonusWins += e.amount;
        }
    });
    // Taken with no frame played since the event observer was set, so no coin can move between
    // this balance and the first recorded flow.
    ledger.startCoins = g.coinNum;
    SoakGambler gambler(options.gamble);
    ledger.gambleMode = options.gamble;
    // Kind 5 is the source for bonus wins and kind 9 for level-up rewards. Kinds 6 and 7 are what
    // the stock pool is told; they are kept apart from the stakes and wins seen in the scene so
    // that the two can be compared.
    RTPManager::setFlowObserver([&](int kind, unsigned long amount) {
        // While a gamble is open its settlement is the only flow; it has rows of its own.
        if (gambler.recordFlow(kind, amount)) {
            return;
        }
        const auto value = static_cast<int64_t>(amount);
        switch (kind) {
            case 5:
                ledger.bonusWins += value;
                break;
            case 6:
                ledger.reportedWins += value;
                break;
            case 7:
                ledger.reportedStakes += value;
                break;
            case 9:
                ledger.levelUpRewards += value;
                break;
            case 2:
            case 3:
            case 4:
            case 8:
            case 10:
                ledger.otherCredits += value;
                break;
            default:
                break;
        }
    });
    // Counts from the recorded events each time, the same list the final tally uses, so the
    // stopping rule and paidSpins agree on what a paid spin is.
    auto paid = [&] {
        long n = 0;
        for (const SlotSceneEvent& e : events) {
            n += e.kind == SlotSceneEvent::Stake ? 1 : 0;
        }
        return n;
    };

    const auto wallStart = std::chrono::steady_clock::now();
    const double playStart = driver.now();
    // The fixed seed makes the simulated player draw the same sequence of numbers on each run.
    std::minstd_rand player(20261224u);
    long lastPaid = 0;
    double lastProgress = driver.now();
    long reported = 0;
    // Each pass takes the first action that applies and then looks afresh. The order matters:
    // popups come before the game beneath them, and a bonus or double-up before a new spin is
    // started.
    while (ledger.problem.empty()) {
        if (machineScene(driver) != scene) {
            ledger.problem = "the machine's scene was left";
            break;
        }
        if (closePopups(driver)) {
            driver.stepFrames(1);
            continue;
        }
        const long done = paid();
        // Only a new stake counts as progress. Free spins and bonus games do not reset the clock,
        // so together they must fit into the kStuckSeconds limit.
        if (done != lastPaid) {
            lastPaid = done;
            lastProgress = driver.now();
            // Measured from the last report, not from round thousands: if the count is first seen
            // at 1002, the next line comes at 2002 or later.
            if (done - reported >= 1000) {
                reported = done;
                progress << "slots soak: " << done << " of " << options.spins << " paid spins\n";
            }
        }
        // Automatic play goes on between two looks, so the count may already be past the number
        // asked for.
        if (done >= options.spins) {
            break;
        }
        if (driver.now() - lastProgress > kStuckSeconds) {
            ledger.problem =
                "no paid spin for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s of play";
            break;
        }
        if (engine::Node* bonus = scene->getBonusLayer()) {
            pickInBonus(driver, bonus, player);
            driver.advance(0.3);
            continue;
        }
        // On failure play() has put the reason into ledger.problem, which also keeps the closing
        // phase below from running.
        if (gambler.wants(driver)) {
            // The win goes to the double-up; automatic play then starts again below.
            if (!gambler.play(driver, ledger.problem)) {
                break;
            }
            continue;
        }
        // Mode 0 means automatic play is off, mode 1 that it is on. A hold is only given when the
        // scene is idle and the button can take it.
        if (data->getSpinMode() == 0 && scene->isIdle() && driver.isShown(kSpin) && driver.isEnabled(kSpin)) {
            // Running out of coins is a normal end, not a problem: with 500 coins and a bet of 600
            // the ledger is still settled and printed.
            if (g.totalBetNum <= 0 || g.coinNum < static_cast<uint32_t>(g.totalBetNum)) {
                ledger.endedEarly = true;
                break;
            }
            // Automatic play: the spin button held for a second.
            driver.tap(kSpin, kHoldSeconds);
            continue;
        }
        if (data->getSpinMode() == 1 && scene->isIdle() && g.coinNum < static_cast<uint32_t>(g.totalBetNum)) {
            // The store opened for the stake and was closed: the coins no longer cover it.
            ledger.endedEarly = true;
            break;
        }
        driver.advance(kStep);
    }
    // Automatic play stops; the spin under way and whatever it started come to rest.
    if (driver.isShown(kAutoStop)) {
        driver.tap(kAutoStop);
    }
    // Negative means not at rest; otherwise the virtual time at which the present idle stretch was
    // first seen.
    double restSince = -1.0;
    const double restDeadline = driver.now() + kStuckSeconds;
    while (ledger.problem.empty() && machineScene(driver) == scene) {
        closePopups(driver);
        if (engine::Node* bonus = scene->getBonusLayer()) {
            pickInBonus(driver, bonus, player);
        }
        if (data->getSpinMode() == 1 && driver.isShown(kAutoStop)) {
            driver.tap(kAutoStop);  // a bonus that ended restores automatic play
        }
        // Idle seen first at 100.0 s ends the wait at 104.0 s. A level-up at 102 s that makes the
        // scene busy resets the stretch, and the four seconds start over.
        if (scene->isIdle() && data->getSpinMode() == 0) {
            if (restSince < 0) {
                restSince = driver.now();
            } else if (driver.now() - restSince >= kRestSeconds) {
                break;
            }
        } else {
            restSince = -1.0;
        }
        if (driver.now() > restDeadline) {
            ledger.problem = "the scene did not come to rest after the last spin";
            break;
        }
        driver.advance(0.25);
    }
    // Both observers refer to locals of this function and must be gone before it returns.
    RTPManager::setFlowObserver({});
    scene->setEventObserver({});

    // Wins split by mode. A win of 500 in mode 0 goes to lineWins and is also expected in the
    // pool's report; in mode 1 it goes to lineWins alone; in mode 2 it goes to freeSpinWins, and
    // the pool is expected to hear of it through the series total in FreeSpinsEnded.
    for (const SlotSceneEvent& e : events) {
        switch (e.kind) {
            case SlotSceneEvent::Stake:
                ledger.paidSpins += 1;
                ledger.stakes += e.amount;
                break;
            case SlotSceneEvent::SpinSettled:
                if (e.mode == 2) {
                    ledger.freeSpins += 1;
                    ledger.freeSpinWins += e.amount;
                } else {
                    ledger.lineWins += e.amount;
                    ledger.expectedReportedWins += e.mode == 0 ? e.amount : 0;
                }
                break;
            case SlotSceneEvent::FreeSpinsWon:
                ledger.freeSpinSeries += 1;
                break;
            case SlotSceneEvent::FreeSpinsEnded:
                ledger.expectedReportedWins += e.amount;
                break;
            case SlotSceneEvent::BonusStarted:
                // Only the number of bonus games comes from the events; their coins were added by
                // the flow observer, so counting BonusPaid here as well would double them.
                ledger.bonusGames += 1;
                break;
            case SlotSceneEvent::LevelUp:
                ledger.levelUps += 1;
                break;
            default:
                break;
        }
    }
    ledger.gambles = gambler.tally();
    // Read after the scene has come to rest, so that late wins and rewards are in both the balance
    // and the ledger.
    ledger.endCoins = g.coinNum;
    ledger.endLevel = g.starNum;
    ledger.virtualSeconds = driver.now() - playStart;
    ledger.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return ledger;
}

void printLedger(const SoakLedger& l, std::ostream& out) {
    char line[160];
    // Amounts are passed as positive numbers and the sign column says how they enter the sum;
    // label and value have fixed widths so the rows line up.
    auto row = [&](const char* sign, const char* what, int64_t value) {
        std::snprintf(line, sizeof line, "  %s %-20s %18s\n", sign, what, grouped(value).c_str());
        out << line;
    };
    out << "slots soak: machine " << l.machine << ", level " << l.level << " to " << l.endLevel << ", "
        << l.paidSpins << " paid spins, " << l.freeSpins << " free spins in " << l.freeSpinSeries
        << " series, " << l.bonusGames << " bonus games, " << l.levelUps << " level-ups"
        << (l.endedEarly ? " (ended early: out of coins)" : "") << '\n';
    row(" ", "start coins", l.startCoins);
    row("-", "stakes", l.stakes);
    row("+", "line wins", l.lineWins);
    row("+", "free-spin wins", l.freeSpinWins);
    row("+", "bonus wins", l.bonusWins);
    row("+", "level-up rewards", l.levelUpRewards);
    row("+", "other credits", l.otherCredits);
    if (l.gambleMode != GambleMode::None) {
        row("+", "gamble gains", l.gambles.gains);
        row("-", "gamble losses", l.gambles.losses);
    }
    row("=", "expected end coins", l.expectedEnd());
    row(" ", "end coins", l.endCoins);
    // rtp() is a fraction: 0.9512 prints as 95.12 %.
    std::snprintf(line, sizeof line, "  RTP through the scene: %.2f %%\n", 100.0 * l.rtp());
    out << line;
    if (l.gambleMode != GambleMode::None) {
        out << "  double-up (" << gambleModeName(l.gambleMode) << " guesses): " << l.gambles.openings
            << " gambles, " << l.gambles.won << " won, " << l.gambles.lost << " lost ("
            << l.gambles.boughtBack << " bought back with gems)\n";
    }
    out << "  stock pool: stakes reported " << grouped(l.reportedStakes) << " (taken " << grouped(l.stakes)
        << "), wins reported " << grouped(l.reportedWins) << " (expected " << grouped(l.expectedReportedWins)
        << "; automatic play reports none)\n";
    // The rate is per second of real time, 3000 paid spins in 1.5 s giving 2000; a zero duration
    // prints 0 instead of dividing by it.
    std::snprintf(line, sizeof line, "  %.0f s of play in %.2f s (%.0f paid spins/s)\n", l.virtualSeconds,
                  l.wallSeconds, l.wallSeconds > 0 ? static_cast<double>(l.paidSpins) / l.wallSeconds : 0.0);
    out << line;
    // A negative machine means that nothing was resumed.
    if (l.resumed.machine >= 0) {
        const SoakResume& r = l.resumed;
        out << "  given back at the start: " << r.freeSpins << " free spins of a series of "
            << r.freeSpinsLeft << " left at a bet of " << grouped(r.freeSpinBet) << " ("
            << grouped(r.runningWin) << " paid before), " << r.bonusGames << " bonus games at a stake of "
            << grouped(r.bonusStake) << '\n';
    }
    if (!l.problem.empty()) {
        out << "  problem: " << l.problem << '\n';
    }
    out << "  " << (l.balances() ? "balances to the coin" : "DOES NOT BALANCE") << '\n';
}

void printLedgerJson(const SoakLedger& l, std::ostream& out) {
    char rtp[32];
    // Formatted apart so that the ratio has six decimals whatever the precision of the stream.
    std::snprintf(rtp, sizeof rtp, "%.6f", l.rtp());
    out << "{\"machine\":" << l.machine << ",\"level\":" << l.level << ",\"endLevel\":" << l.endLevel
        << ",\"paidSpins\":" << l.paidSpins << ",\"freeSpins\":" << l.freeSpins
        << ",\"freeSpinSeries\":" << l.freeSpinSeries << ",\"bonusGames\":" << l.bonusGames
        << ",\"levelUps\":" << l.levelUps << ",\"startCoins\":" << l.startCoins << ",\"stakes\":" << l.stakes
        << ",\"lineWins\":" << l.lineWins << ",\"freeSpinWins\":" << l.freeSpinWins
        << ",\"bonusWins\":" << l.bonusWins << ",\"levelUpRewards\":" << l.levelUpRewards
        << ",\"otherCredits\":" << l.otherCredits << ",\"gamble\":\"" << gambleModeName(l.gambleMode)
        << "\",\"gambles\":" << l.gambles.openings << ",\"gamblesWon\":" << l.gambles.won
        << ",\"gamblesLost\":" << l.gambles.lost << ",\"gamblesBoughtBack\":" << l.gambles.boughtBack
        << ",\"gambleGains\":" << l.gambles.gains << ",\"gambleLosses\":" << l.gambles.losses
        << ",\"expectedEndCoins\":" << l.expectedEnd() << ",\"endCoins\":" << l.endCoins << ",\"rtp\":" << rtp
        << ",\"reportedStakes\":" << l.reportedStakes << ",\"reportedWins\":" << l.reportedWins
        << ",\"expectedReportedWins\":" << l.expectedReportedWins
        << ",\"endedEarly\":" << (l.endedEarly ? "true" : "false")
        << ",\"virtualSeconds\":" << l.virtualSeconds << ",\"wallSeconds\":" << l.wallSeconds
        << ",\"balances\":" << (l.balances() ? "true" : "false") << ",\"problem\":\"" << l.problem << "\""
        << ",\"resumed\":";
    // The object is still open after the "resumed" key: it gets either null or an object of its
    // own, and the last brace of each branch closes the outer one.
    const SoakResume& r = l.resumed;
    if (r.machine < 0) {
        out << "null}\n";
        return;
    }
    out << "{\"machine\":" << r.machine << ",\"freeSpinsLeft\":" << r.freeSpinsLeft
        << ",\"freeSpinBet\":" << r.freeSpinBet << ",\"runningWin\":" << r.runningWin
        << ",\"freeSpins\":" << r.freeSpins << ",\"freeSpinWins\":" << r.freeSpinWins
        << ",\"seriesEnded\":" << (r.seriesEnded ? "true" : "false") << ",\"seriesTotal\":" << r.seriesTotal
        << ",\"bonusGames\":" << r.bonusGames << ",\"bonusStake\":" << r.bonusStake
        << ",\"bonusWins\":" << r.bonusWins << "}}\n";
}

}  // namespace slots
