// Every change of scene goes through here: the loading scene replaces the running one, the
// target scene is built while the loading scene is visible, its sound set is loaded, the
// remote backup is sent, and the target replaces the loading scene. The store, offer and
// daily-bonus popups over the running scene arrive with their screens (marked below).
#pragma once

#include <memory>

#include "engine/core/base/Ref.h"
#include "engine/core/scene/Scene.h"
#include "game/app/LoadGameListener.h"
#include "game/app/SceneTable.h"
#include "game/data/DataScreens.h"
#include "game/store/PurchaseListener.h"

// It is also the data side's way to the screens (DataScreens): installed while it lives.
class SceneManager : public LoadGameListener, public DataScreens {
  public:
    // The singleton of this thread, created on first call.
    static SceneManager* getInstance();
    // Application end: destroys the singleton (see the destructor); the next getInstance
    // makes a new one.
    static void destroyInstance();
    static bool hasInstance();

    // Installs itself as the data side's screens.
    SceneManager();
    // Removes itself from the data side, then releases, in this order, the armature data cache, the
    // stock-pool manager, the level manager, the audio manager and the data center (which sends the remote
    // backup first).
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // A new loading scene replaces the running scene (or starts the engine with it).
    void showLoading();
    // First launch: the loading scene, then the player's data, the catalogue, the store's
    // product list and an interstitial preload, with lobby page one as the target.
    void showLoadingGame();
    // Back to the lobby page last shown (the data center's selectLevelSceneID).
    void showSelect();
    void showGame(int id);
    void showLuckyWheel();
    // Replaces the running scene with `scene`; nothing for nullptr.
    void showScene(engine::Scene* scene);

    // Builds the target scene, loads its sound set and sends the remote backup. False, with
    // a log line naming it, when the target's screen is not available or could not be built
    // (no factory, a missing layout, a failed init). A machine id makes that machine the
    // data center's current one before its scene is built.
    bool onLoadGameData() override;
    // The target could not be built: the player goes back to the scene they left instead of
    // staying on the loading scene (on the first launch there is none, and the loading scene
    // stays with its log line).
    void onLoadGameFailed() override;
    void onLoadGameSucceeded() override;

    // --- Added by the store and daily-bonus screens: showPurchase(PurchaseKinds),
    // hidePurchase(), reloadPurchaseItem(), showFirstPurchase(), showOtherDiscount(int),
    // showOtherDiscount(), showDiscount(), showDailyBonus(). They use the fields
    // isDiscountShown and discountItemID below and the store layer's tag.
    static constexpr int kPurchaseLayerTag = 1000;
    static constexpr int kPurchaseLayerZOrder = 100;

    // Fresh product details, then the store on the page of kind over the running scene.
    void showPurchase(PurchaseKinds kind) override;
    // Removes an open store after the current callback returns; nothing when none is open.
    void hidePurchase() override;
    // An open store rewrites its rows from the product details.
    void reloadPurchaseItem() override;
    // The running scene when it is a lobby page (tag SceneTable::kLobbyTag), else nullptr.
    PurchaseListener* runningPurchaseListener() override;
    // The line on a dark band near the top of the running scene, above the store, for
    // 2.5 s; a new line replaces the one still shown.
    void tellPlayer(const std::string& text) override;
    static constexpr int kNoticeTag = 1001;
    // The first-purchase offer, unless the player has bought anything before.
    void showFirstPurchase();
    // The discount offer with that offer id, unless that discount was bought before.
    void showOtherDiscount(int id);
    // The discount last shown.
    void showOtherDiscount();
    // At most once a run: an offer chosen by the player's level.
    void showDiscount();
    // The daily or welcome-back bonus over the running scene, as the sign-in pair and the
    // calendar day of the game's clock decide (game/rewards/DailyBonusRules); nothing when
    // it was collected today.
    void showDailyBonus();
    // Above the lobby's own popups (50), below the store.
    static constexpr int kDailyBonusZOrder = 60;

    int getTargetSceneID() const { return targetSceneID; }
    // The id of the scene last shown through the manager; -1 before the first.
    int getShownSceneID() const { return shownSceneID; }
    engine::Scene* getTargetScene() const { return targetScene.get(); }

  private:
    // The store's product list, loaded at start and before the store opens.
    static void loadPurchaseItem();
    // The loading scene with `id` as the scene that follows it.
    void switchTo(int id);
    // Play a kill interrupted (PlayResume): a double-up is paid out now; a series or a bonus
    // game makes its machine the first scene instead of the lobby.
    void resumeInterruptedPlay();

    static thread_local std::unique_ptr<SceneManager> s_pSceneManager;

    // Held from its build until the director has it, so the scene outlives the frame.
    engine::RefPtr<engine::Scene> targetScene;
    // A bare showLoading() leads to the lobby rather than to machine 0.
    int targetSceneID = SceneTable::kLobbyPageOne;
    bool isDiscountShown = false;
    int discountItemID = 0;
    // The scene on screen and, during a switch, the one the player left (-1: none).
    int shownSceneID = -1;
    int returnSceneID = -1;
};
