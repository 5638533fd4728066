/*
 * Turns pay tables into hold values in two stages. The constructor ranks the five-card hands, then
 * derives the counts for subsets of four, three, two, one and no cards, each size from the next
 * larger. After that the tables are only read: exactReturn runs evaluateDeal on one deal per suit
 * class, holds runs it on a single deal, and both choose with better and find the table's own hold
 * with autoHoldOf. Table lookups go through colex, so cards must arrive in ascending order. Apart
 * from rank5, where each hand has its own slot, threads write to storage of their own that is
 * merged after they join.
 */
#include "PokerReturn.h"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "game/poker/PokerRanking.h"

namespace sim {

namespace {

// binom[n][k] for n up to 52, k up to 5.
struct Binomials {
    // 53 rows because n runs to 52 inclusive, 6 columns for k from 0 to 5.
    std::array<std::array<int64_t, 6>, 53> c{};
    Binomials() {
        for (int n = 0; n <= 52; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= 5; ++k) {
                // Pascal's rule. Row 0 is zero beyond k = 0, so C(n, k) comes out as 0 whenever k
                // > n; colex relies on this, since a subset starting with card 0 adds C(0, 1) = 0.
                c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
            }
        }
    }
};
const Binomials kBinom;

// No range check: n must lie in 0 to 52 and k in 0 to 5.
inline int64_t binom(int n, int k) {
    return kBinom.c[static_cast<size_t>(n)][static_cast<size_t>(k)];
}

// The colexicographic index of an ascending k-subset of the 52 pool indexes.
inline uint32_t colex(const int* sorted, int k) {
    // The pair {1, 3} gives C(1, 1) + C(3, 2) = 1 + 3 = 4. Indexes of k-subsets fill 0 to C(52, k)
    // - 1 without gaps, so they address plain vectors. An unsorted subset would give the index of
    // another one.
    int64_t index = 0;
    for (int j = 0; j < k; ++j) {
        index += binom(sorted[j], j + 1);
    }
    // The largest index is 2,598,959, for the five cards 47 to 51, so 32 bits are enough.
    return static_cast<uint32_t>(index);
}

// Runs body(item) for items 0 .. count-1 on `workers` threads, handing out items one by one.
template <class Body>
void parallelFor(int count, int workers, const Body& body) {
    // No more threads than items, and at least one even for count 0, when the loop below ends at
    // once.
    workers = std::clamp(workers, 1, std::max(1, count));
    std::atomic<int> next{0};
    auto run = [&](int worker) {
        // The atomic counter gives each item to exactly one worker, whichever is free next. The
        // worker number passed along lets body pick storage that no other thread touches.
        for (int item = next++; item < count; item = next++) {
            body(item, worker);
        }
    };
    if (workers == 1) {
        run(0);
        return;
    }
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back(run, w);
    }
    // Joining here means that the caller can read and merge the workers' results as soon as
    // parallelFor returns.
    for (std::thread& t : threads) {
        t.join();
    }
}

// The numbers of a hand in falling order, four bits each, and one bit for five equal suits.
inline uint32_t shapeOf(const int* cards) {
    int n[5];
    bool flush = true;
    for (int i = 0; i < 5; ++i) {
        // A pool index splits into a suit (index / kNumberCount) and a number (index %
        // kNumberCount).
        n[i] = cards[i] % kNumberCount;
        flush = flush && cards[i] / kNumberCount == cards[0] / kNumberCount;
    }
    auto order = [&n](int i, int j) {
        // The larger number moves to place i, so after the network n[0] is the greatest and n[4]
        // the least.
        if (n[i] < n[j]) {
            std::swap(n[i], n[j]);
        }
    };
    // A sorting network for five.
    order(0, 1), order(3, 4), order(2, 4), order(2, 3), order(1, 4);
    order(0, 3), order(0, 2), order(1, 3), order(1, 2);
    // Bits 0 to 19 hold the five numbers and bit 20 the flush, so a key is below 2^21, the size of
    // the constructor's memo.
    uint32_t key = flush ? 1u << 20 : 0u;
    for (int i = 0; i < 5; ++i) {
        key |= static_cast<uint32_t>(n[i]) << (4 * i);
    }
    return key;
}

// The top card of a hand, largest (most hands) first, so the work spreads evenly.
inline int topCardOf(int item) {
    // With the top card fixed, the other four come from the cards below it: 51 leaves C(51, 4) =
    // 249,900 hands, 4 leaves just one. Handing out the large items first keeps a thread from
    // being left with a long one at the end.
    return 51 - item;
}
constexpr int kTopCards = 52 - 4;  // top cards 4 .. 51

}  // namespace

// Counts of the hands containing each subset, per rank (the "nothing" count follows from
// the number of hands containing the subset).
struct PokerAnalyser::Tables {
    // Indexed by colex of the sorted hand; holds a rank, or kPokerNothing.
    std::vector<uint8_t> rank5;                             // outcome of every hand
    // 16 bits suffice, as only 48 hands contain a given four cards. The smaller subsets need 32:
    // one card is in 249,900 hands.
    std::vector<std::array<uint16_t, kPokerRankCount>> t4;  // by colex index of 4-subsets
    std::vector<std::array<uint32_t, kPokerRankCount>> t3, t2, t1;
    std::array<uint32_t, kPokerRankCount> t0{};
    std::array<Poker_card, kPoolSize> cards{};

    // The counts of the k-subset `sorted` into out.
    void counts(const int* sorted, int k, std::array<int64_t, kPokerRankCount>& out) const {
        const uint32_t index = colex(sorted, k);
        auto copy = [&out](const auto& row) {
            for (int r = 0; r < kPokerRankCount; ++r) {
                out[static_cast<size_t>(r)] = row[static_cast<size_t>(r)];
            }
        };
        switch (k) {
            case 5: {
                out.fill(0);
                const int r = rank5[index];
                // A hand that pays nothing has no column, so its counts stay all zero.
                if (r < kPokerRankCount) {
                    out[static_cast<size_t>(r)] = 1;
                }
                break;
            }
            case 4:
                copy(t4[index]);
                break;
            case 3:
                copy(t3[index]);
                break;
            case 2:
                copy(t2[index]);
                break;
            case 1:
                copy(t1[index]);
                break;
            default:
                copy(t0);
        }
    }
};

namespace {

using Counts = std::array<int64_t, kPokerRankCount>;

// T_k from T_{k+1}: a hand containing the k-subset S is counted once for each of its 5-k
// cards outside S.
template <class Lower, class Upper>
void sumDown(int k, std::vector<Lower>& lower, const std::vector<Upper>& upper) {
    lower.assign(static_cast<size_t>(binom(52, k)), Lower{});
    std::array<int, 5> s{};
    // Every ascending k-subset in turn.
    for (int j = 0; j < k; ++j) {
        s[static_cast<size_t>(j)] = j;
    }
    // With k = 3 a hand S + {x, y} shows up under S + x and again under S + y, so the sum holds it
    // twice and the division by 2 leaves no remainder.
    const int64_t ways = 5 - k;
    while (true) {
        Counts sum{};
        std::array<int, 5> t{};
        for (int x = 0; x < 52; ++x) {
            bool inside = false;
            int n = 0;
            bool placed = false;
            for (int j = 0; j < k; ++j) {
                if (s[static_cast<size_t>(j)] == x) {
                    inside = true;
                    break;
                }
                // Builds S + x in ascending order, as colex needs: x goes in before the first card
                // greater than it, or at the end if there is none.
                if (!placed && x < s[static_cast<size_t>(j)]) {
                    t[static_cast<size_t>(n++)] = x;
                    placed = true;
                }
                t[static_cast<size_t>(n++)] = s[static_cast<size_t>(j)];
            }
            if (inside) {
                continue;
            }
            if (!placed) {
                t[static_cast<size_t>(n++)] = x;
            }
            // For k = 0 the subset is {x} alone, so the 52 single-card rows are added up and
            // divided by 5.
            const auto& row = upper[colex(t.data(), k + 1)];
            for (int r = 0; r < kPokerRankCount; ++r) {
                sum[static_cast<size_t>(r)] += row[static_cast<size_t>(r)];
            }
        }
        auto& out = lower[colex(s.data(), k)];
        for (int r = 0; r < kPokerRankCount; ++r) {
            out[static_cast<size_t>(r)] =
                static_cast<typename Lower::value_type>(sum[static_cast<size_t>(r)] / ways);
        }
        // Next subset in colex order.
        int j = 0;
        // Skips the cards that cannot go up by one without meeting the next card, or 52 for the
        // last one. If that is all of them, the last subset is done; k = 0 ends here after its
        // single pass.
        while (j < k && s[static_cast<size_t>(j)] + 1 == (j + 1 < k ? s[static_cast<size_t>(j + 1)] : 52)) {
            ++j;
        }
        if (j == k) {
            break;
        }
        // Raises that card and resets those below it to the lowest values: {0, 1, 5} becomes {0,
        // 2, 5}, index 10 becomes 11.
        ++s[static_cast<size_t>(j)];
        for (int i = 0; i < j; ++i) {
            s[static_cast<size_t>(i)] = i;
        }
    }
}

}  // namespace

PokerAnalyser::PokerAnalyser(int workers) : tables_(std::make_unique<Tables>()) {
    Tables& t = *tables_;
    for (int i = 0; i < kPoolSize; ++i) {
        t.cards[static_cast<size_t>(i)] = pokerCardAt(i);
    }
    t.rank5.assign(static_cast<size_t>(binom(52, 5)), 0);
    workers = std::max(1, workers);
    // One full set of 4-subset counts per worker, because hands with different top cards share
    // 4-subsets and would otherwise be counted into the same cell by several threads. Sets beyond
    // parallelFor's limit of 48 workers stay zero and add nothing.
    std::vector<std::vector<std::array<uint16_t, kPokerRankCount>>> partial(static_cast<size_t>(workers));
    for (auto& p : partial) {
        p.assign(static_cast<size_t>(binom(52, 4)), {});
    }
    // Every hand ranked by the table's own ranking, and counted into its five 4-subsets. The
    // ranking reads the suits only to see whether all five agree, so its answer for one hand
    // is its answer for every hand of the same numbers and flushness: each worker asks it
    // once per such shape (7,462 of them) and remembers. The tests compare every hand with a
    // direct ranking.
    std::vector<std::vector<int8_t>> memo(static_cast<size_t>(workers));
    parallelFor(kTopCards, workers, [&](int item, int worker) {
        const int e = topCardOf(item);
        auto& t4 = partial[static_cast<size_t>(worker)];
        std::vector<int8_t>& known = memo[static_cast<size_t>(worker)];
        if (known.empty()) {
            // Filled on a worker's first item, so a worker that gets none costs no memory. -1
            // marks a shape not yet ranked, which is why the entries are signed.
            known.assign(size_t{1} << 21, -1);
        }
        PokerHand hand;
        hand[4] = t.cards[static_cast<size_t>(e)];
        for (int d = 3; d < e; ++d) {
            hand[3] = t.cards[static_cast<size_t>(d)];
            for (int c = 2; c < d; ++c) {
                hand[2] = t.cards[static_cast<size_t>(c)];
                for (int b = 1; b < c; ++b) {
                    hand[1] = t.cards[static_cast<size_t>(b)];
                    for (int a = 0; a < b; ++a) {
                        hand[0] = t.cards[static_cast<size_t>(a)];
                        const int cards[5] = {a, b, c, d, e};
                        int8_t& outcome = known[shapeOf(cards)];
                        if (outcome < 0) {
                            const int rank = rankPokerHand(hand).rank();
                            outcome = static_cast<int8_t>(rank == kPokerNoRank ? kPokerNothing : rank);
                        }
                        // Workers share rank5 without a lock: each hand has one top card and one
                        // index, so no two threads write the same byte.
                        t.rank5[colex(cards, 5)] = static_cast<uint8_t>(outcome);
                        // Only paying ranks are counted; the rank5 entry above is all that a hand
                        // of no rank leaves.
                        if (outcome == kPokerNothing) {
                            continue;
                        }
                        for (int skip = 0; skip < 5; ++skip) {
                            int sub[4];
                            for (int j = 0, n = 0; j < 5; ++j) {
                                if (j != skip) {
                                    sub[n++] = cards[j];
                                }
                            }
                            ++t4[colex(sub, 4)][static_cast<size_t>(outcome)];
                        }
                    }
                }
            }
        }
    });
    t.t4 = std::move(partial[0]);
    for (size_t w = 1; w < partial.size(); ++w) {
        for (size_t i = 0; i < t.t4.size(); ++i) {
            for (int r = 0; r < kPokerRankCount; ++r) {
                // The sum stays within 48, since each of the hands containing a 4-subset was
                // counted by a single worker.
                t.t4[i][static_cast<size_t>(r)] = static_cast<uint16_t>(
                    t.t4[i][static_cast<size_t>(r)] + partial[w][i][static_cast<size_t>(r)]);
            }
        }
    }
    // The order matters: each call reads the table that the one before it filled.
    sumDown(3, t.t3, t.t4);
    sumDown(2, t.t2, t.t3);
    sumDown(1, t.t1, t.t2);
    // sumDown fills a vector, so the single row of the empty subset passes through this
    // one-element vector into t0.
    std::vector<std::array<uint32_t, kPokerRankCount>> zero;
    sumDown(0, zero, t.t1);
    t.t0 = zero.at(0);
}

// Defined here because the unique_ptr needs the complete Tables type to delete it, and the header
// only declares that type.
PokerAnalyser::~PokerAnalyser() = default;

// Takes the cards in any order by sorting a copy. They must be five different pool indexes, which
// is not checked.
int PokerAnalyser::outcomeOf(const int* cards) const {
    int sorted[5];
    std::copy(cards, cards + 5, sorted);
    std::sort(sorted, sorted + 5);
    return tables_->rank5[colex(sorted, 5)];
}

PokerPays tablePokerPays() {
    PokerPays pays{};
    for (const PokerPayout& row : kPokerPayoutTable) {
        // Placed by rank, so the order of the payout rows does not matter and a rank without a row
        // pays 0.
        pays[static_cast<size_t>(row.rank)] = row.multiplier;
    }
    return pays;
}

// pays is written part by part, so after false it may already hold the values that came before the
// bad one.
bool parsePokerPays(const std::string& text, PokerPays& pays, std::string& error) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        parts.push_back(part);
    }
    if (parts.size() != static_cast<size_t>(kPokerRankCount)) {
        error = "--pays needs 9 pays, royal flush first (RF,SF,4K,FH,FL,ST,3K,2P,JB); got " +
                std::to_string(parts.size());
        return false;
    }
    for (size_t r = 0; r < parts.size(); ++r) {
        const std::string& part = parts[r];
        size_t used = 0;
        long long value = -1;
        try {
            // stoll reports where it stopped and throws on an empty, non-numeric or out-of-range
            // part. "2.5" stops at the point with used = 1 and is refused below, as is "100001"
            // for its size.
            value = std::stoll(part, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // Spaces after the number are allowed here, and stoll itself skips those in front.
        while (used < part.size() && part[used] == ' ') {
            ++used;
        }
        if (used == 0 || used != part.size() || value < 0 || value > kMaxPokerPay) {
            error = "--pays: \"" + part + "\" (" + pokerRankTitle(static_cast<int>(r)) +
                    ") must be a whole number from 0 to " + std::to_string(kMaxPokerPay);
            return false;
        }
        pays[r] = value;
    }
    return true;
}

namespace {

// The 32 holds of one deal (ascending pool indexes): per hold, the counts of the final
// hands by rank and the pay summed over every draw.
struct DealHolds {
    std::array<Counts, 32> counts{};
    std::array<int64_t, 32> paySum{};
};

inline int heldCount(unsigned mask) {
    return __builtin_popcount(mask);
}

// deal must be ascending, so that each subset taken from it is ascending too. Every field of out
// is overwritten, which lets exactReturn reuse one DealHolds for all deals of an item.
void evaluateDeal(const PokerAnalyser::Tables& t, const int* deal, const PokerPays& pays, DealHolds& out) {
    for (unsigned m = 0; m < 32; ++m) {
        int sub[5];
        int k = 0;
        for (int p = 0; p < 5; ++p) {
            if (m & (1u << p)) {
                sub[k++] = deal[p];
            }
        }
        t.counts(sub, k, out.counts[m]);
    }
    // From "hands containing S" to "hands containing H and no other card of the deal".
    for (unsigned bit = 1; bit < 32; bit <<= 1) {
        // One pass per card of the deal. For a hold without that card, the hands that do contain
        // it are taken off; the masks with the bit set are not changed in the same pass, so
        // working in place is correct. Of the 48 hands containing four held cards, one is the deal
        // itself, which leaves the 47 possible draws.
        for (unsigned m = 0; m < 32; ++m) {
            if (!(m & bit)) {
                for (int r = 0; r < kPokerRankCount; ++r) {
                    out.counts[m][static_cast<size_t>(r)] -= out.counts[m | bit][static_cast<size_t>(r)];
                }
            }
        }
    }
    for (unsigned m = 0; m < 32; ++m) {
        int64_t sum = 0;
        for (int r = 0; r < kPokerRankCount; ++r) {
            sum += pays[static_cast<size_t>(r)] * out.counts[m][static_cast<size_t>(r)];
        }
        out.paySum[m] = sum;
    }
}

// Draws a hold of `held` cards leaves: C(47, 5 - held).
inline int64_t drawsFor(int held) {
    // From none held to all five: 1,533,939, 178,365, 16,215, 1,081, 47 and 1.
    return binom(47, 5 - held);
}

// Whether hold a is better than hold b: a higher expected pay (compared exactly), then fewer
// cards held, then the lower mask.
bool better(const DealHolds& h, unsigned a, unsigned b) {
    // Pays are at most kMaxPokerPay, so each side stays below 2^63.
    const int64_t left = h.paySum[a] * drawsFor(heldCount(b));
    // Multiplying crosswise compares paySum / draws without rounding, so equal expectations are
    // recognised as equal and reach the tie rules.
    const int64_t right = h.paySum[b] * drawsFor(heldCount(a));
    if (left != right) {
        return left > right;
    }
    if (heldCount(a) != heldCount(b)) {
        return heldCount(a) < heldCount(b);
    }
    return a < b;
}

// The table's automatic hold of a deal: its scoring cards.
unsigned autoHoldOf(const PokerAnalyser::Tables& t, const int* deal) {
    PokerHand hand;
    for (int p = 0; p < 5; ++p) {
        hand[static_cast<size_t>(p)] = t.cards[static_cast<size_t>(deal[p])];
    }
    // Bit p refers to place p of the deal as passed in, the same numbering evaluateDeal uses for
    // its masks.
    return rankPokerHand(hand).scoringMask();
}

// Sums per number of held cards, kept as integers until the end.
struct ReturnSums {
    // Grouped by cards held because such holds share one divisor, drawsFor(k), which lets their
    // sums stay whole. At the highest pay a total stays below 4 x 10^17, well within 64 bits.
    std::array<int64_t, 6> pay{};
    std::array<Counts, 6> hands{};
    uint64_t deals = 0;
    uint64_t classes = 0;

    void add(const DealHolds& h, unsigned mask, int64_t weight) {
        const int k = heldCount(mask);
        pay[static_cast<size_t>(k)] += weight * h.paySum[mask];
        for (int r = 0; r < kPokerRankCount; ++r) {
            hands[static_cast<size_t>(k)][static_cast<size_t>(r)] +=
                weight * h.counts[mask][static_cast<size_t>(r)];
        }
    }
    void merge(const ReturnSums& o) {
        for (size_t k = 0; k < 6; ++k) {
            pay[k] += o.pay[k];
            for (size_t r = 0; r < static_cast<size_t>(kPokerRankCount); ++r) {
                hands[k][r] += o.hands[k][r];
            }
        }
        deals += o.deals;
        classes += o.classes;
    }
    double returned() const {
        // Pay divided by draws is the expected pay per deal, and dividing by the C(52, 5) deals
        // gives the mean.
        long double total = 0;
        for (int k = 0; k <= 5; ++k) {
            total +=
                static_cast<long double>(pay[static_cast<size_t>(k)]) / static_cast<long double>(drawsFor(k));
        }
        return static_cast<double>(total / static_cast<long double>(binom(52, 5)));
    }
    std::array<double, kPokerOutcomes> chances() const {
        std::array<double, kPokerOutcomes> out{};
        long double paying = 0;
        for (int r = 0; r < kPokerRankCount; ++r) {
            long double total = 0;
            for (int k = 0; k <= 5; ++k) {
                total += static_cast<long double>(hands[static_cast<size_t>(k)][static_cast<size_t>(r)]) /
                         static_cast<long double>(drawsFor(k));
            }
            total /= static_cast<long double>(binom(52, 5));
            out[static_cast<size_t>(r)] = static_cast<double>(total);
            paying += total;
        }
        // The tables do not count hands of no rank, so their chance is what the paying ranks
        // leave.
        out[kPokerNothing] = static_cast<double>(1.0L - paying);
        return out;
    }
};

}  // namespace

PokerReturnReport PokerAnalyser::exactReturn(const PokerPays& pays, int workers) const {
    const Tables& t = *tables_;
    workers = std::max(1, workers);
    std::vector<ReturnSums> best(static_cast<size_t>(workers)), automatic(static_cast<size_t>(workers));
    parallelFor(kTopCards, workers, [&](int item, int worker) {
        const int e = topCardOf(item);
        ReturnSums& b = best[static_cast<size_t>(worker)];
        ReturnSums& a = automatic[static_cast<size_t>(worker)];
        DealHolds holds;
        for (int d = 3; d < e; ++d) {
            for (int c = 2; c < d; ++c) {
                for (int bb = 1; bb < c; ++bb) {
                    for (int aa = 0; aa < bb; ++aa) {
                        const int deal[5] = {aa, bb, c, d, e};
                        // One deal per suit class: the one whose suits' number sets come
                        // in falling order; the class has as many deals as there are
                        // distinct orders of those sets.
                        std::array<uint32_t, kSuitCount> sets{};
                        for (int card : deal) {
                            sets[static_cast<size_t>(card / kNumberCount)] |= 1u << (card % kNumberCount);
                        }
                        if (!(sets[0] >= sets[1] && sets[1] >= sets[2] && sets[2] >= sets[3])) {
                            continue;
                        }
                        // Four suits have 24 orders, and each run of n equal sets divides that by
                        // n!, one factor at a time. A flush has one filled set and three empty
                        // ones: 24 / 2 / 3 = 4 deals, one per suit.
                        int64_t weight = 24;
                        for (int i = 0, run = 1; i < kSuitCount; ++i) {
                            if (i + 1 < kSuitCount &&
                                sets[static_cast<size_t>(i + 1)] == sets[static_cast<size_t>(i)]) {
                                ++run;
                                weight /= run;
                            } else {
                                run = 1;
                            }
                        }
                        evaluateDeal(t, deal, pays, holds);
                        // Starts from mask 0, which discards everything, and moves on only to a
                        // strictly better hold.
                        unsigned top = 0;
                        for (unsigned m = 1; m < 32; ++m) {
                            if (better(holds, m, top)) {
                                top = m;
                            }
                        }
                        b.add(holds, top, weight);
                        a.add(holds, autoHoldOf(t, deal), weight);
                        // Deals and classes are counted in the best-hold sums alone, as both
                        // strategies see the same deals.
                        b.deals += static_cast<uint64_t>(weight);
                        ++b.classes;
                    }
                }
            }
        }
    });
    for (size_t w = 1; w < best.size(); ++w) {
        best[0].merge(best[w]);
        automatic[0].merge(automatic[w]);
    }
    PokerReturnReport report;
    report.pays = pays;
    report.optimalReturn = best[0].returned();
    report.autoHoldReturn = automatic[0].returned();
    report.optimalHands = best[0].chances();
    report.autoHoldHands = automatic[0].chances();
    report.deals = best[0].deals;
    report.suitClasses = best[0].classes;
    report.workers = workers;
    return report;
}

std::vector<PokerHoldValue> PokerAnalyser::holds(const PokerHand& dealHand, const PokerPays& pays) const {
    std::array<int, 5> deal{};
    for (int p = 0; p < 5; ++p) {
        deal[static_cast<size_t>(p)] = pokerCardIndex(dealHand[static_cast<size_t>(p)]);
    }
    std::array<int, 5> sorted = deal;
    std::sort(sorted.begin(), sorted.end());
    // Equal cards are neighbours after sorting. They must be refused, because colex and the draw
    // counts assume five distinct cards.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        throw std::invalid_argument("a deal holds five different cards");
    }
    // Hand places in the order of the sorted pool indexes.
    std::array<int, 5> placeOf{};
    for (int s = 0; s < 5; ++s) {
        // A deal of 40, 7, 22, 3, 15 sorts to 3, 7, 15, 22, 40, giving places 3, 1, 4, 2, 0, so
        // bit 0 of a sorted mask becomes bit 3 of the caller's mask.
        placeOf[static_cast<size_t>(s)] = static_cast<int>(
            std::find(deal.begin(), deal.end(), sorted[static_cast<size_t>(s)]) - deal.begin());
    }
    DealHolds h;
    evaluateDeal(*tables_, sorted.data(), pays, h);
    const unsigned automaticSorted = autoHoldOf(*tables_, sorted.data());
    std::vector<unsigned> order(32);
    for (unsigned m = 0; m < 32; ++m) {
        order[m] = m;
    }
    // better leaves no two masks equal, so the order is fully determined. Its last tie rule
    // compares the sorted masks, before they are mapped back to hand places.
    std::sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return better(h, a, b); });
    std::vector<PokerHoldValue> values;
    for (unsigned m : order) {
        PokerHoldValue v;
        for (int s = 0; s < 5; ++s) {
            if (m & (1u << s)) {
                v.mask |= 1u << placeOf[static_cast<size_t>(s)];
            }
        }
        const double draws = static_cast<double>(drawsFor(heldCount(m)));
        v.expected = static_cast<double>(h.paySum[m]) / draws;
        int64_t paying = 0;
        for (int r = 0; r < kPokerRankCount; ++r) {
            v.chances[static_cast<size_t>(r)] =
                static_cast<double>(h.counts[m][static_cast<size_t>(r)]) / draws;
            paying += h.counts[m][static_cast<size_t>(r)];
        }
        // Subtracted as integers first, so the figure is exactly 0 when every draw pays.
        v.chances[kPokerNothing] = static_cast<double>(drawsFor(heldCount(m)) - paying) / draws;
        v.automatic = m == automaticSorted;
        values.push_back(v);
    }
    return values;
}

}  // namespace sim
