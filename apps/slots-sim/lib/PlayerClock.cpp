/*
 * Turns what happens to one player into the second at which its next spin falls. On a paced
 * timeline the constructor derives a start second and a pace generator from the seed and the
 * player number, the event methods add their seconds to elapsed_, and next() reads start plus
 * elapsed. On a fixed timeline the event methods do nothing and next() counts its own calls
 * instead. The caller therefore has to report events in the order they happen, since each one
 * moves the time of the spins after it.
 */
#include "PlayerClock.h"

#include <cmath>
#include <string>

#include "Run.h"
#include "game/slot/SpinTiming.h"

namespace sim {

namespace {

// The symbol height of a machine built in code (no catalogue entry): the catalogue's most
// common one.
constexpr float kDefaultSymbolHeight = 140.0f;

// The player's pace between a paid spin's end and its next press: 0.3 s to 2 s, uniformly.
constexpr double kPaceMin = 0.3;
constexpr double kPaceSpread = 1.7;
// A bonus game takes the player this many paces (its picks).
constexpr int kBonusPicks = 3;

uint64_t mix(uint64_t x) {
    // splitmix64's finaliser: neighbouring seeds and players give unrelated generators.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

PlayerClock::PlayerClock(const Timeline& timeline, int players, int player, const MachineConfig& machine)
    : paced_(timeline.paced), timeline_(timeline), players_(players), player_(player) {
    if (!paced_) {
        return;
    }
    // The key depends on the seed and the player number alone, so a player keeps its start and its
    // paces however many others take part.
    const uint64_t key = mix(mix(timeline.seed) ^ static_cast<uint64_t>(player));
    pace_.setState(key);
    start_ = timeline.start + static_cast<int64_t>((key >> 16) % static_cast<uint64_t>(kStartSpreadSeconds));
    reelCount_ = machine.reels;
    rows_ = machine.rows;
    symbolHeight_ = kDefaultSymbolHeight;
    if (machine.catalogue) {
        const auto found = machine.catalogue->find(machine.levelId);
        if (found != machine.catalogue->end() && found->second.getSpriteHeight() > 0.0f) {
            symbolHeight_ = found->second.getSpriteHeight();
        }
    }
}

int64_t PlayerClock::next() {
    if (!paced_) {
        // The count rises with each call, so ask once per spin; the paced branch below changes
        // nothing.
        return spinTime(timeline_, players_, player_, played_++);
    }
    // Fractions stay in elapsed_ and are cut only here: two steps of 0.6 s read as 1 s, where
    // cutting each would give 0.
    return start_ + static_cast<int64_t>(std::floor(elapsed_));
}

double PlayerClock::pace() {
    // The divisor is 2 to the power 31: a draw of half that gives 0.3 + 1.7 x 0.5 = 1.15 s.
    return kPaceMin + kPaceSpread * static_cast<double>(pace_.next()) / 2147483648.0;
}

double PlayerClock::reels(const SpinOutcome& spin) const {
    return static_cast<double>(
        spin_timing::reelsSeconds(reelCount_, rows_, spin.drumColumn, symbolHeight_, fast_));
}

void PlayerClock::paidSettled(const SpinOutcome& spin) {
    if (!paced_) {
        return;
    }
    elapsed_ += reels(spin);
    // The win popups keep the buttons disabled until they end (one at most per spin).
    if (spin.isMegaWin) {
        elapsed_ += spin_timing::kMegaWinSeconds;
    } else if (spin.isBigWin) {
        elapsed_ += spin_timing::kBigWinSeconds;
    } else if (spin.isFiveOfKind) {
        elapsed_ += spin_timing::kFiveOfKindSeconds;
    }
}

void PlayerClock::bonusPlayed() {
    if (!paced_) {
        return;
    }
    elapsed_ += spin_timing::kBonusStartSeconds + spin_timing::kBonusEndSeconds;
    for (int i = 0; i < kBonusPicks; ++i) {
        elapsed_ += pace();
    }
}

void PlayerClock::seriesStarts() {
    if (paced_) {
        elapsed_ += spin_timing::kFreeSpinStartSeconds;
    }
}

void PlayerClock::freeSettled(const SpinOutcome& spin) {
    if (paced_) {
        elapsed_ += reels(spin) + static_cast<double>(spin_timing::presentationSeconds(spin.paidLines));
    }
}

void PlayerClock::seriesEnds() {
    if (paced_) {
        elapsed_ += spin_timing::kFreeSpinEndSeconds;
    }
}

void PlayerClock::paidDone() {
    if (paced_) {
        elapsed_ += pace();
    }
}

std::string timelineWarning(const Timeline& timeline, int players) {
    if (timeline.paced) {
        return {};
    }
    const int64_t apart = timeline.step * players;
    // Two players at step 3 are 6 s apart and get the warning; three at step 1 are 3 s apart and
    // do not.
    if (apart % 2 != 0) {
        return {};
    }
    return "warning: each player's spins are " + std::to_string(apart) + " s apart (" +
           std::to_string(players) + (players == 1 ? " player" : " players") + " x step " +
           std::to_string(timeline.step) +
           " s), a multiple of 2 s: a player stays on one residue of the clock's seconds, which the draws "
           "are "
           "reseeded from, and the band does not cover the clock (leave out --start and --step to time the "
           "spins as the machine does)";
}

}  // namespace sim
