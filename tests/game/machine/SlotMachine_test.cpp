// The reel layer through the scene-test driver on virtual time: reel travel and stops, drum
// mode, fast spin, the window after the stop on every shape, the win presentation's timing,
// line colours, sounds, and a machine without symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "MachineFixture.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/ToolsFont.h"

namespace {

// Length of one frame at the driver's usual rate. The timing checks below use it as the unit of
// their tolerance, because an event can only be seen on a frame and not between two.
constexpr double kFrame = 1.0 / 60.0;

// Columns written top row first, turned into strip order (bottom row first).
SymbolMatrix fromTop(SymbolMatrix columns) {
    // Reversing each column is its own inverse, so the tests use revertVector both ways. Here {4,
    // 5, 6} from the top becomes {6, 5, 4}, and applying it to a spin matrix gives back the
    // top-first order that window() is compared with.
    return revertVector(std::move(columns));
}

// 5 x 3: symbol 4 on the top row of reels 1 to 3 pays lines 2, 26 and 28; nothing else pays.
const SymbolMatrix kThreeLines = fromTop({{4, 5, 6}, {4, 7, 8}, {4, 9, 10}, {11, 12, 11}, {12, 11, 12}});
// 5 x 3 without any line, special symbol or gem.
const SymbolMatrix kNoWin = fromTop({{4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {4, 5, 6}, {7, 8, 9}});

class SlotMachineTest : public MachineFixture {
  protected:
    // Frames until every reel is at rest; the time each reel came to rest, by reel.
    std::vector<double> runUntilStopped() {
        // A value of -1 marks a reel still under way. If the 20 seconds run out first it stays in
        // the result, so a caller's comparison with an expected time fails.
        std::vector<double> stopped(reels().size(), -1.0);
        driver->runUntil(
            [&] {
                bool all = true;
                for (std::size_t i = 0; i < reels().size(); ++i) {
                    // Rest is read as having no running action, so call this only after spin() has
                    // given the reels their actions. Otherwise every reel would count as stopped
                    // on the first check. The first time found is kept and never overwritten.
                    if (stopped[i] < 0 && reels()[i]->getNumberOfRunningActions() == 0) {
                        stopped[i] = driver->now();
                    }
                    // The loop has no early exit, so several reels that come to rest in the same
                    // frame all get their time in that pass.
                    all = all && stopped[i] >= 0;
                }
                return all;
            },
            20.0);
        return stopped;
    }
};

// One expected journey. A reel's whole travel is its filler plus the three rows of the final
// column.
struct TravelCase {
    const char* name;
    SymbolMatrix matrix;
    int drumColumn;
    std::vector<int> filler;  // rows of filler each reel travels before the final symbols
};

TEST_F(SlotMachineTest, ReelsTravelTheirFillerAndStopLeftToRightWithDrumModeExtending) {
    // Without drum mode the filler grows by six rows per reel: 10, 16, 22, 28, 34. Drum mode after
    // column 1 makes the last three 48, 67 and 86, so the gaps between their stops widen.
    const std::vector<TravelCase> cases = {
        {"no drum mode", kNoWin, -1, {10, 16, 22, 28, 34}},
        // Free-spin symbols on reels 1 and 2: the reels after the second travel 26, 39, 52 more.
        {"drum column 1",
         fromTop({{2, 5, 6}, {7, 2, 9}, {10, 11, 12}, {4, 5, 6}, {7, 8, 9}}),
         1,
         {10, 16, 22 + 26, 28 + 39, 34 + 52}},
        // Two specials on the first reel: no drum mode, no extra rows.
        {"drum column 0",
         fromTop({{0, 0, 6}, {7, 8, 9}, {10, 11, 12}, {4, 5, 6}, {7, 8, 9}}),
         0,
         {10, 16, 22, 28, 34}},
    };
    for (const TravelCase& c : cases) {
        SCOPED_TRACE(c.name);
        openMachine(0);
        host->presentWins = false;
        driver->backend().audio().clear();
        std::vector<int> staticBefore;
        for (SlotLine* reel : reels()) {
            // Static steps are compared as a difference, so the check does not depend on the value
            // a freshly opened machine starts with.
            staticBefore.push_back(reel->getStaticStep());
        }
        host->machine->queued = {c.matrix};
        machine().spin();
        // The outcome, drum column included, is already settled when spin() returns, before any
        // reel has stopped. The filler lengths depend on it.
        EXPECT_EQ(machine().getPendingResult().drumColumn, c.drumColumn);
        EXPECT_TRUE(machine().getIsSpinning());
        EXPECT_EQ(machine().getMovingReels(), 5);
        // A second request while spinning changes nothing.
        machine().spin();
        EXPECT_EQ(machine().getMovingReels(), 5);

        std::size_t effectsSeen = 0;
        std::vector<std::size_t> effectsOnScreen;
        std::vector<double> stopped(5, -1.0);
        ASSERT_TRUE(driver->runUntil(
            [&] {
                std::size_t shown = 0;
                // An effect can be in the list without being on screen, so having a parent is what
                // counts as shown. The list's largest size and the number shown are sampled
                // separately on each check, as the list is empty again by the end.
                for (const auto& effect : machine().getDrumEffects()) {
                    shown += effect->getParent() ? 1 : 0;
                }
                effectsSeen = std::max(effectsSeen, machine().getDrumEffects().size());
                effectsOnScreen.push_back(shown);
                for (int i = 0; i < 5; ++i) {
                    if (stopped[static_cast<std::size_t>(i)] < 0 &&
                        reels()[static_cast<std::size_t>(i)]->getNumberOfRunningActions() == 0) {
                        stopped[static_cast<std::size_t>(i)] = driver->now();
                    }
                }
                // The wait ends at the settlement and not at the last reel's stop, so the state
                // checked below is the finished one. It needs settledAt to be empty when the case
                // starts.
                return !host->settledAt.empty();
            },
            20.0));
        for (int i = 0; i < 5; ++i) {
            SlotLine* reel = reels()[static_cast<std::size_t>(i)];
            // For example, reel index 4 travels 34 + 3 = 37 rows normally and 34 + 52 + 3 = 89
            // rows in drum mode. The aim, the current step and the growth of the static step must
            // all agree on it.
            const int expected = c.filler[static_cast<std::size_t>(i)] + 3;
            EXPECT_EQ(reel->getAimStep(), expected) << "reel " << i;
            EXPECT_EQ(reel->getCurrentStep(), expected) << "reel " << i;
            EXPECT_EQ(reel->getStaticStep() - staticBefore[static_cast<std::size_t>(i)], expected)
                << "reel " << i;
            if (i > 0) {
                EXPECT_GT(stopped[static_cast<std::size_t>(i)], stopped[static_cast<std::size_t>(i - 1)])
                    << "reel " << i;
            }
        }
        EXPECT_FALSE(machine().getIsSpinning());
        EXPECT_EQ(machine().getMovingReels(), 0);
        EXPECT_EQ(window(), revertVector(c.matrix));
        // Drum mode: an effect over each reel after the drum column, never more than one shown,
        // all gone at the end; a drum roll after each of reels 2 to 4 stops.
        const bool drum = c.drumColumn > 0;
        // With drum column 1 the effects belong to reel indices 2, 3 and 4, hence three. Drum
        // column 0 counts as no drum mode, which is why the test above is "greater than zero" and
        // not "not -1".
        EXPECT_EQ(effectsSeen, drum ? 3u : 0u);
        EXPECT_LE(*std::max_element(effectsOnScreen.begin(), effectsOnScreen.end()), 1u);
        EXPECT_TRUE(machine().getDrumEffects().empty());
        EXPECT_EQ(played("reel_stop_drum_roll.mp3"), drum ? 3u : 0u);
        // Reels holding a special symbol stop with the bonus sound.
        const std::size_t specialReels = c.drumColumn == -1 ? 0u : c.drumColumn == 1 ? 2u : 1u;
        // The count is per reel and not per symbol: in the last case two specials share the first
        // reel and give one bonus sound. The two kinds of stop sound together always make five,
        // one for each reel.
        EXPECT_EQ(played("reel_stop_bonus.mp3"), specialReels);
        EXPECT_EQ(played("reel_stop.mp3"), 5u - specialReels);
        // A spin with drum mode leaves the id at -1, and one without leaves the 0 it had before.
        EXPECT_EQ(SlotMachine::drumRollSoundId, drum ? -1 : 0);
        host = nullptr;
        driver->runScene(engine::Scene::create());
        // The id is static and outlives the machine, so it is put back by hand. Otherwise the -1
        // of the drum case would still be there in the next case, which expects 0.
        SlotMachine::drumRollSoundId = 0;
    }
}

TEST_F(SlotMachineTest, FastSpinHalvesTheBodyMove) {
    // Reel 1 travels 13 rows of 140 points: head 0.28 s, body 0.607 s (0.303 s fast), tail 0.187 s.
    const double head = 0.2 * 140 / 100;
    // Head and tail have fixed speeds that fast spin leaves alone, so only the body term below
    // changes between the two passes.
    const double tail = 0.4 * 140 / 300;
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        openMachine(0, fast);
        host->presentWins = false;
        host->machine->queued = {kNoWin};
        const double start = driver->now();
        machine().spin();
        const std::vector<double> stopped = runUntilStopped();
        // Whole trip of the first reel: 0.28 + 0.607 + 0.187 = 1.073 s, or 0.770 s fast. The total
        // does not halve, because head and tail keep their length.
        const double body = 13.0 * 140.0 / (fast ? 6000.0 : 3000.0);
        EXPECT_NEAR(stopped[0] - start, head + body + tail, 3 * kFrame);
        // The last reel covers 34 + 3 = 37 rows, so it takes about 2.193 s, or 1.330 s fast. Both
        // reels are measured from the same start: the stops are staggered by distance alone, not
        // by a delayed departure.
        const double lastBody = 37.0 * 140.0 / (fast ? 6000.0 : 3000.0);
        EXPECT_NEAR(stopped[4] - start, head + lastBody + tail, 3 * kFrame);
        host = nullptr;
        driver->runScene(engine::Scene::create());
    }
}

// The settled window on every shape, spin after spin with the game's own draws, also when
// frames come slowly (several rows a frame) and with fast spin.
TEST_F(SlotMachineTest, TheWindowAfterTheStopIsTheSettledMatrixOnEveryShape) {
    // The frame interval is part of the case because a long frame makes a reel cross several rows
    // in one update. On machine 0 with fast spin, 0.1 s at 6000 points a second is 600 points,
    // more than four rows of 140.
    struct ShapeCase {
        int machine;
        int reels;
        int rows;
        bool fast;
        double frameInterval;
    };
    const std::vector<ShapeCase> cases = {
        {0, 5, 3, false, kFrame}, {2, 5, 4, false, kFrame}, {3, 3, 3, false, kFrame},
        {5, 5, 4, true, kFrame},  {0, 5, 3, true, 0.1},     {3, 3, 3, false, 0.25},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE("machine " + std::to_string(c.machine) + " frame " + std::to_string(c.frameInterval));
        engine::Director::getInstance()->setAnimationInterval(c.frameInterval);
        openMachine(c.machine, c.fast);
        host->presentWins = false;
        ASSERT_EQ(static_cast<int>(reels().size()), c.reels);
        for (int spin = 0; spin < 6; ++spin) {
            spinToSettlement(30.0);
            const SymbolMatrix settled = revertVector(machine().getSpinMatrix());
            ASSERT_EQ(window(), settled) << "spin " << spin;
            // The settlement read the same matrix.
            std::vector<LineResult> paid = DataCenter::getInstance()->getSpinResult().lineResults;
            // The recomputed lines below carry a win of zero, so the amounts are cleared here and
            // the comparison covers the other fields of each line.
            for (LineResult& line : paid) {
                line.win = 0;
            }
            // Evaluating the settled matrix afresh ties the three together: what is on the reels,
            // what the spin drew and what was paid.
            EXPECT_EQ(paid, SlotController::getSpinResult(
                                settled, c.reels, c.rows,
                                DataCenter::getInstance()->getResource().getLevelLineCount())
                                .lineResults);
            for (int i = 0; i < c.reels; ++i) {
                SlotLine* reel = reels()[static_cast<std::size_t>(i)];
                // Trimmed to the window, each cell in its place.
                EXPECT_EQ(static_cast<int>(reel->chain().size()), c.rows);
                for (int r = 0; r < c.rows; ++r) {
                    // A sprite's position is relative to its reel, so the reel's own position is
                    // added before comparing with getSpritePos. Rows count from 1 in getPos and
                    // from 0 in getSpritePos, hence r + 1 beside r.
                    const engine::Vec2 at = reel->getPos(r + 1)->getPosition() + reel->getPosition();
                    const engine::Vec2 expected = machine().getSpritePos(i, r);
                    EXPECT_NEAR(at.x, expected.x, 0.01);
                    EXPECT_NEAR(at.y, expected.y, 0.05);
                }
            }
        }
        host = nullptr;
        driver->runScene(engine::Scene::create());
    }
    // The director is shared by all tests in the process, so the slow interval of the last case
    // must not stay set for the tests that follow.
    engine::Director::getInstance()->setAnimationInterval(kFrame);
}

// The colour index is the line id modulo nine: 9 and 18 give 0, 14 gives 5, 26 gives 8 and 30
// gives 3. The cases cover ids below, at and beyond the first wrap.
TEST_F(SlotMachineTest, EachLineIsFramedAndDrawnInItsColour) {
    openMachine(0);
    struct LineCase {
        int lineId;
        int colour;
    };
    const std::vector<LineCase> cases = {{1, 1}, {9, 0}, {14, 5}, {18, 0}, {26, 8}, {30, 3}};
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.lineId));
        const engine::Color4B colour = SlotMachine::LINE_COLORS[static_cast<std::size_t>(c.colour)];
        // Clears the segments and frames of the previous case, so the counts below belong to this
        // line alone.
        machine().stopWinFrame();
        machine().showWinFrame(LineResult{c.lineId, 5, 3, 1234});
        const PaylineRow line = SlotController::getSingleLineByID(c.lineId, 5, 3);
        const auto& segments = machine().getLineDrawer()->getSegments();
        ASSERT_EQ(segments.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const auto& s = segments[static_cast<std::size_t>(i)];
            EXPECT_EQ(s.color, engine::Color4F(colour));
            EXPECT_FLOAT_EQ(s.radius, 4.0f);
            // Entry 0 of the row is skipped: reel i reads line[i + 1], which counts rows from 1.
            // getSpritePos counts from 0, so one is subtracted here, while getPos further down
            // takes the value as it is.
            EXPECT_EQ(s.from, machine().getSpritePos(i, line[static_cast<std::size_t>(i + 1)] - 1));
            EXPECT_EQ(s.to, machine().getSpritePos(i + 1, line[static_cast<std::size_t>(i + 2)] - 1));
        }
        // Frames on the three matching reels only, on the line's cells.
        for (int i = 0; i < 5; ++i) {
            engine::Sprite* frame = reels()[static_cast<std::size_t>(i)]->getImageFrame();
            ASSERT_NE(frame, nullptr);
            // The line is drawn across all five reels, but only the three matching ones, counted
            // from the left, get a frame.
            EXPECT_EQ(frame->isVisible(), i < 3) << "reel " << i;
            if (i < 3) {
                EXPECT_EQ(frame->getPosition(), reels()[static_cast<std::size_t>(i)]
                                                    ->getPos(line[static_cast<std::size_t>(i + 1)])
                                                    ->getPosition());
            }
        }
        EXPECT_EQ(machine().getRemindText(), "3 X Golden Lotus pays 1,234");
    }
    // Line 14 is drawn in (105, 176, 248).
    EXPECT_EQ(SlotMachine::LINE_COLORS[14 % 9], engine::Color4B(105, 176, 248, 255));
    machine().stopWinFrame();
    EXPECT_TRUE(machine().getLineDrawer()->isEmpty());
    for (SlotLine* reel : reels()) {
        EXPECT_FALSE(reel->getImageFrame()->isVisible());
    }
}

TEST_F(SlotMachineTest, NormalModePresentsTheLinesInALoopUntilTheNextSpin) {
    openMachine(0);
    host->machine->queued = {kThreeLines, kNoWin};
    spinToSettlement();
    ASSERT_EQ(DataCenter::getInstance()->getSpinResult().lineResults.size(), 3u);
    const double settled = host->settledAt.back();
    // Passes are due at 0.21, 6.41, 12.61 and 18.81 s after the settlement, so 20 s holds more
    // than the three needed to compare two intervals.
    driver->advance(20.0);
    // The first line's text opens each pass: 0.21 s after the settlement, then every 6.2 s.
    std::vector<double> passes;
    std::vector<std::string> texts;
    for (const auto& [time, text] : host->reminds) {
        if (time >= settled && text.find(" X ") != std::string::npos) {
            texts.push_back(text);
            // Three lines pay, so the first, fourth and seventh line texts open a pass. That
            // relies on each line putting up exactly one text per pass.
            if (texts.size() % 3 == 1) {
                passes.push_back(time - settled);
            }
        }
    }
    ASSERT_GE(passes.size(), 3u);
    EXPECT_NEAR(passes[0], 0.21, 2 * kFrame);
    EXPECT_NEAR(passes[1] - passes[0], 6.2, 2 * kFrame);
    EXPECT_NEAR(passes[2] - passes[1], 6.2, 2 * kFrame);
    EXPECT_EQ(texts[0], texts[3]);
    EXPECT_TRUE(host->autoSpins.empty());
    // A win sound once, not per pass.
    const std::vector<std::string> effects = driver->playedEffects();
    EXPECT_EQ(std::count_if(effects.begin(), effects.end(),
                            [](const std::string& f) { return f.rfind("win_", 0) == 0; }),
              1);
    // The next spin cuts the loop short.
    const std::size_t before = host->reminds.size();
    machine().spin();
    EXPECT_EQ(host->reminds.back().second, "Playing 30 lines- Good luck!");
    EXPECT_TRUE(machine().getLineDrawer()->isEmpty());
    // One second is shorter than the trip of the last reel, about 2.2 s, so a line text seen in
    // this time could only come from the old loop.
    driver->advance(1.0);
    for (std::size_t i = before; i < host->reminds.size(); ++i) {
        EXPECT_EQ(host->reminds[i].second.find(" X "), std::string::npos) << host->reminds[i].second;
    }
}

TEST_F(SlotMachineTest, AutoAndFreeSpinsPostAutoSpinOnceThePresentationEnds) {
    struct AutoCase {
        const char* name;
        int mode;
        SymbolMatrix matrix;
        double after;  // seconds from the settlement to the post
        const char* remind;
    };
    const std::vector<AutoCase> cases = {
        {"auto, no win", 1, kNoWin, 2.2, "Playing 30 lines- Good luck!"},
        {"auto, three lines", 1, kThreeLines, 0.21 + 6.0, nullptr},
        {"free spins, no win", 2, kNoWin, 2.2, "Free Spin Left: 4"},
        {"free spins, three lines", 2, kThreeLines, 0.21 + 6.0, nullptr},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        openMachine(0);
        DataCenter::getInstance()->setSpinMode(c.mode);
        DataCenter::getInstance()->setFspTotalbet(10000);
        DataCenter::getInstance()->setFreeSpinNum(4);
        host->machine->queued = {c.matrix};
        spinToSettlement();
        const double settled = host->settledAt.back();
        // The post is bracketed: nothing 0.1 s before it is due, exactly one 0.1 s after. For 2.2
        // s that means looking at 2.1 s and at 2.3 s.
        driver->advance(c.after - 0.1);
        EXPECT_TRUE(host->autoSpins.empty());
        driver->advance(0.2);
        ASSERT_EQ(host->autoSpins.size(), 1u);
        EXPECT_NEAR(host->autoSpins[0] - settled, c.after, 2 * kFrame);
        if (c.remind) {
            EXPECT_EQ(host->reminds.back().second, c.remind);
        }
        EXPECT_EQ(machine().getWinFrameMode(), c.mode);
        // Once only.
        driver->advance(10.0);
        EXPECT_EQ(host->autoSpins.size(), 1u);
        host = nullptr;
        driver->runScene(engine::Scene::create());
    }
}

TEST_F(SlotMachineTest, RunningReelsBlurAndStopSharpWithinTheSpinsTime) {
    openMachine(0);
    host->presentWins = false;
    const std::size_t before = host->settledAt.size();
    machine().spin();
    // Into the body move: every reel runs, drawn with its motion blur.
    driver->advance(0.3);
    for (SlotLine* reel : reels()) {
        EXPECT_GT(reel->getMotionBlur(), 0.0f) << "reel " << reel->getLineID();
        // The blur is capped at a fifth of a row, which is 28 points for this machine's rows of
        // 140. The 0.3 s above is just past the 0.28 s of the head move.
        EXPECT_LE(reel->getMotionBlur(), 0.2f * DataCenter::getInstance()->getResource().getSpriteHeight());
    }
    ASSERT_TRUE(driver->runUntil([&] { return host->settledAt.size() > before; }, 10.0));
    for (SlotLine* reel : reels()) {
        EXPECT_EQ(reel->getMotionBlur(), 0.0f) << "reel " << reel->getLineID();
    }
}

TEST_F(SlotMachineTest, WinSoundsFollowTheLineCountAndTheWinClass) {
    openMachine(0);
    struct SoundCase {
        const char* name;
        int lines;
        bool big;
        const char* prefix;
        long choices;
    };
    // Five lines is the last count with a short sound and six the first with a middle one. The big
    // win has a single line, which shows that the win class goes before the line count.
    const std::vector<SoundCase> cases = {
        {"five lines", 5, false, "win_short_", 7},
        {"six lines", 6, false, "win_mid_", 5},
        {"a big win", 1, true, "win_long_", 3},
    };
    for (const SoundCase& c : cases) {
        std::set<long> drawn;
        // Enough seeds that every one of the names is drawn at least once.
        for (long seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            SpinResult result;
            result.lineResults.assign(static_cast<std::size_t>(c.lines), LineResult{1, 4, 3, 10});
            result.isBigWin = c.big;
            engine::srand48(seed);
            const long pick = engine::lrand48() % c.choices;
            drawn.insert(pick);
            // The same seed is set again after peeking at the draw, so the machine repeats it and
            // the file name is known beforehand. This holds only while the sound is the first
            // thing playMatchLineEffect draws.
            engine::srand48(seed);
            driver->backend().audio().clear();
            machine().playMatchLineEffect(result);
            const std::string file = c.prefix + std::to_string(pick) + ".mp3";
            // Every draw names a sound of the slot set: none is silent.
            EXPECT_EQ(played(file), 1u);
        }
        // Shows that the seeds reached every index from 0 up to choices - 1, so no file name was
        // left untried.
        EXPECT_EQ(drawn.size(), static_cast<std::size_t>(c.choices)) << c.name;
    }
}

TEST_F(SlotMachineTest, GemsSpinWithTheExperienceParticleAndCarryTheirExperience) {
    openMachine(0);
    host->presentWins = false;
    // Gems on reel 1 (top) and reel 4 (bottom).
    host->machine->queued = {fromTop({{3, 5, 6}, {7, 8, 9}, {10, 11, 12}, {4, 5, 3}, {7, 8, 9}})};
    spinToSettlement();
    const int experience = static_cast<int>(LevelManager::getInstance()->getDiamondExp());
    for (const Pos& cell : DataCenter::getInstance()->getSpinResult().gemPos) {
        SlotSprite* gem = reels()[static_cast<std::size_t>(cell.col)]->getPos(cell.row + 1);
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(gem->getChildByTag(SlotLine::kGemLabelTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), ToolsFont::textForValue(3, static_cast<uint32_t>(experience)));
    }
    driver->backend().audio().clear();
    machine().startWinFrameAction(0);
    driver->advance(0.25);
    // Two gems are on the reels, but the sound plays once for the whole presentation and not once
    // per gem.
    EXPECT_EQ(played("exp_diamond.mp3"), 1u);
    for (const Pos& cell : DataCenter::getInstance()->getSpinResult().gemPos) {
        SlotLine* reel = reels()[static_cast<std::size_t>(cell.col)];
        bool particle = false;
        for (engine::Node* child : reel->getChildren()) {
            // The particles are children of the reel beside the symbols, so they are told apart by
            // type, file and place. For other children the cast gives null and they are passed
            // over.
            auto* system = dynamic_cast<engine::ParticleSystem*>(child);
            particle =
                particle || (system && system->getResourceFile() == "common/newparticle/exp_fly.plist" &&
                             system->getPosition() == reel->getPos(cell.row + 1)->getPosition());
        }
        EXPECT_TRUE(particle) << "reel " << cell.col;
    }
    driver->advance(1.0);
    for (const Pos& cell : DataCenter::getInstance()->getSpinResult().gemPos) {
        // The gem may have made whole turns, so only the remainder after 360 degrees has to be
        // zero.
        EXPECT_NEAR(
            std::fmod(reels()[static_cast<std::size_t>(cell.col)]->getPos(cell.row + 1)->getRotation(),
                      360.0f),
            0.0f, 0.01f);
    }
    EXPECT_EQ(host->reminds.back().second, "Hold the 'SPIN' button for auto play!");
    // A bet change relabels them (the experience of a gem follows the bet).
    DataCenter::getInstance()->globalData().totalBetNum = 1000000;
    // The order matters: the bet changes first, then the experience is computed from it, and only
    // then are the labels refreshed. The refresh writes the value it finds and does not compute
    // it.
    LevelManager::getInstance()->computerExp();
    const int raised = static_cast<int>(LevelManager::getInstance()->getDiamondExp());
    machine().refreshAllDiamandExp();
    for (const Pos& cell : DataCenter::getInstance()->getSpinResult().gemPos) {
        SlotSprite* gem = reels()[static_cast<std::size_t>(cell.col)]->getPos(cell.row + 1);
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(gem->getChildByTag(SlotLine::kGemLabelTag));
        EXPECT_EQ(label->getString(), ToolsFont::textForValue(3, static_cast<uint32_t>(raised)));
    }
}

TEST_F(SlotMachineTest, BonusSymbolsKeepTheirAnimationOthersReturnToTheirPicture) {
    openMachine(0);
    host->presentWins = false;
    // Three bonus symbols and a wild.
    host->machine->queued = {fromTop({{0, 5, 1}, {7, 0, 9}, {0, 11, 12}, {4, 5, 6}, {7, 8, 9}})};
    spinToSettlement();
    ASSERT_TRUE(DataCenter::getInstance()->getSpinResult().isBonus);
    machine().showBonusAM();
    reels()[0]->playAM(3);  // the wild, kind 4 too
    driver->advance(0.1);
    const auto armatures = [&](SlotLine* reel) {
        int n = 0;
        for (engine::Node* child : reel->getChildren()) {
            // The reel's win frame has an armature of its own, which is left out so that only
            // symbol animations are counted.
            n += dynamic_cast<engine::Armature*>(child) && child != reel->getArmatureFrame() ? 1 : 0;
        }
        return n;
    };
    // The first reel holds a bonus symbol on top and the wild at the bottom, both animated, with
    // their still pictures hidden meanwhile.
    EXPECT_EQ(armatures(reels()[0]), 2);
    EXPECT_FALSE(reels()[0]->getPos(1)->isVisible());
    EXPECT_FALSE(reels()[0]->getPos(3)->isVisible());
    driver->advance(0.6);
    EXPECT_EQ(armatures(reels()[0]), 1);  // the wild's went after 0.5 s
    EXPECT_TRUE(reels()[0]->getPos(3)->isVisible());
    EXPECT_FALSE(reels()[0]->getPos(1)->isVisible());
    EXPECT_EQ(armatures(reels()[1]), 1);
    // The next spin scrolls the kept animations away with their symbols.
    host->machine->queued = {kNoWin};
    spinToSettlement();
    for (SlotLine* reel : reels()) {
        // Kept animations must not outlive their symbols, and no sprite left in the window may
        // still be hidden from the last presentation.
        EXPECT_EQ(armatures(reel), 0);
        for (SlotSprite* sprite : reel->chain()) {
            EXPECT_TRUE(sprite->isVisible());
        }
    }
}

TEST_F(SlotMachineTest, AMachineWithoutSymbolsSpinsEmptyAndStillSettles) {
    Resource empty = DataCenter::getInstance()->getResource(0);
    empty.setLevelID(40);
    empty.setSpriteCount(0);
    empty.setSymbols({});
    // The copy is registered under its own level id, so machine 0 keeps its symbols for the other
    // tests.
    DataCenter::getInstance()->addResource(empty);
    openMachine(40);
    EXPECT_TRUE(driver->logContains("has no symbols"));
    for (SlotLine* reel : reels()) {
        EXPECT_EQ(reel->getHead(), nullptr);
    }
    for (int spin = 0; spin < 2; ++spin) {
        // With no sprite to append, the reels still have to run and report their stops, or the
        // settlement would never come. The second spin shows that the first left the machine
        // ready.
        spinToSettlement();
        EXPECT_FALSE(machine().getIsSpinning());
        driver->advance(3.0);
    }
    EXPECT_TRUE(driver->logContains("Error:out of sprite count!"));
    for (SlotLine* reel : reels()) {
        EXPECT_EQ(reel->getHead(), nullptr);
        EXPECT_EQ(reel->getPos(1), nullptr);
        // getPos gives null here, so these calls have nothing to work on. There is no value to
        // check: the test passes if they return without a crash.
        reel->playAM(1);
        reel->showWinFrame(1, SlotMachine::LINE_COLORS[0]);
        reel->cleanOld();
    }
}

}  // namespace
