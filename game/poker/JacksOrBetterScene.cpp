/*
 * Runs a video-poker table: a bet is charged, cards turn face up, the player holds some, the rest
 * are replaced, and a winning hand is paid and may be gambled against a dealer card. The hand, its
 * ranking and the payments live in table_; this code animates the cards, routes touches and shows
 * the results. Cards change while their backs show, and the callback at the end of a face-up turn
 * drives the next step: showResult counts cards down and displayComputeResult moves the game on.
 * busy_ blocks new actions while cards turn, and phase_ decides which touches on the cards count.
 * Initialisation must draw the hand in table_ before the slots are filled from it.
 */
#include "game/poker/JacksOrBetterScene.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsData.h"
#include "game/ui/AudioManager.h"
#include "game/ui/RollingCounter.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::TouchEventType;
using engine::ui::Widget;

namespace {

// Names this scene both in widget lookups and in the content list that screenContent returns.
constexpr const char* kOwner = "JacksOrBetterScene";
// onEnter and onExit pass the same name, so the recording that is started is the one that is
// stopped.
constexpr const char* kRecording = "Jacks_Or_Better";
// The number in the widget name counts from 1 while rows are indexed from 0, so row 0 is
// BitmapLabel_payout_1.
constexpr const char* kPayoutRow = "BitmapLabel_payout_%d";
// Card turn timing: a face-up turn waits, then each half of the turn takes kHalfTurn.
constexpr float kFlipDelay = 0.2f;
// Turning one card over takes two of these, 0.2 s. That must stay below kFlipAllDelay, because the
// new card is put in place at the end of the turn and the face-up turn cancels whatever is still
// running.
constexpr float kHalfTurn = 0.1f;
// From the cards going face down to the face-up turn of all of them.
constexpr float kFlipAllDelay = 0.3f;
// Shared by the coin and win counters, so after a result both roll for the same time.
constexpr float kRollSeconds = 0.5f;
// The card's number in its corners: its scale and its distance from the edges, on screen.
constexpr float kNumberScale = 0.7f;
// Given in screen units; fitFace divides it by the face's scale, since the labels are children of
// the scaled face.
constexpr float kNumberInset = 22.0f;
// Ties this table to whoever posts a change of the balance; with a different name the coin label
// would stay at its old value after a purchase.
constexpr const char* kRefreshNotification = "REFRESH_COIN_GEM_NOTIFY";

// The format must hold exactly one int conversion. Text longer than 95 characters is cut short by
// snprintf rather than written past the buffer.
std::string formatted(const char* format, int value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Half a card turn, a sweep of 90 degrees. From 0 it ends edge-on at 90, where the card can be
// hidden unnoticed; from 270 it starts edge-on and ends flat at 360, so back and face join into
// one turn.
engine::OrbitCamera* turn(float fromDegrees) {
    return engine::OrbitCamera::create(kHalfTurn, 1.0f, 0.0f, fromDegrees, 90.0f, 0.0f, 0.0f);
}

// The writable player data, for the places that set the bet or the win; code that just reads goes
// through getGlobalData.
DataGlobal& player() {
    return DataCenter::getInstance()->globalData();
}

}  // namespace

JacksOrBetterScene* JacksOrBetterScene::create() {
    return engine::createAutoreleased<JacksOrBetterScene>();
}

bool JacksOrBetterScene::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    // A false result from any setup step makes the whole initialisation fail, so later code can
    // rely on the widgets those steps insist on.
    return initialLayer();
}

bool JacksOrBetterScene::initialLayer() {
    rootLayer_ = engine::Layer::create();
    addChild(rootLayer_);
    layout_ = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (!layout_) {
        // The reader said why.
        return false;
    }
    rootLayer_->addChild(layout_);
    // The order matters: initData draws the hand and picks the bet that initBottomLayout then
    // shows. The chain stops at the first step that fails.
    return initData() && initBottomLayout() && initPayoutLayout() && initDoubleWin() && initDoubleWinLose();
}

// A null root means the whole layout, not an empty result. Callers with an optional parent
// therefore test it first; otherwise a missing parent would turn a local lookup into a search of
// the full screen.
Widget* JacksOrBetterScene::seek(const std::string& path, Widget* root) const {
    return widget_binding::seek(root ? root : layout_, path, kOwner, kLayoutFile);
}

// Accepts null, so tips, marks and labels that the layout lacks are skipped here instead of being
// tested at each call.
void JacksOrBetterScene::show(Widget* widget, bool visible) {
    if (widget) {
        widget->setVisible(visible);
    }
}

void JacksOrBetterScene::playEffect(const std::string& name) {
    AudioManager::getInstance()->playEffectMusic(name);
}

// The delay runs on the root layer and not on a card, so the stopAllActions calls that restart
// card turns do not cancel it.
void JacksOrBetterScene::after(float delay, const std::function<void()>& f) {
    rootLayer_->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(f)));
}

// Sets up the money and the opening hand before any widget is bound. The coin counter gets its
// value here and is drawn later, once initBottomLayout has given it a label.
bool JacksOrBetterScene::initData() {
    DataCenter* data = DataCenter::getInstance();
    coins_.setDisplayed(data->getGlobalData().coinNum);
    bet_ = data->getBetNum();
    if (bet_ <= 0) {
        // A saved bet of zero or less is replaced by the ladder's entry for index 0.
        bet_ = data->getAnyBetNum(0);
    }
    totalBet_ = bet_ * 100;
    player().totalBetNum = totalBet_;
    data->saveGAMEData();
    AdManager::loadAd();
    table_.initNewHand();
    return true;
}

// Binds the bottom bar and the card slots. The bar itself and each slot's panel, back and face are
// required; number labels, marks and counters' labels may be null, and the code that uses them
// checks or passes through show.
bool JacksOrBetterScene::initBottomLayout() {
    Widget* bottom = seek("Panel_bottom");
    if (!bottom) {
        return false;
    }
    widget_binding::onTouchEnded(seek("Button_home", bottom), [this] { btnHomeCallback(); });
    widget_binding::onTouchEnded(seek("Button_payout", bottom), [this] { btnPayoutCallback(); });
    widget_binding::onTouchEnded(seek("Button_buy", bottom), [this] { btnBuyCallback(); });
    buttonDeal_ = seek("Button_deal", bottom);
    buttonChange_ = seek("Button_change", bottom);
    widget_binding::onTouchEnded(buttonDeal_, [this] { btnDEALCallback(); });
    widget_binding::onTouchEnded(buttonChange_, [this] { btnChangeCallback(); });
    // Deal and change take turns: one is visible while the other is hidden, starting with deal.
    show(buttonDeal_, true);
    show(buttonChange_, false);
    coinLabel_ = dynamic_cast<engine::ui::TextBMFont*>(seek("Panel_coin/BitmapLabel_coin_num", bottom));
    totalBetLabel_ =
        dynamic_cast<engine::ui::TextBMFont*>(seek("Panel_totalbet/BitmapLabel_totalbet_num", bottom));
    winLabel_ = dynamic_cast<engine::ui::TextBMFont*>(seek("Panel_win/BitmapLabel_win_num", bottom));
    betPlus_ = seek("Panel_totalbet/Button_totalbet_plus", bottom);
    betMinus_ = seek("Panel_totalbet/Button_totalbet_minus", bottom);
    widget_binding::onTouchEnded(betPlus_, [this] { btnBetPlusCallback(); });
    widget_binding::onTouchEnded(betMinus_, [this] { btnBetMinusCallback(); });
    coins_.bind(coinLabel_, NUM_TYPE_BAR_COIN);
    coins_.showNow(coins_.displayed());
    win_.bind(winLabel_, NUM_TYPE_WIN);
    win_.showNow(0);
    refreshTotalBet();

    // The card slots: back up, face, highlight and hold marks hidden, not touchable yet.
    Widget* pool = seek("Panel_poker_pool");
    // Fills each slot from the hand already drawn by initData, so the faces are ready behind the
    // backs and the first deal has nothing to replace.
    for (int i = 0; i < kHandSize; ++i) {
        Slot& slot = slots_[static_cast<size_t>(i)];
        slot.panel = pool ? seek(formatted(kSlotName, i + 1), pool) : nullptr;
        if (!slot.panel) {
            return false;
        }
        slot.back = dynamic_cast<engine::ui::ImageView*>(seek("Image_poker_bg", slot.panel));
        slot.face = dynamic_cast<engine::ui::ImageView*>(seek("Image_poker_face", slot.panel));
        slot.num1 =
            slot.face ? dynamic_cast<engine::ui::TextBMFont*>(seek("BitmapLabel_num1", slot.face)) : nullptr;
        slot.num2 =
            slot.face ? dynamic_cast<engine::ui::TextBMFont*>(seek("BitmapLabel_num2", slot.face)) : nullptr;
        slot.select = seek("Image_poker_select", slot.panel);
        slot.hold = seek("BitmapLabel_hold", slot.panel);
        if (!slot.back || !slot.face) {
            return false;
        }
        // One touch handler serves two games. The flag is read at the moment of the touch, so the
        // same panel toggles a hold in a normal hand and picks a card in the double-up.
        widget_binding::onTouchEnded(slot.panel, [this, i] {
            if (slots_[static_cast<size_t>(i)].flipsForDouble) {
                btnFlipDoubleWinCallback(i);
            } else {
                btnHoldCallback(i);
            }
        });
        slot.panel->setTouchEnabled(false);
        slot.back->setVisible(true);
        slot.face->setVisible(false);
        inVisibleHoldView(i);
        setPokerView(table_.card(i), i);
    }
    return true;
}

// Writes the paytable from the ranking functions instead of trusting text in the layout, so the
// multipliers shown are the ones pokerMultiplier gives. A missing row is skipped and its marker
// stays null, which chosePayoutItem tolerates through show.
bool JacksOrBetterScene::initPayoutLayout() {
    payoutTips_ = seek("Panel_payout_tips");
    if (!payoutTips_) {
        return false;
    }
    for (int row = 0; row < kPokerRankCount; ++row) {
        Widget* label = seek(formatted(kPayoutRow, row + 1), payoutTips_);
        payoutRows_[static_cast<size_t>(row)] = label;
        if (!label) {
            continue;
        }
        if (auto* text = dynamic_cast<engine::ui::TextBMFont*>(label)) {
            text->setString(pokerRankTitle(row) + "   x" + std::to_string(pokerMultiplier(row)));
        }
        Widget* chosen = seek("Panel_payout_chosen", label);
        payoutChosen_[static_cast<size_t>(row)] = chosen;
        if (chosen) {
            // The marker covers its row's text.
            const engine::Size size = label->getContentSize();
            chosen->setContentSize(engine::Size(size.width + 20.0f, size.height + 8.0f));
            chosen->setPosition(engine::Vec2(-10.0f, -4.0f));
            chosen->setVisible(false);
        }
        widget_binding::onTouchEnded(label, [this, row] { btnChoosePayoutCallback(row); });
    }
    payoutTips_->setVisible(false);
    return true;
}

// Collects the tips of the message area and sets the opening state, in which the player is asked
// to deal. Only the area itself is required; each tip may be missing.
bool JacksOrBetterScene::initDoubleWin() {
    tipsArea_ = seek("Panel_double_win");
    if (!tipsArea_) {
        return false;
    }
    tipsDeal_ = seek("BitmapLabel_tips_deal", tipsArea_);
    tipsLose_ = seek("BitmapLabel_tips_lose", tipsArea_);
    tipsChose_ = seek("BitmapLabel_tips_chose", tipsArea_);
    tipsDoubleWin_ = seek("BitmapLabel_tips_doublewin", tipsArea_);
    tipsPick_ = seek("BitmapLabel_tips_pick", tipsArea_);
    dealerLabel_ = seek("Panel_poker_pool/BitmapLabel_dealer");
    show(tipsPick_, false);
    show(dealerLabel_, false);
    if (Widget* doubleWin = tipsDoubleWin_ ? seek("Button_double_win", tipsDoubleWin_) : nullptr) {
        // The button sits under its tip's text.
        const engine::Size size = tipsDoubleWin_->getContentSize();
        doubleWin->setPosition(engine::Vec2(size.width * 0.5f, -52.0f));
        widget_binding::onTouchEnded(doubleWin, [this] { btnDoubleWinCallback(); });
    }
    show(tipsDeal_, true);
    show(tipsLose_, false);
    show(tipsChose_, false);
    show(tipsDoubleWin_, false);
    tipsArea_->setVisible(true);
    return true;
}

// Prepares the panel offered after a lost gamble, where gems can buy the win back. It starts
// hidden and is opened by settleDoubleUp.
bool JacksOrBetterScene::initDoubleWinLose() {
    loseWinPanel_ = seek("Panel_lose_win");
    if (!loseWinPanel_) {
        return false;
    }
    keepGemLabel_ = dynamic_cast<engine::ui::TextBMFont*>(seek("BitmapLabel_tips_keepgem", loseWinPanel_));
    loseWinNumLabel_ = dynamic_cast<engine::ui::TextBMFont*>(seek("BitmapLabel_win_num", loseWinPanel_));
    if (Widget* yes = seek("Button_yes", loseWinPanel_)) {
        yes->setTouchEnabled(true);
        // The click sounds when the finger goes down and the purchase runs when it is lifted, so
        // btnDoubleWinYesCallback plays no click of its own, unlike the "no" callback.
        yes->addTouchEventListener([this](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::BEGAN) {
                playEffect("btn_click");
            } else if (type == TouchEventType::ENDED) {
                btnDoubleWinYesCallback();
            }
        });
    }
    widget_binding::onTouchEnded(seek("Button_no", loseWinPanel_), [this] { btnDoubleWinNoCallback(); });
    // The dimmed backdrop takes the touches meant for the table below it.
    loseWinPanel_->setTouchEnabled(true);
    loseWinPanel_->setVisible(false);
    return true;
}

// Everything begun here is undone in onExit. The observer holds this scene's pointer, so it must
// be removed there before the scene can go.
void JacksOrBetterScene::onEnter() {
    engine::Scene::onEnter();
    AudioManager::getInstance()->playbgMusic("jacks_poker_bg", false);
    AnalyticsData::startRecording(kRecording);
    // The store's purchase outcome needs nothing of this table, but coins bought there show.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { refreshCoin(); }, kRefreshNotification);
}

// Besides undoing onEnter, this saves the player's data and clears the purchase listener that
// btnDEALCallback and btnBuyCallback hand out.
void JacksOrBetterScene::onExit() {
    engine::Scene::onExit();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    AnalyticsData::stopRecording(kRecording);
    DataCenter::saveDataToParse();
    // A store left open for this table must not answer a table that is gone.
    DataCenter::getInstance()->forgetPurchaseListener(this);
    engine::ui::LayoutReader::destroyInstance();
}

// ---------------------------------------------------------------- card turns

bool JacksOrBetterScene::showsFace(int slot) const {
    if (slot < 0 || slot >= kHandSize) {
        return false;
    }
    const Slot& s = slots_[static_cast<size_t>(slot)];
    return s.face && s.face->isVisible();
}

// Turns one card face up. The back waits 0.2 s, turns edge-on in 0.1 s and hides; the face waits
// 0.3 s, appears edge-on and opens in 0.1 s, so showResult runs 0.4 s after the call. Older turns
// are stopped first, so a card change still pending on the back would be lost: call this only when
// the new card is in place.
void JacksOrBetterScene::flipCardToFront(int slot, int resultType) {
    Slot& s = slots_[static_cast<size_t>(slot)];
    s.back->stopAllActions();
    s.face->stopAllActions();
    s.back->runAction(
        engine::Sequence::create(engine::DelayTime::create(kFlipDelay), turn(0.0f), engine::Hide::create()));
    s.face->runAction(engine::Sequence::create(
        engine::DelayTime::create(kFlipDelay + kHalfTurn), engine::Show::create(), turn(270.0f),
        engine::CallFunc::create([this, slot, resultType] { showResult(slot, resultType); })));
}

// Turns one card face down and then replaces it. The face closes in 0.1 s, the back opens in the
// next 0.1 s, and changeCard runs 0.2 s after the call, when the face is hidden and the player
// cannot see the swap. The card stays face down until a separate flipCardToFront.
void JacksOrBetterScene::resumeCardToBack(int slot, int position, int changeType) {
    Slot& s = slots_[static_cast<size_t>(slot)];
    s.back->stopAllActions();
    s.face->stopAllActions();
    s.face->runAction(engine::Sequence::create(turn(0.0f), engine::Hide::create()));
    s.back->runAction(engine::Sequence::create(engine::DelayTime::create(kHalfTurn), engine::Show::create(),
                                               turn(270.0f),
                                               engine::CallFunc::create([this, slot, position, changeType] {
                                                   changeCard(slot, position, changeType);
                                               })));
}

// Replaces the card at a position in the table, then redraws the slot from the table. The draw to
// use depends on what started the turn, and setPokerView must come last or the slot would show the
// old card.
void JacksOrBetterScene::changeCard(int slot, int position, int changeType) {
    switch (changeType) {
        case CHANGE_DEAL:
            refreshTableCard(position);
            break;
        case CHANGE_DRAW:
            changeTableOneCard(position);
            break;
        case CHANGE_SAMPLE:
            changePayoutTableCard(position);
            break;
        case CHANGE_DOUBLE:
            changeDoubleWinCard(position);
            if (position == 0) {
                // Position 0 is the dealer's card. Its number is kept at the moment it is drawn,
                // for btnFlipDoubleWinCallback to compare with the pick.
                dealerNumber_ = table_.dealerNumber();
            }
            break;
        default:
            engine::log("JacksOrBetterScene: unknown card change %d", changeType);
            break;
    }
    setPokerView(table_.card(position), slot);
    // Set at the end of the turn, not at the start, so a touch during the turn cannot pick a card
    // that has not been replaced yet. Any other kind of change clears it and gives the slot back
    // to holding.
    slots_[static_cast<size_t>(slot)].flipsForDouble = changeType == CHANGE_DOUBLE;
}

// Turns up the cards that are not held, as the held ones kept their faces throughout. The number
// turned must equal cardsToTurn_, or the countdown in showResult would miss zero and busy_ would
// stay set.
void JacksOrBetterScene::flipAllcard(int resultType) {
    for (int slot = 0; slot < kHandSize; ++slot) {
        if (!table_.card(slot).held) {
            flipCardToFront(slot, resultType);
        }
    }
    playEffect("flip_card");
}

// Runs once for each card that has finished turning up. The dealer's card needs no action and the
// picked card settles the gamble by itself; in the other cases the cards finish one by one and
// only the last one, which brings the count to 0, evaluates the hand.
void JacksOrBetterScene::showResult(int slot, int resultType) {
    (void)slot;
    if (resultType == RESULT_DEALER) {
        return;
    }
    if (resultType == RESULT_PICKED) {
        settleDoubleUp();
        return;
    }
    --cardsToTurn_;
    if (cardsToTurn_ == 0) {
        displayComputeResult(resultType);
    }
}

// Ends a round of turning and releases busy_. A dealt hand leads to holding, a drawn hand to
// payment, and a sample hand just back to idle.
void JacksOrBetterScene::displayComputeResult(int resultType) {
    if (resultType == RESULT_DEALT) {
        cardsToTurn_ = kHandSize;
        holdCount_ = 0;
        computeMatchResult();
        // The table proposes holds for the dealt hand, and the marks are then set from the cards'
        // own flags. The player can still change them through btnHoldCallback.
        holdCount_ = table_.autoHold();
        for (int slot = 0; slot < kHandSize; ++slot) {
            const bool held = table_.card(slot).held != 0;
            show(slots_[static_cast<size_t>(slot)].hold, held);
            show(slots_[static_cast<size_t>(slot)].select, held);
        }
        // Cards still to be replaced: with two of five held, three remain.
        cardsToTurn_ = kHandSize - holdCount_;
        show(tipsChose_, true);
        show(tipsDeal_, false);
        show(tipsLose_, false);
        phase_ = Phase::Holding;
        busy_ = false;
        return;
    }
    if (resultType == RESULT_DRAWN) {
        cardsToTurn_ = kHandSize;
        holdCount_ = 0;
        computeMatchResult();
        for (int slot = 0; slot < kHandSize; ++slot) {
            // After the draw the highlight no longer means held; it marks the cards that form the
            // scoring combination.
            show(slots_[static_cast<size_t>(slot)].select, table_.match().scoresAt(slot));
        }
        computeWin();
        // The bet can change again only now that the hand is paid; it was locked at the deal, so
        // the bet charged and the bet paid on are the same.
        setBetButtonsTouchable(true);
        phase_ = Phase::Idle;
        busy_ = false;
        return;
    }
    // The sample hand of a payout row: ranked, nothing paid or shown.
    computeMatchResult();
    phase_ = Phase::Idle;
    busy_ = false;
}

// ---------------------------------------------------------------- deal, hold, draw

void JacksOrBetterScene::btnDEALCallback() {
    if (busy_) {
        return;
    }
    table_.countDeal();
    // Set before the balance is checked, so each early return below must clear it again or the
    // table would accept no further deal.
    busy_ = true;
    cardsToTurn_ = kHandSize;
    // The price of keeping a lost win is fixed at the deal. Stepping the bet after the draw does
    // not alter what settleDoubleUp offers for this hand.
    table_.setGemPrice(JacksOrBetterTable::gemPriceFor(DataCenter::getInstance()->getBetNum()));
    const DataGlobal& global = DataCenter::getInstance()->getGlobalData();
    coins_.setDisplayed(global.coinNum);
    // The balance is unsigned, so the bet is converted for the comparison; refreshTotalBet keeps
    // it at 100 or more, so the conversion cannot wrap. A balance equal to the bet is enough to
    // play.
    if (global.coinNum < static_cast<uint32_t>(totalBet_)) {
        DataCenter::getInstance()->buyForShortfall(this, PURCHASE_COIN);
        busy_ = false;
        return;
    }
    cosumeCoin();
    resetWinNum();
    enablePayoutMenu(false);
    show(loseWinPanel_, false);
    resetCardPool();
    bool turnedDown = false;
    if (firstDeal_) {
        // The hand dealt when the table opened is the one shown: back in play, so the
        // draw cannot repeat one of its cards.
        table_.markHandDealt();
    }
    // The opening hand is already face down and just turns up, giving its result after 0.4 s.
    // Later hands turn down first: the cards change at 0.2 s, flipAllcard starts at 0.3 s and the
    // result comes at 0.7 s.
    for (int slot = 0; slot < kHandSize; ++slot) {
        Slot& s = slots_[static_cast<size_t>(slot)];
        s.panel->setTouchEnabled(true);
        s.flipsForDouble = false;
        inVisibleHoldView(slot);
        if (firstDeal_) {
            flipCardToFront(slot, RESULT_DEALT);
        } else {
            resumeCardToBack(slot, slot, CHANGE_DEAL);
            turnedDown = true;
        }
    }
    playEffect("flip_card");
    firstDeal_ = false;
    // The panels are touchable already, but btnHoldCallback ignores them in this phase, until the
    // dealt result switches to Holding.
    phase_ = Phase::Drawing;
    if (turnedDown) {
        after(kFlipAllDelay, [this] { flipAllcard(RESULT_DEALT); });
    }
    show(buttonDeal_, false);
    show(buttonChange_, true);
    show(tipsDoubleWin_, false);
    show(tipsLose_, false);
    show(tipsDeal_, false);
    show(tipsPick_, false);
    show(dealerLabel_, false);
    show(tipsChose_, true);
    setBetButtonsTouchable(false);
    AnalyticsData::recordingEvent("Play_Jacks_or_Better");
}

// Flips a hold in the table and mirrors it in the slot's marks. The held count follows by one
// either way, which keeps cardsToTurn_ at the number of cards the draw would replace.
void JacksOrBetterScene::btnHoldCallback(int slot) {
    // Holds change only between the deal's result and the draw (not while cards turn).
    if (phase_ != Phase::Holding || slot < 0 || slot >= kHandSize) {
        return;
    }
    const bool held = table_.toggleHold(slot);
    show(slots_[static_cast<size_t>(slot)].hold, held);
    show(slots_[static_cast<size_t>(slot)].select, held);
    holdCount_ += held ? 1 : -1;
    cardsToTurn_ = kHandSize - holdCount_;
}

// Replaces the cards that are not held. Hiding the hold marks does not release the holds:
// flipAllcard reads the flags from the table 0.3 s later to leave those cards alone.
void JacksOrBetterScene::btnChangeCallback() {
    if (busy_) {
        return;
    }
    busy_ = true;
    phase_ = Phase::Drawing;
    int turned = 0;
    for (int slot = 0; slot < kHandSize; ++slot) {
        slots_[static_cast<size_t>(slot)].panel->setTouchEnabled(false);
        if (!table_.card(slot).held) {
            resumeCardToBack(slot, slot, CHANGE_DRAW);
            ++turned;
        }
        inVisibleHoldView(slot);
    }
    playEffect("flip_card");
    // Counted from the cards that really turn, so a sample hand shown during the hand (which
    // leaves no count behind) still ends in the draw's result.
    cardsToTurn_ = turned;
    // With all cards held nothing turns, so no callback would ever report a result; the hand is
    // evaluated directly instead.
    if (turned > 0) {
        after(kFlipAllDelay, [this] { flipAllcard(RESULT_DRAWN); });
    } else {
        displayComputeResult(RESULT_DRAWN);
    }
    show(buttonDeal_, true);
    show(buttonChange_, false);
    show(tipsChose_, false);
}

// Has the table pay the hand and shows exactly one of three tips: double up for a win that may be
// gambled, deal again for a win at the cap, or lost when the multiplier is 0 or less.
void JacksOrBetterScene::computeWin() {
    const PokerHandPay pay = table_.computeWin();
    // A win held at the cap is not offered to the double-up: the table says deal again.
    const bool offer = JacksOrBetterTable::canDoubleUp(pay.win);
    show(tipsDoubleWin_, pay.multiplier > 0 && offer);
    show(tipsDeal_, pay.multiplier > 0 && !offer);
    show(tipsLose_, pay.multiplier <= 0);
    refreshWinAndCoin();
    if (pay.multiplier > 0) {
        // The remainder picks one of three sounds, numbered 0 to 2.
        playEffect(formatted("poker_shout_%d", static_cast<int>(engine::lrand48() % 3)));
        playEffect("coin_drop");
    }
    // Asked after each drawn hand, won or not, so the table can decide from the outcome when an
    // advertisement is due.
    if (table_.takeAdTurn(pay.multiplier > 0)) {
        AdManager::showAd();
    }
}

// ---------------------------------------------------------------- double-up

void JacksOrBetterScene::btnDoubleWinCallback() {
    // Both the state and the current win are checked again here, so a touch on a button that is
    // still visible cannot start a gamble on a win that does not qualify.
    if (busy_ || !JacksOrBetterTable::canDoubleUp(DataCenter::getInstance()->getGlobalData().curWinNum)) {
        return;
    }
    busy_ = true;
    picked_ = false;
    phase_ = Phase::DoubleUp;
    resetCardPool();
    table_.clearHolds();
    // All cards are replaced, but slot 0 belongs to the dealer and cannot be touched. The others
    // stay face down until the player picks one.
    for (int slot = 0; slot < kHandSize; ++slot) {
        resumeCardToBack(slot, slot, CHANGE_DOUBLE);
        slots_[static_cast<size_t>(slot)].panel->setTouchEnabled(slot != 0);
        inVisibleHoldView(slot);
    }
    playEffect("flip_card");
    // While the gamble runs the tip says what to do instead of offering it again.
    show(tipsDoubleWin_, false);
    show(tipsPick_, true);
    show(dealerLabel_, true);
    // Only the dealer's card is turned up, at 0.3 s, after its replacement at 0.2 s.
    after(kFlipAllDelay, [this] { flipCardToFront(0, RESULT_DEALER); });
}

void JacksOrBetterScene::btnFlipDoubleWinCallback(int slot) {
    // One pick of slots 1 to 4, once its new card is in place.
    if (phase_ != Phase::DoubleUp || picked_ || slot < 1 || slot >= kHandSize ||
        !slots_[static_cast<size_t>(slot)].flipsForDouble || !slots_[0].flipsForDouble) {
        return;
    }
    // Closes the pick before the card starts turning, so a second touch in the 0.4 s before
    // settlement is ignored.
    picked_ = true;
    // The outcome is decided here from the two numbers but applied in settleDoubleUp, once the
    // picked card is face up; paying now would reveal the result early.
    doubleFactor_ = JacksOrBetterTable::doubleFactor(table_.card(slot).number, dealerNumber_);
    flipCardToFront(slot, RESULT_PICKED);
    playEffect("flip_card");
    disableCardTouchable();
}

// Applies the outcome stored at the pick. A win may be gambled again unless it is at the cap, a
// tie asks for a new deal, and a loss opens the panel that offers the saved win for gems. Clearing
// busy_ at the end makes deal and double-up available again.
void JacksOrBetterScene::settleDoubleUp() {
    const PokerDoubleUp result = table_.settleDoubleUp(doubleFactor_);
    show(tipsPick_, false);
    // A won gamble offers the next one, unless the win is held at the cap.
    show(tipsDoubleWin_, result.factor == DOUBLE_WON && JacksOrBetterTable::canDoubleUp(result.win));
    if (result.factor == DOUBLE_WON && !JacksOrBetterTable::canDoubleUp(result.win)) {
        show(tipsDeal_, true);
    }
    if (result.factor == DOUBLE_TIE) {
        show(tipsDoubleWin_, false);
        show(tipsDeal_, true);
    } else if (result.factor == DOUBLE_LOST) {
        show(tipsDoubleWin_, false);
        show(tipsLose_, true);
        if (keepGemLabel_) {
            keepGemLabel_->setString(formatted("Keep your WIN with %d gems?", table_.gemPrice()));
        }
        if (loseWinNumLabel_) {
            ToolsFont::showFontNum(loseWinNumLabel_, static_cast<uint32_t>(table_.savedWin()), NUM_TYPE_WIN);
        }
        show(loseWinPanel_, true);
    }
    refreshWinAndCoin();
    if (result.factor != DOUBLE_LOST) {
        playEffect("coin_drop");
    }
    phase_ = Phase::Idle;
    busy_ = false;
}

// Buys back the win lost in the gamble. The panel closes only if keepWin succeeds.
void JacksOrBetterScene::btnDoubleWinYesCallback() {
    if (!table_.keepWin(this)) {
        // The store opened; the offer stays for when the player comes back with gems.
        return;
    }
    refreshWinAndCoin();
    show(loseWinPanel_, false);
    // The win is back: the table no longer says there was none.
    show(tipsLose_, false);
    show(tipsDeal_, true);
    playEffect("coin_drop");
    AnalyticsData::recordingEvent("Jacks_or_Better_Consume_Gems");
}

void JacksOrBetterScene::btnDoubleWinNoCallback() {
    show(loseWinPanel_, false);
    playEffect("btn_click");
}

// ---------------------------------------------------------------- bet, payout, home, store

void JacksOrBetterScene::stepBet(int step) {
    DataCenter* data = DataCenter::getInstance();
    // The ladder repeats values; step until the value changes (a ladder of one value stops
    // after a full round).
    int value = bet_;
    for (int tries = 0; tries < DataCenter::kBetCount; ++tries) {
        value = data->getAnyBetNum(data->getGlobalData().curBetIndex + step);
        if (value != bet_) {
            break;
        }
    }
    bet_ = value;
    refreshTotalBet();
}

void JacksOrBetterScene::btnBetPlusCallback() {
    stepBet(+1);
    playEffect("increase_bet");
}

void JacksOrBetterScene::btnBetMinusCallback() {
    stepBet(-1);
    playEffect("decrease_bet");
}

// Raises a bet below 1 to 1, then derives the total as bet x 100, so a bet of 5 costs 500 coins.
// The total is also stored in the player's data and saved at once.
void JacksOrBetterScene::refreshTotalBet() {
    if (bet_ < 2) {
        bet_ = 1;
    }
    totalBet_ = bet_ * 100;
    if (totalBetLabel_) {
        ToolsFont::showFontNum(totalBetLabel_, static_cast<uint32_t>(totalBet_), NUM_TYPE_TOTAL_BET);
    }
    player().totalBetNum = totalBet_;
    DataCenter::getInstance()->saveGAMEData();
}

// Changes touch and brightness together, so a locked button also looks locked.
void JacksOrBetterScene::setBetButtonsTouchable(bool on) {
    for (Widget* button : {betPlus_, betMinus_}) {
        if (button) {
            button->setTouchEnabled(on);
            button->setBright(on);
        }
    }
}

void JacksOrBetterScene::btnPayoutCallback() {
    playEffect("btn_click");
    // The sample cards turn like a deal: not while other cards are turning.
    if (busy_) {
        return;
    }
    if (!payoutMenu_) {
        enablePayoutMenu(true);
        // Must come before displayPayout, which overwrites chosenRow_: the old value is needed to
        // hide the previous row's marker. In the other order that marker would stay lit.
        chosePayoutItem(0);
        displayPayout(0);
    } else {
        enablePayoutMenu(false);
    }
}

void JacksOrBetterScene::btnChoosePayoutCallback(int row) {
    playEffect("btn_click");
    if (busy_ || !payoutMenu_) {
        return;
    }
    chosePayoutItem(row);
    displayPayout(row);
}

// The paytable and the tip area exclude each other; opening one hides the other.
void JacksOrBetterScene::enablePayoutMenu(bool on) {
    payoutMenu_ = on;
    show(payoutTips_, on);
    show(tipsArea_, !on);
}

void JacksOrBetterScene::chosePayoutItem(int row) {
    // The stored row is clamped as well as the new one, so neither can index outside the marker
    // array.
    show(payoutChosen_[static_cast<size_t>(std::clamp(chosenRow_, 0, kPokerRankCount - 1))], false);
    const int chosen = std::clamp(row, 0, kPokerRankCount - 1);
    show(payoutChosen_[static_cast<size_t>(chosen)], true);
    chosenRow_ = chosen;
}

// Shows an example hand for a paytable row, using the same turns as a deal. busy_ stays set until
// the last card is up; the result is then ranked without payment.
void JacksOrBetterScene::displayPayout(int row) {
    chosenRow_ = std::clamp(row, 0, kPokerRankCount - 1);
    busy_ = true;
    phase_ = Phase::Payout;
    cardsToTurn_ = kHandSize;
    show(dealerLabel_, false);
    // The sample replaces the hand: nothing stays held, so the draw replaces every card.
    table_.clearHolds();
    holdCount_ = 0;
    // Remembered because firstDeal_ is cleared before the last test below. Once a sample has
    // replaced the opening hand, the next deal must draw new cards.
    const bool first = firstDeal_;
    for (int slot = 0; slot < kHandSize; ++slot) {
        Slot& s = slots_[static_cast<size_t>(slot)];
        inVisibleHoldView(slot);
        s.panel->setTouchEnabled(false);
        s.flipsForDouble = false;
        // Three cases: before the first deal the cards are swapped behind their backs and turned
        // up at once; a card that is face down later is swapped now and waits for the common turn;
        // a face-up card must turn down first.
        if (first) {
            changePayoutTableCard(slot);
            setPokerView(table_.card(slot), slot);
            flipCardToFront(slot, RESULT_PAYOUT_FIRST);
        } else if (!showsFace(slot)) {
            changePayoutTableCard(slot);
            setPokerView(table_.card(slot), slot);
        } else {
            resumeCardToBack(slot, slot, CHANGE_SAMPLE);
        }
    }
    firstDeal_ = false;
    if (!first) {
        // Every card is face down by then, whether it was already or has just turned.
        after(kFlipAllDelay, [this] { flipAllcard(RESULT_PAYOUT); });
    }
}

void JacksOrBetterScene::btnHomeCallback() {
    playEffect("btn_click");
    if (player().starNum > 1) {
        AdManager::showAd();
    }
    SceneManager::getInstance()->showSelect();
}

void JacksOrBetterScene::btnBuyCallback() {
    DataCenter::getInstance()->justBuy(this, PURCHASE_COIN);
    playEffect("btn_click");
}

// ---------------------------------------------------------------- display

void JacksOrBetterScene::setPokerView(const Poker_card& card, int slot) {
    Slot& s = slots_[static_cast<size_t>(slot)];
    if (s.face) {
        s.face->loadTexture(pokerSuitPicture(card.suit));
        fitFace(s);
    }
    const char* font = card.isRed() ? kRedFont : kBlackFont;
    for (engine::ui::TextBMFont* number : {s.num1, s.num2}) {
        if (number) {
            number->setFntFile(font);
            number->setString(getPokerCardNum(card.number));
        }
    }
}

// For example, a 200 x 300 picture in a 100 x 150 slot gets scale 0.5. The labels then get scale
// 0.7 / 0.5 = 1.4, and the first sits at x 22 / 0.5 = 44 and y 300 - 26 / 0.5 = 248. The face's
// own scale halves these again, so on screen the number keeps scale 0.7 and an inset of 22 by 26.
void JacksOrBetterScene::fitFace(Slot& s) {
    // The suit pictures are shared with the double-up, whose cards are larger: the face is
    // scaled to the slot, and the number labels sit in its corners at their own size.
    const engine::Size picture = s.face->getContentSize();
    const engine::Size box = s.panel->getContentSize();
    // A picture without a size would make the divisions below fail, so the face keeps its earlier
    // scale.
    if (picture.width <= 0.0f || picture.height <= 0.0f) {
        return;
    }
    // The smaller ratio keeps the picture's proportions and lets it fit the slot in both
    // directions.
    const float scale = std::min(box.width / picture.width, box.height / picture.height);
    s.face->setScale(scale);
    const engine::Vec2 corner(std::min(kNumberInset, picture.width * 0.5f),
                              std::min(kNumberInset + 4.0f, picture.height * 0.5f));
    if (s.num1) {
        s.num1->setScale(kNumberScale / scale);
        s.num1->setPosition(engine::Vec2(corner.x / scale, picture.height - corner.y / scale));
    }
    if (s.num2) {
        s.num2->setScale(kNumberScale / scale);
        s.num2->setPosition(engine::Vec2(picture.width - corner.x / scale, corner.y / scale));
    }
}

std::string JacksOrBetterScene::getPokerCardNum(int number) {
    return pokerNumberName(number);
}

void JacksOrBetterScene::inVisibleHoldView(int slot) {
    show(slots_[static_cast<size_t>(slot)].hold, false);
    show(slots_[static_cast<size_t>(slot)].select, false);
}

// Needs no null test, because initBottomLayout fails unless each slot has its panel.
void JacksOrBetterScene::disableCardTouchable() {
    for (Slot& s : slots_) {
        s.panel->setTouchEnabled(false);
    }
}

// Brings both counters to the stored values after a payment or a gamble. A negative win is shown
// as 0.
void JacksOrBetterScene::refreshWinAndCoin() {
    const DataGlobal& global = DataCenter::getInstance()->getGlobalData();
    // The win rolls up from 0 every time.
    win_.setDisplayed(0);
    win_.rollTo(std::max(global.curWinNum, 0), kRollSeconds);
    refreshCoin();
}

void JacksOrBetterScene::refreshCoin() {
    coins_.rollTo(DataCenter::getInstance()->getGlobalData().coinNum, kRollSeconds);
}

// Clears the stored win together with the label, so a new hand starts without a win that could
// still be doubled.
void JacksOrBetterScene::resetWinNum() {
    player().curWinNum = 0;
    win_.showNow(0);
}

// The charge shows at once instead of rolling, so the label already holds the reduced balance when
// a later win rolls it up.
void JacksOrBetterScene::cosumeCoin() {
    table_.cosumeCoin(static_cast<uint32_t>(totalBet_));
    coins_.showNow(DataCenter::getInstance()->getGlobalData().coinNum);
}

void JacksOrBetterScene::cosumeGem(int gems) {
    DataCenter::getInstance()->consumeGEM(gems, this);
}

// Lists what the scene needs from its layout, with the widget types the lookups cast to. The paths
// repeat those used by the init methods, so a widget renamed or added there must be changed here
// too.
ScreenContent JacksOrBetterScene::screenContent() {
    ScreenContent content{kOwner, {{kLayoutFile, {}}}, {kRedFont, kBlackFont}};
    std::vector<WidgetLookup>& widgets = content.layouts[0].widgets;
    widgets = {{"Panel_bottom", ""},
               {"Panel_bottom/Button_home", "Button"},
               {"Panel_bottom/Button_payout", "Button"},
               {"Panel_bottom/Button_buy", "Button"},
               {"Panel_bottom/Button_deal", "Button"},
               {"Panel_bottom/Button_change", "Button"},
               {"Panel_bottom/Panel_coin/BitmapLabel_coin_num", "TextBMFont"},
               {"Panel_bottom/Panel_totalbet/BitmapLabel_totalbet_num", "TextBMFont"},
               {"Panel_bottom/Panel_totalbet/Button_totalbet_plus", "Button"},
               {"Panel_bottom/Panel_totalbet/Button_totalbet_minus", "Button"},
               {"Panel_bottom/Panel_win/BitmapLabel_win_num", "TextBMFont"},
               {"Panel_double_win", ""},
               {"Panel_double_win/BitmapLabel_tips_deal", "TextBMFont"},
               {"Panel_double_win/BitmapLabel_tips_lose", "TextBMFont"},
               {"Panel_double_win/BitmapLabel_tips_chose", "TextBMFont"},
               {"Panel_double_win/BitmapLabel_tips_doublewin", "TextBMFont"},
               {"Panel_double_win/BitmapLabel_tips_doublewin/Button_double_win", "Button"},
               {"Panel_double_win/BitmapLabel_tips_pick", "TextBMFont"},
               {"Panel_poker_pool/BitmapLabel_dealer", "TextBMFont"},
               {"Panel_payout_tips", ""},
               {"Panel_lose_win", ""},
               {"Panel_lose_win/BitmapLabel_tips_keepgem", "TextBMFont"},
               {"Panel_lose_win/BitmapLabel_win_num", "TextBMFont"},
               {"Panel_lose_win/Button_yes", "Button"},
               {"Panel_lose_win/Button_no", "Button"}};
    // Slot names count from 1, as in initBottomLayout, so the loop runs to kHandSize inclusive;
    // the paytable rows below do the same.
    for (int i = 1; i <= kHandSize; ++i) {
        const std::string slot = "Panel_poker_pool/" + formatted(kSlotName, i);
        widgets.push_back({slot, ""});
        widgets.push_back({slot + "/Image_poker_bg", "ImageView"});
        widgets.push_back({slot + "/Image_poker_face", "ImageView"});
        widgets.push_back({slot + "/Image_poker_face/BitmapLabel_num1", "TextBMFont"});
        widgets.push_back({slot + "/Image_poker_face/BitmapLabel_num2", "TextBMFont"});
        widgets.push_back({slot + "/Image_poker_select", "ImageView"});
        widgets.push_back({slot + "/BitmapLabel_hold", "TextBMFont"});
    }
    for (int row = 1; row <= kPokerRankCount; ++row) {
        const std::string path = "Panel_payout_tips/" + formatted(kPayoutRow, row);
        widgets.push_back({path, "TextBMFont"});
        widgets.push_back({path + "/Panel_payout_chosen", ""});
    }
    // Cards are drawn at random, so the picture of each suit is listed in addition to the two
    // number fonts.
    for (int suit = 0; suit < kSuitCount; ++suit) {
        content.files.push_back(pokerSuitPicture(suit));
    }
    return content;
}
