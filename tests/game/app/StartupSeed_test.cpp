// The generator is seeded once at start-up from the game's clock, so the first draws of a
// session differ from day to day (and stay the same for a fixed clock, as tests need).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Random.h"
#include "game/lobby/LobbyFixture.h"
#include "game/store/LayerDiscount.h"

namespace {

class StartupSeedTest : public LobbyFixture {
  protected:
    // Launches a level-25 player who has bought no offer on day `day` after the fixture's
    // start (a little later in the day each time, as real launches fall), and names the
    // offer page one opens with.
    std::string offerOnDay(int day) {
        stop();
        startDriver(kStartTime + day * (86400.0 + 1237.0));
        savePlayer([](DataCenter& d) {
            atLevel(d, 25);
            DataWin& win = d.winDataRef();
            win.buyTimes = win.buy9_99times = win.buy19_99times = 0;
        });
        // A new process: the generator as the C library leaves it before any seed.
        engine::rand48().setState(0);
        launch();
        driver->advance(0.5);
        if (driver->exists("Panel_firstpurchase")) {
            return "first purchase";
        }
        for (engine::Node* child : driver->runningScene()->getChildren()) {
            if (auto* discount = dynamic_cast<LayerDiscount*>(child)) {
                return "discount " + std::to_string(discount->getItemID());
            }
        }
        return "none";
    }
};

TEST_F(StartupSeedTest, TheOfferChosenAtStartVariesAcrossDays) {
    std::set<std::string> offers;
    for (int day = 0; day < 8; ++day) {
        offers.insert(offerOnDay(day));
    }
    EXPECT_EQ(offers.count("none"), 0u);
    // Unseeded, every launch drew the same first value and made the same offer.
    EXPECT_GE(offers.size(), 2u);
}

TEST_F(StartupSeedTest, TheSameStartTimeGivesTheSameOffer) {
    EXPECT_EQ(offerOnDay(3), offerOnDay(3));
}

}  // namespace
