// The lobby: one of three horizontally scrolling pages of slot machines joined by a path of
// level points, with the player's level, coins and gems, the buy buttons, the settings and
// missions buttons, the rewarded video, the first-purchase offer, the casino, video-poker and
// lucky-wheel buttons and the roller. A locked machine can be unlocked early for gems; the
// back key asks whether to leave the game.
//
// SelectLevelScene is never shown itself: SelectLevelSceneOne, Two and Three give it their
// page (layout, machines, path steps, particles, arrows). Its sources are split by job:
// SelectLevelScene.cpp (life and content), ...Map (page, tiles, path, arrows), ...Path (path
// lighting), ...Hud (top and bottom bars, counters), ...Unlock (unlock popup), ...Exit (exit
// panel and keys), ...Store (store and ad entry points); LobbyLayout.h holds their names.
#pragma once

#include <string>
#include <vector>

#include "engine/core/base/Types.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Scene.h"
#include "game/app/SceneTable.h"
#include "game/content/ScreenContent.h"
#include "game/services/FbShareListener.h"
#include "game/store/PurchaseListener.h"
#include "game/ui/RollingCounter.h"

namespace engine::ui {
class Button;
class ScrollView;
class TextBMFont;
class Widget;
}  // namespace engine::ui

class SelectLevelScene : public engine::Scene, public PurchaseListener, public FbShareListener {
  public:
    // The purchase flow finds the lobby by this tag.
    static constexpr int kLobbyTag = SceneTable::kLobbyTag;
    static constexpr const char* kExitLayoutFile = "slots_close_menu.json";
    // Seconds between two pending path points lighting up.
    static constexpr float kPointInterval = 0.3f;
    // Names of what the path timer adds: the glow of a point lighting up and the
    // "you are here" marker over the last one.
    static constexpr const char* kGlowName = "Image_point_glow";
    static constexpr const char* kMarkerName = "Image_youarehere";

    // A particle effect of a page's background, at a point of "Image_main_bg".
    struct Particle {
        const char* file;
        engine::Vec2 position;
    };
    // What tells one page from another.
    struct Page {
        int sceneId;  // selectLevelSceneID of the page
        const char* layoutFile;
        int firstMachine;     // machine index of the page's first tile
        int levelsPerStep;    // levels from one machine to the next
        int firstLevel;       // the level the page's path counts from
        int backwardSceneId;  // 0: no backward arrow
        int forwardSceneId;   // 0: no forward arrow
        std::vector<Particle> particles;
        // The page the game opens on: entering it offers the day's bonus and a purchase offer.
        bool greetsPlayer = false;
    };

    // How many of the pending path points have been lit; restarts with every page opened.
    static int point_index;

    ~SelectLevelScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual const Page& page() const = 0;

    // --- PurchaseListener and FbShareListener ---
    void refreshCoin() override;
    // The HUD shows the new balances, and an unlock that waited for gems is tried again.
    void buySuccess() override;
    void buyFail() override { purchaseAsked = false; }
    void buyCancel() override { purchaseAsked = false; }
    std::string getPurchageListerName() override { return "SELECT"; }

    // Starts machine `id` (a lobby index or the casino 2001), with the ad rules.
    virtual void startLevel(engine::Ref* sender, int id);
    virtual void forwardCallback(engine::Ref* sender);
    virtual void backwardCallback(engine::Ref* sender);
    // The root layer, the page id, the layout, the background and its particles, the arrows.
    virtual void loadSelectLayer();

    void selectLevelSceneInit();
    void initScrollView();
    void initTopUIView();
    void initBottomUIView();
    void initUnlockUIView();
    void initFirstPostion();

    // The HUD: the level, and the coin and gem counters rolling to the data center's values.
    void refreshDataValueAM();
    void refreshCoinDisplay(float seconds);
    void refreshGEMDisplay(float seconds);
    // The roller paid: icons fly to the counters, which then roll.
    void rollerWinAM(int coins, int gems);
    void playMusicDelayLoop(const std::string& name, float delay, bool loop);

    // A tap on machine tile `index`: start it, or offer to unlock it for gems.
    void btnPanelLevelCallback(int index);
    // "Button_unlock": spends the gems, or opens the gem store and waits for the purchase.
    void btnUnlockCallback();
    void btnBuyCallback(PurchaseKinds kind);
    void lightUpPathPoint(float dt);

    void showExitPanel();
    void hideExitPanel();

    // --- state, for screens and tests ---
    engine::ui::Widget* getLayout() const { return layout; }
    engine::ui::ScrollView* getLevelScrollView() const { return levelScrollView; }
    engine::ui::ScrollView* getBackgroundScrollView() const { return bgScrollView; }
    const std::vector<engine::ui::Widget*>& getPointsToLight() const { return pointsToLight; }
    bool isUnlockPending() const { return unlockPending; }
    int getUnlockIndex() const { return unlockIndex; }
    bool isExitPanelShown() const { return exitShown; }
    uint32_t getDisplayedCoins() const { return static_cast<uint32_t>(coinCounter.displayed()); }
    int getDisplayedGems() const { return static_cast<int>(gemCounter.displayed()); }

    // The files and widgets the lobby names, for the content check.
    static ScreenContent screenContentOf(const Page& page, const char* screen);

  protected:
    // Looks a widget up below the page layout; logs when it is missing.
    engine::ui::Widget* seek(const std::string& name) const;
    engine::ui::Widget* seekIn(engine::ui::Widget* root, const std::string& name, const char* file) const;

  private:
    // The player's level (starNum), which the ad rules and the path follow.
    static int playerLevel();
    // Opens lobby page sceneId; false for 0 (no page that way).
    bool openPage(int sceneId);
    void initExitPanel();
    void initKeyboard();
    // The lock and the level caption of a tile follow the unlock flags.
    void refreshTile(int index);
    void hideUnlockPopup();
    void playEffect(const char* name);
    void showMarkerOn(engine::ui::Widget* point);
    void startWatchFacesFlip();

    engine::Layer* rootLayer = nullptr;    // child of this scene
    engine::ui::Widget* layout = nullptr;  // the page layout, child of rootLayer
    engine::ui::ScrollView* bgScrollView = nullptr;
    engine::ui::ScrollView* levelScrollView = nullptr;

    engine::ui::TextBMFont* levelLabel = nullptr;
    RollingCounter coinCounter;
    RollingCounter gemCounter;

    engine::ui::Widget* unlockMenu = nullptr;
    engine::ui::TextBMFont* unlockStarsLabel = nullptr;
    engine::ui::TextBMFont* unlockStarsTipsLabel = nullptr;
    engine::ui::TextBMFont* unlockGemsLabel = nullptr;
    engine::ui::TextBMFont* unlockGemsTipsLabel = nullptr;
    int unlockPrice = 0;
    int unlockIndex = -1;
    bool unlockPending = false;
    // The data center may hold this page as the listener of an open store.
    bool purchaseAsked = false;

    std::vector<engine::ui::Widget*> pointsToLight;
    engine::ui::Widget* exitLayout = nullptr;  // child of rootLayer
    bool exitShown = false;
    int keyListener = 0;
};
