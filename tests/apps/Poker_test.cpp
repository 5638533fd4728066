// slots-sim poker: the exact return of the well-known pay tables, the same figures on any
// number of workers, one deal's holds against a plain enumeration of its draws, the hands
// played on the table's rules against the exact automatic-hold return, and the command line.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <sstream>

#include "PokerPlay.h"
#include "PokerReturn.h"
#include "SimTestSupport.h"
#include "game/poker/PokerRanking.h"

namespace {

using sim::PokerAnalyser;
using sim::PokerPays;

const PokerAnalyser& analyser() {
    static const PokerAnalyser shared(2);
    return shared;
}

PokerPays pays(const std::string& text) {
    PokerPays p{};
    std::string error;
    EXPECT_TRUE(sim::parsePokerPays(text, p, error)) << error;
    return p;
}

TEST(PokerReturn, TheWellKnownTablesComeOutExactly) {
    // 9/6 with the 800 royal: 99.5439 %; 8/5: 97.2984 %.
    const sim::PokerReturnReport nineSix = analyser().exactReturn(pays("800,50,25,9,6,4,3,2,1"), 2);
    EXPECT_NEAR(nineSix.optimalReturn, 0.995439043695, 1e-11);
    EXPECT_NEAR(analyser().exactReturn(pays("800,50,25,8,5,4,3,2,1"), 2).optimalReturn, 0.972984, 5e-7);
    EXPECT_EQ(nineSix.deals, 2598960u);
    EXPECT_EQ(nineSix.suitClasses, 134459u);
    double best = 0.0;
    double automatic = 0.0;
    for (int r = 0; r < sim::kPokerOutcomes; ++r) {
        best += nineSix.optimalHands[static_cast<size_t>(r)];
        automatic += nineSix.autoHoldHands[static_cast<size_t>(r)];
    }
    EXPECT_NEAR(best, 1.0, 1e-12);
    EXPECT_NEAR(automatic, 1.0, 1e-12);
    // The known chance of a royal flush under the best 9/6 play, about 1 in 40,391.
    EXPECT_NEAR(1.0 / nineSix.optimalHands[ROYAL_FLUSH], 40391, 5);
}

TEST(PokerReturn, EveryHandIsRankedAsTheTableRanksIt) {
    int wrong = 0;
    int c[5];
    for (c[4] = 4; c[4] < 52; ++c[4]) {
        for (c[3] = 3; c[3] < c[4]; ++c[3]) {
            for (c[2] = 2; c[2] < c[3]; ++c[2]) {
                for (c[1] = 1; c[1] < c[2]; ++c[1]) {
                    for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                        PokerHand hand;
                        for (int i = 0; i < 5; ++i) {
                            hand[static_cast<size_t>(i)] = pokerCardAt(c[i]);
                        }
                        const int rank = rankPokerHand(hand).rank();
                        wrong +=
                            analyser().outcomeOf(c) != (rank == kPokerNoRank ? sim::kPokerNothing : rank);
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PokerReturn, WorkersChangeNothing) {
    const PokerPays table = sim::tablePokerPays();
    const sim::PokerReturnReport one = PokerAnalyser(1).exactReturn(table, 1);
    const sim::PokerReturnReport three = analyser().exactReturn(table, 3);
    EXPECT_EQ(one.optimalReturn, three.optimalReturn);
    EXPECT_EQ(one.autoHoldReturn, three.autoHoldReturn);
    EXPECT_EQ(one.optimalHands, three.optimalHands);
    EXPECT_EQ(one.autoHoldHands, three.autoHoldHands);
    // Holding well beats keeping only what already scores.
    EXPECT_GT(one.optimalReturn, one.autoHoldReturn);
}

// The expected pay of holding `mask` of deal, from every draw ranked one by one.
double enumerated(const PokerHand& deal, unsigned mask, const PokerPays& p) {
    std::vector<int> rest;
    for (int c = 0; c < kPoolSize; ++c) {
        bool inDeal = false;
        for (const Poker_card& card : deal) {
            inDeal = inDeal || pokerCardIndex(card) == c;
        }
        if (!inDeal) {
            rest.push_back(c);
        }
    }
    const int need = kHandSize - __builtin_popcount(mask);
    int64_t total = 0;
    int64_t draws = 0;
    std::vector<int> pick(static_cast<size_t>(need));
    for (int i = 0; i < need; ++i) {
        pick[static_cast<size_t>(i)] = i;
    }
    while (true) {
        PokerHand hand = deal;
        for (int p = 0, n = 0; p < kHandSize; ++p) {
            if (!(mask & (1u << p))) {
                hand[static_cast<size_t>(p)] =
                    pokerCardAt(rest[static_cast<size_t>(pick[static_cast<size_t>(n++)])]);
            }
        }
        const int rank = rankPokerHand(hand).rank();
        total += rank == kPokerNoRank ? 0 : p[static_cast<size_t>(rank)];
        ++draws;
        int j = need - 1;
        while (j >= 0 && pick[static_cast<size_t>(j)] == static_cast<int>(rest.size()) - need + j) {
            --j;
        }
        if (j < 0) {
            break;
        }
        ++pick[static_cast<size_t>(j)];
        for (int k = j + 1; k < need; ++k) {
            pick[static_cast<size_t>(k)] = pick[static_cast<size_t>(k - 1)] + 1;
        }
    }
    return static_cast<double>(total) / static_cast<double>(draws);
}

TEST(PokerReturn, TheHoldsOfADealMatchAnEnumerationOfItsDraws) {
    const PokerPays p = pays("800,50,25,9,6,4,3,2,1");
    PokerHand deal{};
    std::istringstream in("QD 9C JD 10D 9S");
    for (Poker_card& card : deal) {
        std::string word;
        in >> word;
        ASSERT_TRUE(parsePokerCard(word, card));
    }
    const std::vector<sim::PokerHoldValue> holds = analyser().holds(deal, p);
    ASSERT_EQ(holds.size(), 32u);
    for (size_t i = 1; i < holds.size(); ++i) {
        EXPECT_GE(holds[i - 1].expected, holds[i].expected);
    }
    int automatic = 0;
    for (const sim::PokerHoldValue& v : holds) {
        if (v.mask != 0) {  // drawing five is the slow case; the subset sums serve it alike
            EXPECT_NEAR(v.expected, enumerated(deal, v.mask, p), 1e-12) << "mask " << v.mask;
        }
        automatic += v.automatic ? 1 : 0;
        // The table holds nothing here: a low pair of nines scores nothing.
        EXPECT_EQ(v.automatic, v.mask == 0);
    }
    EXPECT_EQ(automatic, 1);
    // The best 9/6 play breaks the nines for three to the royal and straight flushes.
    EXPECT_EQ(holds.front().mask, 0b01101u);
    EXPECT_NEAR(holds.front().expected, 1.469935, 1e-6);
}

TEST(PokerPlay, HandsOnTheTablesRulesMeetTheExactAutomaticReturn) {
    sim::PokerPlayConfig config;
    config.hands = 200000;
    config.workers = 2;
    config.gambles = 1;
    const sim::PokerPlayReport report = sim::playPokerHands(config);
    const double exact = analyser().exactReturn(sim::tablePokerPays(), 2).autoHoldReturn;
    EXPECT_EQ(report.hands, 200000);
    // The draw alone is the automatic-hold game; its interval is 99 %, so allow 4.5 standard
    // errors (2.5758 per half width): a fixed clock makes the run repeatable anyway.
    EXPECT_NEAR(report.drawReturn, exact, report.drawHalfWidth99 * 4.5 / 2.5758);
    // The double-up is a fair gamble (ties give the stake back), so it moves the mean within
    // the noise only.
    EXPECT_NEAR(report.meanReturn, exact, report.halfWidth99 * 4.5 / 2.5758);
    EXPECT_EQ(report.gamblesPlayed, report.gamblesWon + report.gamblesTied + report.gamblesLost);
    EXPECT_GT(report.gamblesTied, 0);
    int64_t hands = 0;
    for (int64_t n : report.finalHands) {
        hands += n;
    }
    EXPECT_EQ(hands, report.hands);
}

TEST(PokerPlay, TheBestHoldPlayedMeetsTheExactBestReturn) {
    sim::PokerPlayConfig config;
    config.hands = 200000;
    config.workers = 2;
    config.gambles = 0;
    config.bestHold = true;
    config.analyser = &analyser();
    const sim::PokerPlayReport report = sim::playPokerHands(config);
    const double exact = analyser().exactReturn(sim::tablePokerPays(), 2).optimalReturn;
    EXPECT_NEAR(report.meanReturn, exact, report.halfWidth99 * 4.5 / 2.5758);
    EXPECT_EQ(report.gamblesPlayed, 0);
}

TEST(PokerCli, ReturnHoldAndPlayOnTheCommandLine) {
    const SimCall json = callSim({"poker", "return", "--json", "--workers", "2"});
    ASSERT_EQ(json.status, 0) << json.err;
    rapidjson::Document doc;
    doc.Parse(json.out.c_str());
    ASSERT_TRUE(doc.IsObject());
    for (const char* key : {"optimalReturn", "autoHoldReturn", "optimalHands", "autoHoldHands"}) {
        EXPECT_TRUE(doc.HasMember(key)) << key;
    }
    EXPECT_TRUE(doc["optimalHands"].HasMember("ROYAL_FLUSH"));
    EXPECT_TRUE(doc["autoHoldHands"].HasMember("NOTHING"));
    const SimCall text = callSim({"poker", "hold", "AH KH QH JH 9H"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = splitLines(text.out);
    ASSERT_EQ(lines.size(), 33u);
    // The table's pays: the made flush (8) beats four to the royal flush.
    EXPECT_EQ(lines[1].rfind("8.000000  AH KH QH JH 9H", 0), 0u) << lines[1];
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    } bad[] = {
        {{"poker", "hold", "AH KH QH JH"}, "five cards"},
        {{"poker", "hold", "AH KH QH JH AH"}, "dealt twice"},
        {{"poker", "hold", "AH KH QH JH 1X"}, "is not a card"},
        {{"poker", "return", "--pays", "800,50,25"}, "needs 9 pays"},
        {{"poker", "return", "--pays", "800,50,25,9,6,4,3,2,-1"}, "whole number"},
        {{"poker", "return", "--workers", "0"}, "workers"},
        {{"poker", "play", "--hold", "lucky"}, "hold must be"},
    };
    for (const Bad& b : bad) {
        const SimCall call = callSim(b.args);
        EXPECT_EQ(call.status, 2) << b.says;
        EXPECT_NE(call.err.find(b.says), std::string::npos) << call.err;
    }
    const SimCall play = callSim({"poker", "play", "--hands", "2000", "--json"});
    ASSERT_EQ(play.status, 0) << play.err;
    doc.Parse(play.out.c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["hands"].GetInt64(), 2000);
    EXPECT_TRUE(doc["return99"].IsArray());
}

}  // namespace
