// slots-sim bonus against brute force: every turning order of the find-two-of-a-kind levels
// played through the rule class, every offer and choice of the two ladder games, the
// pharaoh's residue tree and its real draws, and exact means of the two simulated games
// (every pair of rocks, every sequence of bunch picks) that the simulation must meet.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "BonusOdds.h"
#include "SimTestSupport.h"
#include "engine/core/Clock.h"
#include "game/bonus/BonusChoice.h"
#include "game/bonus/FindTwoKindGame.h"
#include "game/bonus/GuessAnimalGame.h"
#include "game/bonus/GuessPokerGame.h"
#include "game/bonus/PharaohGame.h"
#include "game/bonus/PickGrapeGame.h"
#include "game/bonus/SleepingTreasureGame.h"

namespace {

using sim::BonusDistribution;

// Equal sizes plus every key of a being found in b mean the two sets of pays are the same, so one
// pass over a is enough. Pays are integer coins and must match exactly; only their chances have a
// tolerance. A failed ASSERT leaves just this helper, and the calling test goes on.
void expectSamePays(const BonusDistribution& a, const BonusDistribution& b, const char* what) {
    ASSERT_EQ(a.pays.size(), b.pays.size()) << what;
    for (const auto& [pay, p] : a.pays) {
        ASSERT_TRUE(b.pays.count(pay)) << what << " " << pay;
        EXPECT_NEAR(p, b.pays.at(pay), 1e-12) << what << " " << pay;
    }
}

// The mean pay as a multiple of the total bet. The chances are not normalised, so any probability
// left out of d lowers the result.
double meanOf(const BonusDistribution& d, int totalBet) {
    double mean = 0.0;
    for (const auto& [pay, p] : d.pays) {
        mean += p * static_cast<double>(pay) / totalBet;
    }
    return mean;
}

// Every order of turning the level's cards, through the rule class, weighted by its chance.
void turnEveryOrder(const FindTwoKindGame& game, double weight, std::map<int, double>& pairs) {
    // Each card still face down is equally likely to be next. With four cards the first turn
    // weighs 1/4 a branch and the second 1/4 x 1/3 = 1/12.
    const int remaining = game.cardCount() - game.turnedCount();
    for (int i = 0; i < game.cardCount(); ++i) {
        if (game.isTurned(i)) {
            continue;
        }
        // Each branch turns its card on its own copy, so the siblings in this loop all start from
        // the same turned cards.
        FindTwoKindGame next = game;
        const double w = weight / remaining;
        if (next.turn(i) == FindTwoKindGame::Turn::Pair) {
            // A pair ends the branch, and its weight goes to the value paired. Different orders
            // that end on the same value add up here.
            pairs[next.pairValue()] += w;
        } else {
            turnEveryOrder(next, w, pairs);
        }
    }
}

// Chains the levels: reach is the chance of getting to the current one, and everything a level
// pays is scaled by it. If a level sends the player on with chance 0.25, the next level's chances
// are all multiplied by 0.25.
BonusDistribution findTwoKindBruteForce(int totalBet) {
    BonusDistribution d;
    double reach = 1.0;
    for (int level = 1; level <= FindTwoKindGame::kLevels; ++level) {
        const int n = FindTwoKindGame::kCardCounts[level - 1];
        std::vector<int> values(static_cast<std::size_t>(n));
        // Where the values lie does not matter to the odds, because every turning order is
        // enumerated afterwards.
        FindTwoKindGame::initLevelValue(level, totalBet, values.data(), n);
        FindTwoKindGame game;
        game.startLevelWith(totalBet, values);
        std::map<int, double> pairs;
        turnEveryOrder(game, 1.0, pairs);
        double onward = 0.0;
        for (const auto& [value, p] : pairs) {
            // A pair of kHigher is no pay but the way to the next level, so it feeds onward and
            // must stay out of the distribution.
            if (value == FindTwoKindGame::kHigher) {
                onward += p;
            } else {
                d.add(value, level, reach * p);
            }
        }
        reach *= onward;
    }
    return d;
}

// The pays are compared as exact integer keys, so a bet of 33, which does not halve evenly, also
// checks that both sides round alike.
TEST(BonusOddsTest, FindTwoKindMatchesEveryTurningOrder) {
    for (int totalBet : {100, 1000, 33}) {
        expectSamePays(sim::findTwoKindExact(totalBet), findTwoKindBruteForce(totalBet), "find two");
    }
}

// Every offer (winning side) and every choice, equally likely, through the rule classes.
template <typename Try>
void everyTry(int rights, double weight, const Try& tryOnce, BonusDistribution& d,
              const std::function<int(const std::vector<bool>&)>& play, std::vector<bool>& path) {
    (void)rights;
    (void)tryOnce;
    // The four combinations of winning side and chosen side weigh 1/4 each. A right guess comes
    // from two of them, 0/0 and 1/1, and so has chance 1/2. The recursion goes one guess deeper
    // until play reports a finished game.
    for (int winning = 0; winning < 2; ++winning) {
        for (int chosen = 0; chosen < 2; ++chosen) {
            path.push_back(winning == chosen);
            // The game is replayed from its start with the whole path each time, so no game state
            // has to be undone between branches.
            const int win = play(path);
            if (win >= 0) {
                // The level recorded is the number of right guesses in the path, the last guess
                // included.
                d.add(win, static_cast<int>(std::count(path.begin(), path.end(), true)), weight / 4);
            } else {
                everyTry(rights, weight / 4, tryOnce, d, play, path);
            }
            // The path is shared by the whole recursion; each push needs this pop, or the next
            // combination would be replayed with a stale guess in front.
            path.pop_back();
        }
    }
}

// Plays the guesses of path (right or wrong); the win once over, else -1.
int playKeys(const std::vector<bool>& path) {
    // The bet must equal the one given to sleepingTreasureExact. The offer is pinned and the
    // waiting status set by hand before each guess, so that 1 is always the right choice and no
    // random draw takes part.
    SleepingTreasureGame game(1000);
    for (bool right : path) {
        game.setKeys(0, 3, 1);
        game.setStatus(TREASURE_WAITING);
        game.choose(right ? 1 : 0);
        game.showResult();
    }
    // A finished game may have won 0, so "not over yet" needs a negative value; everyTry tests for
    // win >= 0.
    return game.over() ? game.win() : -1;
}

// Works like playKeys: a fixed pair and a forced waiting status make 1 the right guess. The bet of
// 1000 has to match guessAnimalExact's.
int playAnimals(const std::vector<bool>& path) {
    GuessAnimalGame game(1000);
    for (bool right : path) {
        game.setPair(4, 1, false);
        game.setStatus(ANIMAL_WAITING);
        game.guess(right ? 1 : 0);
        game.showResult();
    }
    return game.over() ? game.win() : -1;
}

TEST(BonusOddsTest, LadderGamesMatchEveryOfferAndChoice) {
    std::vector<bool> path;
    BonusDistribution keys;
    // The walk pops whatever it pushes, so path is empty again afterwards and can serve the second
    // game.
    everyTry(0, 1.0, 0, keys, playKeys, path);
    expectSamePays(sim::sleepingTreasureExact(1000), keys, "sleeping treasure");
    BonusDistribution animals;
    everyTry(0, 1.0, 0, animals, playAnimals, path);
    expectSamePays(sim::guessAnimalExact(1000), animals, "guess the animal");
    // A fixed figure, 767/256, beside the comparison: a change of pays that reached both the exact
    // odds and the rule class would still show here.
    EXPECT_NEAR(meanOf(animals, 1000), 2.99609375, 1e-12);
}

// The residue tree of the pharaoh's draws, to where the chance is below 1e-15.
void openEveryBox(int level, int64_t win, double weight, BonusDistribution& d) {
    // Every residue of the level's modulus is equally likely. One that is no treasure ends the
    // game with the win held so far; a treasure doubles the win and opens the next level. The cut
    // on the weight is what ends the recursion.
    const long m = PharaohGame::drawModulus(level);
    for (long r = 0; r < m; ++r) {
        if (!PharaohGame::isTreasure(level, r)) {
            d.add(win, level, weight / m);
        } else if (weight / m > 1e-15) {
            openEveryBox(level + 1, win * 2, weight / m, d);
        }
    }
}

TEST(BonusOddsTest, PharaohMatchesItsResidueTreeAndItsRealDraws) {
    BonusDistribution tree;
    openEveryBox(1, 100, 1.0, tree);
    const BonusDistribution exact = sim::pharaohExact(100);
    // The means are compared rather than the pays one by one, since the tree drops its rarest
    // branches and so may lack the highest pays.
    EXPECT_NEAR(meanOf(exact, 100), meanOf(tree, 100), 1e-9);
    EXPECT_NEAR(exact.pays.at(200), 0.2, 1e-15);  // the snake on level 2
    // Leaving with 400 takes a treasure on level 2 (0.8) and then a miss on level 3 (2/3), about
    // 0.533.
    EXPECT_NEAR(exact.pays.at(400), 0.8 * 2 / 3, 1e-15);
    EXPECT_EQ(exact.pays.begin()->first, 200);  // never below twice the total bet
    // The rule class on the real generator, reseeded before every box. Over a run of
    // consecutive seconds each level's first draw meets its chance. (Within one game the
    // seconds of the boxes lie close together and consecutive seconds give residues in a fixed
    // pattern, so the real game at a player's pace pays a little less than the uniform draws
    // say: the simulator's figure is the uniform one.)
    engine::ManualClock clock(1700000000.0);
    // The engine now points at a local object, so the reset to nullptr below must run before the
    // test returns. An ASSERT placed in between could leave the test early and skip it.
    engine::setClock(&clock);
    const std::pair<int, double> chances[] = {{2, 0.8}, {3, 1.0 / 3}, {5, 0.2}, {7, 1.0 / 7}};
    for (const auto& [level, chance] : chances) {
        int treasures = 0;
        const int seconds = 100000;
        for (int t = 0; t < seconds; ++t) {
            // The draw is seeded from the clock, so the time has to move on; at one fixed second
            // all the draws would come out the same.
            clock.set(1700000000.0 + t);
            treasures += PharaohGame::computeMatchRate(level) ? 1 : 0;
        }
        // Independent draws would spread by at most sqrt(0.25 / 100000) = 0.0016, so 0.01 is a
        // wide margin.
        EXPECT_NEAR(treasures / static_cast<double>(seconds), chance, 0.01) << level;
    }
    engine::Rand48 player;
    player.seed(5);
    int least = INT32_MAX;
    for (int i = 0; i < 20000; ++i) {
        least = std::min(least, sim::playBonusGame(bonus_choice::kPharaoh, 100, player, nullptr, &clock));
    }
    engine::setClock(nullptr);
    // Equality checks two things: no game paid less than 200, and at least one paid just that,
    // which a chance of 0.2 makes all but certain in 20,000 games.
    EXPECT_EQ(least, 200);
}

// At the casino's top total bet the win reaches the largest int on the fifth treasure, where
// the game holds it: the figures are what the game pays, cap included.
TEST(BonusOddsTest, PharaohAtTheCasinosTopBetReportsTheCappedWin) {
    constexpr int kTop = 80000000;
    BonusDistribution tree;
    openEveryBox(1, kTop, 1.0, tree);
    double capped = 0.0;
    double cappedShare = 0.0;
    for (const auto& [win, p] : tree.pays) {
        capped += p * static_cast<double>(std::min<int64_t>(win, INT32_MAX)) / kTop;
        cappedShare += win > INT32_MAX ? p : 0.0;
    }
    const BonusDistribution exact = sim::pharaohExact(kTop);
    EXPECT_NEAR(meanOf(exact, kTop), capped, 1e-9);
    EXPECT_NEAR(meanOf(exact, kTop), 5.5706, 5e-5);
    EXPECT_NEAR(meanOf(tree, kTop), 5.7928, 5e-5);  // what it would pay without the cap
    EXPECT_NEAR(exact.pays.at(INT32_MAX), cappedShare, 1e-12);
    EXPECT_NEAR(cappedShare, 0.0178, 5e-5);
    EXPECT_EQ(exact.pays.rbegin()->first, INT32_MAX);  // nothing pays more
}

// The camel game's exact mean: every pair of cards a level can give the player.
double missingCamelExactMean(int totalBet) {
    // Only the mean is needed, so the levels' mean gains can be added, each scaled by the chance
    // of reaching it. The gain of a level counts whether or not the player goes on.
    double reach = 1.0;
    double mean = 0.0;
    for (int level = 1; level <= GuessPokerGame::kLevels; ++level) {
        const int n = GuessPokerGame::kLevelTable[level - 1].cards;
        std::vector<BonusGuessPokerCard> cards(static_cast<std::size_t>(n));
        GuessPokerGame::initBonusValue(level, totalBet, cards.data(), n);
        double gain = 0.0;
        double camel = 0.0;
        // The number of unordered pairs, n(n - 1) / 2: four cards give 6, each equally likely.
        const double pairs = n * (n - 1) / 2.0;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                gain += (cards[i].value + cards[j].value) / pairs;
                // One camel among the two cards is enough to go on. The condition counts as 0 or
                // 1, so a pair adds either nothing or 1 / pairs.
                camel += (cards[i].kind == GuessPokerGame::CAMEL || cards[j].kind == GuessPokerGame::CAMEL) /
                         pairs;
            }
        }
        mean += reach * gain / totalBet;
        reach *= camel;
    }
    return mean;
}

// The grape game's exact mean: every sequence of picks of a level, until five or two insects.
void pickEvery(const std::vector<int>& values, std::vector<bool>& picked, int picks, int insects,
               double weight, double gain, double& levelGain, double& pass) {
    // Tested before the number of picks, so a second insect on the last pick ends the level
    // without a pass. The gain collected up to then is still counted.
    if (insects >= 2) {
        levelGain += weight * gain;
        return;
    }
    if (picks == PickGrapeGame::kMaxPicks) {
        levelGain += weight * gain;
        pass += weight;
        return;
    }
    const int remaining = static_cast<int>(values.size()) - picks;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (picked[i]) {
            continue;
        }
        picked[i] = true;
        // A value of 0 marks an insect: it raises the count and adds nothing to the gain.
        pickEvery(values, picked, picks + 1, insects + (values[i] == 0), weight / remaining, gain + values[i],
                  levelGain, pass);
        picked[i] = false;
    }
}

double pickGrapeExactMean(int totalBet) {
    double reach = 1.0;
    // Half the total bet is paid whatever the levels bring, cut to whole coins: 500 / 1000 = 0.5,
    // but a bet of 33 would give 16 / 33.
    double mean = static_cast<int>(totalBet * 0.5) / static_cast<double>(totalBet);
    for (int level = 1; level <= PickGrapeGame::kLevels; ++level) {
        const int n = PickGrapeGame::kBunchCounts[level - 1];
        std::vector<int> values(static_cast<std::size_t>(n));
        PickGrapeGame::initPrizeValue(level, totalBet, values.data(), n);
        std::vector<bool> picked(values.size(), false);
        double levelGain = 0.0;
        double pass = 0.0;
        pickEvery(values, picked, 0, 0, 1.0, 0.0, levelGain, pass);
        mean += reach * levelGain / totalBet;
        reach *= pass;
    }
    return mean;
}

TEST(BonusOddsTest, SimulatedGamesMeetTheirExactMeans) {
    struct Case {
        const char* layer;
        double exact;
    };
    const Case cases[] = {{bonus_choice::kGuessPoker, missingCamelExactMean(1000)},
                          {bonus_choice::kPickGrape, pickGrapeExactMean(1000)}};
    sim::BonusOptions options;
    options.games = 200000;
    for (const Case& c : cases) {
        const sim::BonusFigures f = sim::bonusFigures(c.layer, options);
        EXPECT_FALSE(f.exact);
        EXPECT_EQ(f.games, options.games);
        // The tolerance is 4.5 standard errors; with 200,000 games that is about 0.01 of the
        // standard deviation.
        EXPECT_NEAR(f.mean, c.exact, 4.5 * f.sd / std::sqrt(static_cast<double>(f.games))) << c.layer;
        EXPECT_LT(f.low99, f.mean);
        EXPECT_GT(f.high99, f.mean);
        double total = 0.0;
        for (const auto& [level, p] : f.distribution.levels) {
            EXPECT_GE(level, 1);
            EXPECT_LE(level, 3);
            total += p;
        }
        EXPECT_NEAR(total, 1.0, 1e-12);
    }
}

TEST(BonusOddsTest, CommandPrintsOneEntryPerLayerClass) {
    const SimCall call = callSim({"bonus", "--json", "--games", "20000", "--total-bet", "1000"});
    ASSERT_EQ(call.status, 0) << call.err;
    rapidjson::Document doc;
    doc.Parse(call.out.c_str());
    ASSERT_FALSE(doc.HasParseError());
    const auto& games = doc["games"];
    ASSERT_EQ(games.Size(), bonus_choice::allLayers().size());
    const std::map<std::string, double> exactMeans = {
        {bonus_choice::kFindTwoKind, meanOf(findTwoKindBruteForce(1000), 1000)},
        {bonus_choice::kTwoSame, meanOf(findTwoKindBruteForce(1000), 1000)},
        {bonus_choice::kSleepingTreasure, 2.74609375},
        {bonus_choice::kGuessAnimal, 2.99609375},
    };
    for (rapidjson::SizeType i = 0; i < games.Size(); ++i) {
        const auto& g = games[i];
        const std::string layer = g["layer"].GetString();
        EXPECT_EQ(layer, bonus_choice::allLayers()[i]);
        // Named as the player knows the game, never by its class.
        EXPECT_EQ(g["name"].GetString(), bonus_choice::playerName(layer));
        EXPECT_NE(bonus_choice::playerName(layer), layer);
        EXPECT_GT(g["sd"].GetDouble(), 0.0);
        EXPECT_EQ(g["dependsOnPicks"].GetBool(), layer == bonus_choice::kGuessPoker) << layer;
        if (const auto it = exactMeans.find(layer); it != exactMeans.end()) {
            EXPECT_TRUE(g["exact"].GetBool());
            EXPECT_NEAR(g["mean"].GetDouble(), it->second, 1e-12) << layer;
        }
        if (!g["exact"].GetBool()) {
            EXPECT_EQ(g["simulatedGames"].GetUint64(), 20000u);
            EXPECT_LT(g["interval99"][0].GetDouble(), g["interval99"][1].GetDouble());
        }
    }
    const SimCall text = callSim({"bonus", "--game", "guess-animal"});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Guess the Animal (LayerBonusGuessAnimal, total bet 1,000)"), std::string::npos);
    EXPECT_NE(text.out.find("does not depend on the player's picks"), std::string::npos);
    EXPECT_EQ(text.out.find("LayerBonusPharaoh"), std::string::npos);
    const SimCall grape = callSim({"bonus", "--game", "pick-grape", "--games", "1000"});
    EXPECT_NE(grape.out.find("99 % interval"), std::string::npos);
    EXPECT_NE(grape.out.find("does not depend on the player's picks"), std::string::npos);
    const SimCall camel = callSim({"bonus", "--game", "missing-camel", "--games", "1000"});
    EXPECT_NE(camel.out.find("follows a camel's rock"), std::string::npos);
    EXPECT_NE(camel.out.find("Missing Camel (LayerBonusGuessPoker"), std::string::npos);
}

// Each case needs an option and its value, as the failure message reads args[1] and args[2]. A
// refusal means status 2, the error on the error stream and nothing on standard output.
TEST(BonusOddsTest, CommandRefusesBadOptions) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"bonus", "--game", "roulette"},
                                               {"bonus", "--total-bet", "0"},
                                               {"bonus", "--total-bet", "-5"},
                                               {"bonus", "--games", "0"}}) {
        const SimCall call = callSim(args);
        EXPECT_EQ(call.status, 2) << args[1] << " " << args[2];
        EXPECT_NE(call.err.find("slots-sim bonus: error"), std::string::npos) << call.err;
        EXPECT_TRUE(call.out.empty());
    }
}

}  // namespace
