// slots-sim gamble: the exact expectations against figures worked out by hand and against a
// Monte Carlo run of the game's own rules class (DoubleWinGame with the card decision it
// calls, reseeding from a fixed sequence of clock seconds), and the command line around them.
#include "Gamble.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>

#include "SimTestSupport.h"
#include "engine/core/Log.h"

namespace {

using sim::GambleAction;
using sim::GambleFigures;

constexpr int kBet = 3000;
constexpr double kGemValue = 100000.0;

// The two-sided normal quantile of a 99 % bound shared by `checks` checks (Bonferroni).
double zFor99(int checks) {
    double lo = 0.0, hi = 10.0;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (std::erfc(mid / std::sqrt(2.0)) > 0.01 / checks ? lo : hi) = mid;
    }
    return hi;
}

const sim::GamblePolicy& plain(const std::string& name) {
    static const std::vector<sim::GamblePolicy> policies = sim::plainPolicies();
    for (const sim::GamblePolicy& p : policies) {
        if (p.name == name) {
            return p;
        }
    }
    throw std::runtime_error("no policy " + name);
}

}  // namespace

TEST(GambleMath, ExactFiguresMatchTheTableWorkedByHand) {
    const int small = 50 * kBet;   // colour 70 %, 40 %, 40 %, 30 %, 20 %
    const int large = 500 * kBet;  // colour 30 %, then 0 % on the second guess
    struct Case {
        const char* policy;
        int stake;
        double withoutOffer;
    } cases[] = {
        {"collect at once", small, 1.0},
        {"colour, collect after 1 win", small, 1.4},
        {"colour, collect after 2 wins", small, 1.4 * 0.8},
        {"colour, collect after 5 wins", small, 1.4 * 0.8 * 0.8 * 0.6 * 0.4},
        {"colour, collect after 1 win", large, 0.6},
        {"colour, collect after 2 wins", large, 0.0},
        {"suit, collect after 1 win", large, 1.2},
        {"suit, collect after 5 wins", small, std::pow(1.2, 5)},
    };
    for (const Case& c : cases) {
        const GambleFigures f = sim::exactFigures(plain(c.policy), c.stake, kBet, kGemValue, false);
        EXPECT_NEAR(f.stake, c.withoutOffer, 1e-12) << c.policy << " at " << c.stake;
        EXPECT_EQ(f.gems, 0.0);
    }
    // With the offer, one colour win then collect: a loss (30 %) is bought back at 2 gems
    // (bet 3000) and the second guess is played at its 40 %, without a second offer.
    const GambleFigures once =
        sim::exactFigures(plain("colour, collect after 1 win"), small, kBet, kGemValue, true);
    EXPECT_NEAR(once.stake, 0.7 * 2 + 0.3 * 0.4 * 2, 1e-12);
    EXPECT_NEAR(once.gems, 0.3 * 2, 1e-12);
    EXPECT_NEAR(once.net, once.stake - once.gems * kGemValue / small, 1e-12);

    // The best play without the offer: colour first where it pays 1.4, then suits (1.2 a guess).
    const sim::BestPolicy best = sim::bestPolicy(small, kBet, kGemValue, false);
    EXPECT_NEAR(best.figures.stake, 1.4 * std::pow(1.2, 4), 1e-12);
    EXPECT_EQ(best.actionsWithoutOffer,
              (std::vector<GambleAction>{GambleAction::Color, GambleAction::Figure, GambleAction::Figure,
                                         GambleAction::Figure, GambleAction::Figure}));
    EXPECT_NEAR(sim::bestPolicy(large, kBet, kGemValue, false).figures.stake, std::pow(1.2, 5), 1e-12);
    // A gem worth more than the stake could ever win back is never spent.
    const sim::BestPolicy dear = sim::bestPolicy(small, kBet, 1e9, true);
    for (bool buy : dear.buyBack) {
        EXPECT_FALSE(buy);
    }
    EXPECT_NEAR(dear.figures.net, best.figures.stake, 1e-12);
}

TEST(GambleMath, ExactFiguresAgreeWithAMonteCarloRunOfTheGamesOwnRules) {
    constexpr int64_t kOpenings = 60000;
    const std::vector<int> stakes = {50 * kBet, 250 * kBet, 350 * kBet, 500 * kBet};
    std::vector<sim::GamblePolicy> policies = sim::plainPolicies();
    struct Check {
        sim::GamblePolicy policy;
        int stake;
        bool withOffer;
    };
    std::vector<Check> checks;
    for (int stake : stakes) {
        for (bool withOffer : {false, true}) {
            for (const sim::GamblePolicy& p : policies) {
                checks.push_back({p, stake, withOffer});
            }
            checks.push_back({sim::bestPolicy(stake, kBet, kGemValue, withOffer).policy, stake, withOffer});
        }
    }
    engine::LogCapture quiet;  // each run's game state ends with the backup line of a hostless game
    // Two figures (stake and gems) per check.
    const double z = zFor99(2 * static_cast<int>(checks.size()));
    uint64_t seed = 1;
    for (const Check& c : checks) {
        const GambleFigures exact = sim::exactFigures(c.policy, c.stake, kBet, kGemValue, c.withOffer);
        const sim::GambleSample s =
            sim::simulateGamble(c.policy, c.stake, kBet, kGemValue, c.withOffer, kOpenings, seed++);
        const std::string what =
            c.policy.name + " at " + std::to_string(c.stake) + (c.withOffer ? " with the offer" : "");
        // A strategy that never risks anything has no spread: then the figures are equal.
        EXPECT_NEAR(s.mean.stake, exact.stake, z * s.stakeError + 1e-12) << what;
        EXPECT_NEAR(s.mean.gems, exact.gems, z * s.gemsError + 1e-12) << what;
    }
}

TEST(GambleCli, TheReportShowsEveryBandAndAVerdict) {
    const SimCall call = callSim({"gamble", "--bet", "3000"});
    ASSERT_EQ(call.status, 0) << call.err;
    for (const char* band : {"W <= 100 bets", "100 < W <= 200 bets", "200 < W < 300 bets",
                             "300 <= W <= 400 bets", "W > 400 bets"}) {
        EXPECT_NE(call.out.find(band), std::string::npos) << band;
    }
    EXPECT_NE(call.out.find("gem price of the offer 2 gems"), std::string::npos) << call.out;
    EXPECT_NE(call.out.find("Verdict: gambling pays the player more than it takes"), std::string::npos)
        << call.out;

    const SimCall json =
        callSim({"gamble", "--bet", "3000", "--stake", "90000", "--json", "--gem-value", "5"});
    ASSERT_EQ(json.status, 0) << json.err;
    rapidjson::Document doc;
    doc.Parse(json.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << json.out;
    EXPECT_EQ(doc["gemPrice"].GetInt(), 2);
    EXPECT_EQ(doc["gemValue"].GetDouble(), 5.0);
    ASSERT_EQ(doc["bands"].Size(), 1u);
    const auto& band = doc["bands"][0];
    EXPECT_STREQ(band["band"].GetString(), "W <= 100 bets");
    EXPECT_EQ(band["colourChances"][1].GetDouble(), 0.4);
    EXPECT_NEAR(band["best"]["withoutOffer"]["stake"].GetDouble(), 1.4 * std::pow(1.2, 4), 1e-12);
    EXPECT_TRUE(doc["paysMoreThanItTakes"].GetBool());
    EXPECT_EQ(band["strategies"].Size(), 11u);
}

TEST(GambleCli, TheSubcommandHasHelp) {
    const SimCall top = callSim({"--help"});
    EXPECT_NE(top.out.find("gamble"), std::string::npos);
    const SimCall call = callSim({"gamble", "--help"});
    EXPECT_EQ(call.status, 0);
    for (const char* option : {"--bet", "--stake", "--gem-value", "--simulate", "--json"}) {
        EXPECT_NE(call.out.find(option), std::string::npos) << option;
    }
}

TEST(GambleCli, BadArgumentsGiveOneLineAndStatusTwo) {
    const std::vector<std::pair<std::vector<std::string>, const char*>> bad = {
        {{"gamble", "--bet", "0"}, "bet must be"},
        {{"gamble", "--stake", "-4"}, "stake must be"},
        {{"gamble", "--gem-value", "-1"}, "gem value"},
        {{"gamble", "--simulate", "-1"}, "simulate must be"},
    };
    for (const auto& [args, says] : bad) {
        const SimCall call = callSim(args);
        EXPECT_EQ(call.status, 2) << says;
        EXPECT_EQ(call.out, "");
        EXPECT_EQ(splitLines(call.err).size(), 1u) << call.err;
        EXPECT_NE(call.err.find(says), std::string::npos) << call.err;
    }
}
