// The spin draw replayed by a plain model written step by step from the rules of the
// stock pool: same reseeds, same draws in the same order, same short-circuits. Any extra,
// missing or reordered draw shows as a different generator state after the spin, even
// when the chosen table happens to agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "support/GameFixture.h"

namespace {

// Everything one spin depends on, and the single input of both sides: DrawModel computes from it
// and play() loads it into the game. The defaults give a pool rate of 100.
struct SpinState {
    int level = 1;
    int betIndex = 0;
    int streak = 0;
    GameRules rules;
    uint32_t pool = 20000000;
    uint32_t benchmark = 20000000;
    int spinMode = 0;
    bool casino = false;
    int reels = 5;
    bool firstSpinPending = false;
    int64_t second = 1700000000;

    std::string describe() const {
        std::ostringstream out;
        // Each phase prints its done flag directly followed by its spins left, so "04" is an open
        // phase with four spins to go and "10" a finished one.
        out << "level " << level << " bet index " << betIndex << " streak " << streak << " pool " << pool
            << "/" << benchmark << " mode " << spinMode << (casino ? " casino" : "") << " reels " << reels
            << (firstSpinPending ? " first spin" : "") << " rules {" << rules.welcomeDone
            << rules.welcomeSpins << " " << rules.topUpDone << " " << rules.swingDone << rules.swingSpins
            << " " << rules.boostDone << rules.boostSpins << " " << rules.peakDone << "}";
        return out.str();
    }
};

// What a spin leaves behind, filled once by the model and once by the game, then compared field by
// field.
struct SpinOutcome {
    int tableId = 0;
    // The first five cells are the stops, then each reel has 13 strip cells from 5 + 13 * r. With
    // three reels, stops 3 and 4 and the cells from 44 on keep their zeros.
    std::array<int, RTPManager::kColResultSize> cells{};
    int streak = 0;
    GameRules rules;
    uint64_t generatorState = 0;
};

// The rules as written, one draw per "draw", one reseed per "reseed".
class DrawModel {
  public:
    // The streak and the rules are copied into working members, so st stays as the untouched input
    // while s and g change during the draw.
    explicit DrawModel(const SpinState& state) : st(state), s(state.streak), g(state.rules) {}

    // Picks the table, draws the stops, applies the spin mode, then shuffles the strips. The
    // generator runs on from one step to the next, so moving a step changes every later draw.
    SpinOutcome run() {
        SpinOutcome out;
        int id = 0;
        // A casino spin draws no stops, ignores the first-spin rule and leaves the phases alone.
        // The free-spin rule, the streak count and the strips below still apply to it.
        if (st.casino) {
            id = casinoId();
        } else {
            const int rate = modeRate(0);
            id = tableId(rate);
            // Back to the seed, so the stops depend on the second alone and not on how many draws
            // the table choice used.
            reseed();
            for (int r = 0; r < st.reels; ++r) {
                // Stops run from 0 to 11, although a strip has 13 cells.
                out.cells[static_cast<size_t>(r)] = mod(12);
            }
            // The first spin replaces the id only after tableId has run, so the phase and streak
            // changes made there stay. Its draw comes after the stops and gives 0 to 5.
            if (st.firstSpinPending) {
                id = mod(6);
            }
        }
        // Free spins drop the table chosen above, but the draws made for it have already moved the
        // generator.
        if (st.spinMode == 2) {
            const int d = mod(7);
            // Of the seven values, 0 gives table 0, 1 to 4 give table 4, and 5 and 6 give table 6.
            // The first five values also lengthen the streak.
            id = d == 0 ? 0 : (d <= 4 ? 4 : 6);
            if (d <= 4) {
                s += 1;
            }
        } else if (id <= 4) {
            // Tables 0 to 4 count as low. If tableId has just set the streak to 0, it returned an
            // id of 5 or more, so the streak stays 0 unless the first-spin rule lowers the id.
            s += 1;
        }
        const KucunTable& table = reel_tables::tableSet(st.reels)[id];
        for (int r = 0; r < st.reels; ++r) {
            // Spells the reel out in entry order, each symbol repeated count times. An entry with
            // a zero or negative count adds nothing.
            std::vector<int> cells;
            for (const symbolNumInCol& e : table.reels[r].entries) {
                for (int n = 0; n < e.count; ++n) {
                    cells.push_back(e.symbol);
                }
            }
            int* strip = &out.cells[static_cast<size_t>(5 + 13 * r)];
            // A reel that does not expand to exactly 13 cells leaves the strip at zeros, yet the
            // shuffle below still makes its draws.
            if (cells.size() == 13) {
                std::copy(cells.begin(), cells.end(), strip);
            }
            // A forward shuffle: cell j swaps with one of the cells from j to 12. The last step is
            // mod(1), which can only be 0 but still uses a draw, so each reel costs 13 draws.
            for (int j = 0; j <= 12; ++j) {
                const int d = mod(13 - j);
                if (d != 0) {
                    std::swap(strip[j], strip[j + d]);
                }
            }
        }
        out.tableId = id;
        out.streak = s;
        out.rules = g;
        out.generatorState = rng.state();
        return out;
    }

  private:
    long draw() { return rng.next(); }
    // Exactly one draw per call, giving a remainder below n. The rules count draws through this,
    // so two calls can't be merged into one.
    int mod(long n) { return static_cast<int>(draw() % n); }
    // Seeds with the whole second, so every reseed within a spin restarts the same sequence.
    void reseed() { rng.seed(static_cast<long>(st.second)); }

    // Pool as a percentage of the benchmark, worked out in single precision and cut to a whole
    // number: 23,800,000 of 20,000,000 gives 119. A zero benchmark gives 0 and avoids the
    // division.
    int poolRate() const {
        if (st.benchmark == 0) {
            return 0;
        }
        return static_cast<int>(static_cast<float>(st.pool) / static_cast<float>(st.benchmark) * 100.0f);
    }
    int bet() const { return DataCenter::betParas[static_cast<size_t>(st.betIndex)]; }
    // Each level opens one more bet, up to index 50, which level 51 reaches. The level must be at
    // least 1, or the index would be negative.
    int maxBet() const { return DataCenter::betParas[static_cast<size_t>(std::min(st.level - 1, 50))]; }
    // Both share tests include the boundary. With a highest bet of 1000 and a share of 0.2, a bet
    // of 200 still counts as low.
    bool betAtMost(double share) const { return bet() * 100.0 <= maxBet() * 100.0 * share; }
    bool betAtLeast(double share) const { return bet() * 100.0 >= maxBet() * 100.0 * share; }

    // The rate for a spin under a phase. It reseeds even when the mode draws nothing, so a later
    // draw, such as the one that closes the swing phase, starts from a known place.
    int modeRate(int mode) {
        reseed();
        const int rate = poolRate();
        if (mode == 1 || mode == 2) {
            // One time in three the pool's own rate stands, otherwise a rate from 100 to 170 in
            // steps of 10.
            if (mod(3) == 2) {
                return rate;
            }
            return (mod(8) + 10) * 10;
        }
        if (mode == 3) {
            // Half the time the pool's own rate, otherwise 100 to 150 in steps of 10.
            if (draw() % 2 == 1) {
                return rate;
            }
            return (mod(6) + 10) * 10;
        }
        if (mode == 4) {
            // Values 0 to 11 give 0 to 110 at once. For 12 to 14, one time in three the rate is
            // 120 to 140, otherwise a new draw brings it back to 0 to 110. The spin uses one, two
            // or three draws here.
            const int c = mod(15);
            if (c <= 11) {
                return c * 10;
            }
            if (mod(3) == 0) {
                return c * 10;
            }
            return mod(12) * 10;
        }
        if (mode == 5) {
            return 200;
        }
        return rate;
    }

    // One table per 20 points of rate: 119 gives 5 and 199 gives 9. Rates below 20, negative ones
    // included, give 0, and 200 or more gives 10.
    static int idFromRate(int rate) {
        if (rate < 20) {
            return 0;
        }
        return rate < 200 ? rate / 20 : 10;
    }

    // Keeps an id above 5 one time in four and otherwise redraws it as 0 to 5. Ids up to 5 pass
    // without a draw.
    int ruleR(int id) {
        if (id > 5) {
            if (mod(4) != 0) {
                id = mod(6);
            }
        }
        return id;
    }

    // Z: id = draw % 8, then rule R.
    int stepZ() { return ruleR(mod(8)); }

    // The 4/9 band from its streak checks on; levels ending in 2 or 5 use it too when
    // their one-in-fifty table is not drawn.
    int band49AfterRareCheck() {
        // Ids 4 to 7. Only 4 is low, so in a plain spin the streak waits at 10 until a 4 is drawn.
        if (s == 10) {
            return 4 + mod(4);
        }
        // Ids 5 to 7, none of them low, so in a plain spin the streak stays at 30 or 50 and the
        // same rule applies next time.
        if (s == 30 || s == 50) {
            return 5 + mod(3);
        }
        int id = 0;
        // Low bets draw 0 to 8 and lose a 7 or 8 half the time.
        if (betAtMost(0.1)) {
            id = mod(9);
            if (id > 6) {
                if (draw() % 2 == 1) {
                    id = mod(6);
                }
            }
        } else if (betAtLeast(0.8)) {
            // High bets draw 0 to 6 and lose a 6 only one time in three.
            id = mod(7);
            if (id == 6) {
                if (mod(3) == 0) {
                    id = mod(6);
                }
            }
        } else {
            // Middle bets draw the same 0 to 6 but lose a 6 five times in six, so table 6 is
            // rarest here.
            id = mod(7);
            if (id == 6) {
                if (mod(6) != 0) {
                    id = mod(6);
                }
            }
        }
        return id;
    }

    // Picks the id from the level, then from the streak and the bet. The rate matters only at
    // levels 10 and 11; every other level ignores it.
    int band(int rate) {
        const int L = st.level;
        if (L <= 2) {
            return mod(6) + 3;
        }
        if (L <= 9) {
            return ruleR(mod(9));
        }
        // The last digit is tested before the range up to 14, so levels 12, 13 and 14 go by their
        // digit and only 10 and 11 reach the rate rule.
        const int tail = L % 10;
        if (tail == 3 || tail == 6) {
            if (s == 10) {
                return 4 + mod(4);
            }
            if (s == 30 || s == 50) {
                return 5 + mod(3);
            }
            // At these levels the streak ends above 70, with a table from 5 to 8. As s is already
            // 0 afterwards, the check above 100 in tableId can't fire for them.
            if (s > 70) {
                s = 0;
                return 5 + mod(4);
            }
            int id = 0;
            if (betAtMost(0.2)) {
                id = mod(9);
                if (id > 6) {
                    if (draw() % 2 == 1) {
                        id = mod(6);
                    }
                }
            } else if (betAtLeast(0.8)) {
                id = mod(7);
                if (id == 6) {
                    if (mod(3) == 0) {
                        // The redraw covers 0 to 6, so a 6 can come straight back, unlike in the
                        // low-bet branch.
                        id = mod(7);
                    }
                }
            } else {
                id = mod(8);
                if (id > 5) {
                    // The id itself is the divisor: a 6 is kept one time in six and a 7 one time
                    // in seven.
                    if (draw() % id != 0) {
                        id = mod(6);
                    }
                }
            }
            return id;
        }
        if (tail == 2 || tail == 5) {
            // This draw is made on every spin at these levels, and only the remainder 20 takes the
            // rare table. Skipping it would shift all the draws that follow.
            if (mod(50) == 20) {
                return 5 + mod(4);
            }
            return band49AfterRareCheck();
        }
        if (tail == 4 || tail == 9) {
            if (mod(70) == 20) {
                return 6 + mod(3);
            }
            return band49AfterRareCheck();
        }
        if (L <= 14) {  // levels 10 and 11
            // No draw at all: the rate alone gives the id, at most 119 / 20 = 5.
            if (rate <= 119) {
                return idFromRate(rate);
            }
            // Above 119, the rate still decides one time in two at level 10 and one time in three
            // at level 11, giving table 6 or higher.
            const int k = tail == 0 ? 2 : 3;
            if (mod(k) == 0) {
                return idFromRate(rate);
            }
            if (betAtMost(0.2)) {
                return mod(8);
            }
            int id = mod(8);
            if (id == 7) {
                if (mod(3) != 0) {
                    id = mod(6);
                }
            }
            return id;
        }
        // What is left here is levels from 17 up that end in 0, 1, 7 or 8.
        if (mod(70) == 20) {
            return 6 + mod(3);
        }
        if (s == 10) {
            return 4 + mod(4);
        }
        if (s == 30 || s == 50) {
            return 5 + mod(3);
        }
        int h = 0;
        if (betAtMost(0.2)) {
            h = mod(9);
            if (h >= 7) {
                if (mod(3) != 0) {
                    // The value goes unused, but the draw moves the generator on one step before
                    // Z.
                    draw();
                    return stepZ();
                }
            }
        } else if (betAtLeast(0.9)) {
            h = mod(7);
        } else {
            return stepZ();  // the middle bets go straight to Z
        }
        // X
        if (h <= 5) {
            // h only picks the path and is never returned. Up to 5 leads to Z; a higher h has one
            // chance in three of a plain 0 to 6 and otherwise goes to Z as well.
            return stepZ();
        }
        if (mod(3) == 0) {
            return mod(7);
        }
        return stepZ();
    }

    // Runs the open phases in a fixed order, each replacing the rate left by the one before, then
    // draws the id. The phase counters and flags in g change on the way.
    int tableId(int rate) {
        // A phase with spins left uses one up. One with none left is closed by this spin, so a
        // counter of 4 keeps the flag open through four spins and the fifth sets it.
        if (!g.welcomeDone) {
            if (g.welcomeSpins > 0) {
                g.welcomeSpins -= 1;
                rate = modeRate(2);
            } else {
                g.welcomeDone = true;
                g.welcomeSpins = 0;
            }
        }
        if (!g.swingDone) {
            if (g.swingSpins > 0) {
                g.swingSpins -= 1;
                rate = modeRate(4);
            } else {
                g.swingDone = true;
                g.swingSpins = 0;
                // The closing spin of this phase gets its own rate, 100 to 140, drawn from
                // wherever the generator stands. The other phases leave the rate alone when they
                // close.
                rate = (mod(5) + 10) * 10;
            }
        }
        if (!g.boostDone) {
            if (g.boostSpins > 0) {
                g.boostSpins -= 1;
                rate = modeRate(3);
            } else {
                g.boostDone = true;
                g.boostSpins = 0;
            }
        }
        // This phase lasts a single spin and comes last, so its 200 overrides all the others.
        if (!g.peakDone) {
            rate = modeRate(5);
            g.peakDone = true;
        }
        // The band draws start from the seed again, however many draws the phases used.
        reseed();
        int id = band(rate);
        // Checked after the band, whose draws have been made by then even though its id is
        // dropped. A streak of 101 gives table 8 or 9 and goes back to 0.
        if (s > 100) {
            id = 8 + mod(2);
            s = 0;
        }
        // A new phase can start only when all five are finished, including any closed by this very
        // spin. It takes effect from the next spin.
        if (g.welcomeDone && g.topUpDone && g.swingDone && g.boostDone && g.peakDone) {
            armPhase();
        }
        return id;
    }

    void armPhase() {
        const int rate = poolRate();
        const int L = st.level;
        // T is the number of values out of 30 that open the swing phase: 5 at level 4, 20 at level
        // 30. It never reaches 27, so the three outcomes can't overlap, and values from T to 26
        // open nothing.
        const int T = L <= 4 ? 5 : L <= 9 ? 8 : L <= 14 ? 10 : L <= 19 ? 12 : L <= 29 ? 15 : 20;
        const int r = mod(30);
        if (r == 27 || r == 28) {
            g.boostDone = false;
            if (rate >= 41 && rate <= 99) {
                g.boostSpins = 1 + mod(2);
            } else if (rate >= 100 && rate <= 139) {
                g.boostSpins = 2;
            } else {
                // The phase opens with no spins, so the next spin just closes it and keeps its
                // rate.
                g.boostSpins = 0;
            }
        } else if (r == 29) {
            // One chance in 90 in all, and then only when the pool rate is 30 or less.
            if (mod(3) == 0) {
                if (rate <= 30) {
                    g.peakDone = false;
                }
            }
        } else if (r < T) {
            g.swingDone = false;
            if (rate >= 21 && rate <= 99) {
                g.swingSpins = 1 + mod(3);
            } else if (rate <= 20 || (rate >= 100 && rate <= 140)) {
                // An empty pool or one a little over its benchmark gives 3 to 7 spins, against 1
                // to 3 in between.
                g.swingSpins = 3 + mod(5);
            } else if (rate >= 141 && rate <= 200) {
                g.swingSpins = L <= 9 ? mod(5) : 5 + mod(5);
            } else {
                g.swingSpins = 1;
            }
        }
    }

    // Draws 0 to 7 and thins out the high ids: above a bet of 100, ids over 4 survive one time in
    // eight; at lower bets, ids over 5 survive one time in five.
    int casinoId() {
        reseed();
        int id = mod(8);
        if (bet() > 100) {
            if (id > 4) {
                if (mod(8) != 0) {
                    id = mod(6);
                }
            }
        } else if (id > 5) {
            if (mod(5) != 1) {
                id = mod(7);
            }
        }
        return id;
    }

    SpinState st;
    int s;
    GameRules g;
    // The model's own generator, apart from the game's. Both paths through run() reseed before
    // their first draw, so its starting state has no effect.
    engine::Rand48 rng;
};

bool sameRules(const GameRules& a, const GameRules& b) {
    return a.welcomeDone == b.welcomeDone && a.welcomeSpins == b.welcomeSpins && a.topUpDone == b.topUpDone &&
           a.topUpSpins == b.topUpSpins && a.swingDone == b.swingDone && a.swingSpins == b.swingSpins &&
           a.boostDone == b.boostDone && a.boostSpins == b.boostSpins && a.peakDone == b.peakDone;
}

}  // namespace

class DrawSequenceTest : public GameFixture {
  protected:
    // Loads the state into the game's singletons, plays one real spin and collects the results.
    SpinOutcome play(const SpinState& st) {
        // The pending flag is brought back by rebuilding the singletons and cleared by playing a
        // spin. What that spare spin does to the streak and the rules is overwritten below.
        if (st.firstSpinPending != RTPManager::getInstance()->isFirstSpinPending()) {
            resetSingletons();
            data = DataCenter::getInstance();
            if (!st.firstSpinPending) {
                data->spinNew();  // consume the first-spin rule
            }
        }
        DataGlobal& g = data->globalData();
        g.starNum = st.level;
        data->refreshDataValue();
        g.curBetIndex = st.betIndex;
        g.curKucunValue = st.pool;
        g.kucunBenchmark = st.benchmark;
        *data->getGameRulesData() = st.rules;
        data->setSpinMode(st.spinMode);
        data->setIsCasinoGame(st.casino);
        data->setReelsNum(st.reels);
        RTPManager* rtp = RTPManager::getInstance();
        rtp->initKucunData();
        rtp->setLowTableStreak(st.streak);
        // The quarter second must not change the seed, since the model uses the whole second.
        clock.set(static_cast<double>(st.second) + 0.25);
        engine::rand48().setState(0x123456789ULL);  // whatever came before must not matter

        SpinOutcome out;
        const int* c = data->spinNew();
        std::copy(c, c + RTPManager::kColResultSize, out.cells.begin());
        out.tableId = rtp->getLastTableId();
        out.streak = rtp->getLowTableStreak();
        out.rules = *data->getGameRulesData();
        out.generatorState = engine::rand48().state();
        return out;
    }
};

TEST_F(DrawSequenceTest, EverySpinMatchesTheWrittenRulesDrawForDraw) {
    // A fixed seed, with plain remainders instead of the library distributions, whose results
    // differ between standard libraries. The same cases therefore come up on every run.
    std::mt19937 pick(20240601);
    auto chance = [&pick](int percent) { return static_cast<int>(pick() % 100) < percent; };
    auto any = [&pick](int lo, int hi) {
        return lo + static_cast<int>(pick() % static_cast<unsigned>(hi - lo + 1));
    };
    // Pool values around every rate boundary the rules name (benchmark 20,000,000).
    const uint32_t pools[] = {0,        1800000,  4000000,  4200000,  6000000,  6200000,  8200000,  19800000,
                              20000000, 23800000, 24000000, 27800000, 28000000, 28200000, 40000000, 50000000};
    // Values on and just past the streak limits 10, 30, 50, 70 and 100.
    const int streaks[] = {0, 3, 10, 11, 30, 50, 70, 71, 100, 101, 150};

    int mismatches = 0;
    const int spins = 6000;
    // Stops after five mismatches, so one broken rule does not flood the log.
    for (int i = 0; i < spins && mismatches < 5; ++i) {
        SpinState st;
        st.level = chance(10) ? any(1, 160) : any(1, 60);
        const int top = std::min(st.level - 1, 50);
        const int betPick = any(0, 3);
        // A quarter of the spins use the lowest bet and a quarter the highest, so the low and high
        // share branches are both reached often.
        st.betIndex = betPick == 0 ? 0 : betPick == 1 ? top : any(0, top);
        st.streak = chance(50) ? streaks[pick() % std::size(streaks)] : any(0, 120);
        st.pool = pools[pick() % std::size(pools)];
        st.benchmark = chance(3) ? 0 : 20000000;
        // Mode 1 must play like mode 0, as the model treats only mode 2 differently.
        st.spinMode = chance(15) ? 2 : (chance(20) ? 1 : 0);
        st.casino = chance(8);
        st.reels = chance(30) ? 3 : 5;
        st.firstSpinPending = chance(3);
        st.second = 1700000000 + i / 2;  // pairs of spins share a second
        GameRules& r = st.rules;
        r.welcomeDone = chance(70);
        // Counters are filled for finished phases too, since tableId may read them only while the
        // phase is open.
        r.welcomeSpins = any(0, 4);
        // With this flag off no new phase may start, which covers the blocked side of the check in
        // tableId.
        r.topUpDone = chance(95);
        r.swingDone = chance(60);
        r.swingSpins = any(0, 4);
        r.boostDone = chance(60);
        r.boostSpins = any(0, 2);
        r.peakDone = chance(75);

        const SpinOutcome want = DrawModel(st).run();
        const SpinOutcome got = play(st);
        const bool same = got.tableId == want.tableId && got.cells == want.cells &&
                          got.streak == want.streak && sameRules(got.rules, want.rules) &&
                          got.generatorState == want.generatorState;
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << st.describe() << ": table " << got.tableId << " (rules say " << want.tableId
                          << "), streak " << got.streak << " (" << want.streak << "), generator "
                          << (got.generatorState == want.generatorState ? "in step" : "out of step")
                          << (got.cells == want.cells ? "" : ", cells differ")
                          << (sameRules(got.rules, want.rules) ? "" : ", phases differ");
        }
    }
    EXPECT_EQ(mismatches, 0);
}
