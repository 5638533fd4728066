/*
 * Keeps one player-state object per thread, which other code reaches through getInstance.
 * Construction rebuilds the bet ladder and the mission table, and init then fills the player's
 * fields. Bets are stored as an index into that ladder, and the bet amounts are derived from it
 * again on request. Mission counts first pass a check of the day, so a count can start a new table
 * before it is added.
 */
#include "game/data/DataCenter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "game/slot/RTPManager.h"

thread_local std::array<int, DataCenter::kBetCount> DataCenter::betParas{};

namespace {
// A row's position is the mission id that addTimesToMissionTable takes, so reordering rows changes
// which mission a caller counts.
const std::array<MissionItem, DataCenter::kMissionCount> kMissionRows{{
    {"Finish Spin 200 Times", 200, 0, 100000, false},
    {"Finish Free Spin 3 Times", 3, 0, 100000, false},
    {"Finish Double Win 10 Times", 10, 0, 100000, false},
    {"Finish Luck Wheel Game 5 Times", 5, 0, 2, false},
    {"Finish Big Win 5 Times", 5, 0, 100000, false},
    {"Finish Mega Win 5 Times", 5, 0, 200000, false},
    {"Finish Bonus Game 3 Times", 3, 0, 100000, false},
    {"Finish Roller Game", 5, 0, 2, false},
}};
}  // namespace

thread_local std::array<MissionItem, DataCenter::kMissionCount> DataCenter::missions = kMissionRows;

namespace {
// One instance per thread: the game runs on one thread, each simulator worker on its own.
thread_local std::unique_ptr<DataCenter> instance;
}  // namespace

DataCenter* DataCenter::getInstance() {
    if (!instance) {
        instance = std::make_unique<DataCenter>();
        instance->init();
    }
    return instance.get();
}

void DataCenter::Destory() {
    if (!instance) {
        return;
    }
    // The backup goes out while the instance still exists. The next getInstance builds a fresh one
    // with default fields.
    saveDataToParse();
    instance.reset();
}

// A new data center starts a launch: the ladder is rebuilt and the missions start over
// (the saved Mission group restores them when it is the same day).
DataCenter::DataCenter() {
    buildBetParas();
    resetMissions();
}

void DataCenter::resetMissions() {
    missions = kMissionRows;
}

// Fills the ladder in small units, with i counting from 1. Steps 1 to 10 come out as 2, 4, 4, 6,
// 6, 8, 8, 10, 10, 20, and each later range has its own rule. Many steps copy the one before, so
// the loop must run upwards.
void DataCenter::buildBetParas() {
    int counter = 2;
    for (int i = 1; i <= kBetCount; ++i) {
        int& entry = betParas[i - 1];
        if (i == 1) {
            entry = 2;
        } else if (i <= 10) {
            if (i % 2 == 0) {
                entry = counter * 2;
                ++counter;
            } else {
                entry = betParas[i - 2];
            }
            if (i == 10) {
                entry = 20;
            }
        } else if (i == 11) {
            entry = 32;
        } else if (i == 13) {
            entry = 40;
        } else if (i == 21) {
            entry = 120;
        } else if (i <= 30) {
            // Odd steps rise by 20 and even steps repeat: 40 at steps 13 and 14 gives 60 at 15 and
            // 16.
            entry = (i % 2 == 1) ? betParas[i - 2] + 20 : betParas[i - 2];
        } else if (i <= 40) {
            entry = (i % 10 >= 1 && i % 10 <= 5) ? 220 : 240;
        } else if (i <= 50) {
            entry = (i % 10 >= 1 && i % 10 <= 5) ? 260 : 280;
        } else {
            entry = 320;
        }
    }
    // Scales units to bets only after every step is built, so the ladder runs from 50 to 8000.
    for (int& entry : betParas) {
        entry *= 25;
    }
}

bool DataCenter::init() {
    global = DataGlobal{};
    // Reads starNum, so global must be reset before this call.
    refreshDataValue();
    winData = DataWin{};
    initLevelStatus();
    return true;
}

void DataCenter::initLevelStatus() {
    for (int i = 0; i < kLevelCount; ++i) {
        // Appends rather than assigns: a second call without resetting global would add twelve
        // more flags. Only the first machine starts unlocked.
        global.levelStatus.push_back(i == 0);
    }
}

int DataCenter::getMaxBetIndex() const {
    return std::clamp(global.starNum - 1, 0, kBetCount - 1);
}

// Wraps within the unlocked steps: with starNum 5, index 5 goes to 0 and -1 goes to 4.
int DataCenter::getBetNum(int index) {
    if (index > kBetCount - 1 || index >= global.starNum) {
        index = 0;
    } else if (index < 0) {
        index = getMaxBetIndex();
    }
    global.curBetIndex = index;
    global.betNum = betParas[index];
    return global.betNum;
}

// Wraps over the whole ladder whatever starNum is: 51 goes to 0 and -1 goes to 50.
int DataCenter::getAnyBetNum(int index) {
    if (index > kBetCount - 1) {
        index = 0;
    } else if (index < 0) {
        index = kBetCount - 1;
    }
    global.curBetIndex = index;
    global.betNum = betParas[index];
    return global.betNum;
}

int DataCenter::getBetNum() {
    // A saved index outside the ladder (damaged save) reads as the bottom step.
    const int index = (global.curBetIndex >= 0 && global.curBetIndex < kBetCount) ? global.curBetIndex : 0;
    global.betNum = betParas[index];
    return global.betNum;
}

int DataCenter::getMaxBet() {
    global.maxBetNum = betParas[getMaxBetIndex()];
    return global.maxBetNum;
}

// Moves the player to the highest unlocked step, dropping any lower choice. With starNum 3 the
// index is 2, the bet 100 and the total 10000.
void DataCenter::refreshDataValue() {
    global.lineNum = 30;
    global.maxLineNum = 30;
    global.curBetIndex = getMaxBetIndex();
    global.maxBetNum = getMaxBet();
    global.betNum = betParas[global.curBetIndex];
    global.totalBetNum = global.betNum * 100;
}

int DataCenter::getLevelUpReward() {
    return getMaxBet() * 200;
}

DailyBonus DataCenter::getSignData() const {
    return {global.lastSignTime, global.signDay};
}

void DataCenter::saveSignData(DailyBonus bonus) {
    global.lastSignTime = bonus.lastSignTime;
    global.signDay = bonus.signDay;
    saveGAMEData();
}

void DataCenter::unlockLevel(int index) {
    // Checked against the real size, since setLevelStatus can install a list of another length.
    if (index < 0 || static_cast<size_t>(index) >= global.levelStatus.size()) {
        throw std::out_of_range("unlockLevel: machine index " + std::to_string(index));
    }
    global.levelStatus[static_cast<size_t>(index)] = true;
    saveLevelData();
}

void DataCenter::addTimesToMissionTable(int id) {
    if (id < 0 || id >= kMissionCount) {
        throw std::out_of_range("addTimesToMissionTable: mission id " + std::to_string(id));
    }
    // A count made after midnight belongs to the new day's table, whoever counts it first.
    startMissionDayAt(engine::clock().epochSeconds());
    MissionItem& item = missions[static_cast<size_t>(id)];
    if (item.count < item.sum) {
        item.count += 1;
    }
    // Runs on every count, so a finished but unclaimed mission raises the flag again even when its
    // count stays at sum.
    if (item.count >= item.sum && !item.isGetAward) {
        isHaveAward = true;
    }
    saveMissionData();
}

bool DataCenter::startMissionDayAt(int64_t now) {
    // Integer division gives the day number: 86399 is day 0 and 86400 is day 1.
    const int64_t today = now / kSecondsPerDay;
    if (missionDay < 0) {
        missionDay = today;
        return false;
    }
    if (today <= missionDay) {
        return false;
    }
    resetMissions();
    isHaveAward = false;
    // Set before saving, because the day stored with the table comes from missionDay.
    missionDay = today;
    saveMissionData();
    return true;
}

int64_t DataCenter::missionTableDay() const {
    return missionDay >= 0 ? missionDay : engine::clock().epochSeconds() / kSecondsPerDay;
}

const int* DataCenter::spinNew() {
    return RTPManager::getInstance()->getColResult();
}

const Resource& DataCenter::getResource() const {
    return getResource(levelID);
}

const Resource& DataCenter::getResource(int id) const {
    return resourceMap.at(id);
}

bool DataCenter::addResource(const Resource& resource) {
    // An existing entry is left untouched, so references handed out by getResource stay valid.
    return resourceMap.emplace(resource.getLevelID(), resource).second;
}

void DataCenter::addCoins(uint64_t amount) {
    constexpr uint64_t kMaxCoins = std::numeric_limits<uint32_t>::max();
    // The sum is capped before narrowing to 32 bits: 4294967290 plus 10 gives 4294967295. Nothing
    // is saved here.
    global.coinNum = static_cast<uint32_t>(std::min<uint64_t>(kMaxCoins, global.coinNum + amount));
}
