// The bonus game of a run's paid spin: the layer the machine's scene opens, the win credited
// once to the coins, the announcement cleared.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <rapidjson/document.h>

#include "BonusRun.h"
#include "Catalogue.h"
#include "GameSession.h"
#include "SimOptions.h"
#include "SimTestSupport.h"
#include "game/bonus/BonusChoice.h"
#include "game/data/DataCenter.h"

namespace {

sim::MachineConfig machineOf(std::optional<int> id, bool casino = false) {
    sim::MachineOptions options;
    options.machine = id;
    // The casino flag counts only when no machine id is given; an id takes precedence over it.
    options.casino = casino && !id;
    std::string error;
    std::shared_ptr<const sim::Catalogue> catalogue;
    if (id) {
        // The catalogue is loaded from the resources only for a machine chosen by id; otherwise
        // the pointer passed on is null.
        catalogue = sim::loadCatalogue(sim::defaultResourcesDir()).machines;
    }
    const std::optional<sim::MachineConfig> machine = sim::resolveMachine(options, error, catalogue);
    EXPECT_TRUE(machine) << error;
    return *machine;
}

TEST(BonusRunTest, EachMachineOpensItsScenesGames) {
    using namespace bonus_choice;
    // Machine 0 is a real id, so "no machine chosen" has to be nullopt and not zero.
    struct Case {
        std::optional<int> machine;
        bool casino;
        std::set<std::string> layers;
    };
    const Case cases[] = {
        {0, false, {kTwoSame}},
        {6, false, {kPickGrape}},
        {4, false, {kGuessAnimal}},
        {3, false, {kFindTwoKind, kPharaoh, kPickGrape, kSleepingTreasure}},
        {2001, false, {kFindTwoKind, kPharaoh, kGuessPoker}},
        {std::nullopt, false, {kFindTwoKind, kPharaoh, kPickGrape, kSleepingTreasure}},
        {std::nullopt, true, {kFindTwoKind, kPharaoh, kGuessPoker}},
    };
    for (const Case& c : cases) {
        const sim::MachineConfig machine = machineOf(c.machine, c.casino);
        sim::GameSession session(machine);
        engine::Rand48 player;
        player.seed(11);
        std::set<std::string> opened;
        for (int i = 0; i < 60; ++i) {
            // One session serves all 60 games and its coins carry over, so the balance is read
            // afresh before each game.
            const uint32_t coins = session.coins();
            const sim::BonusPlayed played = sim::playTriggeredBonus(session, 1700000000 + 97 * i, player);
            opened.insert(played.layer);
            // Only the camel game can pay nothing (two empty boards).
            EXPECT_GE(played.win, played.layer == kGuessPoker ? 0 : 1);
            // The balance must grow by exactly one win: crediting a win twice, or not at all,
            // fails here unless the win is 0.
            EXPECT_EQ(session.coins(), coins + static_cast<uint32_t>(played.win));
            EXPECT_EQ(session.data().getBonusWinNum(), played.win);
            EXPECT_FALSE(session.data().getIsShowBonusAnim());
        }
        // Equality works both ways: no foreign layer opened, and each expected one turned up. If
        // four layers were equally likely, 60 games would miss one with a chance of about 4 x
        // 0.75^60, roughly 1 in 10 million.
        EXPECT_EQ(opened, c.layers) << sim::bonusSceneClass(machine);
    }
}

}  // namespace

namespace {

// run plays the bonus games its paid spins trigger and splits the return three ways.
TEST(BonusRunTest, RunSplitsTheReturnIntoLinesFreeSpinsAndBonusGames) {
    // Machine 6 opens only the grape game, which gives the bonus winnings a known minimum to check
    // against.
    const SimCall call = callSim({"run", "--machine", "6", "--spins", "4000", "--json"});
    ASSERT_EQ(call.status, 0) << call.err;
    rapidjson::Document d;
    d.Parse(call.out.c_str());
    ASSERT_FALSE(d.HasParseError());
    const uint64_t games = d["bonusGames"].GetUint64();
    EXPECT_GT(games, 0u);
    // The trigger rate is per paid spin, so multiplying it by the paid spins must give back the
    // number of games; the tolerance only absorbs rounding.
    EXPECT_NEAR(static_cast<double>(games), d["bonusTriggerRate"].GetDouble() * d["paidSpins"].GetUint64(),
                1e-6);
    const uint64_t bonusWon = d["bonusWon"].GetUint64();
    // The grape game pays at least half the total bet.
    EXPECT_GE(bonusWon, games * d["config"]["totalBet"].GetUint64() / 2);
    const auto& split = d["rtpSplit"];
    const double staked = static_cast<double>(d["totalStaked"].GetUint64());
    EXPECT_NEAR(split["bonusGames"].GetDouble(), bonusWon / staked, 1e-12);
    EXPECT_NEAR(split["freeSpins"].GetDouble(), d["freeSpinWon"].GetUint64() / staked, 1e-12);
    // Free spins and bonus games were each checked against their own coin totals. Line wins are
    // checked only here, as the part that completes the whole return.
    EXPECT_NEAR(
        split["lineWins"].GetDouble() + split["freeSpins"].GetDouble() + split["bonusGames"].GetDouble(),
        d["rtp"].GetDouble(), 1e-12);
    EXPECT_DOUBLE_EQ(d["rtp"].GetDouble(), d["totalWon"].GetUint64() / staked);

    const SimCall text = callSim({"run", "--machine", "6", "--spins", "2000"});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char* piece : {"line wins", "free-spin series", "bonus games"}) {
        EXPECT_NE(text.out.find(piece), std::string::npos) << piece << "\n" << text.out;
    }
}

}  // namespace
