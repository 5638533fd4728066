// The rules of the Jacks or Better table without any screen: the 52-card pool, dealing and
// drawing, the ranking of the hand and its automatic hold, the pay, the higher-card
// double-up with its keep-win offer, the gem price and the deal counter of the ads. The
// scene JacksOrBetterScene drives one of these; the simulator and the tests play it directly.
// Coins and gems move through the data center, flows are reported to the stock pool.
#pragma once

#include <array>
#include <cstdint>

#include "game/poker/PokerCard.h"
#include "game/poker/PokerRanking.h"

class PurchaseListener;

// What computeWin paid.
struct PokerHandPay {
    int rank = kPokerNoRank;
    int multiplier = 0;
    int win = 0;
};

// Double factors of the higher-card gamble.
enum PokerDoubleFactor : int { DOUBLE_LOST = 0, DOUBLE_TIE = 1, DOUBLE_WON = 2 };

// What one settled double-up did.
struct PokerDoubleUp {
    int factor = DOUBLE_LOST;
    int stake = 0;  // a: the win that was gambled
    int win = 0;    // c: factor x a, the new curWinNum
};

class JacksOrBetterTable {
  public:
    // Interstitial ads come after a winning hand once more than this many deals were played,
    // after a losing one once more than kLoseAdDeals.
    static constexpr int kWinAdDeals = 2;
    static constexpr int kLoseAdDeals = 10;

    JacksOrBetterTable() { initCardPool(); }

    // --- the pool and the hand ---
    // All 52 cards, none in play.
    void initCardPool();
    // Every pool card back out of play (each deal and each double-up starts with this).
    void resetCardPool();
    // initCardPool, a reseed from the clock, and five fresh cards.
    void initNewHand();
    // A newly drawn card at `position`, whatever its held flag.
    void refreshTableCard(int position);
    // A newly drawn card at `position` unless the card there is held.
    void changeTableOneCard(int position);
    // A newly drawn card at `position` for the double-up (slot 0 is the dealer card).
    void changeDoubleWinCard(int position);
    // Card `position` of the sample hand of payout row `row` (0 to 8) at `position`; it is
    // not held. A row outside the table leaves the card as it is.
    void changePayoutTableCard(int row, int position);
    // The cards of the hand go back into play after a pool reset (the first deal shows the
    // hand dealt when the table opened, and the draw must not repeat one of them).
    void markHandDealt();

    const PokerHand& hand() const { return hand_; }
    const Poker_card& card(int position) const { return hand_[clampPosition(position)]; }
    const std::array<Poker_card, kPoolSize>& pool() const { return pool_; }

    // --- ranking and holding ---
    // Ranks the hand (flags and scoring marks).
    const PokerMatch& computeMatchResult();
    const PokerMatch& match() const { return match_; }
    // The rank of the last ranking (kPokerNoRank when it pays nothing).
    int rank() const { return match_.rank(); }
    // Holds exactly the scoring cards of the last ranking; returns the hold count.
    int autoHold();
    // Flips the held flag of the card at `position`; returns the new flag.
    bool toggleHold(int position);
    void clearHolds();
    int holdCount() const;

    // --- coins ---
    // The deal's stake: coinNum -= total bet (never below 0), saved, reported as kind 7.
    void cosumeCoin(uint32_t totalBet);
    // Pays the ranked hand: curWinNum = totalBetNum x multiplier, credited and saved, and
    // reported as kind 10 (0 included).
    PokerHandPay computeWin();

    // --- the double-up ---
    // Gem price of keeping a lost double-up win, from the bet-ladder value.
    static int gemPriceFor(int bet);
    // The factor of a picked number against the dealer's, the ace highest.
    static int doubleFactor(int picked, int dealer);
    int dealerNumber() const { return hand_[0].number; }
    // Whether the last win can still be gambled: it pays, and it is below the largest int
    // (held there, a won gamble would pay nothing more and a lost one would take it all).
    static bool canDoubleUp(int win);
    // Settles a gamble of curWinNum with `factor`: coins, the pool report, the save, the
    // saved win; a win doubles the gem price.
    PokerDoubleUp settleDoubleUp(int factor);
    // Keeps the lost win for the gem price: false (the store opens on its coin page for
    // `listener`) when the gems are short.
    bool keepWin(PurchaseListener* listener);
    int gemPrice() const { return gemPrice_; }
    void setGemPrice(int price) { gemPrice_ = price; }
    int savedWin() const { return savedWin_; }

    // --- ads ---
    // One more deal on the counter.
    void countDeal() { ++dealCounter_; }
    int dealCounter() const { return dealCounter_; }
    // After a settled hand: true when an interstitial is due, which restarts the count.
    bool takeAdTurn(bool won);

  private:
    static int clampPosition(int position) {
        return position < 0 ? 0 : (position >= kHandSize ? kHandSize - 1 : position);
    }
    // Draws an unplayed card into `position`.
    void drawInto(int position);

    std::array<Poker_card, kPoolSize> pool_{};
    PokerHand hand_{};
    PokerMatch match_{};
    int gemPrice_ = 1;
    int savedWin_ = 0;
    int dealCounter_ = 0;
};
