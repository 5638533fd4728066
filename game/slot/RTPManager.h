// The return-to-player control: the stock pool every coin flow feeds, the choice of
// reel table for each spin, the shuffled reel strips and the pay multipliers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/slot/GameRules.h"
#include "game/slot/MathTables.h"
#include "game/slot/ReelTables.h"

class RTPManager {
  public:
    static constexpr int kColResultSize = 70;

    // The singleton of this thread; the first call constructs it and loads the stock data.
    static RTPManager* getInstance();
    // Re-derives and saves the pool, then destroys the singleton (application end).
    static void destroyInstance();

    // Hears every coin flow reported through computeKucun (kind, amount) on this thread,
    // after the pool took it: the soak's ledger and tests count the flows here.
    using FlowObserver = std::function<void(int kind, unsigned long amount)>;
    static void setFlowObserver(FlowObserver observer);

    RTPManager();
    ~RTPManager();
    RTPManager(const RTPManager&) = delete;
    RTPManager& operator=(const RTPManager&) = delete;

    // Reports a coin flow: kind 7 is the intake, 2 to 6 and 8 to 10 are payouts.
    void computeKucun(int kind, unsigned long amount);
    // Level-up adjustments of the benchmark.
    void adjustKucunBenchMark();
    void adjustKucunAndBenchMark(float factor);
    // The column result of a new spin: 5 stop positions, then 13 strip cells per reel.
    const int* getColResult();
    float getSymOdds(int symbol, int count) const;

    // Inner steps.
    void initKucunData();
    void resetKucunData();
    void resetKucunBenchMark();
    void addKucunValue(unsigned long amount);
    void deductKucunValue(unsigned long amount);
    int computeKucunRate(int mode);
    int getKucunId(int rate);
    static int getKucunIdTable(int rate);
    int getCasinoKucunId();
    void oopsLuckyTime(GameRules* rules);
    // A normal spin's stop positions, after its table choice: reseeded from the clock, one
    // draw per reel. The simulator's effective par draws them second by second.
    void drawReelPositions();
    bool loadKucunTable(int id);
    void loadReelCols(const ReelCol* reel);
    void set(const symbolNumInCol* entry);

    // The pool rate from the player's saved pair: (int)(pool / benchmark * 100), 0 without benchmark.
    static int poolRate(uint32_t pool, uint32_t benchmark);

    bool isFirstSpinPending() const { return firstSpinPending; }
    int getLowTableStreak() const { return lowTableStreak; }
    void setLowTableStreak(int value) { lowTableStreak = value; }
    uint32_t getKucunBenchmark() const { return kucunBenchmark; }
    uint32_t getCurKucunValue() const { return curKucunValue; }
    // The column result of the last spin, without drawing a new one.
    const int* getLastColResult() const { return colResult.data(); }
    // The table id used by the last spin.
    int getLastTableId() const { return lastTableId; }

  private:
    struct StripCache;
    int currentPoolRate() const;
    // The expanded columns and level bands of the current tables, rebuilt when another set
    // becomes current.
    const StripCache& stripsOfCurrentTables();
    const StripCache& rebuildStrips();

    bool firstSpinPending = true;
    uint32_t kucunBenchmark = 0;
    uint32_t curKucunValue = 0;
    int lowTableStreak = 0;
    std::array<int, kColResultSize> colResult{};
    std::vector<int> stripCells;
    int lastTableId = 0;
    std::unique_ptr<StripCache> strips;
};
