// The math tables a spin reads: the built-in bands take the levels the game's rules always
// gave them, a what-if set made current on a thread steers the table choice, the payline
// lookup and the pays, and leaving its scope brings the game's own tables back.
#include "game/slot/MathTables.h"

#include <gtest/gtest.h>

#include <set>

#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"
#include "support/GameFixture.h"

// Restates the level rules as plain conditions on the level and its last digit and holds them
// against the band found for each level.
TEST(MathTables, TheBuiltInBandsTakeEveryLevelAsTheLevelRulesDo) {
    const PoolRules& pool = math_tables::builtin().pool;
    for (int level = 1; level <= 160; ++level) {
        SCOPED_TRACE(level);
        // Each level must have a band; the assert stops the test before a null one is read.
        const LevelBand* band = pool.bandOf(level);
        ASSERT_NE(band, nullptr);
        const int digit = level % 10;
        if (level <= 2) {
            EXPECT_EQ(band->rule, BandRule::Spread);
            // Ranges include both ends: 3 to 8 are six tables.
            EXPECT_EQ(band->ids, (IdRange{3, 8}));
        } else if (level <= 9) {
            EXPECT_EQ(band->rule, BandRule::Early);
            EXPECT_EQ(band->ids, (IdRange{0, 8}));
        } else if (digit == 3 || digit == 6) {
            // The digit branches come before the test for 14, so 12, 13 and 14 are checked here or
            // in the next branch, and only 10 and 11 count as rate levels.
            EXPECT_EQ(band->rule, BandRule::Streak);
            EXPECT_EQ(band->lowBetShare, 0.2);
            EXPECT_EQ(band->highBetShare, 0.8);
        } else if (digit == 2 || digit == 5 || digit == 4 || digit == 9) {
            EXPECT_EQ(band->rule, BandRule::RareBet);
            EXPECT_EQ(band->rareOneIn, digit == 2 || digit == 5 ? 50 : 70);
            EXPECT_EQ(band->rareIds, digit == 2 || digit == 5 ? (IdRange{5, 8}) : (IdRange{6, 8}));
            EXPECT_EQ(band->lowBetShare, 0.1);
        } else if (level <= 14) {
            EXPECT_EQ(band->rule, BandRule::Rate);
            EXPECT_EQ(band->rateOneIn, digit == 0 ? 2 : 3);
            EXPECT_EQ(band->rateAtMost, 119);
        } else {
            EXPECT_EQ(band->rule, BandRule::RareZ);
            EXPECT_EQ(band->highBetShare, 0.9);
        }
    }
    // The bands stop exactly at 1 and 160, and a level outside them has no band.
    EXPECT_EQ(pool.bandOf(0), nullptr);
    EXPECT_EQ(pool.bandOf(161), nullptr);
}

TEST(MathTables, AScopeMakesTablesCurrentAndRestoresThePreviousOnes) {
    // The addresses are compared, not the contents, because an equal copy would not prove which
    // tables are in use.
    EXPECT_EQ(&math_tables::current(), &math_tables::builtin());
    auto outer = std::make_shared<MathTables>(math_tables::builtin());
    auto inner = std::make_shared<MathTables>(math_tables::builtin());
    // Changes a single payline, so the lookups below can tell the inner tables from the outer
    // ones.
    inner->lineTables[0].lines[0] = {1, 1, 2, 3, 2, 1};
    {
        // The scope needs a name: an unnamed one would end at the semicolon and put the old tables
        // back at once.
        const math_tables::ScopedMathTables first(outer);
        EXPECT_EQ(&math_tables::current(), outer.get());
        EXPECT_EQ(math_tables::currentShared(), outer);
        {
            const math_tables::ScopedMathTables second(inner);
            EXPECT_EQ(&math_tables::current(), inner.get());
            EXPECT_EQ(SlotController::getSingleLineByID(1, 5, 3), (PaylineRow{1, 1, 2, 3, 2, 1}));
            // No tables: the built-in ones.
            const math_tables::ScopedMathTables none(nullptr);
            EXPECT_EQ(&math_tables::current(), &math_tables::builtin());
        }
        // The empty scope and the inner one end in reverse order, and what remains is the outer
        // set, not the built-in one.
        EXPECT_EQ(&math_tables::current(), outer.get());
        EXPECT_EQ(SlotController::getSingleLineByID(1, 5, 3), (PaylineRow{1, 2, 2, 2, 2, 2}));
    }
    EXPECT_EQ(&math_tables::current(), &math_tables::builtin());
    // Outside any scope the shared pointer still leads to the built-in tables and is not null.
    EXPECT_EQ(&*math_tables::currentShared(), &math_tables::builtin());
}

class WhatIfPoolTest : public GameFixture {
  protected:
    int nextTableId() {
        // Draws are seeded by the second, so each spin moves the clock on to get a new seed.
        clock.advance(1.0);
        data->spinNew();
        return RTPManager::getInstance()->getLastTableId();
    }
};

TEST_F(WhatIfPoolTest, TheCurrentPoolRulesChooseTheTables) {
    // A copy of the built-in tables, so the edits below don't reach other tests.
    auto tables = std::make_shared<MathTables>(math_tables::builtin());
    PoolRules& pool = tables->pool;
    // A range with equal ends leaves one possible id, which turns a random choice into an exact
    // check.
    pool.firstSpinIds = {7, 7};
    pool.bands[0].ids = {10, 10};  // levels 1 and 2
    pool.freeSpinTables = {9};
    // Keeps the rule that ends a long streak from replacing the band's id during the spins below.
    pool.streak.limit = 1000;
    pool.rateSteps = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // The scope must outlive every spin and lookup in the test, so it stands at the top level of
    // the body.
    const math_tables::ScopedMathTables scope(tables);
    useMachine(5, 3, 30);
    setLevel(1);
    EXPECT_EQ(nextTableId(), 7);  // the first spin's own rule
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(nextTableId());
    }
    EXPECT_EQ(seen, std::set<int>{10});
    data->setSpinMode(2);
    EXPECT_EQ(nextTableId(), 9);
    // The id is the number of steps the rate has reached: 55 has passed 10 to 50, which makes 5. A
    // rate equal to a step counts, so 100 gives 10.
    EXPECT_EQ(RTPManager::getKucunIdTable(55), 5);
    EXPECT_EQ(RTPManager::getKucunIdTable(9), 0);
    EXPECT_EQ(RTPManager::getKucunIdTable(100), 10);

    // Pays: a 5-reel line of three 4 pays the file's pay3.
    tables->payTables[1][4].pay3 = 3.5f;
    // The pay was changed after the scope began and still shows, because the scope uses the same
    // object and not a copy.
    EXPECT_EQ(RTPManager::getInstance()->getSymOdds(4, 3), 3.5f);
}

TEST_F(WhatIfPoolTest, LevelsPastTheTopTakeTheBandOfTheirLastDigit) {
    // Level 163 (an edited save) plays as level 153: the streak band, here made to draw 2.
    auto tables = std::make_shared<MathTables>(math_tables::builtin());
    // The hold rule fires when the streak equals this value, so a streak of 0 sets it off.
    tables->pool.streak.hold = 0;
    tables->pool.streak.holdIds = {2, 2};
    const math_tables::ScopedMathTables scope(tables);
    useMachine(5, 3, 30);
    data->globalData().starNum = 163;
    // Uses up the first-spin rule, which would otherwise choose the table.
    nextTableId();
    GameRules* rules = data->getGameRulesData();
    rules->welcomeDone = true;
    for (int i = 0; i < 20; ++i) {
        // Table 2 is low and lengthens the streak, so it goes back to 0 before each spin or the
        // hold rule would fire only once.
        RTPManager::getInstance()->setLowTableStreak(0);
        EXPECT_EQ(nextTableId(), 2);
    }
}
