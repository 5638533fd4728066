// The exact long-run return of a Jacks or Better pay table, ranked by the table's own
// ranking (rankPokerHand, the code the table scene plays): every one of the 2,598,960 deals
// under its best hold and under the table's automatic hold (the scoring cards only), with
// the chance of each final hand; and the expected pay of every hold of one deal.
//
// How it is fast and still exact: every five-card hand is ranked once; for every subset of
// up to four cards a table counts, per rank, the hands that contain it. The hands a hold can
// end in are those containing the held cards and none of the discarded ones, which the
// subset counts give by inclusion and exclusion over the 32 subsets of the deal. Deals that
// differ only by a renaming of suits have the same value, so only one deal of each of the
// 134,459 suit classes is evaluated, weighted by the size of its class. Every count is an
// integer until the final division.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/poker/PokerCard.h"

namespace sim {

// Ranks 0 to 8 (PokerRank) and "nothing" last.
inline constexpr int kPokerOutcomes = kPokerRankCount + 1;
inline constexpr int kPokerNothing = kPokerRankCount;
// Pays are whole multiples of the stake per rank, at most this much.
inline constexpr int64_t kMaxPokerPay = 100000;

using PokerPays = std::array<int64_t, kPokerRankCount>;

// The table's own pays (250, 50, 20, 10, 8, 5, 3, 2, 1).
PokerPays tablePokerPays();
// Reads "800,50,25,9,6,4,3,2,1" (royal flush first); false with error set otherwise.
bool parsePokerPays(const std::string& text, PokerPays& pays, std::string& error);

struct PokerReturnReport {
    PokerPays pays{};
    double optimalReturn = 0.0;   // as a fraction of the stake (1.0 = 100 %)
    double autoHoldReturn = 0.0;  // the same, holding the scoring cards only
    // Chance of each final hand, indexed like kPokerOutcomes.
    std::array<double, kPokerOutcomes> optimalHands{};
    std::array<double, kPokerOutcomes> autoHoldHands{};
    uint64_t deals = 0;        // 2,598,960
    uint64_t suitClasses = 0;  // 134,459 deals evaluated
    int workers = 1;
};

// One hold of a deal: bit p of mask holds the card at deal place p.
struct PokerHoldValue {
    unsigned mask = 0;
    double expected = 0.0;  // expected pay, x the stake
    std::array<double, kPokerOutcomes> chances{};
    bool automatic = false;  // the table's own automatic hold
};

// The ranked hands and subset counts; building them is most of the work.
class PokerAnalyser {
  public:
    // Ranks all hands and builds the subset counts on `workers` threads.
    explicit PokerAnalyser(int workers = 1);
    ~PokerAnalyser();
    PokerAnalyser(const PokerAnalyser&) = delete;
    PokerAnalyser& operator=(const PokerAnalyser&) = delete;

    PokerReturnReport exactReturn(const PokerPays& pays, int workers = 1) const;
    // All 32 holds of `deal` (five different cards), best first (ties: fewer cards held
    // first, then by mask).
    std::vector<PokerHoldValue> holds(const PokerHand& deal, const PokerPays& pays) const;
    // The final-hand index (0 to 8, or kPokerNothing) of a hand of five pool indexes.
    int outcomeOf(const int* cards) const;

    struct Tables;

  private:
    std::unique_ptr<Tables> tables_;
};

}  // namespace sim
