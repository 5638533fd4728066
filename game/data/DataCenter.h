// The one owner of the player's state: balances, level, bet, stock pool, unlocks,
// sign-in, purchase counters, missions, the last spin and the level catalogue.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/DataGlobal.h"
#include "game/data/Resource.h"
#include "game/slot/SpinResult.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/PurchaseListener.h"

class DataCenter {
  public:
    // The singleton of this thread, constructed and initialised on first call.
    static DataCenter* getInstance();
    // Sends the remote backup, then destroys the singleton.
    static void Destory();

    static constexpr int kBetCount = 51;
    static constexpr int kMissionCount = 8;
    static constexpr int kLevelCount = 12;
    static constexpr int kMaxLevel = 160;
    // Days are whole UTC days of the game's clock.
    static constexpr int64_t kSecondsPerDay = 86400;
    // Class-wide tables, one copy per thread like the singleton.
    static thread_local std::array<int, kBetCount> betParas;
    static thread_local std::array<MissionItem, kMissionCount> missions;

    DataCenter();
    virtual ~DataCenter() = default;
    DataCenter(const DataCenter&) = delete;
    DataCenter& operator=(const DataCenter&) = delete;

    virtual int getLevelID() const { return levelID; }
    virtual void setLevelID(int value) { levelID = value; }
    virtual DataGlobal getGlobalData() const { return global; }
    virtual void setGlobalData(DataGlobal value) { global = std::move(value); }
    virtual DataWin getWinData() const { return winData; }
    virtual void setWinData(DataWin value) { winData = value; }
    virtual SpinResult getSpinResult() const { return spinResult; }
    virtual void setSpinResult(SpinResult value) { spinResult = std::move(value); }
    virtual int getReelsNum() const { return reelsNum; }
    virtual void setReelsNum(int value) { reelsNum = value; }
    virtual int getSpinMode() const { return spinMode; }
    virtual void setSpinMode(int value) { spinMode = value; }
    virtual int getFreeSpinNum() const { return freeSpinNum; }
    virtual void setFreeSpinNum(int value) { freeSpinNum = value; }
    virtual int getFspTotalbet() const { return fspTotalbet; }
    virtual void setFspTotalbet(int value) { fspTotalbet = value; }
    // The total bet the paid spin in play was staked with (0: none): its win is paid at this
    // bet even when a level-up during its reels raised the player's bet.
    virtual int getStakedBet() const { return stakedBet; }
    virtual void setStakedBet(int value) { stakedBet = value; }
    virtual int getFspWinNum() const { return fspWinNum; }
    virtual void setFspWinNum(int value) { fspWinNum = value; }
    virtual int getBonusWinNum() const { return bonusWinNum; }
    virtual void setBonusWinNum(int value) { bonusWinNum = value; }
    virtual int getPopupAnimID() const { return popupAnimID; }
    virtual void setPopupAnimID(int value) { popupAnimID = value; }
    virtual bool getIsLevelUpPlaying() const { return isLevelUpPlaying; }
    virtual void setIsLevelUpPlaying(bool value) { isLevelUpPlaying = value; }
    virtual bool getIsShowFspAnim() const { return isShowFspAnim; }
    virtual void setIsShowFspAnim(bool value) { isShowFspAnim = value; }
    virtual bool getIsShowBonusAnim() const { return isShowBonusAnim; }
    virtual void setIsShowBonusAnim(bool value) { isShowBonusAnim = value; }
    virtual bool getIsNumRollingFlag() const { return isNumRollingFlag; }
    virtual void setIsNumRollingFlag(bool value) { isNumRollingFlag = value; }
    virtual bool getIsHaveAward() const { return isHaveAward; }
    virtual void setIsHaveAward(bool value) { isHaveAward = value; }
    virtual int getSelectLevelSceneID() const { return selectLevelSceneID; }
    virtual void setSelectLevelSceneID(int value) { selectLevelSceneID = value; }
    virtual bool getIsCasinoGame() const { return isCasinoGame; }
    virtual void setIsCasinoGame(bool value) { isCasinoGame = value; }
    virtual bool getIsAvailableLaunchRate() const { return isAvailableLaunchRate; }
    virtual void setIsAvailableLaunchRate(bool value) { isAvailableLaunchRate = value; }
    virtual int getAddExpNum() const { return addExpNum; }
    virtual void setAddExpNum(int value) { addExpNum = value; }
    virtual int getRandomBonusNum() const { return randomBonusNum; }
    virtual void setRandomBonusNum(int value) { randomBonusNum = value; }

    bool init();
    void initLevelStatus();

    // Bet ladder operations.
    int getBetNum(int index);
    int getAnyBetNum(int index);
    int getBetNum();
    int getMaxBet();
    int getMaxBetIndex() const;
    void refreshDataValue();
    int getLevelUpReward();

    DailyBonus getSignData() const;
    void saveSignData(DailyBonus bonus);

    std::vector<bool> getLevelStatus() const { return global.levelStatus; }
    void setLevelStatus(std::vector<bool> status) { global.levelStatus = std::move(status); }
    // Throws std::out_of_range for an index outside the unlock flags.
    void unlockLevel(int index);

    // Counts on the table of the day of the count: a new UTC day starts its own table first.
    void addTimesToMissionTable(int id);
    // The mission table starts afresh when `now` falls on a later UTC day than the one it
    // counts for (a game left running past midnight): every count 0, nothing claimed,
    // saved. Without a table day yet (no saved groups loaded) it only notes the day; a clock
    // set back keeps the table of the later day. True when it started afresh.
    bool startMissionDayAt(int64_t now);

    GameRules* getGameRulesData() { return &global.gameRules; }
    void setGameRulesData(const GameRules* rules) { global.gameRules = *rules; }

    // The stock-pool manager's column result of a new spin.
    const int* spinNew();

    // Throw std::out_of_range for an id the catalogue lacks.
    const Resource& getResource() const;
    const Resource& getResource(int id) const;
    // Reads the level catalogue "resources.txt" through the file layer into the machine map.
    void loadResources();
    // The same from catalogue text already read.
    void loadResourcesFromText(const std::string& text);
    // Adds a machine built in code; the first machine of an id keeps it.
    bool addResource(const Resource& resource);
    const std::map<int, Resource>& getResourceMap() const { return resourceMap; }

    // Direct access for the parts that change player fields in place.
    DataGlobal& globalData() { return global; }
    const DataGlobal& globalData() const { return global; }
    DataWin& winDataRef() { return winData; }

    // Credits coins, saturating at the largest balance instead of wrapping.
    void addCoins(uint64_t amount);

    // Saved groups: each writes its whole group.
    void saveYBData();
    void saveGAMEData();
    void saveSetData();
    void saveLevelData();
    void saveMissionData();
    void savePayData();
    void loadYBData();
    void loadGAMEData();
    void loadSetData();
    void loadLevelData();
    void loadMissionData();
    void loadPayData();
    // Loads every saved group over the current fields, in the order YB, GAME, Set, Level, Mission, Pay.
    void loadData();
    static void encodeSaveData(const std::string& key, const std::string& text);
    static std::string decodeData(const std::string& key);
    // The remote backup handed to the host.
    static void saveDataToParse();
    // Copies every stored group that reads as a JSON object to its last good copy (its key
    // and save_keys::kLastGoodSuffix), in one commit, where the copy differs. A group found
    // damaged at the next load is read from that copy instead of starting from the
    // defaults. The scene manager calls it once the groups are loaded and at every scene
    // switch, so the copy is at most one screen old and no spin pays for it.
    static void keepLastGoodCopies();

    // The group documents as they are stored (before scrambling).
    std::string ybDocument() const;
    std::string gameDocument() const;
    std::string setDocument() const;
    std::string levelDocument() const;
    std::string missionDocument() const;
    std::string payDocument() const;

    // Purchases (DataCenterPurchase.cpp). One purchase waits at a time: a new request
    // replaces the remembered listener and any delivered outcome forgets it.
    // Opens the store on the page of kind (any non-zero kind is the gem page).
    void justBuy(PurchaseListener* listener, PurchaseKinds kind);
    // The same when the balance of kind cannot cover what the player asked for: the player
    // is told so ("Not enough coins ...") as the store opens.
    void buyForShortfall(PurchaseListener* listener, PurchaseKinds kind);
    // Spends n gems (saving YB) and returns true; when the balance is short, opens the gem
    // store for the listener and returns false. A negative n spends nothing.
    bool consumeGEM(int n, PurchaseListener* listener);
    // The same for coins, opening the coin store when the balance is short.
    bool consumeCoin(uint32_t n, PurchaseListener* listener);
    // True while the first-purchase offer is still for sale (nothing bought yet).
    bool firstPurchase() const;
    void purchaseNotify(PurchaseResult result, const std::string& productId);
    // The catalogue pack with that id, or an empty pack (id 0).
    InappPurchaseItem getPurchaseItem(int id) const;
    // The store's formatted price of pack id; empty until its details arrive.
    std::string getRealPriceById(int id) const;
    // The offer with that product id, or an empty offer (id 0).
    OnlyOncePurchaseItem getDiscount(const std::string& productId) const;
    // The purchasable list (packs, then offers), built on first use.
    std::vector<PurchaseItem> getAllInappPurchaseItems();
    std::vector<ItemDetailBean> getItemDetails() const { return itemDetails; }
    void setItemDetails(std::vector<ItemDetailBean> details) { itemDetails = std::move(details); }
    PurchaseListener* getPurchaseListener() const { return purchaseListener; }
    // Forgets listener if it is the one remembered (a screen going away).
    void forgetPurchaseListener(const PurchaseListener* listener);

    std::string userEmail = "null";
    int speedUpRollerTimes = 0;
    // The UTC day the mission table counts for, saved with it (-1: not known yet, no saved
    // groups loaded; the first count or ask notes it).
    int64_t missionDay = -1;

  private:
    static void buildBetParas();
    static void resetMissions();
    // The day saved with the table: missionDay, or today while it is not known yet.
    int64_t missionTableDay() const;

    int levelID = 0;
    DataGlobal global;
    DataWin winData;
    SpinResult spinResult;
    std::map<int, Resource> resourceMap;
    int reelsNum = 5;
    int spinMode = 0;
    int freeSpinNum = 0;
    int fspTotalbet = 0;
    int stakedBet = 0;
    int fspWinNum = 0;
    int bonusWinNum = 0;
    int popupAnimID = 0;
    bool isLevelUpPlaying = false;
    bool isShowFspAnim = false;
    bool isShowBonusAnim = false;
    bool isNumRollingFlag = false;
    bool isHaveAward = false;
    int selectLevelSceneID = 1002;
    bool isCasinoGame = false;
    bool isAvailableLaunchRate = false;
    int addExpNum = 0;
    int randomBonusNum = 0;
    PurchaseListener* purchaseListener = nullptr;
    std::vector<PurchaseItem> purchaseItems;
    std::vector<ItemDetailBean> itemDetails;
};

// Storage keys of the saved groups.
namespace save_keys {
inline constexpr const char* kYB = "SLOTYBDATA";
inline constexpr const char* kGAME = "SLOTGAMEDATA";
inline constexpr const char* kSet = "SLOTSETDATA";
inline constexpr const char* kLevel = "SLOTLEVELDATA";
inline constexpr const char* kMission = "SLOTMISSION_STORAGE";
inline constexpr const char* kPay = "PAYDATA";
// The key of a group's last good copy is the group's key with this after it.
inline constexpr const char* kLastGoodSuffix = "_LASTGOOD";
}  // namespace save_keys
