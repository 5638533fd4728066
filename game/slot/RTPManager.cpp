#include "game/slot/RTPManager.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Random.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/slot/MathTables.h"

namespace {

thread_local std::unique_ptr<RTPManager> pInstance;

long draw() {
    return engine::lrand48();
}
int drawMod(long n) {
    return static_cast<int>(engine::lrand48() % n);
}
void reseed() {
    engine::reseedFromClock();
}

DataGlobal& player() {
    return DataCenter::getInstance()->globalData();
}

// Unsigned 32-bit result of 2 x benchmark - coins, 0 when not positive. Worked in 64 bits
// so that a benchmark above 2^31 does not wrap.
uint32_t derivedPool(uint32_t benchmark, uint32_t coins) {
    const uint64_t twice = 2ULL * benchmark;
    if (twice <= coins) {
        return 0;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(twice - coins, std::numeric_limits<uint32_t>::max()));
}

// The bet comparisons are made on b x 100 and m x 100 as doubles.
bool betAtMost(int b, int m, double share) {
    return b * 100.0 <= m * 100.0 * share;
}
bool betAtLeast(int b, int m, double share) {
    return b * 100.0 >= m * 100.0 * share;
}

// One draw: an id of the range.
int drawIn(const IdRange& ids) {
    return ids.from + drawMod(ids.to - ids.from + 1);
}

// The rare high table of a band: draw % oneIn hits 20 (the remainder the game has always
// used), or oneIn - 1 when oneIn is 20 or less, so that every oneIn keeps its one-in chance.
bool rareHit(int oneIn) {
    return drawMod(oneIn) == std::min(20, oneIn - 1);
}

// The low bets' table of the streak and rare-bet bands: one of 0 to 8, the top two kept
// only half the time.
int lowBetTable() {
    const int id = drawMod(9);
    return id > 6 && draw() % 2 == 1 ? drawMod(6) : id;
}

// Rule R: if id > 5 and draw % 4 != 0, id = draw % 6.
int ruleR(int id) {
    if (id > 5 && drawMod(4) != 0) {
        id = drawMod(6);
    }
    return id;
}

// One shuffle step: d = draw % (13 - j); if d != 0, swap cells j and j + d.
template <int J>
void shuffleStep(int* strip) {
    constexpr long kRange = reel_tables::kStripCells - J;
    const int d = static_cast<int>(engine::lrand48() % kRange);
    if (d != 0) {
        std::swap(strip[J], strip[J + d]);
    }
}

// The thirteen steps unrolled, so that each remainder is by a constant (a multiply, not a
// division: the shuffle was most of the draw's time).
template <int... J>
void shuffleStrip(int* strip, std::integer_sequence<int, J...>) {
    (shuffleStep<J>(strip), ...);
}

}  // namespace

// The expanded reel columns of every table of one set of math tables, built with the
// manager's own expansion steps when the set becomes current: rebuilding them cell by cell
// on every spin was a third of the draw's time.
struct RTPManager::StripCache {
    struct Column {
        std::array<int, reel_tables::kStripCells> cells{};
        bool complete = false;  // the column expanded to exactly 13 cells
    };
    using TableColumns = std::array<Column, reel_tables::kMaxReels>;
    // math_tables::currentKey() when built, compared on every spin; the shared pointer keeps
    // that set alive, so its address cannot be reused by another.
    const MathTables* key = nullptr;
    std::shared_ptr<const MathTables> tables;
    std::array<std::array<TableColumns, reel_tables::kTableCount>, 2> sets{};
    // The band of each level 0 to 160 (index 0 unused), looked up once rather than per spin.
    std::array<const LevelBand*, math_tables::kLastLevel + 1> bandOfLevel{};
};

// Checked on every spin, so kept small enough to inline; the rebuild is out of line.
inline const RTPManager::StripCache& RTPManager::stripsOfCurrentTables() {
    if (strips && strips->key == math_tables::currentKey()) [[likely]] {
        return *strips;
    }
    return rebuildStrips();
}

RTPManager* RTPManager::getInstance() {
    if (!pInstance) {
        pInstance = std::make_unique<RTPManager>();
        pInstance->initKucunData();
    }
    return pInstance.get();
}

void RTPManager::destroyInstance() {
    if (pInstance) {
        // Application end re-derives and saves the pool while the data center still exists.
        pInstance->resetKucunData();
        pInstance.reset();
    }
}

RTPManager::RTPManager() {
    stripCells.reserve(reel_tables::kStripCells);
}

RTPManager::~RTPManager() = default;

int RTPManager::poolRate(uint32_t pool, uint32_t benchmark) {
    if (benchmark == 0) {
        return 0;
    }
    const float rate = static_cast<float>(pool) / static_cast<float>(benchmark) * 100.0f;
    // A pool far above its benchmark (possible only from edited saves) must not overflow the cast.
    return rate >= 2147483520.0f ? std::numeric_limits<int>::max() : static_cast<int>(rate);
}

int RTPManager::currentPoolRate() const {
    const DataGlobal& g = player();
    return poolRate(g.curKucunValue, g.kucunBenchmark);
}

void RTPManager::initKucunData() {
    const DataGlobal& g = player();
    kucunBenchmark = g.kucunBenchmark;
    curKucunValue = g.curKucunValue;
}

void RTPManager::resetKucunData() {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& g = data->globalData();
    curKucunValue = derivedPool(kucunBenchmark, g.coinNum);
    // The pool pair is stored together: a kill between the two saves would leave a
    // benchmark without its pool.
    SaveBatch batch;
    g.kucunBenchmark = kucunBenchmark;
    data->saveYBData();
    g.curKucunValue = curKucunValue;
    data->saveYBData();
}

void RTPManager::resetKucunBenchMark() {
    const uint64_t coins = player().coinNum;
    // Summed in 64 bits: a balance near the top would otherwise wrap the benchmark to a small value.
    const uint64_t withBonus = coins + static_cast<uint64_t>(static_cast<double>(coins) * 0.05);
    kucunBenchmark = static_cast<uint32_t>(static_cast<double>(withBonus) * 0.5);
    resetKucunData();
}

void RTPManager::addKucunValue(unsigned long amount) {
    curKucunValue += static_cast<uint32_t>(amount);
}

void RTPManager::deductKucunValue(unsigned long amount) {
    if (curKucunValue >= amount) {
        curKucunValue -= static_cast<uint32_t>(amount);
    } else {
        resetKucunBenchMark();
    }
}

namespace {
thread_local RTPManager::FlowObserver flowObserver;
}

void RTPManager::setFlowObserver(FlowObserver observer) {
    flowObserver = std::move(observer);
}

void RTPManager::computeKucun(int kind, unsigned long amount) {
    initKucunData();
    if (kind == 7) {
        addKucunValue(amount);
    } else if ((kind >= 2 && kind <= 6) || (kind >= 8 && kind <= 10)) {
        deductKucunValue(amount);
    }
    resetKucunData();
    if (flowObserver) {
        flowObserver(kind, amount);
    }
}

void RTPManager::adjustKucunBenchMark() {
    initKucunData();
    const int level = std::clamp(player().starNum, 1, DataCenter::kBetCount);
    const uint32_t floor =
        static_cast<uint32_t>(DataCenter::betParas[static_cast<size_t>(level - 1)]) * 5000U;
    if (kucunBenchmark < floor) {
        kucunBenchmark = floor;
        resetKucunData();
    }
}

void RTPManager::adjustKucunAndBenchMark(float factor) {
    const uint32_t coins = player().coinNum;
    if (static_cast<double>(kucunBenchmark) * 1.8 >= static_cast<double>(coins)) {
        const uint32_t floor = static_cast<uint32_t>(DataCenter::betParas[7] * 0.5 * 100 * 100);
        if (kucunBenchmark > floor) {
            kucunBenchmark = static_cast<uint32_t>(static_cast<float>(kucunBenchmark) * factor);
        } else {
            kucunBenchmark = floor;
        }
        curKucunValue = derivedPool(kucunBenchmark, coins);
    }
    resetKucunData();
}

int RTPManager::computeKucunRate(int mode) {
    reseed();
    const int rate = currentPoolRate();
    switch (mode) {
        case 1:
        case 2:
            return drawMod(3) == 2 ? rate : (drawMod(8) + 10) * 10;
        case 3:
            return (draw() % 2 == 1) ? rate : (drawMod(6) + 10) * 10;
        case 4: {
            const int c = drawMod(15);
            if (c <= 11) {
                return c * 10;
            }
            return drawMod(3) == 0 ? c * 10 : drawMod(12) * 10;
        }
        case 5:
            return 200;
        default:
            return rate;
    }
}

int RTPManager::getKucunIdTable(int rate) {
    // How many of the cut-offs the rate reaches: with 20, 40, ... 200, rate / 20 between 20
    // and 199, 0 below and 10 from 200 on.
    const std::array<int, 10>& steps = math_tables::current().pool.rateSteps;
    int id = 0;
    while (id < static_cast<int>(steps.size()) && rate >= steps[static_cast<size_t>(id)]) {
        ++id;
    }
    return id;
}

int RTPManager::getKucunId(int rate) {
    DataCenter* data = DataCenter::getInstance();
    const int level = data->globalData().starNum;
    const int b = data->getBetNum();
    const int m = data->getMaxBet();
    int s = lowTableStreak;
    GameRules g = *data->getGameRulesData();

    // 1. Timed phases may replace the rate; a later one wins.
    if (!g.welcomeDone) {
        if (g.welcomeSpins > 0) {
            g.welcomeSpins -= 1;
            rate = computeKucunRate(2);
        } else {
            g.welcomeDone = true;
            g.welcomeSpins = 0;
        }
    }
    if (!g.swingDone) {
        if (g.swingSpins > 0) {
            g.swingSpins -= 1;
            rate = computeKucunRate(4);
        } else {
            g.swingDone = true;
            g.swingSpins = 0;
            rate = (drawMod(5) + 10) * 10;
        }
    }
    if (!g.boostDone) {
        if (g.boostSpins > 0) {
            g.boostSpins -= 1;
            rate = computeKucunRate(3);
        } else {
            g.boostDone = true;
            g.boostSpins = 0;
        }
    }
    if (!g.peakDone) {
        rate = computeKucunRate(5);
        g.peakDone = true;
    }

    // 2. The id from the level's band.
    reseed();
    const StripCache& cache = stripsOfCurrentTables();
    const PoolRules& pool = cache.tables->pool;
    const StreakRules& streak = pool.streak;
    // Levels outside 1 to 160 (edited saves) take the band of the nearest level with the same
    // last digit, as the game's level rules have always treated them.
    const int bandLevel =
        level < math_tables::kFirstLevel
            ? math_tables::kFirstLevel
            : (level > math_tables::kLastLevel ? math_tables::kLastLevel - 10 + level % 10 : level);
    const LevelBand* band = cache.bandOfLevel[static_cast<size_t>(bandLevel)];
    int id = 0;
    // The streak rules shared by the bands that check the streak; false when none applied.
    auto streakRule = [&id, s, &streak]() {
        if (s == streak.hold) {
            id = drawIn(streak.holdIds);
        } else if (std::find(streak.lock.begin(), streak.lock.end(), s) != streak.lock.end()) {
            id = drawIn(streak.lockIds);
        } else {
            return false;
        }
        return true;
    };

    switch (band ? band->rule : BandRule::Spread) {
        case BandRule::Spread:
            // No band only for unchecked tables: table 0, nothing drawn.
            id = band ? drawIn(band->ids) : 0;
            break;
        case BandRule::Early:
            id = ruleR(drawIn(band->ids));
            break;
        case BandRule::Streak:
            if (streakRule()) {
            } else if (s > streak.reset) {
                id = drawIn(streak.resetIds);
                s = 0;
            } else if (betAtMost(b, m, band->lowBetShare)) {
                id = lowBetTable();
            } else if (betAtLeast(b, m, band->highBetShare)) {
                id = drawMod(7);
                if (id == 6 && drawMod(3) == 0) {
                    id = drawMod(7);
                }
            } else {
                id = drawMod(8);
                if (id > 5 && draw() % id != 0) {
                    id = drawMod(6);
                }
            }
            break;
        case BandRule::RareBet:
            // Decided here for the levels ending in 2 or 5: without their one-in-fifty high
            // table they play the 4/9 band after its own rare check (streak rules, then the bet
            // bands), so every level has a defined table and a comparable return.
            if (rareHit(band->rareOneIn)) {
                id = drawIn(band->rareIds);
            } else if (streakRule()) {
            } else if (betAtMost(b, m, band->lowBetShare)) {
                id = lowBetTable();
            } else if (betAtLeast(b, m, band->highBetShare)) {
                id = drawMod(7);
                if (id == 6 && drawMod(3) == 0) {
                    id = drawMod(6);
                }
            } else {
                id = drawMod(7);
                if (id == 6 && drawMod(6) != 0) {
                    id = drawMod(6);
                }
            }
            break;
        case BandRule::Rate:
            // The one-in draw is made only above the rate.
            if (rate <= band->rateAtMost || drawMod(band->rateOneIn) == 0) {
                id = getKucunIdTable(rate);
            } else if (betAtMost(b, m, band->lowBetShare)) {
                id = drawMod(8);
            } else {
                id = drawMod(8);
                if (id == 7 && drawMod(3) != 0) {
                    id = drawMod(6);
                }
            }
            break;
        case BandRule::RareZ: {
            bool toZ = false;
            if (rareHit(band->rareOneIn)) {
                id = drawIn(band->rareIds);
            } else if (streakRule()) {
            } else {
                int h = 0;
                bool toX = false;
                if (betAtMost(b, m, band->lowBetShare)) {
                    h = drawMod(9);
                    if (h >= 7 && drawMod(3) != 0) {
                        draw();  // discarded
                        toZ = true;
                    } else {
                        toX = true;
                    }
                } else if (betAtLeast(b, m, band->highBetShare)) {
                    h = drawMod(7);
                    toX = true;
                } else {
                    // Decided here: the middle bets go straight to Z; X's one-in-three
                    // chance belongs to the lowest and highest bets that drew an h.
                    toZ = true;
                }
                if (toX) {
                    // X's one-in-three draw is made only for an h above 5.
                    if (h > 5 && drawMod(3) == 0) {
                        id = drawMod(7);
                    } else {
                        toZ = true;
                    }
                }
            }
            if (toZ) {
                id = ruleR(drawMod(8));
            }
            break;
        }
    }

    // 3. A long run of low tables ends with a generous one.
    if (s > streak.limit) {
        id = drawIn(streak.limitIds);
        s = 0;
    }
    lowTableStreak = s;

    // 4. With every phase done, maybe arm one for the following spins.
    if (g.welcomeDone && g.topUpDone && g.swingDone && g.boostDone && g.peakDone) {
        oopsLuckyTime(&g);
    }
    data->setGameRulesData(&g);
    return id;
}

void RTPManager::oopsLuckyTime(GameRules* rules) {
    const int rate = currentPoolRate();
    const int level = player().starNum;
    int t = 20;
    if (level <= 4) {
        t = 5;
    } else if (level <= 9) {
        t = 8;
    } else if (level <= 14) {
        t = 10;
    } else if (level <= 19) {
        t = 12;
    } else if (level <= 29) {
        t = 15;
    }
    const int r = drawMod(30);
    if (r == 27 || r == 28) {
        rules->boostDone = false;
        if (rate >= 41 && rate <= 99) {
            rules->boostSpins = 1 + drawMod(2);
        } else if (rate >= 100 && rate <= 139) {
            rules->boostSpins = 2;
        } else {
            rules->boostSpins = 0;
        }
    } else if (r == 29) {
        if (drawMod(3) == 0 && rate <= 30) {
            rules->peakDone = false;
        }
    } else if (r < t) {
        rules->swingDone = false;
        if (rate >= 21 && rate <= 99) {
            rules->swingSpins = 1 + drawMod(3);
        } else if (rate <= 20 || (rate >= 100 && rate <= 140)) {
            rules->swingSpins = 3 + drawMod(5);
        } else if (rate <= 200) {
            rules->swingSpins = level <= 9 ? drawMod(5) : 5 + drawMod(5);
        } else {
            rules->swingSpins = 1;
        }
    }
}

int RTPManager::getCasinoKucunId() {
    reseed();
    const int b = DataCenter::getInstance()->getBetNum();
    int id = drawMod(8);
    if (b > 100) {
        if (id > 4 && drawMod(8) != 0) {
            id = drawMod(6);
        }
    } else {
        if (id > 5 && drawMod(5) != 1) {
            id = drawMod(7);
        }
    }
    return id;
}

const int* RTPManager::getColResult() {
    colResult.fill(0);
    DataCenter* data = DataCenter::getInstance();
    int id = 0;
    if (data->getIsCasinoGame()) {
        id = getCasinoKucunId();
    } else {
        const int rate = computeKucunRate(0);
        id = getKucunId(rate);
        drawReelPositions();
        if (firstSpinPending) {
            firstSpinPending = false;
            id = drawIn(stripsOfCurrentTables().tables->pool.firstSpinIds);
        }
    }
    const PoolRules& pool = stripsOfCurrentTables().tables->pool;
    if (data->getSpinMode() == 2) {
        // With the game's 0, 4, 4, 4, 4, 6, 6: table 0 one time in 7, 4 four, 6 two.
        const std::vector<int>& free = pool.freeSpinTables;
        id = free[static_cast<size_t>(drawMod(static_cast<long>(free.size())))];
    }
    if (id <= pool.streak.lowTable) {
        lowTableStreak += 1;
    }
    lastTableId = id;
    loadKucunTable(id);
    return colResult.data();
}

void RTPManager::drawReelPositions() {
    reseed();
    const int reels = std::clamp(DataCenter::getInstance()->getReelsNum(), 0, reel_tables::kMaxReels);
    for (int r = 0; r < reels; ++r) {
        colResult[static_cast<size_t>(r)] = drawMod(12);
    }
}

void RTPManager::set(const symbolNumInCol* entry) {
    for (int i = 0; i < entry->count; ++i) {
        stripCells.push_back(entry->symbol);
    }
}

void RTPManager::loadReelCols(const ReelCol* reel) {
    stripCells.clear();
    for (const symbolNumInCol& entry : reel->entries) {
        if (entry.count > 0) {
            set(&entry);
        }
    }
}

const RTPManager::StripCache& RTPManager::rebuildStrips() {
    const MathTables& current = math_tables::current();
    auto built = std::make_unique<StripCache>();
    built->key = math_tables::currentKey();
    built->tables = math_tables::currentShared();
    const std::vector<int> saved = stripCells;
    for (size_t set = 0; set < 2; ++set) {
        for (size_t t = 0; t < reel_tables::kTableCount; ++t) {
            for (size_t r = 0; r < reel_tables::kMaxReels; ++r) {
                loadReelCols(&current.reelSets[set][t].reels[r]);
                StripCache::Column& column = built->sets[set][t][r];
                column.complete = stripCells.size() == static_cast<size_t>(reel_tables::kStripCells);
                if (column.complete) {
                    std::copy(stripCells.begin(), stripCells.end(), column.cells.begin());
                }
            }
        }
    }
    stripCells = saved;
    for (int level = math_tables::kFirstLevel; level <= math_tables::kLastLevel; ++level) {
        built->bandOfLevel[static_cast<size_t>(level)] = current.pool.bandOf(level);
    }
    strips = std::move(built);
    return *strips;
}

bool RTPManager::loadKucunTable(int id) {
    const StripCache& cache = stripsOfCurrentTables();
    const int reelsNum = DataCenter::getInstance()->getReelsNum();
    const auto& set = cache.sets[reelsNum == 3 ? 0 : 1];
    const auto& table = set[static_cast<size_t>(std::clamp(id, 0, reel_tables::kTableCount - 1))];
    const int reels = std::clamp(reelsNum, 0, reel_tables::kMaxReels);
    for (int r = 0; r < reels; ++r) {
        int* strip = &colResult[static_cast<size_t>(5 + 13 * r)];
        const StripCache::Column& source = table[static_cast<size_t>(r)];
        // A column that does not expand to 13 cells keeps its zero fill.
        if (source.complete) {
            std::copy(source.cells.begin(), source.cells.end(), strip);
        }
        shuffleStrip(strip, std::make_integer_sequence<int, reel_tables::kStripCells>{});
    }
    return true;
}

float RTPManager::getSymOdds(int symbol, int count) const {
    if (symbol < 0 || symbol >= reel_tables::kSymbolCount) {
        return 0.0f;
    }
    const PayTableRow& row = math_tables::current().payTable(
        DataCenter::getInstance()->getReelsNum())[static_cast<size_t>(symbol)];
    float odds = 0.0f;
    switch (count) {
        case 3:
            odds = row.pay3;
            break;
        case 4:
            odds = row.pay4;
            break;
        case 5:
            odds = row.pay5;
            break;
        default:
            break;
    }
    // -1 marks a symbol the reel kind does not have: it pays nothing.
    return std::max(odds, 0.0f);
}
