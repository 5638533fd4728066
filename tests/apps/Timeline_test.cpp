// The paced timeline: a player's spins timed as the machine's screen does, from a second of its
// own, so that no player is locked to one residue of the clock's seconds.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "PlayerClock.h"
#include "Run.h"
#include "SimLog.h"
#include "SimTestSupport.h"
#include "SpinLoop.h"
#include "game/slot/SpinTiming.h"

namespace {

using sim_test::machineAt;

sim::Timeline paced(uint64_t seed) {
    sim::Timeline t;
    t.paced = true;
    t.seed = seed;
    return t;
}

// Every spin time of one player's first paidSpins paid spins, paid and free, in order.
std::vector<int64_t> spinTimes(const sim::Timeline& timeline, int players, int player, uint64_t paidSpins) {
    sim::GameSession session(machineAt(30));
    sim::PlayerClock clock(timeline, players, player, session.config());
    sim::SpinLoop loop;
    loop.paidSpins = paidSpins;
    loop.playBonusGames = true;
    loop.clock = &clock;
    std::vector<int64_t> times;
    sim::SpinHooks hooks;
    hooks.onPaidSpin = [&](const sim::SpinOutcome& spin, uint32_t) { times.push_back(spin.time); };
    hooks.onFreeSpin = [&](const sim::SpinOutcome& spin) { times.push_back(spin.time); };
    sim::playSpins(session, loop, hooks);
    return times;
}

}  // namespace

TEST(PacedTimeline, SpinsFollowTheScreenInWholeSecondsOnEveryResidue) {
    const sim::HostLogFilter quiet(std::cerr);
    const std::vector<int64_t> times = spinTimes(paced(1), 1, 0, 2000);
    ASSERT_GT(times.size(), 2000u);
    std::array<uint64_t, 4> residues{};
    for (size_t i = 1; i < times.size(); ++i) {
        // The reels alone take longer than a second: no two spins share one.
        EXPECT_GT(times[i], times[i - 1]);
        residues[static_cast<size_t>(times[i] % 4)] += 1;
    }
    // Each residue of the second modulo 4 a quarter of the time: the binomial sd over about
    // 2,200 spins is 0.009, the bounds 5 sd.
    for (const uint64_t n : residues) {
        const double share = static_cast<double>(n) / static_cast<double>(times.size() - 1);
        EXPECT_NEAR(share, 0.25, 0.046) << "a residue the player is locked to or kept from";
    }
    // The gap between paid spins: the reels of a 5 x 3 machine, then at least the least pace.
    const float reels = spin_timing::reelsSeconds(5, 3, -1, 140.0f, false);
    EXPECT_GT(reels, 1.0f);
    EXPECT_GE(times.back() - times.front(), static_cast<int64_t>(reels * 1999.0f));
}

TEST(PacedTimeline, PlayersAndSeedsStartAtSecondsOfTheirOwnAndRepeat) {
    const sim::HostLogFilter quiet(std::cerr);
    const sim::MachineConfig machine = machineAt(30);
    std::set<int64_t> starts;
    for (const uint64_t seed : {1u, 2u, 3u}) {
        for (int player = 0; player < 50; ++player) {
            sim::PlayerClock clock(paced(seed), 50, player, machine);
            EXPECT_TRUE(starts.insert(clock.start()).second) << "seed " << seed << " player " << player;
            EXPECT_GE(clock.start(), sim::kDefaultStart);
            EXPECT_LT(clock.start(), sim::kDefaultStart + sim::kStartSpreadSeconds);
        }
    }
    EXPECT_EQ(spinTimes(paced(7), 4, 2, 300), spinTimes(paced(7), 4, 2, 300));
    EXPECT_NE(spinTimes(paced(7), 4, 2, 300), spinTimes(paced(8), 4, 2, 300));
}

TEST(PacedTimeline, TheFixedClockIsTheOneOfStartAndStep) {
    sim::Timeline fixed;
    fixed.start = 1000;
    fixed.step = 7;
    const sim::MachineConfig machine = machineAt(5);
    for (const int workers : {1, 3}) {
        for (int w = 0; w < workers; ++w) {
            sim::PlayerClock clock(fixed, workers, w, machine);
            for (uint64_t j = 0; j < 20; ++j) {
                EXPECT_EQ(clock.next(), sim::spinTime(fixed, workers, w, j));
                clock.paidDone();  // a fixed clock ignores what the spins did
            }
        }
    }
}

TEST(PacedTimeline, AFixedTimelineOfEvenSecondsPerPlayerIsWarnedAbout) {
    struct Case {
        int64_t step;
        int players;
        bool warned;
    };
    const Case cases[] = {{5, 1, false}, {4, 1, true},  {5, 2, true},
                          {3, 3, false}, {20, 1, true}, {0, 1, true}};
    for (const Case& c : cases) {
        sim::Timeline t;
        t.step = c.step;
        EXPECT_EQ(!sim::timelineWarning(t, c.players).empty(), c.warned) << c.step << " x " << c.players;
    }
    EXPECT_TRUE(sim::timelineWarning(paced(1), 2).empty());
    const SimCall warned = callSim({"run", "--spins", "100", "--step", "4"});
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.err.find("a multiple of 2 s"), std::string::npos) << warned.err;
    EXPECT_NE(warned.out.find("start 1700000000, step 4 s"), std::string::npos);
    const SimCall quiet = callSim({"run", "--spins", "100"});
    EXPECT_EQ(quiet.err, "");
    EXPECT_NE(quiet.out.find("the machine's own timing with seed 1"), std::string::npos) << quiet.out;
    expectRefused({"run", "--seed", "2", "--step", "5"}, "excludes");
}

// The announcements last as long as their movements in the content's armature files.
TEST(PacedTimeline, AnnouncementLengthsAreTheContentsArmatures) {
    const std::map<std::string, float> expected = {
        {"BigWin_Anim", spin_timing::kBigWinSeconds},
        {"MegaWin_Anim", spin_timing::kMegaWinSeconds},
        {"FiveOfKind_Anim", spin_timing::kFiveOfKindSeconds},
        {"LevelUp_Anim", spin_timing::kLevelUpSeconds},
        {"freespin_start_anim", spin_timing::kFreeSpinStartSeconds},
        {"freespin_end_anim", spin_timing::kFreeSpinEndSeconds},
        {"bonus_start_anim", spin_timing::kBonusStartSeconds},
        {"bonus_end_anim", spin_timing::kBonusEndSeconds},
    };
    std::map<std::string, float> found;
    for (const char* file : {"PopupAnim.ExportJson", "FreeSpinAnim.ExportJson"}) {
        std::ifstream in(std::string(SLOTS_CONTENT_DIR) + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(text.str().c_str()).HasParseError()) << file;
        const float rate = static_cast<float>(doc["frameRate"].GetDouble());
        EXPECT_EQ(rate, spin_timing::kAnimationFrameRate) << file;
        for (const auto& armature : doc["armatures"].GetArray()) {
            for (const auto& movement : armature["movements"].GetArray()) {
                found[movement["name"].GetString()] =
                    static_cast<float>(movement["duration"].GetDouble()) / rate;
            }
        }
    }
    for (const auto& [name, seconds] : expected) {
        ASSERT_EQ(found.count(name), 1u) << name;
        EXPECT_FLOAT_EQ(found[name], seconds) << name;
    }
}

// What a designer checks: runs of different seeds, each band holding the mean of them all. On
// the fixed timeline at 20 s a player (the old default report) no band held it.
TEST(PacedTimeline, BandsOfTwentySeedsHoldTheirMean) {
    const sim::HostLogFilter quiet(std::cerr);
    constexpr int kSeeds = 20;
    std::vector<double> rtps;
    std::vector<std::pair<double, double>> bands;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        sim::RunConfig config;
        config.machine = machineAt(30);
        config.timeline = paced(static_cast<uint64_t>(seed));
        config.timeline.spins = 20000;
        const sim::RunReport report = sim::runSimulation(config);
        const sim::RatioBand band = report.total.batches.band();
        ASSERT_TRUE(band.hasBand());
        rtps.push_back(report.total.rtp());
        bands.emplace_back(report.total.rtp() - band.halfWidth99, report.total.rtp() + band.halfWidth99);
    }
    double mean = 0.0;
    for (const double r : rtps) {
        mean += r / kSeeds;
    }
    int held = 0;
    for (const auto& [low, high] : bands) {
        held += low <= mean && mean <= high ? 1 : 0;
    }
    // 99 % bands: 18 or more of 20 unless the bands are too narrow (3 misses: about 1 in 1,000).
    EXPECT_GE(held, 18) << "mean " << mean;
}
