#include "SoakGamble.h"

#include <cmath>

#include "engine/core/scene/Scene.h"
#include "engine/testing/SceneDriver.h"
#include "game/data/DataCenter.h"
#include "game/gamble/LayerDoubleWin.h"

namespace slots {

namespace {

// The longest the gamble may take before the soak calls it stuck (a guess, its turn, the
// slide, the close delay and the offer fit many times).
constexpr double kMostSeconds = 30.0;

// A popup over the gamble is closed and the tap it took made again, a few times at most.
constexpr int kMostRetries = 4;
constexpr double kPopupSeconds = 0.5;

// The close button of a popup that came up over the gamble, if one did.
const char* coveringPopup(const engine::testing::SceneDriver& driver) {
    for (const char* closer : kPopupClosers) {
        if (driver.isShown(closer)) {
            return closer;
        }
    }
    return nullptr;
}

LayerDoubleWin* findGamble(const engine::testing::SceneDriver& driver) {
    engine::Scene* scene = driver.runningScene();
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<LayerDoubleWin*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

}  // namespace

bool parseGambleMode(const std::string& text, GambleMode& mode) {
    if (text == "none") {
        mode = GambleMode::None;
    } else if (text == "colour" || text == "color") {
        mode = GambleMode::Colour;
    } else if (text == "suit") {
        mode = GambleMode::Suit;
    } else {
        return false;
    }
    return true;
}

const char* gambleModeName(GambleMode mode) {
    switch (mode) {
        case GambleMode::Colour:
            return "colour";
        case GambleMode::Suit:
            return "suit";
        default:
            return "none";
    }
}

bool SoakGambler::wants(const engine::testing::SceneDriver& driver) const {
    return mode_ != GambleMode::None && driver.isShown(kDoubleWinButton) && !findGamble(driver);
}

bool SoakGambler::play(engine::testing::SceneDriver& driver, std::string& problem) {
    open_ = true;
    const bool done = [&] {
        if (!driver.tap(kDoubleWinButton)) {
            problem = "the double-win button could not be tapped: " + driver.lastError();
            return false;
        }
        LayerDoubleWin* layer = findGamble(driver);
        if (!layer) {
            problem = "the double-win button opened no gamble";
            return false;
        }
        tally_.openings += 1;
        // Guesses alternate between the two colours (or go round the suits).
        static constexpr const char* kColours[] = {"redbutton", "blackbutton"};
        static constexpr const char* kSuits[] = {"diamondbutton", "spadebutton", "heartsbutton",
                                                 "clubsbutton"};
        const long n = tally_.openings;
        const char* guess = mode_ == GambleMode::Colour ? kColours[n % 2] : kSuits[n % 4];
        if (const char* closer = coveringPopup(driver)) {
            driver.tap(closer);
            driver.advance(kPopupSeconds);
        }
        if (!driver.tap(guess)) {
            problem = std::string("the gamble's ") + guess + " could not be tapped: " + driver.lastError();
            return false;
        }
        const auto phase = [&] {
            return findGamble(driver) ? layer->getGame().phase() : DoubleWinGame::Phase::Closed;
        };
        driver.runUntil([&] { return phase() != DoubleWinGame::Phase::Turning; }, kMostSeconds);
        const char* decision = nullptr;  // the answer to the buy-back offer of a lost stake
        if (phase() == DoubleWinGame::Phase::Lost) {
            tally_.lost += 1;
            const DataGlobal& g = DataCenter::getInstance()->globalData();
            const bool buy = n % 2 == 0 && g.gemNum >= layer->getGame().getRecoverGems();
            decision = buy ? "doublewinlost/yesbutton" : "doublewinlost/nobutton";
            driver.tap(decision);
            if (buy) {
                tally_.boughtBack += 1;
            }
        } else if (phase() == DoubleWinGame::Phase::Waiting) {
            tally_.won += 1;
        }
        // A stake still to collect waits for the slide, then the collect button takes it.
        if (findGamble(driver) && layer->getGame().phase() == DoubleWinGame::Phase::Waiting) {
            driver.runUntil([&] { return layer->getGameStatus() == DOUBLE_WIN_WAITING; }, kMostSeconds);
            driver.tap("takewinbutton");
        }
        // A popup that came up over the gamble meanwhile (the new machine a level-up
        // unlocked) takes the taps meant for it: the player closes it and taps again.
        for (int attempt = 0;; ++attempt) {
            driver.runUntil([&] { return findGamble(driver) == nullptr || coveringPopup(driver); },
                            kMostSeconds);
            if (!findGamble(driver)) {
                return true;
            }
            const char* closer = coveringPopup(driver);
            if (!closer || attempt == kMostRetries) {
                problem = "the gamble did not close";
                return false;
            }
            driver.tap(closer);
            driver.advance(kPopupSeconds);
            if (phase() == DoubleWinGame::Phase::Lost && decision) {
                driver.tap(decision);
                driver.runUntil([&] { return phase() != DoubleWinGame::Phase::Lost; }, kMostSeconds);
            }
            if (phase() == DoubleWinGame::Phase::Waiting) {
                driver.runUntil([&] { return layer->getGameStatus() == DOUBLE_WIN_WAITING; }, kMostSeconds);
                driver.tap("takewinbutton");
            }
        }
    }();
    open_ = false;
    return done;
}

bool SoakGambler::recordFlow(int kind, unsigned long amount) {
    if (!open_) {
        return false;
    }
    if (kind == 6) {
        tally_.gains += static_cast<int64_t>(amount);
    } else if (kind == 7) {
        tally_.losses += static_cast<int64_t>(amount);
    } else {
        return false;
    }
    return true;
}

}  // namespace slots
