// The video-poker table through the scene-test driver, opened from the lobby's poker button:
// the first hand face down, the deal with its stake, the automatic hold, a toggled hold, the
// draw and the paid result, the double-up won, tied and lost (and kept with gems), the bet
// ladder, the payout table's sample hands, the store, home, and the balance after a restart.
#include <gtest/gtest.h>

#include <climits>

#include <set>
#include <string>

#include "engine/core/base/NotificationCenter.h"
#include "game/lobby/LobbyFixture.h"
#include "game/poker/JacksOrBetterScene.h"
#include "game/ui/Tools.h"

namespace {

// Fixture for the poker table tests. The helpers build on each other: a settled deal or draw, a
// paid hand made of those, then a double-up of that win. Cards are random, so helpers that need a
// certain outcome play on until it comes and give up after a fixed number of tries. Slots count
// from 0, and slot 0 shows the dealer's card during a double-up.
class PokerSceneTest : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        // Both host methods have to be registered before the app launches, because the first test
        // counts their calls when the table opens and closes.
        for (const char* method : {"startRecording", "stopRecording"}) {
            driver->host().on(HostInterface::kAnalyticsClass, method, "(Ljava/lang/String;)V");
        }
    }
    // Null while any other scene runs, which is how the tests tell that the table is open.
    JacksOrBetterScene* table() const { return dynamic_cast<JacksOrBetterScene*>(driver->runningScene()); }
    // Slots are zero-based here but the widgets are numbered from 1: slot(4) gives
    // "Panel_poker_pool/Panel_poker_5".
    static std::string slot(int i) { return "Panel_poker_pool/Panel_poker_" + std::to_string(i + 1); }

    // A failed ASSERT in here leaves only this helper, not the calling test, so a test that goes
    // on to use table() can still find it null.
    void openTable() {
        ASSERT_TRUE(driver->tap("Panel_center/Button_JacksOrBetter")) << driver->lastError();
        ASSERT_TRUE(driver->runUntil([&] { return table() != nullptr; }, 2.0)) << driver->logText();
        driver->advance(0.1);
    }
    // The changed player is saved first so that the launch and the table start from it; a change
    // made later would miss the opening hand and bet.
    void launchAndOpen(const Player& change = {}) {
        savePlayer(change);
        launch();
        openTable();
    }
    // Also false when the table is gone, so a wait on it times out instead of dereferencing null.
    bool idle() { return table() && !table()->isBusy(); }
    // Taps and waits for the turns to end.
    void tapAndSettle(const std::string& path) {
        ASSERT_TRUE(driver->tap(path)) << driver->lastError();
        ASSERT_TRUE(driver->runUntil([&] { return idle(); }, 3.0)) << "still busy after " << path;
    }
    void deal() { tapAndSettle("Panel_bottom/Button_deal"); }
    void draw() { tapAndSettle("Panel_bottom/Button_change"); }
    // Deals until the dealt hand pays (the table holds its scoring cards); false after many.
    bool dealPayingHand() {
        // A hand that does not pay has to be finished with a draw before the next deal. On success
        // the hand is left dealt but not drawn, so the caller still decides the holds and draws.
        for (int i = 0; i < 400; ++i) {
            deal();
            if (table()->table().rank() != kPokerNoRank) {
                return true;
            }
            draw();
        }
        return false;
    }
    // A paid hand: a paying deal with all five held, drawn at once.
    int payHand() {
        // With all five cards held the draw changes nothing, so the win is the one the deal
        // already showed. The result is the win amount, already added to the coins.
        EXPECT_TRUE(dealPayingHand());
        for (int p = 0; p < kHandSize; ++p) {
            // A tap toggles the hold, so tapping a card that the automatic hold already took would
            // release it and the draw would replace it.
            if (!table()->table().card(p).held) {
                EXPECT_TRUE(driver->tap(slot(p)));
            }
        }
        draw();
        return data()->getGlobalData().curWinNum;
    }
    uint32_t coins() const { return data()->getGlobalData().coinNum; }
    bool shown(const std::string& path) const { return driver->isShown(path); }
    void expectDistinctHand() {
        std::set<int> seen;
        // The set refuses an index it already has, so a card dealt twice fails on its second
        // appearance.
        for (const Poker_card& card : table()->table().hand()) {
            EXPECT_TRUE(seen.insert(pokerCardIndex(card)).second) << pokerCardText(card) << " twice";
        }
    }
    // Starts a double-up of the current win and waits for the dealer's card.
    void startDoubleUp() {
        // Needs a win on offer: without the double-up button there is nothing to gamble.
        ASSERT_TRUE(shown("BitmapLabel_tips_doublewin/Button_double_win"));
        ASSERT_TRUE(driver->tap("BitmapLabel_tips_doublewin/Button_double_win"));
        // The old cards turn face down, then the dealer's new card turns up.
        ASSERT_TRUE(driver->runUntil([&] { return !table()->showsFace(0); }, 1.0));
        // This wait works only after the one above. Slot 0 is still face up from the old hand at
        // first, so waiting for a face alone would end at once on the old card.
        ASSERT_TRUE(driver->runUntil([&] { return table()->showsFace(0); }, 2.0));
        driver->advance(0.15);
        EXPECT_TRUE(shown("BitmapLabel_tips_pick"));
        EXPECT_TRUE(shown("Panel_poker_pool/BitmapLabel_dealer"));
        EXPECT_FALSE(shown("BitmapLabel_tips_doublewin"));
    }
    // A slot of 1 to 4 whose card gives `factor` against the dealer, or -1.
    int slotGiving(int factor) const {
        // Starts at 1 because slot 0 is the dealer's own card. When several slots give the factor,
        // the lowest is returned.
        for (int p = 1; p < kHandSize; ++p) {
            if (JacksOrBetterTable::doubleFactor(table()->table().card(p).number,
                                                 table()->getDealerNumber()) == factor) {
                return p;
            }
        }
        return -1;
    }
    // Plays paid hands and double-ups until a pick gives `factor`; returns the stake then
    // at risk (the win before the pick), with the pick's slot in `picked` and the coins before it.
    int doubleUpUntil(int factor, int& picked, uint32_t& coinsBefore) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            // A new hand is played only when no win is on offer. After a double-up won on the way,
            // the loop gambles the doubled win again, so the returned stake can be several times a
            // single hand's win.
            if (data()->getGlobalData().curWinNum <= 0 || !shown("BitmapLabel_tips_doublewin")) {
                if (payHand() <= 0) {
                    continue;
                }
            }
            startDoubleUp();
            // Read before the pick, since the pick itself doubles, keeps or clears the win.
            const int stake = data()->getGlobalData().curWinNum;
            picked = slotGiving(factor);
            // If no card gives the wanted factor, a winning card is taken so that the gamble goes
            // on with the same win. Failing that, slot 1 ties or loses and the next round pays a
            // new hand.
            const int any = picked >= 0 ? picked : (slotGiving(DOUBLE_WON) >= 0 ? slotGiving(DOUBLE_WON) : 1);
            coinsBefore = coins();
            EXPECT_TRUE(driver->tap(slot(any)));
            EXPECT_TRUE(driver->runUntil([&] { return idle(); }, 3.0));
            if (picked >= 0) {
                return stake;
            }
            // A loss that was not asked for leaves the offer to keep the win open; it is refused
            // so that the next hand can be dealt.
            if (shown("Panel_lose_win")) {
                EXPECT_TRUE(driver->tap("Panel_lose_win/Button_no"));
            }
        }
        // The 0 returned here is never a real stake, so callers assert a stake above 0 before they
        // look at the picked slot.
        ADD_FAILURE() << "no double-up gave factor " << factor;
        return 0;
    }
};

TEST_F(PokerSceneTest, OpensFromTheLobbyFaceDownAndHomeReturns) {
    launchAndOpen([](DataCenter& d) { atLevel(d, 1); });
    ASSERT_NE(table(), nullptr);
    EXPECT_TRUE(table()->isFirstDeal());
    for (int p = 0; p < kHandSize; ++p) {
        EXPECT_FALSE(table()->showsFace(p)) << p;
        EXPECT_FALSE(shown(slot(p) + "/BitmapLabel_hold"));
    }
    EXPECT_TRUE(shown("BitmapLabel_tips_deal"));
    EXPECT_FALSE(shown("Panel_payout_tips"));
    EXPECT_FALSE(shown("Panel_lose_win"));
    EXPECT_TRUE(shown("Panel_bottom/Button_deal"));
    EXPECT_FALSE(shown("Panel_bottom/Button_change"));
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "20,000,000");
    EXPECT_EQ(data()->getGlobalData().totalBetNum, table()->getTotalBet());
    EXPECT_EQ(hostCalls("startRecording"), 1u);
    // A level-1 player goes home without an interstitial.
    const std::size_t ads = hostCalls("showAd");
    ASSERT_TRUE(driver->tap("Panel_bottom/Button_home"));
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne)) << driver->logText();
    EXPECT_EQ(hostCalls("showAd"), ads);
    EXPECT_EQ(hostCalls("stopRecording"), 1u);
}

TEST_F(PokerSceneTest, DealAutoHoldToggleDrawAndPay) {
    launchAndOpen();
    // The hand exists as soon as the table opens, though face down. It is copied now to compare
    // with what the first deal turns up and, later, with what the draw brings.
    const PokerHand opening = table()->table().hand();
    const uint32_t start = coins();
    const int stake = table()->getTotalBet();
    deal();
    EXPECT_EQ(coins(), start - static_cast<uint32_t>(stake));
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"),
              Tools::numberFormat(static_cast<unsigned long>(start - stake)));
    // The first deal shows the hand dealt when the table opened.
    for (int p = 0; p < kHandSize; ++p) {
        EXPECT_TRUE(table()->table().card(p).sameCard(opening[static_cast<size_t>(p)])) << p;
        EXPECT_TRUE(table()->showsFace(p));
    }
    ASSERT_TRUE(table()->isHolding());
    EXPECT_TRUE(shown("BitmapLabel_tips_chose"));
    EXPECT_TRUE(shown("Panel_bottom/Button_change"));
    EXPECT_FALSE(driver->isTouchEnabled("Panel_totalbet/Button_totalbet_plus"));
    // The automatic hold is the scoring cards of the deal.
    const unsigned scoring = rankPokerHand(table()->table().hand()).scoringMask();
    for (int p = 0; p < kHandSize; ++p) {
        const bool held = (scoring >> p) & 1u;
        EXPECT_EQ(table()->table().card(p).held != 0, held) << p;
        EXPECT_EQ(shown(slot(p) + "/BitmapLabel_hold"), held) << p;
    }
    // Toggle slot 2 twice and slot 4 once.
    const bool held2 = table()->table().card(2).held;
    ASSERT_TRUE(driver->tap(slot(2)));
    EXPECT_NE(table()->table().card(2).held != 0, held2);
    EXPECT_EQ(shown(slot(2) + "/BitmapLabel_hold"), !held2);
    ASSERT_TRUE(driver->tap(slot(2)));
    EXPECT_EQ(table()->table().card(2).held != 0, held2);
    ASSERT_TRUE(driver->tap(slot(4)));
    // A copy, because the check after the draw needs the holds as they were when the button was
    // pressed.
    const PokerHand beforeDraw = table()->table().hand();
    const uint32_t afterStake = coins();
    draw();
    // Held cards stay, the others are new, and none of the opening cards comes back.
    for (int p = 0; p < kHandSize; ++p) {
        const Poker_card& now = table()->table().card(p);
        if (beforeDraw[static_cast<size_t>(p)].held) {
            EXPECT_TRUE(now.sameCard(beforeDraw[static_cast<size_t>(p)])) << p;
        } else {
            // A replaced card is compared with all five opening cards, not just the one in its
            // slot, so a discard may not return anywhere in the hand.
            for (const Poker_card& old : opening) {
                EXPECT_FALSE(now.sameCard(old)) << pokerCardText(now);
            }
        }
        EXPECT_TRUE(table()->showsFace(p));
    }
    expectDistinctHand();
    const int multiplier = pokerMultiplier(rankPokerHand(table()->table().hand()).rank());
    // A hand without a rank has multiplier 0, which gives a win of 0, unchanged coins and the
    // losing label. The same lines therefore cover both outcomes of the random draw.
    EXPECT_EQ(data()->getGlobalData().curWinNum, stake * multiplier);
    EXPECT_EQ(coins(), afterStake + static_cast<uint32_t>(stake * multiplier));
    EXPECT_EQ(shown("BitmapLabel_tips_doublewin"), multiplier > 0);
    EXPECT_EQ(shown("BitmapLabel_tips_lose"), multiplier == 0);
    EXPECT_TRUE(shown("Panel_bottom/Button_deal"));
    EXPECT_TRUE(driver->isTouchEnabled("Panel_totalbet/Button_totalbet_plus"));
    // Gives the win label time to reach the full amount; the coins were already checked right
    // after the draw.
    driver->advance(0.6);
    EXPECT_EQ(driver->text("Panel_win/BitmapLabel_win_num"),
              Tools::numberFormat(static_cast<unsigned long>(stake * multiplier)));
    EXPECT_TRUE(recorded("Play_Jacks_or_Better"));
}

TEST_F(PokerSceneTest, HoldingAllFiveRanksAtOnceAndPays) {
    launchAndOpen();
    ASSERT_TRUE(dealPayingHand());
    const PokerHand dealt = table()->table().hand();
    for (int p = 0; p < kHandSize; ++p) {
        if (!table()->table().card(p).held) {
            ASSERT_TRUE(driver->tap(slot(p)));
        }
    }
    const uint32_t before = coins();
    // A plain tap instead of draw(), which would wait for the table to become idle and so hide
    // whether it was ever busy.
    ASSERT_TRUE(driver->tap("Panel_bottom/Button_change"));
    // No card turns: paid within the tap itself.
    EXPECT_FALSE(table()->isBusy());
    for (int p = 0; p < kHandSize; ++p) {
        EXPECT_TRUE(table()->table().card(p).sameCard(dealt[static_cast<size_t>(p)]));
    }
    const int win = table()->getTotalBet() * pokerMultiplier(rankPokerHand(dealt).rank());
    EXPECT_GT(win, 0);
    EXPECT_EQ(coins(), before + static_cast<uint32_t>(win));
    EXPECT_TRUE(shown("BitmapLabel_tips_doublewin"));
    const std::vector<std::string> effects = driver->playedEffects();
    ASSERT_FALSE(effects.empty());
    EXPECT_NE(effects.back().find("coin_drop"), std::string::npos);
}

TEST_F(PokerSceneTest, ADoubleUpWonDoublesTheWinAndTheGemPrice) {
    launchAndOpen();
    int picked = -1;
    uint32_t before = 0;
    const int stake = doubleUpUntil(DOUBLE_WON, picked, before);
    ASSERT_GT(stake, 0);
    EXPECT_EQ(table()->getDoubleFactor(), DOUBLE_WON);
    EXPECT_EQ(data()->getGlobalData().curWinNum, 2 * stake);
    // The hand's win was paid into the coins before the gamble, so doubling adds only one more
    // stake. With a stake of 1,000 the win becomes 2,000 and the coins rise by 1,000.
    EXPECT_EQ(coins(), before + static_cast<uint32_t>(stake));
    EXPECT_TRUE(shown("BitmapLabel_tips_doublewin"));
    EXPECT_TRUE(table()->showsFace(0));
    EXPECT_TRUE(table()->showsFace(picked));
    // After the pick the other cards no longer take a touch, so a second card cannot be chosen in
    // the same gamble.
    EXPECT_FALSE(driver->isTouchEnabled(slot(picked == 1 ? 2 : 1)));
    const int price = JacksOrBetterTable::gemPriceFor(table()->getBet());
    // At least twice and not exactly twice, because doubleUpUntil may have won earlier double-ups
    // in the same run before this one.
    EXPECT_GE(table()->table().gemPrice(), 2 * price);
}

// A won gamble that brings the win to the largest int is not offered again: the table says
// deal, and the double-up button does nothing.
TEST_F(PokerSceneTest, AWinHeldAtTheCapIsNotOfferedToTheDoubleUp) {
    launchAndOpen();
    // The smallest stake whose double does not fit: 1,073,741,824 doubled is 2,147,483,648, one
    // more than the largest int. The win must stop at 2,147,483,647, a gain of 1,073,741,823.
    constexpr int kStake = INT_MAX / 2 + 1;
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (!shown("BitmapLabel_tips_doublewin") && payHand() <= 0) {
            continue;
        }
        // Written straight into the data while a win is on offer, since reaching this amount by
        // play would take far too many double-ups.
        data()->globalData().curWinNum = kStake;
        startDoubleUp();
        const int picked = slotGiving(DOUBLE_WON);
        if (picked < 0) {
            // With no winning card the round is given up. A tie is preferred because it ends the
            // gamble without a loss; otherwise slot 1 loses and the offer to keep the win is
            // refused.
            const int tie = slotGiving(DOUBLE_TIE);
            ASSERT_TRUE(driver->tap(slot(tie >= 0 ? tie : 1)));
            ASSERT_TRUE(driver->runUntil([&] { return idle(); }, 3.0));
            if (shown("Panel_lose_win")) {
                ASSERT_TRUE(driver->tap("Panel_lose_win/Button_no"));
            }
            continue;
        }
        const uint32_t before = coins();
        ASSERT_TRUE(driver->tap(slot(picked)));
        ASSERT_TRUE(driver->runUntil([&] { return idle(); }, 3.0));
        EXPECT_EQ(data()->getGlobalData().curWinNum, INT_MAX);
        EXPECT_EQ(coins(), before + static_cast<uint32_t>(INT_MAX - kStake));
        EXPECT_FALSE(shown("BitmapLabel_tips_doublewin"));
        EXPECT_TRUE(shown("BitmapLabel_tips_deal"));
        // Called directly because the button is hidden and the driver could not tap it. The
        // handler itself has to refuse, so no pick label appears and the win stays as it is.
        table()->btnDoubleWinCallback();
        driver->advance(1.0);
        EXPECT_FALSE(shown("BitmapLabel_tips_pick"));
        EXPECT_EQ(data()->getGlobalData().curWinNum, INT_MAX);
        return;
    }
    FAIL() << "no double-up was won";
}

TEST_F(PokerSceneTest, ADoubleUpTieKeepsTheWinAndEndsTheGamble) {
    launchAndOpen();
    int picked = -1;
    uint32_t before = 0;
    const int stake = doubleUpUntil(DOUBLE_TIE, picked, before);
    ASSERT_GT(stake, 0);
    EXPECT_EQ(data()->getGlobalData().curWinNum, stake);
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(shown("BitmapLabel_tips_doublewin"));
    // The win was paid with its hand, so a tie moves no coins. The table then asks for a deal and
    // does not offer the same win again.
    EXPECT_TRUE(shown("BitmapLabel_tips_deal"));
    EXPECT_FALSE(shown("Panel_lose_win"));
}

TEST_F(PokerSceneTest, ALostDoubleUpIsKeptWithGems) {
    // Enough gems for the price of keeping the win, so that the yes button pays instead of opening
    // the store.
    launchAndOpen([](DataCenter& d) { d.globalData().gemNum = 500; });
    int picked = -1;
    uint32_t before = 0;
    const int stake = doubleUpUntil(DOUBLE_LOST, picked, before);
    ASSERT_GT(stake, 0);
    EXPECT_EQ(data()->getGlobalData().curWinNum, 0);
    // The stake is taken back out of the coins because the hand had already paid it. With a stake
    // of 500 the coins fall by 500 here and return to the earlier balance once the gems are spent.
    EXPECT_EQ(coins(), before - static_cast<uint32_t>(stake));
    ASSERT_TRUE(shown("Panel_lose_win"));
    EXPECT_TRUE(shown("BitmapLabel_tips_lose"));
    // Read while the offer is open, since the gem balance after the purchase is checked against
    // it.
    const int price = table()->table().gemPrice();
    EXPECT_EQ(driver->text("Panel_lose_win/BitmapLabel_tips_keepgem"),
              "Keep your WIN with " + std::to_string(price) + " gems?");
    EXPECT_EQ(driver->text("Panel_lose_win/BitmapLabel_win_num"),
              Tools::numberFormat(static_cast<unsigned long>(stake)));
    const int gems = data()->getGlobalData().gemNum;
    ASSERT_TRUE(driver->tap("Panel_lose_win/Button_yes"));
    EXPECT_EQ(data()->getGlobalData().gemNum, gems - price);
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(data()->getGlobalData().curWinNum, stake);
    EXPECT_FALSE(shown("Panel_lose_win"));
    EXPECT_TRUE(shown("BitmapLabel_tips_deal"));
    EXPECT_TRUE(recorded("Jacks_or_Better_Consume_Gems"));
}

TEST_F(PokerSceneTest, KeepingAWinWithoutTheGemsOpensTheStoreAndKeepsTheOffer) {
    launchAndOpen([](DataCenter& d) { d.globalData().gemNum = 0; });
    int picked = -1;
    uint32_t before = 0;
    ASSERT_GT(doubleUpUntil(DOUBLE_LOST, picked, before), 0);
    ASSERT_TRUE(driver->tap("Panel_lose_win/Button_yes"));
    driver->advance(0.3);
    EXPECT_NE(driver->runningScene()->getChildByTag(SceneManager::kPurchaseLayerTag), nullptr);
    // The offer must outlast the visit to the store, so that the player can still accept it after
    // buying gems.
    EXPECT_TRUE(shown("Panel_lose_win"));
    // The lost stake stays off the balance until gems are paid; savedWin() is the amount the open
    // offer would give back.
    EXPECT_EQ(coins(), before - static_cast<uint32_t>(table()->table().savedWin()));
}

TEST_F(PokerSceneTest, BetButtonsWalkTheWholeLadderAndWrap) {
    // Starting on the last ladder entry makes the very first press of plus test the wrap to the
    // bottom, and the minus after it the wrap back to the top.
    launchAndOpen([](DataCenter& d) { d.globalData().curBetIndex = DataCenter::kBetCount - 1; });
    const int top = DataCenter::betParas[DataCenter::kBetCount - 1];
    EXPECT_EQ(table()->getBet(), top);
    ASSERT_TRUE(driver->tap("Panel_totalbet/Button_totalbet_plus"));
    EXPECT_EQ(table()->getBet(), DataCenter::betParas[0]);
    // The total bet is a hundred times the ladder value, and the shared data has to follow each
    // press along with the label.
    EXPECT_EQ(data()->getGlobalData().totalBetNum, DataCenter::betParas[0] * 100);
    EXPECT_EQ(driver->text("Panel_totalbet/BitmapLabel_totalbet_num"),
              Tools::numberFormat(static_cast<unsigned long>(DataCenter::betParas[0] * 100)));
    ASSERT_TRUE(driver->tap("Panel_totalbet/Button_totalbet_minus"));
    EXPECT_EQ(table()->getBet(), top);
    // Repeated ladder values are stepped over.
    ASSERT_TRUE(driver->tap("Panel_totalbet/Button_totalbet_minus"));
    EXPECT_NE(table()->getBet(), top);
    EXPECT_EQ(data()->getGlobalData().betNum, table()->getBet());
}

TEST_F(PokerSceneTest, ThePayoutTableShowsASampleHandPerRow) {
    launchAndOpen();
    tapAndSettle("Panel_bottom/Button_payout");
    EXPECT_TRUE(shown("Panel_payout_tips"));
    EXPECT_FALSE(shown("Panel_double_win"));
    EXPECT_TRUE(shown("BitmapLabel_payout_1/Panel_payout_chosen"));
    // The row number is also the hand's rank, so one value picks the sample, names the expected
    // cards and is compared with what the table ranks.
    auto expectSample = [&](int row) {
        for (int p = 0; p < kHandSize; ++p) {
            EXPECT_TRUE(table()->table().card(p).sameCard(pokerSampleHand(row)[static_cast<size_t>(p)]))
                << row;
            EXPECT_TRUE(table()->showsFace(p));
        }
        EXPECT_EQ(table()->table().rank(), row);
    };
    expectSample(ROYAL_FLUSH);
    tapAndSettle("Panel_payout_tips/BitmapLabel_payout_4");
    expectSample(FULL_HOUSE);
    EXPECT_FALSE(shown("BitmapLabel_payout_1/Panel_payout_chosen"));
    EXPECT_TRUE(shown("BitmapLabel_payout_4/Panel_payout_chosen"));
    EXPECT_EQ(driver->text("Panel_payout_tips/BitmapLabel_payout_9"), "Jacks or Better   x1");
    // Dealing from here plays a fresh hand and closes the table of pays.
    const uint32_t start = coins();
    deal();
    EXPECT_FALSE(shown("Panel_payout_tips"));
    EXPECT_EQ(coins(), start - static_cast<uint32_t>(table()->getTotalBet()));
    expectDistinctHand();
    // Opened during the hand: the sample replaces the cards, the draw then replaces them all.
    tapAndSettle("Panel_bottom/Button_payout");
    expectSample(ROYAL_FLUSH);
    draw();
    for (int p = 0; p < kHandSize; ++p) {
        // Compared slot by slot, so a card of the sample may still turn up in another slot by
        // chance.
        EXPECT_FALSE(table()->table().card(p).sameCard(pokerSampleHand(ROYAL_FLUSH)[static_cast<size_t>(p)]));
    }
    expectDistinctHand();
}

TEST_F(PokerSceneTest, NotEnoughCoinsOpensTheStoreAndDealsNothing) {
    launchAndOpen([](DataCenter& d) { d.globalData().coinNum = 50; });
    ASSERT_TRUE(driver->tap("Panel_bottom/Button_deal"));
    driver->advance(0.5);
    EXPECT_EQ(coins(), 50u);
    EXPECT_FALSE(table()->isBusy());
    // The refused deal must leave the table as it was: the opening hand is still waiting and no
    // stake was taken.
    EXPECT_TRUE(table()->isFirstDeal());
    EXPECT_NE(driver->runningScene()->getChildByTag(SceneManager::kPurchaseLayerTag), nullptr);
    // The store's pay events name the table.
    bool named = false;
    for (const engine::testing::HostCall& call : driver->host().callsOf("recording")) {
        // The argument count is checked first so that the second argument exists. std::get throws
        // if that argument is not a string.
        named = named || (call.args.size() == 2 &&
                          std::get<std::string>(call.args[1]).find("JACKSORBETTER") != std::string::npos);
    }
    EXPECT_TRUE(named);
}

TEST_F(PokerSceneTest, InterstitialsFollowTheDealCountAndTheWayHome) {
    // Above level 1, where the way home shows no interstitial, as the first test checks.
    launchAndOpen([](DataCenter& d) { atLevel(d, 5); });
    const std::size_t before = hostCalls("showAd");
    // Twelve hands always reach an interstitial: after a win once more than two deals were
    // played, after a loss once more than ten.
    for (int hand = 0; hand < 12; ++hand) {
        deal();
        draw();
    }
    // A lower bound, since the cards decide how many come up: twelve losses show one after the
    // eleventh, while wins can bring one as early as the third deal.
    EXPECT_GE(hostCalls("showAd"), before + 1);
    // The count starts again after an interstitial, so it cannot stand above ten once a hand has
    // ended.
    EXPECT_LE(table()->table().dealCounter(), 10);
    const std::size_t beforeHome = hostCalls("showAd");
    ASSERT_TRUE(driver->tap("Panel_bottom/Button_home"));
    EXPECT_EQ(hostCalls("showAd"), beforeHome + 1);
}

TEST_F(PokerSceneTest, CoinsBoughtInTheStoreShowOnTheTable) {
    launchAndOpen();
    data()->addCoins(1000000);
    // Adding coins changes only the data. The table reads the new balance when this notification
    // arrives, as it does after a purchase.
    engine::NotificationCenter::getInstance()->postNotification("REFRESH_COIN_GEM_NOTIFY");
    driver->advance(0.6);
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"), "21,000,000");
    ASSERT_TRUE(driver->tap("Panel_bottom/Button_home"));
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne));
    // Gone with the table: a later notification reaches only the lobby.
    engine::NotificationCenter::getInstance()->postNotification("REFRESH_COIN_GEM_NOTIFY");
    driver->advance(0.1);
}

TEST_F(PokerSceneTest, TheBalanceOfAPaidHandSurvivesARestart) {
    launchAndOpen();
    ASSERT_GT(payHand(), 0);
    const uint32_t balance = coins();
    // Restarted straight from the table, without going home, so the balance must have been saved
    // during play and not on leaving.
    restart();
    EXPECT_EQ(coins(), balance);
    openTable();
    EXPECT_EQ(driver->text("Panel_coin/BitmapLabel_coin_num"),
              Tools::numberFormat(static_cast<unsigned long>(balance)));
}

}  // namespace
