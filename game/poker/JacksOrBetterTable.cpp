/*
 * Holds the money and card rules of the poker table: cards are drawn from a pool into the hand,
 * the hand is ranked, and the result is paid into the player's record. Each draw marks its card in
 * the pool and copies it to the hand, so pool and hand carry separate flags. Ranking stores its
 * result in match_, which both the automatic holds and the pay read, so it must run after the last
 * card change and before either of them. The pay is credited at once and kept in curWinNum; a
 * double-up then moves the balance by the difference and remembers the earlier win, which keepWin
 * can give back for gems.
 */
#include "game/poker/JacksOrBetterTable.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/DataCenter.h"
#include "game/slot/RTPManager.h"

namespace {

// Flows of the stock pool: coins the player lost, coins paid out.
constexpr int kKucunLost = 7;
constexpr int kKucunPaid = 10;

// The ace ranks highest in the double-up.
int higherCardValue(int number) {
    return number == 1 ? 14 : number;
}

}  // namespace

void JacksOrBetterTable::initCardPool() {
    for (int index = 0; index < kPoolSize; ++index) {
        pool_[static_cast<size_t>(index)] = pokerCardAt(index);
    }
}

// Clears the pool's flags only. The hand holds copies, so its cards and holds survive, but they
// can be drawn again until markHandDealt marks them.
void JacksOrBetterTable::resetCardPool() {
    for (Poker_card& card : pool_) {
        card.dealt = 0;
        card.held = 0;
    }
}

void JacksOrBetterTable::initNewHand() {
    // The pool is rebuilt before the first draw because drawInto passes over cards still marked
    // dealt.
    initCardPool();
    engine::reseedFromClock();
    for (int position = 0; position < kHandSize; ++position) {
        refreshTableCard(position);
    }
}

void JacksOrBetterTable::drawInto(int position) {
    int left = static_cast<int>(
        std::count_if(pool_.begin(), pool_.end(), [](const Poker_card& c) { return !c.dealt; }));
    if (left == 0) {
        // Never reached at this table (at most ten cards are in play); drawing on would
        // never end.
        engine::log("JacksOrBetterTable: every card is in play; the pool starts again");
        resetCardPool();
        left = kPoolSize;
    }
    // One draw among the cards not yet in play. Drawing a suit with lrand48() % 4 and a
    // number with lrand48() % 13 until the card is free leaves the suit to the generator's
    // two lowest bits, whose pattern repeats: the deal is then not uniform (a four-card flush
    // fills one draw in five instead of 9 in 47, worth half a percent of return to best play).
    int pick = static_cast<int>(engine::lrand48() % left);
    Poker_card* card = nullptr;
    for (Poker_card& candidate : pool_) {
        // The countdown runs on free cards only, since && skips pick-- for dealt ones. With pick
        // at 2, two free cards are passed and the third is taken; pick is below the free count, so
        // a card is always found.
        if (!candidate.dealt && pick-- == 0) {
            card = &candidate;
            break;
        }
    }
    card->dealt = 1;
    card->held = 0;
    hand_[static_cast<size_t>(clampPosition(position))] = *card;
}

void JacksOrBetterTable::refreshTableCard(int position) {
    drawInto(position);
}

void JacksOrBetterTable::changeTableOneCard(int position) {
    // A held card stays. A replaced one keeps its dealt mark in the pool, so the draw cannot bring
    // it straight back.
    if (!hand_[static_cast<size_t>(clampPosition(position))].held) {
        drawInto(position);
    }
}

void JacksOrBetterTable::changeDoubleWinCard(int position) {
    drawInto(position);
}

// Writes the sample straight into the hand without marking the pool, so showing samples uses up no
// cards. An unknown row leaves the hand as it was.
void JacksOrBetterTable::changePayoutTableCard(int row, int position) {
    if (row < 0 || row >= kPokerRankCount) {
        engine::log("JacksOrBetterTable: no payout row %d", row);
        return;
    }
    Poker_card card = pokerSampleHand(row)[static_cast<size_t>(clampPosition(position))];
    card.held = 0;
    card.dealt = 0;
    hand_[static_cast<size_t>(clampPosition(position))] = card;
}

void JacksOrBetterTable::markHandDealt() {
    for (const Poker_card& card : hand_) {
        pool_[static_cast<size_t>(pokerCardIndex(card))].dealt = 1;
    }
}

const PokerMatch& JacksOrBetterTable::computeMatchResult() {
    match_ = rankPokerHand(hand_);
    return match_;
}

// Overwrites every hold, including the player's own, from the last computed match. If positions 0
// and 3 score, those two are held and 2 is returned.
int JacksOrBetterTable::autoHold() {
    for (int position = 0; position < kHandSize; ++position) {
        hand_[static_cast<size_t>(position)].held = match_.scoresAt(position) ? 1 : 0;
    }
    return holdCount();
}

bool JacksOrBetterTable::toggleHold(int position) {
    Poker_card& card = hand_[static_cast<size_t>(clampPosition(position))];
    card.held = card.held ? 0 : 1;
    return card.held != 0;
}

void JacksOrBetterTable::clearHolds() {
    for (Poker_card& card : hand_) {
        card.held = 0;
    }
}

int JacksOrBetterTable::holdCount() const {
    return static_cast<int>(
        std::count_if(hand_.begin(), hand_.end(), [](const Poker_card& c) { return c.held; }));
}

void JacksOrBetterTable::cosumeCoin(uint32_t totalBet) {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& global = data->globalData();
    // A stake above the balance empties it instead of going below zero: 60 coins less a bet of 100
    // leaves 0.
    global.coinNum = global.coinNum > totalBet ? global.coinNum - totalBet : 0;
    data->saveYBData();
    RTPManager::getInstance()->computeKucun(kKucunLost, totalBet);
}

// Credits the balance on every call, so it must run once per hand.
PokerHandPay JacksOrBetterTable::computeWin() {
    PokerHandPay pay;
    pay.rank = match_.rank();
    pay.multiplier = pokerMultiplier(pay.rank);
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& global = data->globalData();
    // The product is taken in 64 bits and capped afterwards; a bet of 10,000,000 at a multiplier
    // of 250 would overflow a 32-bit int.
    const int64_t win = static_cast<int64_t>(std::max(global.totalBetNum, 0)) * pay.multiplier;
    pay.win = static_cast<int>(std::min<int64_t>(win, INT_MAX));
    global.curWinNum = pay.win;
    data->addCoins(static_cast<uint64_t>(pay.win));
    data->saveYBData();
    RTPManager::getInstance()->computeKucun(kKucunPaid, static_cast<unsigned long>(pay.win));
    return pay;
}

// The upper bounds are inclusive: 1999 costs 1 gem, 2000 costs 2 and 10000 costs 4.
int JacksOrBetterTable::gemPriceFor(int bet) {
    if (bet <= 1999) {
        return 1;
    }
    if (bet <= 4999) {
        return 2;
    }
    if (bet <= 9999) {
        return 3;
    }
    return 4;
}

// Compares numbers only, never suits. An ace (14) beats a king (13), and two aces tie.
int JacksOrBetterTable::doubleFactor(int picked, int dealer) {
    const int p = higherCardValue(picked);
    const int d = higherCardValue(dealer);
    return p > d ? DOUBLE_WON : (p == d ? DOUBLE_TIE : DOUBLE_LOST);
}

bool JacksOrBetterTable::canDoubleUp(int win) {
    // A win already at INT_MAX is refused because settleDoubleUp caps there, so another round
    // could gain nothing.
    return win > 0 && win < INT_MAX;
}

// The stake is the current win, which is already in the balance, so only the change is booked.
// With a stake of 100 and a factor of 2 the win becomes 200 and 100 coins are added; a tie adds 0.
PokerDoubleUp JacksOrBetterTable::settleDoubleUp(int factor) {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& global = data->globalData();
    PokerDoubleUp result;
    result.factor = std::clamp(factor, static_cast<int>(DOUBLE_LOST), static_cast<int>(DOUBLE_WON));
    result.stake = std::max(global.curWinNum, 0);
    // A long run of doubles stops growing at the largest win the player record holds
    // rather than wrapping round to a negative win.
    result.win =
        static_cast<int>(std::min<int64_t>(static_cast<int64_t>(result.factor) * result.stake, INT_MAX));
    const uint32_t stake = static_cast<uint32_t>(result.stake);
    if (result.win < result.stake) {
        if (global.coinNum >= stake) {
            global.coinNum -= stake;
        }
        RTPManager::getInstance()->computeKucun(kKucunLost, stake);
    } else {
        const uint32_t gain = static_cast<uint32_t>(result.win - result.stake);
        data->addCoins(gain);
        RTPManager::getInstance()->computeKucun(kKucunPaid, gain);
    }
    data->saveYBData();
    // Kept before curWinNum is replaced, so that keepWin can restore the win as it stood before
    // this round.
    savedWin_ = result.stake;
    global.curWinNum = result.win;
    if (result.factor == DOUBLE_WON) {
        // Comparing with half of INT_MAX first avoids signed overflow in the doubling.
        gemPrice_ = gemPrice_ > INT_MAX / 2 ? INT_MAX : gemPrice_ * 2;
    }
    return result;
}

// Relies on savedWin_ from the last settleDoubleUp. With too few gems it opens a purchase and
// returns false, leaving coins and win untouched, so the caller must not treat the win as kept.
bool JacksOrBetterTable::keepWin(PurchaseListener* listener) {
    DataCenter* data = DataCenter::getInstance();
    if (data->getGlobalData().gemNum < gemPrice_) {
        data->justBuy(listener, PURCHASE_COIN);
        return false;
    }
    data->consumeGEM(gemPrice_, listener);
    data->addCoins(static_cast<uint64_t>(std::max(savedWin_, 0)));
    data->saveYBData();
    RTPManager::getInstance()->computeKucun(kKucunPaid, static_cast<unsigned long>(std::max(savedWin_, 0)));
    data->globalData().curWinNum = savedWin_;
    return true;
}

bool JacksOrBetterTable::takeAdTurn(bool won) {
    // The counter must exceed the limit, not just reach it. Wins and losses have their own limits
    // but share one counter, so a turn granted for either restarts both.
    if (dealCounter_ > (won ? kWinAdDeals : kLoseAdDeals)) {
        dealCounter_ = 0;
        return true;
    }
    return false;
}
