/*
 * Estimates the return of the poker game by playing hands on the game's own table code.
 * playPokerHands() divides the hands among threads, and each playWorker() sets up a fresh player
 * with its own clock and in-memory store and adds up results in its own WorkerResult. After the
 * threads are joined the sums are merged into means and 99 % intervals. While they play, the
 * threads share only the read-only configuration and the atomic progress counter among this code's
 * own data.
 */
#include "PokerPlay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/poker/JacksOrBetterTable.h"
#include "game/slot/RTPManager.h"

namespace sim {

namespace {

// z of a two-sided 99 % normal interval.
constexpr double kZ99 = 2.5758293035489004;
// A player whose coins cannot cover the stake, or grow past this, gets a fresh wallet (not a
// coin flow of the game: the designer's player simply has coins again).
constexpr uint32_t kRefillAbove = 2000000000u;

// Running sums are enough for a mean and a variance, so no single result is stored and workers
// merge by plain addition.
struct Moments {
    double sum = 0.0;
    double sumSquares = 0.0;
    void add(double x) {
        sum += x;
        sumSquares += x * x;
    }
};

// Filled by one worker alone and read only after that thread is joined, so it needs no lock.
struct WorkerResult {
    Moments total;
    Moments draw;
    int64_t hands = 0;
    int64_t stake = 0;
    std::array<int64_t, kPokerOutcomes> finalHands{};
    int64_t played = 0, won = 0, tied = 0, lost = 0;
};

// Run before a player starts, so that no earlier state carries over, and again when it ends.
void destroySingletons() {
    engine::LogCapture quiet;  // the backup call logs when no host is present
    LevelManager::destroyInstance();
    RTPManager::destroyInstance();
    DataCenter::Destory();
}

// One player on the calling thread.
void playWorker(const PokerPlayConfig& config, int worker, int64_t hands, WorkerResult& out,
                std::atomic<uint64_t>& done) {
    // The clocks of the workers lie one second apart, while the random state below is set to 0 for
    // each of them.
    engine::ManualClock clock(static_cast<double>(config.start + worker));
    engine::MemoryKeyValueStore store;
    destroySingletons();
    engine::setClock(&clock);
    engine::setUserDefault(&store);
    engine::rand48().setState(0);
    {
        // This block ends before the singletons are destroyed, so the table and the reference g
        // are gone by then.
        DataCenter* data = DataCenter::getInstance();
        DataGlobal& g = data->globalData();
        const uint32_t startCoins = g.coinNum;
        // At least 1, which keeps the stake at 100 or more and the divisions by it valid.
        const int bet = std::max(data->getAnyBetNum(config.betIndex), 1);
        g.totalBetNum = bet * 100;
        const uint32_t stake = static_cast<uint32_t>(g.totalBetNum);
        out.stake = stake;
        data->saveGAMEData();

        JacksOrBetterTable table;
        // The hand dealt when the table opens is the first one played.
        table.initNewHand();
        bool first = true;
        for (int64_t h = 0; h < hands; ++h) {
            // Refilling comes before the balance is noted in before, so added coins never count as
            // a return. The new balance covers at least one stake.
            if (g.coinNum < stake || g.coinNum > kRefillAbove) {
                g.coinNum = std::max(startCoins, stake);
            }
            const uint32_t before = g.coinNum;
            table.countDeal();
            table.setGemPrice(JacksOrBetterTable::gemPriceFor(bet));
            table.cosumeCoin(stake);
            g.curWinNum = 0;
            table.resetCardPool();
            // The opening hand was already dealt by initNewHand() and is only marked as dealt;
            // later hands replace all five cards.
            if (first) {
                table.markHandDealt();
                first = false;
            } else {
                for (int p = 0; p < kHandSize; ++p) {
                    table.refreshTableCard(p);
                }
            }
            table.computeMatchResult();
            if (config.bestHold && config.analyser) {
                // toggleHold() flips a position, so the holds are cleared first to end up with
                // exactly the mask's cards. The front entry is taken as the best hold.
                table.clearHolds();
                const unsigned mask = config.analyser->holds(table.hand(), tablePokerPays()).front().mask;
                for (int p = 0; p < kHandSize; ++p) {
                    if (mask & (1u << p)) {
                        table.toggleHold(p);
                    }
                }
            } else {
                table.autoHold();
            }
            for (int p = 0; p < kHandSize; ++p) {
                table.changeTableOneCard(p);
            }
            // Evaluated again because the exchange changed the cards since the first call; the win
            // is computed from the final hand.
            table.computeMatchResult();
            const PokerHandPay pay = table.computeWin();
            ++out.finalHands[static_cast<size_t>(pay.rank == kPokerNoRank ? kPokerNothing : pay.rank)];
            out.draw.add(static_cast<double>(pay.win) / stake);
            // Only a win leads to another round, up to the configured number; a tie or a loss
            // leaves the loop through the break.
            for (int gamble = 0; gamble < config.gambles && g.curWinNum > 0; ++gamble) {
                table.resetCardPool();
                for (int p = 0; p < kHandSize; ++p) {
                    table.changeDoubleWinCard(p);
                }
                // Every face-down card is as good as another: the player takes the first.
                const int factor =
                    JacksOrBetterTable::doubleFactor(table.card(1).number, table.dealerNumber());
                table.settleDoubleUp(factor);
                ++out.played;
                if (factor == DOUBLE_WON) {
                    ++out.won;
                    continue;
                }
                ++(factor == DOUBLE_TIE ? out.tied : out.lost);
                break;
            }
            // Coins returned per stake, double-ups included. With a stake of 100, going from 1000
            // to 1200 gives 3, and ending at 900 gives 0. Converting to double first keeps a loss
            // from wrapping in unsigned arithmetic.
            const double back = (static_cast<double>(g.coinNum) - before + stake) / stake;
            out.total.add(back);
            ++out.hands;
            // Reports in batches of 1024 to touch the shared counter rarely. The rest is added
            // after the loop: 2500 hands give 2048 here and 452 there.
            if ((h & 1023) == 1023) {
                done += 1024;
            }
        }
        done += static_cast<uint64_t>(hands & 1023);
    }
    // Destroyed while the clock and store are still installed. Both pointers are then cleared,
    // because the objects they refer to are locals of this function.
    destroySingletons();
    engine::setUserDefault(nullptr);
    engine::setClock(nullptr);
}

}  // namespace

PokerPlayReport playPokerHands(const PokerPlayConfig& config,
                               const std::function<void(uint64_t, uint64_t)>& progress) {
    // Never more workers than hands, and at least one even when no hands are asked for.
    const int workers =
        static_cast<int>(std::clamp<int64_t>(config.workers, 1, std::max<int64_t>(1, config.hands)));
    // Sized before the threads start and not resized later, so the references handed to them stay
    // valid.
    std::vector<WorkerResult> results(static_cast<size_t>(workers));
    std::atomic<uint64_t> done{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // The first workers take the remainder one hand each: 10 hands on 3 workers become 4, 3
        // and 3.
        const int64_t share = config.hands / workers + (w < config.hands % workers ? 1 : 0);
        threads.emplace_back([&config, &results, &done, w, share] {
            playWorker(config, w, share, results[static_cast<size_t>(w)], done);
        });
    }
    const uint64_t total = static_cast<uint64_t>(std::max<int64_t>(config.hands, 0));
    if (progress) {
        // Progress from the calling thread while the players play.
        std::atomic<bool> finished{false};
        std::thread watcher([&] {
            while (!finished) {
                progress(std::min<uint64_t>(done, total), total);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        for (std::thread& t : threads) {
            t.join();
        }
        // Set only once the players are joined. The watcher may sleep up to 200 ms more, and
        // joining it before the last call keeps two progress calls from overlapping.
        finished = true;
        watcher.join();
        progress(total, total);
    } else {
        for (std::thread& t : threads) {
            t.join();
        }
    }

    PokerPlayReport report;
    Moments all, draw;
    for (const WorkerResult& r : results) {
        all.sum += r.total.sum;
        all.sumSquares += r.total.sumSquares;
        draw.sum += r.draw.sum;
        draw.sumSquares += r.draw.sumSquares;
        report.hands += r.hands;
        report.stake = r.stake;
        for (size_t k = 0; k < report.finalHands.size(); ++k) {
            report.finalHands[k] += r.finalHands[k];
        }
        report.gamblesPlayed += r.played;
        report.gamblesWon += r.won;
        report.gamblesTied += r.tied;
        report.gamblesLost += r.lost;
    }
    // Without hands the report keeps its initial values and nothing is divided by zero.
    if (report.hands > 0) {
        const double n = static_cast<double>(report.hands);
        auto interval = [n](const Moments& m, double& mean, double& half) {
            mean = m.sum / n;
            // Sample variance; rounding could push it slightly below 0, which the square root
            // would turn into NaN. Results 0 and 2 give mean 1, variance 2 and a half width of
            // about 2.576.
            const double variance = n > 1 ? std::max(0.0, (m.sumSquares - n * mean * mean) / (n - 1)) : 0.0;
            half = kZ99 * std::sqrt(variance / n);
        };
        interval(all, report.meanReturn, report.halfWidth99);
        interval(draw, report.drawReturn, report.drawHalfWidth99);
    }
    return report;
}

}  // namespace sim
