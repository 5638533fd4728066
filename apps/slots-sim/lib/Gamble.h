// What the double-up gamble really returns: exact expectations (not simulated) from the
// game's table of chances for plain strategies and for the best play found by backward
// induction, with and without the gem recovery offer, for one opening stake per band of the
// stake against the bet; and a Monte Carlo run of the game's own rules class to check them.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

enum class GambleAction { Collect, Color, Figure };

// How a player plays one opening: what to do with `leftTimes` guesses left after `wins` won
// guesses (and the offer still to come or not), and whether to buy the stake back after a
// loss (when the offer comes).
struct GamblePolicy {
    std::string name;
    std::function<GambleAction(int leftTimes, int wins, bool offerLeft)> act;
    std::function<bool(int leftTimesAfterLoss, int wins)> buyBack;
};

// Expectations per opening, the stake in multiples of the opening stake.
struct GambleFigures {
    double stake = 0.0;  // expected final stake / opening stake
    double gems = 0.0;   // expected gems spent on recoveries
    double net = 0.0;    // (expected final stake - gems x gem value) / opening stake
};

// The plain strategies: collect at once; always colour (or always suit), collecting after
// k wins, k = 1 to 5; with the offer they always buy back.
std::vector<GamblePolicy> plainPolicies();

// Exact figures of a policy for an opening stake, bet-ladder value and gem value in coins;
// withOffer false plays as if the offer never came.
GambleFigures exactFigures(const GamblePolicy& policy, int stake, int bet, double gemValue, bool withOffer);

// The best play: at every guess count (and with the offer still to come or not) the action
// and the buy-back decision that maximise the expected net stake.
struct BestPolicy {
    GamblePolicy policy;
    GambleFigures figures;
    // Index 5 - leftTimes: the action with the offer still to come, and without.
    std::vector<GambleAction> actionsWithOffer;
    std::vector<GambleAction> actionsWithoutOffer;
    // Index 5 - leftTimes of the losing guess: whether buying back pays.
    std::vector<bool> buyBack;
};
BestPolicy bestPolicy(int stake, int bet, double gemValue, bool withOffer);

// Monte Carlo of the game's rules class (DoubleWinGame and the card decision it calls) under
// the policy: `openings` openings, each guess at a clock second drawn from a generator seeded
// with `seed`, so the reseeds are unrelated. The sample's standard errors come with it.
struct GambleSample {
    GambleFigures mean;
    double stakeError = 0.0;
    double gemsError = 0.0;
    int64_t openings = 0;
};
GambleSample simulateGamble(const GamblePolicy& policy, int stake, int bet, double gemValue, bool withOffer,
                            int64_t openings, uint64_t seed);

// A gem in coins by the store's prices: the coins of the cheapest coin pack divided by the
// gems of the gem pack at the same price.
double storeGemValue();
// The top of the bet ladder.
int topBet();

struct GambleBand {
    std::string name;  // "W <= 100 bets", ...
    int stake = 0;
    double chances[2][5] = {};  // [colour, suit][5 - leftTimes]
    struct Row {
        std::string strategy;
        GambleFigures without;
        GambleFigures with;
    };
    std::vector<Row> rows;
    BestPolicy bestWithout;
    BestPolicy bestWith;
};

// The card decision reseeds from the clock's whole seconds, so a guess's outcome is fixed by
// the second it is made in and guesses at a steady pace are not independent. For guesses
// `gap` seconds apart, over every starting second of a window: the chance that a suit guess
// wins after a won one, and that five suit guesses in a row win.
struct GamblePace {
    int gap = 0;
    double nextSuitWin = 0.0;
    double fiveSuitWins = 0.0;
};
std::vector<GamblePace> paceFigures(int64_t start, int64_t seconds, int maxGap);

struct GambleReport {
    int bet = 0;
    double gemValue = 0.0;
    std::vector<GambleBand> bands;
    int64_t paceStart = 0;
    int64_t paceSeconds = 0;
    std::vector<GamblePace> pace;
    bool paysMoreThanItTakes = false;
    std::string verdict;
};

// The report for the bet: one stake per band (the middle of each band), or only `stake`.
GambleReport gambleReport(int bet, int stake, double gemValue);
// The band of a stake against the bet, as the colour table draws its lines.
std::string bandName(int stake, int bet);

void writeGambleText(std::ostream& out, const GambleReport& report);
void writeGambleJson(std::ostream& out, const GambleReport& report);

}  // namespace sim
