// The bonus game of a run's paid spin: the layer the machine's scene opens, the win credited
// once to the coins, the announcement cleared.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BonusRun.h"
#include "Catalogue.h"
#include "GameSession.h"
#include "SimOptions.h"
#include "game/bonus/BonusChoice.h"
#include "game/data/DataCenter.h"

namespace {

sim::MachineConfig machineOf(std::optional<int> id, bool casino = false) {
    sim::MachineOptions options;
    options.machine = id;
    options.casino = casino && !id;
    std::string error;
    std::shared_ptr<const sim::Catalogue> catalogue;
    if (id) {
        catalogue = sim::loadCatalogue(sim::defaultResourcesDir()).machines;
    }
    const std::optional<sim::MachineConfig> machine = sim::resolveMachine(options, error, catalogue);
    EXPECT_TRUE(machine) << error;
    return *machine;
}

TEST(BonusRunTest, EachMachineOpensItsScenesGames) {
    using namespace bonus_choice;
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
            const uint32_t coins = session.coins();
            const sim::BonusPlayed played = sim::playTriggeredBonus(session, 1700000000 + 97 * i, player);
            opened.insert(played.layer);
            // Only the camel game can pay nothing (two empty boards).
            EXPECT_GE(played.win, played.layer == kGuessPoker ? 0 : 1);
            EXPECT_EQ(session.coins(), coins + static_cast<uint32_t>(played.win));
            EXPECT_EQ(session.data().getBonusWinNum(), played.win);
            EXPECT_FALSE(session.data().getIsShowBonusAnim());
        }
        EXPECT_EQ(opened, c.layers) << sim::bonusSceneClass(machine);
    }
}

}  // namespace
