// The video-poker table: one hand of Jacks or Better a deal (stake, five cards, the scoring
// cards held automatically, the player's holds, one draw, the pay), the higher-card double-up
// of a win against the dealer's card with its keep-win offer for gems, the bet on the ladder,
// the payout table with a sample hand per row, the store and the way home. The rules are
// JacksOrBetterTable's; this screen turns the cards and shows the results.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"
#include "game/poker/JacksOrBetterTable.h"
#include "game/store/PurchaseListener.h"
#include "game/ui/RollingCounter.h"

namespace engine::ui {
class ImageView;
class TextBMFont;
}  // namespace engine::ui

class JacksOrBetterScene : public engine::Scene, public PurchaseListener {
  public:
    static constexpr const char* kLayoutFile = "JacksOrBetter.json";
    static constexpr const char* kSlotName = "Panel_poker_%d";  // 1 to 5, left to right
    static constexpr const char* kRedFont = "common/newfonts/poker_red.fnt";
    static constexpr const char* kBlackFont = "common/newfonts/poker_black.fnt";

    // Result types of a card turn.
    enum ResultType {
        RESULT_PAYOUT_FIRST = 0,
        RESULT_PAYOUT = 2,
        RESULT_DEALER = 3,
        RESULT_PICKED = 4,
        RESULT_DEALT = 5,
        RESULT_DRAWN = 6
    };
    // Change types of a card turned face down.
    enum ChangeType { CHANGE_DEAL = 0, CHANGE_DRAW = 1, CHANGE_SAMPLE = 2, CHANGE_DOUBLE = 3 };

    static JacksOrBetterScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool initialLayer();
    bool initData();
    bool initBottomLayout();
    bool initPayoutLayout();
    bool initDoubleWin();
    bool initDoubleWinLose();

    // --- the card operations of the table ---
    void initCardPool() { table_.initCardPool(); }
    void resetCardPool() { table_.resetCardPool(); }
    void initNewHand() { table_.initNewHand(); }
    void refreshTableCard(int position) { table_.refreshTableCard(position); }
    void changeTableOneCard(int position) { table_.changeTableOneCard(position); }
    void changeDoubleWinCard(int position) { table_.changeDoubleWinCard(position); }
    void changePayoutTableCard(int position) { table_.changePayoutTableCard(chosenRow_, position); }
    void computeMatchResult() { table_.computeMatchResult(); }
    void computeWin();

    // --- buttons (touch ended) ---
    void btnDEALCallback();
    void btnChangeCallback();
    void btnHoldCallback(int slot);
    void btnDoubleWinCallback();
    void btnFlipDoubleWinCallback(int slot);
    void btnDoubleWinYesCallback();
    void btnDoubleWinNoCallback();
    void btnBetPlusCallback();
    void btnBetMinusCallback();
    void btnPayoutCallback();
    void btnChoosePayoutCallback(int row);
    void btnHomeCallback();
    void btnBuyCallback();

    // --- card turns ---
    void flipCardToFront(int slot, int resultType);
    void resumeCardToBack(int slot, int position, int changeType);
    void changeCard(int slot, int position, int changeType);
    void flipAllcard(int resultType);
    void showResult(int slot, int resultType);
    void displayComputeResult(int resultType);

    // --- display ---
    void setPokerView(const Poker_card& card, int slot);
    static std::string getPokerCardNum(int number);
    void inVisibleHoldView(int slot);
    void disableCardTouchable();
    void enablePayoutMenu(bool on);
    void chosePayoutItem(int row);
    void displayPayout(int row);
    void refreshTotalBet();
    void refreshWinAndCoin();
    // The coin label rolls to the balance (after a purchase or a reward elsewhere).
    void refreshCoin();
    void resetWinNum();
    void cosumeCoin();
    void cosumeGem(int gems);

    // --- PurchaseListener: the outcome of a purchase needs nothing here ---
    void buySuccess() override {}
    void buyFail() override {}
    void buyCancel() override {}
    std::string getPurchageListerName() override { return "JACKSORBETTER"; }

    // --- state, for tests ---
    JacksOrBetterTable& table() { return table_; }
    const JacksOrBetterTable& table() const { return table_; }
    bool isBusy() const { return busy_; }
    bool isFirstDeal() const { return firstDeal_; }
    bool isPayoutMenu() const { return payoutMenu_; }
    bool isHolding() const { return phase_ == Phase::Holding; }
    bool isDoubleUp() const { return phase_ == Phase::DoubleUp; }
    int getHoldCount() const { return holdCount_; }
    int getCardsToTurn() const { return cardsToTurn_; }
    int getTotalBet() const { return totalBet_; }
    int getBet() const { return bet_; }
    int getDoubleFactor() const { return doubleFactor_; }
    int getDealerNumber() const { return dealerNumber_; }
    int getChosenPayoutRow() const { return chosenRow_; }
    int64_t getCoinsShown() const { return coins_.displayed(); }
    // Whether slot (0 to 4) shows its face.
    bool showsFace(int slot) const;
    engine::ui::Widget* getLayout() const { return layout_; }

    static ScreenContent screenContent();

  private:
    // What a tap on a card slot does.
    enum class Phase { Idle, Holding, Drawing, DoubleUp, Payout };

    struct Slot {
        engine::ui::Widget* panel = nullptr;
        engine::ui::ImageView* back = nullptr;
        engine::ui::ImageView* face = nullptr;
        engine::ui::TextBMFont* num1 = nullptr;
        engine::ui::TextBMFont* num2 = nullptr;
        engine::ui::Widget* select = nullptr;
        engine::ui::Widget* hold = nullptr;
        bool flipsForDouble = false;  // bound to the double-up pick rather than the hold
    };

    engine::ui::Widget* seek(const std::string& path, engine::ui::Widget* root = nullptr) const;
    void show(engine::ui::Widget* widget, bool visible);
    void setBetButtonsTouchable(bool on);
    void fitFace(Slot& s);
    void stepBet(int step);
    void playEffect(const std::string& name);
    // Runs f after `delay` seconds on this scene's clock.
    void after(float delay, const std::function<void()>& f);
    void settleDoubleUp();

    JacksOrBetterTable table_;
    engine::Layer* rootLayer_ = nullptr;
    engine::ui::Widget* layout_ = nullptr;
    std::array<Slot, kHandSize> slots_{};
    engine::ui::TextBMFont* coinLabel_ = nullptr;
    engine::ui::TextBMFont* totalBetLabel_ = nullptr;
    engine::ui::TextBMFont* winLabel_ = nullptr;
    engine::ui::Widget* buttonDeal_ = nullptr;
    engine::ui::Widget* buttonChange_ = nullptr;
    engine::ui::Widget* betPlus_ = nullptr;
    engine::ui::Widget* betMinus_ = nullptr;
    engine::ui::Widget* tipsArea_ = nullptr;
    engine::ui::Widget* tipsDeal_ = nullptr;
    engine::ui::Widget* tipsLose_ = nullptr;
    engine::ui::Widget* tipsChose_ = nullptr;
    engine::ui::Widget* tipsDoubleWin_ = nullptr;
    // Our own marks of the double-up: the hint to pick a card and the dealer's card.
    engine::ui::Widget* tipsPick_ = nullptr;
    engine::ui::Widget* dealerLabel_ = nullptr;
    engine::ui::Widget* payoutTips_ = nullptr;
    std::array<engine::ui::Widget*, kPokerRankCount> payoutRows_{};
    std::array<engine::ui::Widget*, kPokerRankCount> payoutChosen_{};
    engine::ui::Widget* loseWinPanel_ = nullptr;
    engine::ui::TextBMFont* keepGemLabel_ = nullptr;
    engine::ui::TextBMFont* loseWinNumLabel_ = nullptr;

    // The coin and win figures of the bottom bar.
    RollingCounter coins_;
    RollingCounter win_;
    int totalBet_ = 100;
    int bet_ = 1;
    int holdCount_ = 0;
    int cardsToTurn_ = 0;
    bool firstDeal_ = true;
    bool payoutMenu_ = false;
    bool busy_ = false;
    bool picked_ = false;
    Phase phase_ = Phase::Idle;
    int chosenRow_ = 0;
    int dealerNumber_ = 0;
    int doubleFactor_ = DOUBLE_LOST;
};
