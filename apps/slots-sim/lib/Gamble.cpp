/*
 * Works out what the double-up gamble returns per opening by three routes that can be compared. A
 * recursion weighs each win and loss of a given policy, a backward induction builds the best
 * policy and hands it to that same recursion, and a simulation plays a policy through
 * DoubleWinGame. The first two touch no game state, while the simulation and the pace scan swap
 * the engine clock, and the simulation also edits the shared bet ladder. gambleReport gathers the
 * exact figures and the pace scan for one bet and words a verdict from them.
 */
#include "Gamble.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "GameSession.h"
#include "engine/core/Clock.h"
#include "game/data/DataCenter.h"
#include "game/gamble/DoubleWinGame.h"
#include "game/gamble/DoubleWinRules.h"
#include "game/store/PurchaseCatalogue.h"

namespace sim {

namespace {

constexpr int kGuesses = double_win::kGuesses;

// The colour chance is looked up with the opening stake at each depth of play, not the grown one.
// bestPolicy relies on this, because its values per unit of stake may then depend on the guesses
// left alone.
double chanceOf(GambleAction action, int leftTimes, int stake, int bet) {
    return action == GambleAction::Color ? double_win::colorChance(leftTimes, stake, bet)
                                         : double_win::figureChance(leftTimes);
}

double factorOf(GambleAction action) {
    return action == GambleAction::Color ? double_win::kColorFactor : double_win::kFigureFactor;
}

// Expectations of a policy from a state: `multiple` is the stake against the opening stake
// and `price` the gem price now (both grow with every win; a recovery keeps them).
struct State {
    int leftTimes;
    int wins;
    double multiple;
    double price;
    // Turns false once a recovery is bought, so one opening holds at most one.
    bool offerLeft;
};

// Recurses over the win and the loss branch, each with one guess fewer, so the depth never passes
// leftTimes. Gems are added in the branch that pays them, which is why a collected state reports
// none. With p 0.3 and factor 4, one suit guess followed by collecting gives 0.3 * 4 = 1.2 stakes.
GambleFigures evaluate(const GamblePolicy& policy, const State& s, int stake, int bet) {
    if (s.leftTimes <= 0) {
        return {s.multiple, 0.0, 0.0};
    }
    const GambleAction action = policy.act(s.leftTimes, s.wins, s.offerLeft);
    if (action == GambleAction::Collect) {
        return {s.multiple, 0.0, 0.0};
    }
    const double p = chanceOf(action, s.leftTimes, stake, bet);
    const double f = factorOf(action);
    const GambleFigures win =
        evaluate(policy, {s.leftTimes - 1, s.wins + 1, s.multiple * f, s.price * f, s.offerLeft}, stake, bet);
    // Stays all zero when the loss is not bought back: the stake is gone and no gems were spent.
    GambleFigures lose;
    if (s.offerLeft && policy.buyBack(s.leftTimes - 1, s.wins)) {
        // The stake before the losing guess comes back; the guess stays used.
        lose = evaluate(policy, {s.leftTimes - 1, s.wins, s.multiple, s.price, false}, stake, bet);
        lose.gems += s.price;
    }
    // Net stays 0 here, since withNet fills it once for the whole opening.
    return {p * win.stake + (1 - p) * lose.stake, p * win.gems + (1 - p) * lose.gems, 0.0};
}

// Turns the gems into coins and then into opening stakes, so stake must not be 0. With stake 1.2,
// 10 gems at 50 coins each and an opening stake of 1000, net is 1.2 - 500 / 1000 = 0.7.
GambleFigures withNet(GambleFigures f, int stake, double gemValue) {
    f.net = f.stake - f.gems * gemValue / stake;
    return f;
}

// A bought-back loss keeps the win count but uses up a guess, so a streak can run out of guesses
// before reaching stopAfter. The stake is then collected by the leftTimes check in evaluate.
GamblePolicy streak(const std::string& name, GambleAction action, int stopAfter) {
    return {name,
            [action, stopAfter](int, int wins, bool) {
                return wins >= stopAfter ? GambleAction::Collect : action;
            },
            [](int, int) { return true; }};
}

}  // namespace

std::vector<GamblePolicy> plainPolicies() {
    std::vector<GamblePolicy> policies;
    policies.push_back({"collect at once", [](int, int, bool) { return GambleAction::Collect; },
                        [](int, int) { return false; }});
    for (int k = 1; k <= kGuesses; ++k) {
        policies.push_back(streak("colour, collect after " + std::to_string(k) + (k == 1 ? " win" : " wins"),
                                  GambleAction::Color, k));
    }
    for (int k = 1; k <= kGuesses; ++k) {
        policies.push_back(streak("suit, collect after " + std::to_string(k) + (k == 1 ? " win" : " wins"),
                                  GambleAction::Figure, k));
    }
    return policies;
}

GambleFigures exactFigures(const GamblePolicy& policy, int stake, int bet, double gemValue, bool withOffer) {
    const State start{kGuesses, 0, 1.0, static_cast<double>(double_win::recoverGemsForBet(bet)), withOffer};
    return withNet(evaluate(policy, start, stake, bet), stake, gemValue);
}

// Both action lists and the buy-back list are filled whatever withOffer says; the flag picks only
// the policy's name and the state its figures start from.
BestPolicy bestPolicy(int stake, int bet, double gemValue, bool withOffer) {
    // Stake and price grow by the same factors and a recovery restores both, so the best
    // play depends only on the guesses left and the offer: values per unit of stake.
    const double priceInStakes = double_win::recoverGemsForBet(bet) * gemValue / stake;
    // value[offer][leftTimes]: expected net final stake per unit of the current stake.
    double value[2][kGuesses + 1] = {};
    GambleAction act[2][kGuesses + 1] = {};
    bool buy[kGuesses + 1] = {};
    // With no guesses left the stake is simply kept, worth 1 per unit. This is the base the
    // induction climbs from.
    for (int offer = 0; offer < 2; ++offer) {
        value[offer][0] = 1.0;
        act[offer][0] = GambleAction::Collect;
    }
    // Runs upwards because each count reads the values of left - 1. A loss continues from row 0
    // even when the offer was open, since buying back uses it up.
    for (int left = 1; left <= kGuesses; ++left) {
        // Buying back after a loss with `left` guesses: pay the price, go on without offer.
        buy[left - 1] = value[0][left - 1] - priceInStakes > 0.0;
        const double afterLoss = std::max(0.0, value[0][left - 1] - priceInStakes);
        for (int offer = 0; offer < 2; ++offer) {
            // Collecting is the starting candidate, so no state is ever worth less than 1.
            double bestValue = 1.0;
            GambleAction bestAction = GambleAction::Collect;
            for (GambleAction action : {GambleAction::Figure, GambleAction::Color}) {
                const double p = chanceOf(action, left, stake, bet);
                const double v =
                    p * factorOf(action) * value[offer][left - 1] + (1 - p) * (offer ? afterLoss : 0.0);
                // Ties keep the safer choice found first (collect, then suit).
                if (v > bestValue + 1e-12) {
                    bestValue = v;
                    bestAction = action;
                }
            }
            value[offer][left] = bestValue;
            act[offer][left] = bestAction;
        }
    }
    BestPolicy best;
    // Stored from the full guess count down, so index 0 is the first guess of an opening.
    for (int left = kGuesses; left >= 1; --left) {
        best.actionsWithOffer.push_back(act[1][left]);
        best.actionsWithoutOffer.push_back(act[0][left]);
        best.buyBack.push_back(buy[left - 1]);
    }
    // The policy's functions hold their own copies, so they stay valid after best is returned or
    // moved.
    std::vector<GambleAction> with(best.actionsWithOffer), without(best.actionsWithoutOffer);
    std::vector<bool> buys(best.buyBack);
    best.policy = {
        withOffer ? "best play" : "best play without the offer",
        [with, without](int left, int, bool offerLeft) {
            const size_t i = static_cast<size_t>(kGuesses - left);
            return offerLeft ? with[i] : without[i];
        },
        [buys](int leftAfterLoss, int) { return buys[static_cast<size_t>(kGuesses - 1 - leftAfterLoss)]; }};
    // The induction knows only net values; evaluating the finished policy splits them into stake
    // and gems. The net found here equals value[withOffer][kGuesses] up to rounding.
    best.figures = exactFigures(best.policy, stake, bet, gemValue, withOffer);
    return best;
}

GambleSample simulateGamble(const GamblePolicy& policy, int stake, int bet, double gemValue, bool withOffer,
                            int64_t openings, uint64_t seed) {
    std::string error;
    const std::optional<MachineConfig> machine = resolveMachine(MachineOptions{}, error);
    // Replaces the calling thread's clock, store and game singletons, and its destructor removes
    // them, so no other GameSession may be in use on this thread during the run.
    GameSession session(*machine);
    DataCenter& data = session.data();
    // The bet-ladder value the card decision reads is the one at the player's index.
    int& ladderBet = DataCenter::betParas[static_cast<size_t>(data.globalData().curBetIndex)];
    const int savedBet = ladderBet;
    // The ladder is static and outlives the session, so the saved value has to go back after the
    // loop.
    ladderBet = bet;

    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int64_t> second(1600000000, 1800000000);
    double sumStake = 0.0, sumStake2 = 0.0, sumGems = 0.0, sumGems2 = 0.0;
    for (int64_t n = 0; n < openings; ++n) {
        data.globalData().curWinNum = stake;
        DoubleWinGame game;
        game.open();
        int wins = 0;
        double gems = 0.0;
        while (!game.noGuessesLeft()) {
            // With withOffer false the policy is told there is no offer, matching the start state
            // of exactFigures.
            const bool offerLeft = withOffer && game.getRecoverTimes() > 0;
            const GambleAction action = policy.act(game.getLeftTimes(), wins, offerLeft);
            if (action == GambleAction::Collect) {
                break;
            }
            // The clock has to be set before the guess, because the card decision reseeds from its
            // second.
            session.setClockTime(second(rng));
            // One draw serves both actions: 0 to 3 picks a suit, and its remainder by 2 picks a
            // colour.
            const int pick = static_cast<int>(rng() % 4);
            if (action == GambleAction::Color) {
                game.guessColor(static_cast<POKER_CARD_COLOR>(pick % 2));
            } else {
                game.guessFigure(static_cast<POKER_CARD_FIGURE>(pick));
            }
            if (game.reveal()) {
                ++wins;
                continue;
            }
            // The policy is asked before the game, so offerRecovery is called only when the player
            // would accept. After a restore the win count stands and play goes on.
            if (withOffer && policy.buyBack(game.getLeftTimes(), wins) && game.offerRecovery()) {
                game.restore();
                gems += game.getRecoverGems();
                continue;
            }
            break;
        }
        const double multiple = static_cast<double>(game.getWinNum()) / stake;
        sumStake += multiple;
        sumStake2 += multiple * multiple;
        sumGems += gems;
        sumGems2 += gems * gems;
    }
    ladderBet = savedBet;

    GambleSample sample;
    sample.openings = openings;
    // Zero openings divide by 1 and give zero means and errors instead of NaN.
    const double n = static_cast<double>(std::max<int64_t>(openings, 1));
    sample.mean = withNet({sumStake / n, sumGems / n, 0.0}, stake, gemValue);
    // Standard error of the mean from the running sums. Multiples 0, 0, 0 and 4 give mean 1,
    // variance 16 / 4 - 1 = 3 and error sqrt(3 / 4), about 0.87. The clamp stops rounding from
    // putting a tiny negative under the root.
    const auto error_of = [n](double sum, double sum2) {
        const double mean = sum / n;
        return std::sqrt(std::max(0.0, sum2 / n - mean * mean) / n);
    };
    sample.stakeError = error_of(sumStake, sumStake2);
    sample.gemsError = error_of(sumGems, sumGems2);
    return sample;
}

// Among equally cheap coin packs the first counts, as does the first gem pack at exactly that
// price. 1000 coins against 20 gems gives 50. Without a matching pair the result is 0, which makes
// recoveries cost nothing in the net figures.
double storeGemValue() {
    const InappPurchaseItem* cheapestCoins = nullptr;
    for (const InappPurchaseItem& pack : purchase_catalogue::packs()) {
        if (pack.kind == InappPurchaseItem::kCoins && (!cheapestCoins || pack.price < cheapestCoins->price)) {
            cheapestCoins = &pack;
        }
    }
    if (!cheapestCoins) {
        return 0.0;
    }
    for (const InappPurchaseItem& pack : purchase_catalogue::packs()) {
        if (pack.kind == InappPurchaseItem::kGems && pack.price == cheapestCoins->price &&
            pack.totalNum > 0) {
            return static_cast<double>(cheapestCoins->totalNum) / pack.totalNum;
        }
    }
    return 0.0;
}

int topBet() {
    // The ladder is built with the data center; a local one is enough to read it.
    const DataCenter ladder;
    return DataCenter::betParas[DataCenter::kBetCount - 1];
}

std::vector<GamblePace> paceFigures(int64_t start, int64_t seconds, int maxGap) {
    // The game's own decision at every second of the window and the gaps after it.
    engine::Clock& previous = engine::clock();
    engine::ManualClock clock;
    engine::setClock(&clock);
    // The furthest read is second seconds - 1 + 4 * maxGap, which stays inside this span.
    const int64_t span = seconds + 5LL * maxGap;
    std::vector<char> wins(static_cast<size_t>(std::max<int64_t>(span, 0)));
    for (int64_t i = 0; i < span; ++i) {
        clock.set(static_cast<double>(start + i));
        // Each second is decided as a heart guess with kGuesses passed, so all five guesses of a
        // run are judged like a first guess.
        wins[static_cast<size_t>(i)] =
            double_win::decide(CHOOSE_FIGURE, RED, HEART, kGuesses, 1, 1).figure == HEART;
    }
    engine::setClock(&previous);
    std::vector<GamblePace> pace;
    for (int gap = 1; gap <= maxGap; ++gap) {
        int64_t won = 0, wonNext = 0, five = 0;
        for (int64_t t = 0; t < seconds; ++t) {
            const auto at = [&](int k) {
                return wins[static_cast<size_t>(t + static_cast<int64_t>(k) * gap)] != 0;
            };
            if (at(0)) {
                ++won;
                wonNext += at(1) ? 1 : 0;
                five += at(1) && at(2) && at(3) && at(4) ? 1 : 0;
            }
        }
        // The first ratio counts only starts that won, the second all starts. Of 100 starts with
        // 30 wins, 12 followed by another win and 2 runs of five, they are 0.4 and 0.02. Zero
        // counts give 0.
        pace.push_back({gap, won ? static_cast<double>(wonNext) / static_cast<double>(won) : 0.0,
                        seconds > 0 ? static_cast<double>(five) / static_cast<double>(seconds) : 0.0});
    }
    return pace;
}

// The tests run from the top down and each relies on the earlier ones failing. Exactly 300 bets
// belongs to the band above, but exactly 200 to the band below: bet 100 with stake 20000 gives
// "100 < W <= 200 bets". The products are 64-bit because 400 * bet can pass the int range.
std::string bandName(int stake, int bet) {
    const long long w = stake;
    const long long b = bet;
    if (w > 400 * b) {
        return "W > 400 bets";
    }
    if (w >= 300 * b) {
        return "300 <= W <= 400 bets";
    }
    if (w > 200 * b) {
        return "200 < W < 300 bets";
    }
    if (w > 100 * b) {
        return "100 < W <= 200 bets";
    }
    return "W <= 100 bets";
}

GambleReport gambleReport(int bet, int stake, double gemValue) {
    GambleReport report;
    report.bet = bet;
    report.gemValue = gemValue;
    std::vector<int> stakes;
    if (stake > 0) {
        stakes.push_back(stake);
    } else {
        // Needs a bet above 0, as the figures divide by the stake. Large products are capped: at a
        // bet of 10,000,000, 500 bets becomes 2,147,483,647, about 214 bets, and bandName then
        // names the band of the capped stake.
        for (int bets : {50, 150, 250, 350, 500}) {
            stakes.push_back(
                static_cast<int>(std::min<long long>(static_cast<long long>(bets) * bet, INT_MAX)));
        }
    }
    const std::vector<GamblePolicy> plain = plainPolicies();
    double leastBest = 0.0, mostBest = 0.0;
    bool first = true;
    for (int w : stakes) {
        GambleBand band;
        band.name = bandName(w, bet);
        band.stake = w;
        // The chances array has five columns, so kGuesses must not exceed 5.
        for (int left = kGuesses; left >= 1; --left) {
            band.chances[0][kGuesses - left] = double_win::colorChance(left, w, bet);
            band.chances[1][kGuesses - left] = double_win::figureChance(left);
        }
        for (const GamblePolicy& policy : plain) {
            band.rows.push_back({policy.name, exactFigures(policy, w, bet, gemValue, false),
                                 exactFigures(policy, w, bet, gemValue, true)});
        }
        band.bestWithout = bestPolicy(w, bet, gemValue, false);
        band.bestWith = bestPolicy(w, bet, gemValue, true);
        // Without the offer no gems are spent, so this stake is also the net, and the verdict does
        // not depend on gemValue.
        const double best = band.bestWithout.figures.stake;
        // The first band sets both bounds; otherwise the initial 0 would always win the minimum.
        leastBest = first ? best : std::min(leastBest, best);
        mostBest = first ? best : std::max(mostBest, best);
        first = false;
        report.bands.push_back(std::move(band));
    }
    char range[64];
    // Bounds closer than half a unit of the third decimal are shown as one number.
    if (std::fabs(mostBest - leastBest) < 5e-4) {
        std::snprintf(range, sizeof range, "%.3f", leastBest);
    } else {
        std::snprintf(range, sizeof range, "%.3f to %.3f", leastBest, mostBest);
    }
    char text[400];
    // Collecting keeps the best play at 1 or more, so a least value of 1 means that at some stake
    // no guess pays. The flag is set only when guessing pays at each stake examined.
    if (leastBest > 1.0) {
        report.paysMoreThanItTakes = true;
        // The suit figures are written into the sentence, not computed, so a change to the suit
        // chance or factor needs an edit here too.
        std::snprintf(
            text, sizeof text,
            "gambling pays the player more than it takes: the best play turns each coin staked into "
            "%s coins, and a suit guess alone (30 %% for x4) returns 1.200 a guess at any stake",
            range);
    } else if (mostBest <= 1.0) {
        std::snprintf(
            text, sizeof text,
            "gambling takes more than it pays: no play returns more than the coins staked (best %s)", range);
    } else {
        std::snprintf(
            text, sizeof text,
            "gambling pays the player more than it takes at some stakes only: the best play returns %s "
            "per coin staked",
            range);
    }
    report.verdict = text;
    report.paceStart = kDefaultStart;
    report.paceSeconds = 86400;
    // Covers one day of starting seconds at gaps of 1 to 8 seconds, and depends on neither bet nor
    // stake.
    report.pace = paceFigures(report.paceStart, report.paceSeconds, 8);
    return report;
}

}  // namespace sim
