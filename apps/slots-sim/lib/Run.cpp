/*
 * Plays a slot simulation with several workers, each a player with a session, clock and statistics
 * of its own, and reports the merged result as text or JSON. runSimulation picks the workers its
 * shard plays, runThreads gives each a thread and polls their progress, and playWorker plays one
 * worker's share through the hooks it hands to playSpins. Each thread writes its own slot of the
 * report and adds to one shared progress counter. Merging waits until the threads are joined, and
 * the writers expect that finished report.
 */
#include "Run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "Format.h"
#include "ReportJson.h"
#include "SpinLoop.h"
#include "VolatilityText.h"
#include "game/data/DataCenter.h"
#include "game/slot/MathTables.h"
#include "game/slot/RTPManager.h"

namespace sim {

namespace {

// How many paid spins a worker plays between progress updates.
constexpr uint64_t kProgressBatch = 4096;

}  // namespace

// Counts add up, but longest is a maximum because runs of different players do not join. Two holds
// of 10 spins with longest 7, merged with one hold of 9, give 3 holds, 19 spins and longest 9.
void StreakHold::merge(const StreakHold& o) {
    holds += o.holds;
    spins += o.spins;
    longest = std::max(longest, o.longest);
}

uint64_t RunReport::topUps() const {
    uint64_t sum = 0;
    for (const WorkerReport& w : workers) {
        sum += w.topUps;
    }
    return sum;
}

// The first spins % workers workers take one spin more, so the shares add up to exactly spins: 10
// spins over 4 workers give 3, 3, 2, 2. The number of workers must not be zero.
uint64_t workerShare(uint64_t spins, int workers, int worker) {
    const uint64_t w = static_cast<uint64_t>(workers);
    return spins / w + (static_cast<uint64_t>(worker) < spins % w ? 1 : 0);
}

// Interleaves the workers on one timeline, j being the worker's own spin index. With start 1000,
// step 5 and 4 workers, worker 1 spins at 1005, then 1025. A different number of workers therefore
// changes the gap between a player's spins.
int64_t spinTime(const Timeline& timeline, int workers, int worker, uint64_t j) {
    return timeline.start + (static_cast<int64_t>(j) * workers + worker) * timeline.step;
}

// The worker number, not the thread, selects the share, the clock and the bonus seed, so a worker
// keeps its identity when only a shard is played. The hooks capture locals by reference and must
// not be used after this call. progress may be null.
WorkerReport playWorker(const RunConfig& config, int worker, std::atomic<uint64_t>* progress) {
    WorkerReport report;
    report.worker = worker;
    report.assignedSpins = workerShare(static_cast<uint64_t>(config.timeline.spins), config.workers, worker);
    GameSession session(config.machine);
    // Bet and stake are taken before the first spin; the report's heading uses those of the first
    // worker.
    report.bet = static_cast<uint32_t>(session.data().globalData().betNum);
    report.stake = session.stake();
    RunStats& stats = report.stats;
    PlayerClock clock(config.timeline, config.workers, worker, config.machine);
    SpinLoop loop;
    loop.paidSpins = report.assignedSpins;
    loop.refill = config.refill;
    loop.clock = &clock;
    loop.playBonusGames = true;
    // Gives each player a bonus seed of its own, starting from 1 for worker 0.
    loop.bonusPlayerSeed = 1 + worker;
    // Counted locally so that the threads do not contend for the shared counter on every spin.
    uint64_t unreported = 0;
    SpinBatches batches;
    SpinHooks hooks;
    hooks.onTopUp = [&report]() { report.topUps += 1; };
    hooks.onPaidSpin = [&stats](const SpinOutcome& spin, uint32_t stake) { stats.addPaidSpin(spin, stake); };
    hooks.onBonusGame = [&stats](const BonusPlayed& bonus) { stats.addBonusGame(bonus.win); };
    hooks.onFreeSeries = [&stats]() { stats.freeSpinSeries += 1; };
    hooks.onFreeSpin = [&stats](const SpinOutcome& spin) { stats.addFreeSpin(spin); };
    // Takes the full return of one paid spin, and feeds it to both the statistics and the batches
    // behind the RTP interval. Progress is counted here too, so it moves in paid spins only.
    hooks.onPaidReturn = [&](int64_t total, uint32_t stake) {
        stats.addPaidReturn(total, stake);
        batches.add(stake, total);
        if (progress && ++unreported == kProgressBatch) {
            progress->fetch_add(unreported, std::memory_order_relaxed);
            unreported = 0;
        }
    };
    // The report's samples: the streak met by each paid spin, and the pool rate now and then.
    int heldStreak = -1;  // index into kStreakHolds of the run going on, or -1
    uint64_t heldFor = 0;
    // Books the run going on, if there is one, and resets the state. With no run open it adds
    // nothing, so it can be called at any change.
    const auto endHold = [&]() {
        if (heldStreak >= 0) {
            StreakHold& h = report.streakHolds[static_cast<size_t>(heldStreak)];
            h.holds += 1;
            h.spins += heldFor;
            h.longest = std::max(h.longest, heldFor);
        }
        heldStreak = -1;
        heldFor = 0;
    };
    // Without sampling the hook is not installed, heldStreak stays -1, and the endHold after the
    // loop books nothing.
    if (config.sampleEvery > 0) {
        // Used only to look at the state before a spin: it returns false on every path and so
        // never stops the loop.
        hooks.stopBefore = [&]() {
            // The size test keeps a second call at the same count from sampling twice. With
            // sampleEvery 1000, the call at 1,000 paid spins finds 0 < 1 and samples; a repeat
            // finds 1 < 1 and does not.
            if (stats.paidSpins > 0 && stats.paidSpins % config.sampleEvery == 0 &&
                report.poolRates.size() < stats.paidSpins / config.sampleEvery) {
                const DataGlobal& g = session.data().globalData();
                report.poolRates.push_back(RTPManager::poolRate(g.curKucunValue, g.kucunBenchmark));
            }
            // Placed after the pool sample, which is still wanted at the end of the run, and
            // before the streak, which counts only if a spin meets it.
            if (stats.paidSpins >= loop.paidSpins) {
                return false;  // no spin follows
            }
            const int streak = session.rtp().getLowTableStreak();
            int index = -1;
            // index stays -1 for a streak that kStreakHolds does not list.
            for (size_t i = 0; i < std::size(kStreakHolds); ++i) {
                index = streak == kStreakHolds[i] ? static_cast<int>(i) : index;
            }
            // A changed index closes the old run before the new one starts. Indices 0, 0, -1, 1, 1
            // book a hold of 2 at the third spin; the second hold of 2 is booked by the endHold
            // after the loop.
            if (index != heldStreak) {
                endHold();
                heldStreak = index;
            }
            heldFor += index >= 0 ? 1 : 0;
            return false;
        };
    }
    const LoopResult result = playSpins(session, loop, hooks);
    // The last batch and the last hold are still open when the loop ends. Both must be closed
    // before the report is returned, or their spins would be missing from it.
    batches.finish(stats.batches);
    endHold();
    // Running out of coins is a normal end: failed stays unset and the spins played so far count
    // in the total.
    if (result.stop == LoopStop::OutOfCoins) {
        report.stopped = true;
        report.stopMessage = "worker " + std::to_string(worker) + " stopped after " +
                             std::to_string(result.paidSpins) +
                             " paid spins: " + std::to_string(session.coins()) +
                             " coins no longer cover the stake of " + std::to_string(session.stake());
    }
    // Hands over what is left below a full progress batch: 10,000 paid spins give two updates of
    // 4,096 and 1,808 here.
    if (progress) {
        progress->fetch_add(unreported, std::memory_order_relaxed);
    }
    const DataGlobal& g = session.data().globalData();
    report.coins = g.coinNum;
    report.curKucunValue = g.curKucunValue;
    report.kucunBenchmark = g.kucunBenchmark;
    report.poolRate = RTPManager::poolRate(g.curKucunValue, g.kucunBenchmark);
    return report;
}

// Runs body(0) to body(threads - 1), each on a thread of its own, and returns once all have ended.
// onProgress is called on the calling thread and may be empty. body must not let an exception out,
// since one that leaves a std::thread terminates the process.
void runThreads(int threads, const std::function<void(int)>& body, const std::atomic<uint64_t>& progress,
                uint64_t total, const std::function<void(uint64_t, uint64_t)>& onProgress) {
    std::mutex mutex;
    std::condition_variable finished;
    int running = threads;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    // Every worker draws and pays with the tables current on the thread that starts them.
    const std::shared_ptr<const MathTables> tables = math_tables::currentShared();
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t]() {
            {
                // The inner block ends this scope before the thread reports itself finished.
                const math_tables::ScopedMathTables scope(tables);
                body(t);
            }
            // The count changes under the mutex, so the waiting thread cannot miss the wake-up
            // between testing running and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            running -= 1;
            finished.notify_all();
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            if (onProgress) {
                // The lock is released during the callback so that slow output does not hold up
                // threads that want to count themselves out.
                lock.unlock();
                onProgress(progress.load(std::memory_order_relaxed), total);
                lock.lock();
            }
            // Wakes after 200 ms for the next progress update, or at once when the last thread is
            // done. Wake-ups from earlier threads fail the test and the wait goes on.
            finished.wait_for(lock, std::chrono::milliseconds(200), [&]() { return running == 0; });
        }
    }
    // running reaches 0 slightly before the threads have really ended, and destroying a
    // std::thread that was not joined terminates the process.
    for (std::thread& t : pool) {
        t.join();
    }
    // By now the workers have handed in their remainders, so this last update shows the final
    // count.
    if (onProgress) {
        onProgress(progress.load(), total);
    }
}

// The worker count is raised to at least 1 and stored in report.config. playWorker is given that
// copy, so shares and spin times use the same count as the total here.
RunReport runSimulation(const RunConfig& config, const std::function<void(uint64_t, uint64_t)>& onProgress) {
    RunReport report;
    report.config = config;
    const int workers = std::max(config.workers, 1);
    report.config.workers = workers;
    std::vector<int> played;
    uint64_t total = 0;
    for (int w = 0; w < workers; ++w) {
        // Shares are cut over all workers, then only this shard's are added up, so progress is
        // measured against what is played here. With 10 spins, 4 workers and a shard of workers 1
        // and 3, total is 3 + 2 = 5.
        if (config.shard.plays(w)) {
            played.push_back(w);
            total += workerShare(static_cast<uint64_t>(config.timeline.spins), workers, w);
        }
    }
    // Sized before any thread starts: the threads write to their slots without a lock, and a
    // vector that grew meanwhile would move them. A slot is indexed by thread number, which
    // differs from the worker number in a shard.
    report.workers.resize(played.size());
    std::atomic<uint64_t> progress{0};
    runThreads(
        static_cast<int>(played.size()),
        [&](int t) {
            const int w = played[static_cast<size_t>(t)];
            // A failure inside one player must not take the process down with a stray exception.
            try {
                report.workers[static_cast<size_t>(t)] = playWorker(report.config, w, &progress);
            } catch (const std::exception& e) {
                // The exception came before the assignment, so the slot holds no statistics and
                // the failed player adds no spins to the total. failed tells this case apart from
                // running out of coins, which sets stopped alone.
                WorkerReport& failed = report.workers[static_cast<size_t>(t)];
                failed.worker = w;
                failed.stopped = true;
                failed.failed = true;
                failed.stopMessage = "worker " + std::to_string(w) + " failed: " + e.what();
            }
        },
        progress, total, onProgress);
    // Merges in worker order on one thread, so the order in which the players finished has no
    // influence.
    for (const WorkerReport& w : report.workers) {
        report.total.merge(w.stats);
    }
    return report;
}

// Needs at least one worker in the report, because the heading takes bet and stake from the first.
void writeRunText(std::ostream& out, const RunReport& report) {
    const RunConfig& c = report.config;
    const MachineConfig& m = c.machine;
    const RunStats& s = report.total;
    const WorkerReport& first = report.workers.front();
    char line[256];
    out << "slots-sim run: ";
    if (m.catalogue) {
        out << "machine " << m.levelId << " " << m.machineName << ", ";
    }
    out << m.reels << " x " << m.rows << ", " << m.lines << " lines, level " << m.level << ", bet index "
        << m.betIndex << " (bet " << grouped(first.bet) << ", total bet " << grouped(first.stake)
        << (m.casino ? ", casino" : "") << ")" << (m.autoPlay ? ", automatic play" : "") << ", " << c.workers
        << (c.workers == 1 ? " worker" : " workers") << ", " << timelineText(c.timeline) << "\n\n";
    // Only name and value go through the fixed buffer; the note is streamed separately, so its
    // length is not limited.
    const auto row = [&](const char* name, const std::string& value, const std::string& note = {}) {
        std::snprintf(line, sizeof line, "%-20s %22s", name, value.c_str());
        out << line;
        if (!note.empty()) {
            out << "   " << note;
        }
        out << '\n';
    };
    row("paid spins", grouped(s.paidSpins));
    row("free spins played", grouped(s.freeSpins), "in " + grouped(s.freeSpinSeries) + " series");
    row("total staked", grouped(s.staked));
    row("total won", grouped(s.totalWon()),
        "free spins " + grouped(s.freeSpinWon) + ", " + grouped(s.bonusGames) + " bonus games " +
            grouped(s.bonusWon));
    const RatioBand band = s.batches.band();
    // The interval is centred on the RTP of all spins, with the batches giving only its half
    // width: 95 % with a half width of 0.4 % prints 94.6 % to 95.4 %. A dash replaces any figure
    // that has no basis, such as the RTP when nothing was staked.
    row("RTP", s.staked > 0 ? percent(s.rtp()) : std::string("-"),
        "99 % interval " +
            (band.hasBand()
                 ? percent(s.rtp() - band.halfWidth99) + " to " + percent(s.rtp() + band.halfWidth99)
                 : std::string("-")) +
            " from batch means: " + grouped(band.units) + (band.units == 1 ? " batch" : " batches") + " of " +
            grouped(kBatchSpins) + " paid spins over " + grouped(report.workers.size()) +
            (report.workers.size() == 1 ? " player" : " players"));
    row("  line wins", percent(s.lineWinReturn()), "of the stakes: the paid spins' own lines");
    row("  free-spin series", percent(s.freeSpinReturn()));
    row("  bonus games", percent(s.bonusReturn()), "played as the machine's scene opens them");
    out << "    A paid spin's return is its win plus the free spins and the bonus game it triggered.\n"
           "    The spins are not independent (the pool value, the streak and the clock-seeded draws\n"
           "    carry over), so the interval comes from batch means: each player's paid spins in\n"
           "    batches of "
        << grouped(kBatchSpins)
        << " (the spins after the last whole batch join it), the batches taken as\n"
           "    independent, Student's t over the batches less one; - with fewer than two batches.\n";
    if (c.timeline.paced) {
        out << "    It covers the draws and the clock: each player's spins are timed as the machine\n"
               "    does with a pace of its own from a second of its own, so another --seed lands inside\n"
               "    it 99 times in 100. It does not cover another machine, level, mode or --workers.\n";
    } else {
        out << "    Another --workers or --step puts another number of seconds between a player's spins\n"
               "    and can move the RTP by more than the interval (docs/simulation.md).\n";
    }
    row("hit frequency", percent(s.perPaidSpin(s.hits)), "paid spins with a line win");
    row("big wins", percent(s.perPaidSpin(s.bigWins)));
    row("mega wins", percent(s.perPaidSpin(s.megaWins)));
    row("five of a kind", percent(s.perPaidSpin(s.fiveOfKinds)));
    row("free-spin triggers", percent(s.perPaidSpin(s.freeSpinTriggers)));
    row("bonus triggers", percent(s.perPaidSpin(s.bonusTriggers)));
    std::snprintf(line, sizeof line, "%.2f", s.maxReturn);
    // row formats into the same buffer, so the number is copied into a string before the call.
    row("largest paid spin", std::string(line) + " x", "its own win and free spins, in stakes");
    row("top-ups", grouped(report.topUps()),
        c.refill ? "balance put back to the start when it no longer covered the stake" : "refill off");
    writeVolatilityText(out, s);

    out << "\ntable id   paid spins      share   free spins      share\n";
    // The position in the array is the table id, and one id indexes both arrays, so they must have
    // the same length. Each share has its own base: 250 of 1,000 paid spins is 25 % whatever the
    // free spins did. The zero tests cover a run without such spins.
    for (size_t id = 0; id < s.paidTables.size(); ++id) {
        const double paidShare =
            s.paidSpins ? static_cast<double>(s.paidTables[id]) / static_cast<double>(s.paidSpins) : 0.0;
        const double freeShare =
            s.freeSpins ? static_cast<double>(s.freeTables[id]) / static_cast<double>(s.freeSpins) : 0.0;
        std::snprintf(line, sizeof line, "%8zu %12s %10s %12s %10s\n", id, grouped(s.paidTables[id]).c_str(),
                      percent(paidShare, 2).c_str(), grouped(s.freeTables[id]).c_str(),
                      percent(freeShare, 2).c_str());
        out << line;
    }

    out << "\nworker   paid spins   final coins   pool rate   top-ups\n";
    for (const WorkerReport& w : report.workers) {
        // A failed worker shows as stopped too. The reason is in stopMessage, which neither writer
        // prints.
        std::snprintf(line, sizeof line, "%6d %12s %13s %11d %9s%s\n", w.worker,
                      grouped(w.stats.paidSpins).c_str(), grouped(w.coins).c_str(), w.poolRate,
                      grouped(w.topUps).c_str(), w.stopped ? "   stopped" : "");
        out << line;
    }
}

// Gives rates as plain fractions and counts ungrouped, unlike the text. Needs at least one worker,
// as the text does.
void writeRunJson(std::ostream& out, const RunReport& report) {
    const RunConfig& c = report.config;
    const MachineConfig& m = c.machine;
    const RunStats& s = report.total;
    const WorkerReport& first = report.workers.front();
    rapidjson::OStreamWrapper stream(out);
    ReportWriter w(stream);
    w.StartObject();
    w.Key("config");
    w.StartObject();
    // Writes its members into the object opened just above, so it has to come before that object
    // is closed.
    writeMachineConfig(w, m, c.timeline);
    writeUint(w, "bet", first.bet);
    writeUint(w, "totalBet", first.stake);
    writeUint(w, "spins", static_cast<uint64_t>(c.timeline.spins));
    writeUint(w, "workers", static_cast<uint64_t>(c.workers));
    writeBool(w, "refill", c.refill);
    w.EndObject();
    writeSpinCounts(w, s);
    writeUint(w, "freeSpinWon", s.freeSpinWon);
    writeRtp(w, s, s.batches.band());
    writeDouble(w, "returnStdDev", s.returnStdDev());
    writeDouble(w, "hitFrequency", s.perPaidSpin(s.hits));
    writeDouble(w, "bigWinRate", s.perPaidSpin(s.bigWins));
    writeDouble(w, "megaWinRate", s.perPaidSpin(s.megaWins));
    writeDouble(w, "fiveOfKindRate", s.perPaidSpin(s.fiveOfKinds));
    writeDouble(w, "freeSpinTriggerRate", s.perPaidSpin(s.freeSpinTriggers));
    writeDouble(w, "bonusTriggerRate", s.perPaidSpin(s.bonusTriggers));
    writeDouble(w, "maxReturn", s.maxReturn);
    writeUint(w, "topUps", report.topUps());
    writeVolatility(w, s);
    // The arrays carry no ids: the element at position n is the number of spins drawn from table
    // n.
    w.Key("tableIds");
    w.StartObject();
    w.Key("paid");
    w.StartArray();
    for (uint64_t n : s.paidTables) {
        w.Uint64(n);
    }
    w.EndArray();
    w.Key("free");
    w.StartArray();
    for (uint64_t n : s.freeTables) {
        w.Uint64(n);
    }
    w.EndArray();
    w.EndObject();
    w.Key("workers");
    w.StartArray();
    for (const WorkerReport& r : report.workers) {
        w.StartObject();
        writeUint(w, "worker", static_cast<uint64_t>(r.worker));
        writeUint(w, "paidSpins", r.stats.paidSpins);
        writeUint(w, "freeSpins", r.stats.freeSpins);
        writeUint(w, "coins", r.coins);
        // Written directly because poolRate is a signed int and the keyed helper takes an unsigned
        // value.
        w.Key("poolRate");
        w.Int(r.poolRate);
        writeUint(w, "curKucunValue", r.curKucunValue);
        writeUint(w, "kucunBenchmark", r.kucunBenchmark);
        writeUint(w, "topUps", r.topUps);
        writeBool(w, "stopped", r.stopped);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << '\n';
}

}  // namespace sim
