// The screen of one slot machine: its layout, the reel layer, the stake, the spin cycle with
// automatic play, the settlement's listener operations, the big/mega/five-of-a-kind popups,
// the free-spin series, the bonus announcement and hand-over to a bonus layer, the
// experience bar and the level-up, the random reward button, ads on their counters, and the
// top and bottom bars.
//
// A theme derives from it and overrides only what tells machines apart: launchBonusGame()
// (which bonus layer three bonus symbols open, usually through openBonusLayer), the
// background decoration (decorateBackground), its music (playThemeMusic) and its purchase
// listener name. Everything else is this class.
//
// What a popup over the slot scene may call (the double-up, the paytable, the bonus layers,
// the video reward). Find the scene as the running scene (dynamic_cast to SlotUIScene) or
// reach its listener side through SlotController::plistener:
//   - onRefreshSlotUIScene(): after the popup changed coins or gems in the data center
//     (the labels roll up to the new balances);
//   - refreshCoinAndGem(): the same without touching the win label;
//   - setRemindLabel(text): a line in the remind label;
//   - popupClosed(): the popup is gone and the player may spin again (re-enables the spin
//     and bet buttons when no spin, announcement or free-spin series runs);
//   - getRandomBonusKind(): the kind of the random reward button's video (0 gems,
//     1 experience, 2 coins), with DataCenter::getRandomBonusNum() the amount;
//   - a bonus layer never calls into the scene: it sets DataCenter::setBonusWinNum and posts
//     "BONUS_END" with itself as the object; it never touches coins.
// Popups never change spinMode themselves; the double-up button has already set it to 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/Types.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Scene.h"
#include "game/app/UICallbackListener.h"
#include "game/content/ScreenContent.h"
#include "game/services/FbShareListener.h"
#include "game/slot/SlotUISceneListener.h"
#include "game/store/PurchaseListener.h"

namespace engine {
class Armature;
class ProgressTimer;
namespace ui {
class Button;
class ImageView;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine
class SlotMachine;

// What the scene did with coins and spins, for the soak's ledger and the tests. Coins are
// counted here once each: the stake when taken, a settled spin's win when credited, the
// bonus win when credited, the level-up reward when paid.
struct SlotSceneEvent {
    enum Kind {
        Stake,           // a paid spin's stake taken (amount); mode 0 or 1
        SpinSettled,     // a spin settled and its win credited (amount); mode 0, 1 or 2
        FreeSpinsWon,    // a free-spin series announced (amount: the free spins)
        FreeSpinsEnded,  // a series ended (amount: its total, reported to the pool)
        BonusStarted,    // a bonus layer was opened (or could not be: amount -1)
        BonusPaid,       // the bonus win credited (amount)
        LevelUp,         // the level rose (amount: the new level)
        LevelUpReward,   // the level-up reward paid (amount)
        StoreOpened,     // the coins did not cover the stake; the coin store opened
    };
    Kind kind;
    int mode;
    long long amount;
};

class SlotUIScene : public engine::Scene,
                    public SlotUISceneListener,
                    public PurchaseListener,
                    public FbShareListener,
                    public UICallbackListener {
  public:
    // Names shared with the screens that post them.
    static constexpr const char* kAutoSpinNotification = "AUTO_SPIN";
    static constexpr const char* kBonusEndNotification = "BONUS_END";
    static constexpr const char* kAddExpNotification = "ADD_EXP_NOTIFY";
    static constexpr const char* kDelRandomBonusNotification = "DEL_RANDOM_BONUS_BUTTON";
    static constexpr const char* kRefreshCoinGemNotification = "REFRESH_COIN_GEM_NOTIFY";
    static constexpr const char* kPopupAnimFile = "PopupAnim.ExportJson";
    static constexpr const char* kFeatureAnimFile = "FreeSpinAnim.ExportJson";
    static constexpr const char* kProgressFrame = "progress.png";
    static constexpr const char* kExpIcon = "icon_exp.png";
    // Seconds the spin button must be held for automatic play.
    static constexpr float kLongPressSeconds = 1.0f;
    // Paid spins before an interstitial ad (the 61st restarts the count).
    static constexpr int kSpinsPerAd = 60;
    // Layers over the scene.
    static constexpr int kBonusZOrder = 5;
    static constexpr int kDoubleWinZOrder = 3;
    // The random reward button: above the reels, under every popup layer.
    static constexpr int kRandomBonusZOrder = kDoubleWinZOrder - 1;
    static constexpr int kPopupZOrder = 100;
    // Seconds between the screen built and interrupted play given back.
    static constexpr float kResumeDelay = 0.5f;

    ~SlotUIScene() override;

    // Refuses (create gives none) a machine the catalogue lacks or whose layout is not in
    // the resource folder, so the scene manager can take the player back.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // --- building ---
    // The common part: layer, layout, decoration, level data, bars, reels, remind label,
    // armatures. False when the layout cannot be read.
    virtual bool initSlotUIScene();
    // The machine's level data and the stake; the casino plays its own bet scale.
    virtual void initLevelData(const class Resource& resource);
    void initTop();
    void initBottom();
    void initSlotMachine();
    void initRemindLabel();
    void initAnimation();
    void initPopAnimation();
    // An armature of that name centred on the screen at the popups' z-order, its movements
    // and frame events going to the two handlers.
    engine::Armature* addCentredArmature(const char* name,
                                         void (SlotUIScene::*onMovement)(int, const std::string&),
                                         void (SlotUIScene::*onFrameEvent)(const std::string&));

    // --- what a theme supplies ---
    virtual void launchBonusGame() = 0;
    virtual void stopBonusGame() {}
    // The paytable button opens the paytable itself; themes add nothing here.
    virtual void launchPaytable() {}
    virtual void bgAnimation(float) {}
    // Particles and effects on "Image_bg"; nothing in the base.
    virtual void decorateBackground(engine::ui::Widget* background) { (void)background; }
    // The theme's own music after the remind label is built; nothing in the base.
    virtual void playThemeMusic() {}

    // --- UICallbackListener, SlotUISceneListener, PurchaseListener, FbShareListener ---
    void callBackVoid() override {}
    void onRefreshSlotUIScene() override;
    void showDoubleWin() override;
    void showSpinResult() override;
    void showFreeSpin() override;
    void showAutoSpin() override;
    void showFreeSpinAnim() override;
    void showBonusAnim() override;
    void showBigWinAnim() override;
    void showMegaWinAnim() override;
    void showFiveofkindAnim() override;
    void buySuccess() override;
    void buyFail() override {}
    void buyCancel() override {}
    std::string getPurchageListerName() override { return "SLOTS"; }
    virtual void refreshTotalBet();
    void refreshCoin() override;

    // --- the spin cycle ---
    void spinOperation(engine::Ref* sender);
    void normalSpin();
    void freeSpin();
    void cosumeCoin();
    void resetWinNum();
    void refreshWinData();
    void refreshCoinAndGemData();
    void refreshCoinAndGem();
    void btnSpinLongPressCallBack(float dt);
    void btnAutoSpinCallback();
    void showBonusWinAnim(engine::Ref* layer);

    // --- controls ---
    void btnBuyCallback(PurchaseKinds kind);
    virtual void btnBetPlusCallback();
    virtual void btnBetMinusCallback();
    void btnBackCallback();
    // The back key (the host's back button, Escape, Backspace): closes the popup on top, stops
    // automatic play, or does what the home button does once nothing runs (SlotUISceneKeys.cpp).
    void btnBackKeyCallback();
    // A popup layer (menu, paytable, store, double-up, bonus game, ...) is over the machine.
    bool isPopupOpen() const;
    void btnSettingCallback();
    void btnPaytableCallback();
    void btnDoubleWinCallback();
    void btnWatchVideoCallback(int kind);
    void showNextSlot(int index);
    void changeBtnStatus(engine::ui::Widget* button, bool on);
    void enableBottomBtn(bool on);
    void refreshUIDataAfterUpgrade();
    void setRemindLabel(const std::string& text);
    void popupClosed();
    void logEventToFlurry(int kind);

    // --- experience and level-up ---
    // A spin's own experience: stored (YB saved) unless `stored` says it already is, and shown.
    void addProgress(int kind, bool stored = false);
    // Six experience icons fly from a world point to the bar; each adds perIcon to the
    // displayed bar on arrival (0: none), the first plays the star.
    void animGemEffect(const engine::Vec2& worldFrom, float perIcon);
    void animAddProgress(float amount);
    void expAmInnerPanelStar();
    void showExpDiamondAnim();
    // Stores a gain (YB saved) and shows it.
    void addExp(float amount);
    // Shows a gain already stored: seven parts 0.05 s apart on the displayed bar.
    void showExpGain(float amount);
    void animAddExp(float amount);
    void showAddExpAnim(engine::Ref* sender);
    void upgradeStars();

    // --- random reward button ---
    void showWatchVideoButton();
    void delRandomBonusBtn(engine::Ref* sender);

    // --- state, for popups, the soak and tests ---
    SlotMachine* getSlotMachine() const { return slotMachine; }
    engine::ui::Widget* getLayout() const { return layout; }
    bool isSpinBusy() const { return spinBusy; }
    bool isFreeSpinRunning() const { return freeSpinRunning; }
    int getSpinCounter() const { return spinCounter; }
    void setSpinCounter(int value) { spinCounter = value; }
    int getWinNum() const { return winNum; }
    uint32_t getCoinsShown() const { return coinsShown; }
    float getDisplayedProgress() const;
    int getRandomBonusKind() const { return randomBonusKind; }
    engine::ui::Widget* getRandomBonusButton() const { return randomBonusButton; }
    engine::Armature* getPopupAnim() const { return popupAnim; }
    engine::ui::TextBMFont* getPopupWinLabel() const { return popupWinLabel; }
    engine::Armature* getFeatureAnim() const { return featureAnim; }
    engine::Node* getBonusLayer() const { return bonusLayer.get(); }
    // True when nothing runs: no spin, announcement, bonus, level-up or series, the reels
    // stand still.
    bool isIdle() const;
    // True while leaving would lose what the player is owed or freeze the next visit: the
    // reels run, a level-up, a bonus (its announcement included) or a series is under way,
    // or an announcement waits. The home button and the back key wait then.
    bool mustStay() const;
    // Every coin and spin event, in order (the soak's ledger and the tests listen here).
    void setEventObserver(std::function<void(const SlotSceneEvent&)> observer) {
        eventObserver = std::move(observer);
    }

    // The files and widgets every machine layout must hold, for the content check.
    static ScreenContent screenContentOf(int machineId, const std::string& layoutFile);
    static std::vector<WidgetLookup> layoutWidgets();

  protected:
    // What every initLevelData shares: the level, coins and gems shown, the machine's lines
    // and reels.
    void initLevelCommon(const class Resource& resource);
    // Opens the bonus layer of that class over the scene at z-order 5 (PopupTable). A class
    // nobody installed yet ends the bonus at once with no win (one log line), so play goes on.
    void openBonusLayer(const std::string& className);
    engine::ui::Widget* seek(const std::string& path) const;
    // mode -1: the spin mode now.
    void emit(SlotSceneEvent::Kind kind, long long amount, int mode = -1);

  private:
    void bindButtons();
    // The win and level labels keep to their room in the bottom bar, whatever their length.
    void fitBottomLabels();
    // Listens for the back key while the scene runs.
    void initBackKey();
    void playEffect(const char* name);
    void playEffectAfter(const char* name, float delay);
    // Plays a movement of popupAnim; without the armature the completion runs on the next frame.
    void playPopup(const std::string& movement);
    void onPopupMovement(int type, const std::string& movement);
    // Plays a movement of an armature; without it, `onMovement` hears its start and its
    // completion on the next frame, so the flow never waits for a file that is missing.
    void playMovement(engine::Armature* armature, const std::string& movement, const std::string& key,
                      void (SlotUIScene::*onMovement)(int, const std::string&));
    void onPopupFrameEvent(const std::string& event);
    void finishWinPopup(const std::string& movement);
    // The bonus or free-spin announcement a win popup (or the level-up that cut it short)
    // left waiting, the bonus first; false when none waits. Under a popup layer or a
    // level-up's popup it starts once they are gone.
    bool startPendingAnnouncement();
    void finishLevelUp();
    // A level-up whose popup has not ended when the scene goes: its reward is paid and the
    // level-up ends, so the next visit does not find it still playing.
    void endLevelUpInFlight();
    // A new featureAnim with its labels (popFont_45 for free spins, popFont_40 for the bonus).
    void createFeatureAnim(bool bonus);
    void playFeature(const std::string& movement);
    void onFeatureMovement(int type, const std::string& movement);
    void onFeatureFrameEvent(const std::string& event);
    void finishFreeSpinStart();
    void finishFreeSpinEnd();
    void finishBonusEnd();
    // Each once per bonus / series, at the animation's event or, without it, at its end.
    void creditBonus();
    void reportSeries();
    // Writes a series just won to the interrupted-play record.
    void recordSeriesWon();
    // Once, when the screen is built: gives back a series or a bonus game of this machine a
    // kill interrupted (PlayResume), after kResumeDelay seconds.
    void resumeInterruptedPlay();
    void hideFeatureLabels();
    void runShake(engine::Node* target);
    // A big win, mega win or five of a kind: the spin's win counts up in the popup over
    // `seconds`, a flash, and a fountain of coins (particles on their own generator).
    void celebrateWin(float seconds);
    // The free-spin series' and the bonus game's banner: "Panel_banner" with "Label_banner",
    // across the screen above the reels while the announcement plays.
    void showBanner(const std::string& text);
    // A particle file played once at `at`, removed when done.
    void addParticles(const char* file, const engine::Vec2& at, int zOrder);
    void setSpinButtonEnabled(bool on);
    void setDisplayedProgress(float percent);

    engine::Layer* rootLayer = nullptr;
    engine::ui::Widget* layout = nullptr;
    SlotMachine* slotMachine = nullptr;

    engine::ui::TextBMFont* coinLabel = nullptr;
    engine::ui::TextBMFont* gemLabel = nullptr;
    engine::ui::TextBMFont* winLabel = nullptr;
    engine::ui::TextBMFont* totalBetLabel = nullptr;
    engine::ui::TextBMFont* levelLabel = nullptr;
    engine::ui::TextBMFont* remindLabel = nullptr;
    engine::ui::Widget* spinButton = nullptr;
    engine::ui::Widget* autoButton = nullptr;
    engine::ui::Widget* doubleWinButton = nullptr;
    engine::ui::Widget* betPlusButton = nullptr;   // "Button_minus" (see initBottom)
    engine::ui::Widget* betMinusButton = nullptr;  // "Button_add"
    engine::ui::Widget* rollPanel = nullptr;
    engine::ui::Widget* expBarBg = nullptr;
    engine::ProgressTimer* expBar = nullptr;

    bool spinBusy = false;
    bool freeSpinRunning = false;
    int savedSpinMode = 0;
    // What a series given back with a bonus game won inside it had paid before the kill: its
    // start after the bonus runs its total on from there, not from 0.
    int resumedSeriesWin = 0;
    int spinCounter = 0;
    int winNum = 0;
    uint32_t coinsShown = 0;
    engine::RefPtr<engine::Ref> finishedBonusLayer;
    // Held, so a layer that removed itself early still ends its bonus safely.
    engine::RefPtr<engine::Node> bonusLayer;
    engine::Armature* popupAnim = nullptr;
    engine::Armature* featureAnim = nullptr;
    bool featureIsBonus = false;
    // From the bonus announcement until its layer is open (or known to be missing).
    bool bonusAnnouncing = false;
    bool bonusCredited = true;
    bool seriesReported = true;
    bool resumeChecked = false;
    std::string resumeBonusLayer;                       // the layer an interrupted bonus game opens again
    engine::ui::TextBMFont* levelNumLabel = nullptr;    // bone "effect_level_font_num"
    engine::ui::TextBMFont* popupWinLabel = nullptr;    // the win popups' count-up
    engine::ui::TextBMFont* maxBetLabel = nullptr;      // bone "effect_level_higher_max_bet"
    engine::ui::TextBMFont* awardLabel = nullptr;       // bone "effect_level_award_credits"
    engine::ui::TextBMFont* fspTimesLabel = nullptr;    // bone "effect_freespin_times"
    engine::ui::TextBMFont* fspWinLabel = nullptr;      // bone "effect_freespin_result_win_num"
    engine::ui::TextBMFont* fspConLabel = nullptr;      // bone "effect_freespin_con"
    engine::ui::TextBMFont* fspYouWinLabel = nullptr;   // bone "effect_freespin_result_youwin"
    engine::ui::TextBMFont* fspCreditsLabel = nullptr;  // bone "effect_freespin_result_credits"
    engine::ui::Widget* randomBonusButton = nullptr;
    int randomBonusKind = 0;
    int popupResourcesLoaded = 0;
    bool longPressPending = false;

    // The experience animation: the bar value when the current step began, the step, the
    // part of it shown, and the level-ups reached during it.
    float expStepStart = 0.0f;
    float expStep = 0.0f;
    float expStepShown = 0.0f;
    int expLevelUps = 0;
    // Each spin's step has a number; the icons of a step that already raised the level add
    // nothing more to the emptied bar.
    int expStepSerial = 0;
    int expLevelUpSerial = -1;
    // Gains stored but not yet on the bar (a settled spin's gems before and while they show,
    // in parts): the home button keeps them, as the bar is about to show them.
    float expUnshown = 0.0f;
    int expPartsUnshown = 0;
    void expGainPending(float amount);

    std::function<void(const SlotSceneEvent&)> eventObserver;
};
