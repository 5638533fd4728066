// The rule classes of the six bonus games, without any screen: value tables for a total bet,
// the end conditions, the moves that must be refused, and the draws behind the time reseed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "game/bonus/BonusChoice.h"
#include "game/bonus/FindTwoKindGame.h"
#include "game/bonus/GuessAnimalGame.h"
#include "game/bonus/GuessPokerGame.h"
#include "game/bonus/PharaohGame.h"
#include "game/bonus/PickGrapeGame.h"
#include "game/bonus/SleepingTreasureGame.h"

namespace {

using Counts = std::map<int, int>;

// Counts how often each value occurs, so that two tables can be compared without regard to order.
// That is what the shuffle tests need: {5, 6, 5} and {6, 5, 5} both give {5: 2, 6: 1}. With n = 0
// the map is empty and the pointer is not read.
Counts countsOf(const int* values, int n) {
    Counts c;
    for (int i = 0; i < n; ++i) {
        ++c[values[i]];
    }
    return c;
}

// Runs each rule test on a hand-driven clock. The games reseed their generator from the clock, so
// a test that sets the second also sets the draws. Time moves here by advance() alone.
class BonusRulesTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::setClock(&clock); }
    // The engine was given the address of a member of this fixture, so it must let go of it before
    // the fixture is destroyed.
    void TearDown() override { engine::setClock(nullptr); }

    // Sets the clock to the first second from now on whose reseeded generator meets `wanted`.
    void seekSecond(const std::function<bool()>& wanted) {
        // Tries one second after another, at most 100000 of them. On success the clock stays on
        // the matching second, so a game that reseeds from it afterwards gets the same draws that
        // the predicate has just seen.
        for (int i = 0; i < 100000; ++i) {
            engine::reseedFromClock();
            // The predicate draws from the global generator itself, so it has to make its draws in
            // the same order and with the same modulus as the game call it stands for.
            if (wanted()) {
                return;
            }
            clock.advance(1.0);
        }
        FAIL() << "no second found";
    }

    // Starts on a whole second. Steps of 1.0 then give a new seed each time, while a step below
    // 1.0 stays within the same second.
    engine::ManualClock clock{1700000000.0};
};

// --- find two of a kind ---

TEST_F(BonusRulesTest, FindTwoKindLevelTablesForATotalBetOf100) {
    struct Case {
        int level;
        int low, high;
        Counts counts;
    };
    // The counts of a level add up to its number of cards: 4 + 2 + 2 + 4 = 12, then 7 + 2 + 3 + 3
    // = 15, then 10 + 4 + 4 = 18. The value 1 marks the higher card that leads to the next level;
    // level 3 has none. For level 1 the low and high prizes are 1.5 and 3 times the bet.
    const Case cases[] = {
        {1, 150, 300, {{150, 4}, {250, 2}, {300, 2}, {1, 4}}},
        {2, 400, 600, {{400, 7}, {500, 2}, {600, 3}, {1, 3}}},
        {3, 800, 1000, {{800, 10}, {900, 4}, {1000, 4}}},
    };
    for (const Case& c : cases) {
        int low = 0;
        int high = 0;
        FindTwoKindGame::initBonusValue(c.level, 100, low, high);
        EXPECT_EQ(low, c.low) << c.level;
        EXPECT_EQ(high, c.high) << c.level;
        // Levels count from 1 and the table from 0, hence the - 1.
        const int n = FindTwoKindGame::kCardCounts[c.level - 1];
        std::vector<int> values(static_cast<std::size_t>(n));
        FindTwoKindGame::initLevelValue(c.level, 100, values.data(), n);
        EXPECT_EQ(countsOf(values.data(), n), c.counts) << c.level;
        // The shuffle keeps the values.
        FindTwoKindGame::randLevelData(values.data(), n);
        EXPECT_EQ(countsOf(values.data(), n), c.counts) << c.level;
    }
    // Truncated: 1.5 x 33 = 49.5.
    int low = 0;
    int high = 0;
    FindTwoKindGame::initBonusValue(1, 33, low, high);
    EXPECT_EQ(low, 49);
    const int values[] = {5, 6};
    // Two values have the indexes 0 and 1. Index 2, one past the end, and index -1 both give 0
    // instead of reading outside the array.
    EXPECT_EQ(FindTwoKindGame::getData(values, 1, 2), 6);
    EXPECT_EQ(FindTwoKindGame::getData(values, 2, 2), 0);
    EXPECT_EQ(FindTwoKindGame::getData(values, -1, 2), 0);
}

// Repeats the shuffle by hand from the same seed and compares the exact order, not just the
// counts. A change in the number, order or modulus of the draws makes this test fail.
TEST_F(BonusRulesTest, FindTwoKindShuffleFollowsTheReseededDraws) {
    int values[12];
    FindTwoKindGame::initLevelValue(1, 100, values, 12);
    int expected[12];
    std::copy(values, values + 12, expected);
    // The reseed uses the whole seconds of the clock, so seeding with that number gives the draws
    // that the shuffle is expected to use.
    engine::srand48(static_cast<long>(clock.epochSeconds()));
    // Place i swaps with a place from i to 11. The first draw is taken modulo 12 and the last
    // modulo 1, which is 0 and moves nothing but still uses up a draw.
    for (int i = 0; i < 12; ++i) {
        const long k = engine::lrand48() % (12 - i);
        if (k != 0) {
            std::swap(expected[i], expected[i + k]);
        }
    }
    engine::srand48(12345);  // whatever the generator held before
    // Has to reseed from the clock by itself. If it went on from the seed 12345, its order would
    // not follow the draws replayed above.
    FindTwoKindGame::randLevelData(values, 12);
    EXPECT_TRUE(std::equal(values, values + 12, expected));
}

// A level has at most four different values, so the fifth turned card must match one of the
// others. Level 3 has three values and is decided by the fourth card. The random rounds check this
// limit and that a finished game pays a prize, not the higher marker.
TEST_F(BonusRulesTest, FindTwoKindEveryLevelEndsByItsFifthCard) {
    // The picks come from a generator of their own, so reseeding the global one does not disturb
    // their sequence.
    engine::Rand48 order;
    order.seed(7);
    for (int round = 0; round < 3000; ++round) {
        FindTwoKindGame game;
        game.startLevel(100);
        while (!game.over()) {
            // A pair of higher cards does not end the game. The next level has to be started
            // before another card can be turned.
            if (game.advances()) {
                game.startLevel(100);
            }
            // The index may hit a card that is turned already. That turn is ignored and the loop
            // simply draws again.
            game.turn(static_cast<int>(order.next() % game.cardCount()));
            ASSERT_LE(game.turnedCount(), game.level() == 3 ? 4 : 5);
        }
        ASSERT_EQ(game.win(), game.pairValue());
        ASSERT_NE(game.win(), FindTwoKindGame::kHigher);
    }
}

TEST_F(BonusRulesTest, FindTwoKindRefusesTurnedCardsAndTurnsAfterThePair) {
    FindTwoKindGame game;
    // Two higher cards first: the level is decided and the next one follows.
    game.startLevelWith(100, {1, 150, 1, 250, 150});
    EXPECT_EQ(game.turn(0), FindTwoKindGame::Turn::Single);
    EXPECT_EQ(game.turn(0), FindTwoKindGame::Turn::Ignored);
    // Only five cards are laid out, so place 9 does not exist. It is refused in the same way as a
    // turned card.
    EXPECT_EQ(game.turn(9), FindTwoKindGame::Turn::Ignored);
    EXPECT_EQ(game.turn(1), FindTwoKindGame::Turn::Single);
    EXPECT_EQ(game.turn(2), FindTwoKindGame::Turn::Pair);
    EXPECT_TRUE(game.advances());
    EXPECT_EQ(game.win(), 1);
    EXPECT_EQ(game.pairFirst(), 0);
    EXPECT_EQ(game.pairSecond(), 2);
    // Place 4 holds 150 and would match the open card on place 1, but the pair on places 0 and 2
    // has already decided the level.
    EXPECT_EQ(game.turn(4), FindTwoKindGame::Turn::Ignored);
    // Level 2 pays its pair, not a sum with level 1.
    game.startLevelWith(100, {400, 500, 400});
    EXPECT_EQ(game.level(), 2);
    EXPECT_FALSE(game.decided());
    game.turn(0);
    game.turn(1);
    EXPECT_EQ(game.turn(2), FindTwoKindGame::Turn::Pair);
    EXPECT_TRUE(game.over());
    // The win is 400, not 401: the marker value 1 of the first pair is replaced, not added to.
    EXPECT_EQ(game.win(), 400);
}

// --- pharaoh ---

TEST_F(BonusRulesTest, PharaohTreasureChancesByLevel) {
    struct Case {
        int level;
        long modulus;
        std::vector<long> treasures;
    };
    // Each row names the modulus of the draw and the remainders that mean treasure. Level 2 wins 4
    // times in 5, levels 3 and 4 once in 3, level 5 once in 5 and level 9 once in 9.
    const Case cases[] = {{2, 5, {1, 2, 3, 4}}, {3, 3, {1}}, {4, 3, {1}}, {5, 5, {1}}, {9, 9, {1}}};
    // A draw modulo 1 is 0 whatever the generator gives, and 0 is a treasure on level 1, so the
    // first box cannot lose.
    EXPECT_EQ(PharaohGame::drawModulus(1), 1);
    EXPECT_TRUE(PharaohGame::isTreasure(1, 0));
    for (const Case& c : cases) {
        EXPECT_EQ(PharaohGame::drawModulus(c.level), c.modulus) << c.level;
        // Goes through every remainder, so the losing ones are checked as well as the winning
        // ones.
        for (long r = 0; r < c.modulus; ++r) {
            const bool treasure = std::find(c.treasures.begin(), c.treasures.end(), r) != c.treasures.end();
            EXPECT_EQ(PharaohGame::isTreasure(c.level, r), treasure) << c.level << " " << r;
        }
    }
}

// The first box doubles the bet from 100 to 200, and the amount before the doubling stays
// readable. Each round has a new second and so a new seed, which shows that the result does not
// depend on the draw.
TEST_F(BonusRulesTest, PharaohAlwaysPaysAtLeastTwiceTheTotalBet) {
    for (int i = 0; i < 200; ++i) {
        PharaohGame game(100);
        ASSERT_TRUE(game.openBox());
        EXPECT_EQ(game.win(), 200);
        EXPECT_EQ(game.previousWin(), 100);
        clock.advance(1.0);
    }
}

TEST_F(BonusRulesTest, PharaohPaysTheWinWhenTheSnakeComes) {
    // A snake on level 2 pays 200.
    PharaohGame early(100);
    early.openBox();
    early.nextLevel();
    // Remainder 0 is the one that brings the snake on level 2. The box opened next is expected to
    // reseed in this same second and draw the same number.
    seekSecond([] { return engine::lrand48() % 5 == 0; });
    EXPECT_FALSE(early.openBox());
    EXPECT_TRUE(early.over());
    EXPECT_EQ(early.win(), 200);
    EXPECT_FALSE(early.openBox());  // nothing more once over

    // Three treasures, then the snake on level 4: 800.
    PharaohGame late(100);
    late.openBox();
    late.nextLevel();
    // Remainders 1 to 4 are treasures on level 2, so the win goes from 200 to 400.
    seekSecond([] { return engine::lrand48() % 5 != 0; });
    ASSERT_TRUE(late.openBox());
    late.nextLevel();
    // On level 3 remainder 1 alone is a treasure. The win goes from 400 to 800.
    seekSecond([] { return engine::lrand48() % 3 == 1; });
    ASSERT_TRUE(late.openBox());
    late.nextLevel();
    // Remainders 0 and 2 bring the snake on level 4. It leaves the win as it was, at 100 doubled
    // three times.
    seekSecond([] { return engine::lrand48() % 3 != 1; });
    EXPECT_FALSE(late.openBox());
    EXPECT_EQ(late.level(), 4);
    EXPECT_EQ(late.win(), 800);
}

TEST_F(BonusRulesTest, PharaohWinStaysAtTheLargestIntInsteadOfWrapping) {
    // The bet is 1073741824. Doubled, it would be 2147483648, one more than an int32 can hold, so
    // the win is held at 2147483647.
    PharaohGame game(INT32_MAX / 2 + 1);
    ASSERT_TRUE(game.openBox());  // level 1 always holds a treasure
    EXPECT_EQ(game.win(), INT32_MAX);
    EXPECT_EQ(game.previousWin(), INT32_MAX / 2 + 1);
}

// --- missing camel ---

TEST_F(BonusRulesTest, MissingCamelPrizesForATotalBetOf1000) {
    struct Case {
        int level;
        Counts kinds;  // kind -> cards
        int rabbit, camel;
    };
    // The counts of a level add up to its cards: 4 + 6 + 2 = 12, then 15, then 18. There are two
    // camels on each level, so two right picks can find both.
    const Case cases[] = {{1, {{0, 4}, {1, 6}, {2, 2}}, 800, 1000},
                          {2, {{0, 6}, {1, 7}, {2, 2}}, 1000, 1500},
                          {3, {{0, 9}, {1, 7}, {2, 2}}, 1500, 2000}};
    for (const Case& c : cases) {
        const int n = GuessPokerGame::kLevelTable[c.level - 1].cards;
        std::vector<BonusGuessPokerCard> cards(static_cast<std::size_t>(n));
        GuessPokerGame::initBonusValue(c.level, 1000, cards.data(), n);
        Counts kinds;
        for (const BonusGuessPokerCard& card : cards) {
            ++kinds[card.kind];
            // A card that is neither rabbit nor camel must be worth 0.
            const int expected = card.kind == GuessPokerGame::RABBIT  ? c.rabbit
                                 : card.kind == GuessPokerGame::CAMEL ? c.camel
                                                                      : 0;
            EXPECT_EQ(card.value, expected) << c.level;
        }
        EXPECT_EQ(kinds, c.kinds) << c.level;
    }
}

// Lays out a level with the camels on places 0 and 1 and plays it through the swaps.
void shuffleLevel(GuessPokerGame& game, int level) {
    const int n = GuessPokerGame::kLevelTable[level - 1].cards;
    std::vector<BonusGuessPokerCard> cards(static_cast<std::size_t>(n));
    GuessPokerGame::initBonusValue(level, game.totalBet(), cards.data(), n);
    // Moves the camels to the front before the level starts. A card keeps its index through the
    // swaps and only its place changes, so pick(0) and pick(1) still choose the camels after the
    // shuffle.
    std::stable_partition(cards.begin(), cards.end(),
                          [](const BonusGuessPokerCard& c) { return c.kind == GuessPokerGame::CAMEL; });
    game.startLevelWith(cards);
    game.cover();
    game.startShuffle();
    int runs = 0;
    // The steps must come in this order: lay out, cover, start the shuffle, then change cards
    // until the call that reports the last one. That final call is not counted as a run.
    while (!game.changeCard().last) {
        ++runs;
    }
    EXPECT_EQ(runs, GuessPokerGame::kLevelTable[level - 1].swaps);
}

TEST_F(BonusRulesTest, MissingCamelBestGamePays9000AndStopsAfterLevel3) {
    GuessPokerGame game(1000);
    for (int level = 1; level <= 3; ++level) {
        shuffleLevel(game, level);
        EXPECT_EQ(game.state(), GuessPokerGame::CHOOSING);
        EXPECT_TRUE(game.pick(0));
        EXPECT_FALSE(game.pick(0));  // chosen already
        EXPECT_TRUE(game.pick(1));
        EXPECT_FALSE(game.pick(2));  // a third pick
        game.reveal();
        EXPECT_EQ(game.showNext(), level < 3) << level;
    }
    EXPECT_TRUE(game.over());
    // Both camels are found on each level: 2 x 1000, 2 x 1500 and 2 x 2000. The levels add up.
    EXPECT_EQ(game.win(), 2000 + 3000 + 4000);
}

TEST_F(BonusRulesTest, MissingCamelWithoutACamelEndsAndPicksWaitForTheShuffle) {
    GuessPokerGame game(1000);
    const int n = 12;
    std::vector<BonusGuessPokerCard> cards(n);
    GuessPokerGame::initBonusValue(1, 1000, cards.data(), n);
    game.startLevelWith(cards);  // rabbits on places 0 to 5
    EXPECT_FALSE(game.pick(0));  // shown, not yet covered
    game.cover();
    game.startShuffle();
    EXPECT_FALSE(game.pick(0));  // shuffling
    // Every card moving: no swap, and the counter still runs.
    const GuessPokerGame::Swap none = game.changeCard([](int) { return true; });
    EXPECT_EQ(none.first, -1);
    EXPECT_EQ(game.swapCounter(), 1);
    EXPECT_FLOAT_EQ(game.speed(), GuessPokerGame::kStartSpeed);
    const GuessPokerGame::Swap swap = game.changeCard();
    // Stops the test here if there was no swap, because -1 cast to an unsigned index below would
    // read far outside the cards.
    ASSERT_GE(swap.first, 0);
    EXPECT_NE(swap.first, swap.second);
    // This is the first real swap, so the first card now lies on the place that belonged to the
    // second.
    EXPECT_EQ(game.cards()[static_cast<std::size_t>(swap.first)].place, swap.second);
    EXPECT_FLOAT_EQ(game.speed(), 400.0f);
    while (!game.changeCard().last) {
    }
    EXPECT_FLOAT_EQ(game.speed(), 1000.0f);  // the level's top speed
    // Two rabbits, wherever they went.
    int picked = 0;
    // The loop needs no upper bound because level 1 holds six rabbits. It searches by kind, since
    // the index names the card and not the place it was moved to.
    for (int i = 0; picked < 2; ++i) {
        if (game.cards()[static_cast<std::size_t>(i)].kind == GuessPokerGame::RABBIT) {
            EXPECT_TRUE(game.pick(i));
            ++picked;
        }
    }
    game.reveal();
    EXPECT_FALSE(game.showNext());
    EXPECT_TRUE(game.over());
    // Two rabbits at 800 each are paid, but without a camel the game ends on level 1.
    EXPECT_EQ(game.win(), 1600);
}

// --- pick grape ---

TEST_F(BonusRulesTest, PickGrapePrizesForATotalBetOf1000) {
    struct Case {
        int level;
        Counts counts;
    };
    // Equal prizes from different sources fall together in the counts. On level 1 the four low
    // prizes of 500 and the two of half the bet make {500, 6}. The value 0 is an insect.
    const Case cases[] = {{1, {{500, 6}, {1000, 2}, {0, 4}}},
                          {2, {{1000, 5}, {1500, 2}, {500, 2}, {0, 6}}},
                          {3, {{2000, 5}, {2500, 2}, {500, 2}, {0, 9}}}};
    for (const Case& c : cases) {
        const int n = PickGrapeGame::kBunchCounts[c.level - 1];
        std::vector<int> values(static_cast<std::size_t>(n));
        PickGrapeGame::initPrizeValue(c.level, 1000, values.data(), n);
        EXPECT_EQ(countsOf(values.data(), n), c.counts) << c.level;
        // Level 1's order: low 500 x 4, high 1000 x 2, half the bet 500 x 2, then insects.
        if (c.level == 1) {
            EXPECT_EQ(values, (std::vector<int>{500, 500, 500, 500, 1000, 1000, 500, 500, 0, 0, 0, 0}));
        }
    }
    // A new game already holds half the bet. It is truncated: 999 gives 499, not 499.5.
    EXPECT_EQ(PickGrapeGame(1000).win(), 500);
    EXPECT_EQ(PickGrapeGame(999).win(), 499);
}

TEST_F(BonusRulesTest, PickGrapeSecondInsectEndsWithTheStartingWin) {
    PickGrapeGame game(1000);
    // The insects lie on places 0 and 1, so the first two picks end the game before a prize is
    // added.
    game.startLevelWith({0, 0, 500, 1000, 500, 500, 500, 500, 500, 500, 500, 500});
    EXPECT_EQ(game.pick(0), PickGrapeGame::Pick::Insect);
    EXPECT_FALSE(game.levelDone());
    EXPECT_EQ(game.pick(1), PickGrapeGame::Pick::Insect);
    EXPECT_TRUE(game.over());
    EXPECT_TRUE(game.levelDone());
    EXPECT_EQ(game.pick(2), PickGrapeGame::Pick::Ignored);
    // The level is done but lost, and turning over the remaining bunches is kept for a won level.
    EXPECT_FALSE(game.flipOthers());  // not a won level
    EXPECT_EQ(game.win(), 500);
}

TEST_F(BonusRulesTest, PickGrapeFivePicksALevelAndThreeLevelsAtMost) {
    PickGrapeGame game(1000);
    // Places 0 to 3 pay 1000 each and place 4 is an insect, so the five picks of a level bring
    // 4000. The same layout serves all three levels, because startLevelWith() takes the values it
    // is given.
    const std::vector<int> level = {1000, 1000, 1000, 1000, 0, 1000, 0, 0, 0, 0, 0, 0};
    for (int l = 1; l <= 3; ++l) {
        game.startLevelWith(level);
        EXPECT_EQ(game.pick(0), PickGrapeGame::Pick::Prize);
        EXPECT_EQ(game.pick(0), PickGrapeGame::Pick::Ignored);  // picked already
        EXPECT_EQ(game.pick(4), PickGrapeGame::Pick::Insect);   // one insect is allowed
        for (int i : {1, 2, 3}) {
            EXPECT_EQ(game.pick(i), PickGrapeGame::Pick::Prize);
        }
        EXPECT_TRUE(game.levelDone());
        // Place 5 still hides 1000, but the five picks are used up; the insect counted as one of
        // them.
        EXPECT_EQ(game.pick(5), PickGrapeGame::Pick::Ignored);  // a sixth pick
        EXPECT_TRUE(game.flipOthers());
        EXPECT_EQ(game.showNext(), l < 3);
    }
    EXPECT_TRUE(game.over());
    // The starting 500 and the prizes of all three levels add up to 12500.
    EXPECT_EQ(game.win(), 500 + 3 * 4000);
}

// This shuffle goes on from the current generator state and does not reseed from the clock. Twelve
// bunches use exactly twelve draws, so a replay from the same seed must end in the same state.
TEST_F(BonusRulesTest, PickGrapeShuffleDrawsOncePerBunch) {
    int values[12];
    PickGrapeGame::initPrizeValue(1, 1000, values, 12);
    const Counts before = countsOf(values, 12);
    engine::srand48(99);
    PickGrapeGame::resetPrize(values, 12);
    engine::Rand48 replay;
    replay.seed(99);
    for (int i = 0; i < 12; ++i) {
        replay.next();
    }
    EXPECT_EQ(engine::rand48().state(), replay.state());
    EXPECT_EQ(countsOf(values, 12), before);
}

// --- sleeping treasure and guess the animal ---

TEST_F(BonusRulesTest, WinTablesForATotalBetOf1000) {
    struct Case {
        std::vector<bool> guesses;  // right or wrong, in turn
        int treasure;               // sleeping treasure pays
        int animal;                 // guess the animal pays
    };
    // With n right answers, n at least 1, both games pay (3 + n) times the bet: one gives 4000,
    // eight give 11000. They differ only when the first answer is wrong: half the bet for the
    // keys, the full bet for the animals. A later wrong answer ends the game and keeps the amount.
    const Case cases[] = {
        {{false}, 500, 1000},
        {{true, false}, 4000, 4000},
        {{true, true, false}, 5000, 5000},
        {{true, true, true, false}, 6000, 6000},
        {std::vector<bool>(8, true), 11000, 11000},
    };
    for (const Case& c : cases) {
        SleepingTreasureGame keys(1000);
        GuessAnimalGame animals(1000);
        for (bool right : c.guesses) {
            // The last argument is the winning side, so choosing 1 is right and 0 is wrong.
            keys.setKeys(0, 1, 1);
            // The status is set by hand because a choice is accepted only while the game waits.
            // Each round needs this again, since the choice before it ended the waiting.
            keys.setStatus(TREASURE_WAITING);
            ASSERT_TRUE(keys.choose(right ? 1 : 0));
            EXPECT_EQ(keys.showResult(), right);
            // With true the left animal is the answer, so guess(0) is right.
            animals.setPair(2, 3, true);
            animals.setStatus(ANIMAL_WAITING);
            ASSERT_TRUE(animals.guess(right ? 0 : 1));
            EXPECT_EQ(animals.showResult(), right);
        }
        EXPECT_TRUE(keys.over());
        EXPECT_TRUE(animals.over());
        EXPECT_EQ(keys.win(), c.treasure) << c.guesses.size();
        EXPECT_EQ(animals.win(), c.animal) << c.guesses.size();
        // No ninth try after eight right ones.
        EXPECT_FALSE(keys.choose(0));
        EXPECT_FALSE(animals.guess(0));
    }
    // Single precision, truncated: 0.5 x 1001 = 500.5.
    EXPECT_EQ(SleepingTreasureGame(1001).consolation(), 500);
    // Eight right answers pay 11 times the bet: 11 x 1001 = 11011, still exact in single
    // precision.
    EXPECT_EQ(SleepingTreasureGame(1001).rowValue(8), 11011);
}

TEST_F(BonusRulesTest, OffersAreTwoDifferentAndChoicesOnlyWhileWaiting) {
    SleepingTreasureGame keys(100);
    GuessAnimalGame animals(100);
    std::set<int> winningSides;
    std::set<int> answers;
    // The clock stands still during these rounds. If each offer reseeded from it, the same one
    // would come back every time and the sets below could not hold both sides.
    for (int i = 0; i < 500; ++i) {
        keys.randKey();
        ASSERT_NE(keys.leftKey().id, keys.rightKey().id);
        winningSides.insert(keys.winningSide());
        animals.randAnimal();
        const Current_Guess_Animal& c = animals.current();
        ASSERT_NE(c.left.id, c.right.id);
        ASSERT_TRUE(c.answer.id == c.left.id || c.answer.id == c.right.id);
        answers.insert(c.answer.id == c.left.id ? 0 : 1);
    }
    EXPECT_EQ(winningSides, (std::set<int>{0, 1}));
    EXPECT_EQ(answers, (std::set<int>{0, 1}));
    // Outside waiting: preparing, opening, judging.
    SleepingTreasureGame fresh(100);
    EXPECT_FALSE(fresh.choose(0));
    fresh.setStatus(TREASURE_WAITING);
    // The sides are 0 and 1. A refused choice does not use up the waiting state, so the next one
    // is still accepted.
    EXPECT_FALSE(fresh.choose(2));
    EXPECT_TRUE(fresh.choose(0));
    // The accepted choice ended the waiting, so a second one is refused even on the other side.
    EXPECT_FALSE(fresh.choose(1));
    GuessAnimalGame guess(100);
    guess.randAnimal();
    EXPECT_FALSE(guess.guess(0));  // the fog is still coming in
    guess.setStatus(ANIMAL_WAITING);
    EXPECT_TRUE(guess.guess(1));
    EXPECT_FALSE(guess.guess(1));
}

// --- the choice of the scenes ---

TEST_F(BonusRulesTest, ScenesChooseTheirBonusGames) {
    using namespace bonus_choice;
    struct Case {
        int machine;
        const char* scene;
        std::vector<std::string> layers;
    };
    const Case cases[] = {
        {0, "SlotUIScene_pelora", {kTwoSame}},
        {1, "SlotUIScene_virgo", {kPharaoh}},
        {2, "SlotUIScene_gemini", {kSleepingTreasure}},
        {3, "SlotUISceneLevels", {kFindTwoKind, kPharaoh, kPickGrape, kSleepingTreasure}},
        {4, "SlotUIScene_cancer", {kGuessAnimal}},
        {6, "SlotUIScene_taurus", {kPickGrape}},
        {7, "SlotUIScene_morva", {kFindTwoKind}},
        {8, "SlotUIScene_leo", {kGuessPoker}},
        {2001, "SlotUIScene_casino", {kFindTwoKind, kPharaoh, kGuessPoker}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sceneClassOf(c.machine), c.scene);
        EXPECT_EQ(layersOf(c.scene), c.layers) << c.scene;
        std::set<std::string> chosen;
        // Advances one second per choice to get new seeds. The comparison after the loop works
        // both ways: every listed game must turn up and no other may.
        for (int i = 0; i < 200; ++i) {
            chosen.insert(chooseLayer(c.scene));
            clock.advance(1.0);
        }
        EXPECT_EQ(chosen, std::set<std::string>(c.layers.begin(), c.layers.end())) << c.scene;
    }
    EXPECT_TRUE(chooseLayer("SlotUISceneNone").empty());
    // Within one second the levels scene opens the same game.
    const std::string first = chooseLayer("SlotUISceneLevels");
    // The clock was on a whole second, so 0.7 more does not reach the next one and the seed stays
    // the same.
    clock.advance(0.7);
    EXPECT_EQ(chooseLayer("SlotUISceneLevels"), first);
    // r = lrand48() % 3 after the reseed.
    engine::reseedFromClock();
    const long r = engine::lrand48() % 3;
    // The draw is an index into the scene's list, so the order of that list is part of the rule:
    // reordering it changes which game a given second opens.
    EXPECT_EQ(chooseLayer("SlotUIScene_casino"), layersOf("SlotUIScene_casino")[static_cast<std::size_t>(r)]);
}

}  // namespace
