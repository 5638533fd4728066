#include "game/data/LevelManager.h"

#include <rapidjson/document.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/slot/RTPManager.h"

namespace {
// One instance per thread, like the data center it reads.
thread_local std::unique_ptr<LevelManager> instance;
}  // namespace

LevelManager* LevelManager::getInstance() {
    if (!instance) {
        instance = std::make_unique<LevelManager>();
        instance->init();
    }
    return instance.get();
}

void LevelManager::destroyInstance() {
    instance.reset();
}

bool LevelManager::init() {
    computerExp();
    return true;
}

int LevelManager::levelMultiplier(int level) {
    if (level <= 2) {
        return 20;
    }
    if (level <= 10) {
        return level * 10;
    }
    if (level <= 49) {
        return level % 10 == 9 ? (level / 10) * 5 + 150 : (level % 10) * 5 + 50;
    }
    return level % 15 == 9 ? (level / 10 + 25) * 4 : (level % 15) * 5 + 50;
}

void LevelManager::computerExp() {
    DataCenter* data = DataCenter::getInstance();
    const float x = static_cast<float>(data->globalData().totalBetNum) * ratio;
    spinExp = x * 10.0f;
    diamondExp = x * 30.0f;
    levelExp = static_cast<float>(data->getMaxBet()) * 10.0f *
               static_cast<float>(levelMultiplier(data->globalData().starNum));
}

void LevelManager::computerExp(int mode) {
    if (mode == 0) {
        ratio = 0.0001f;
    } else if (mode == 1) {
        ratio = 0.01f;
    }
    computerExp();
}

float LevelManager::getExpRatio(int kind) const {
    if (levelExp <= 0.0f) {
        return 0.0f;
    }
    if (kind == 0) {
        return spinExp / levelExp * 100.0f;
    }
    if (kind == 1) {
        return diamondExp / levelExp * 100.0f;
    }
    return 0.0f;
}

int LevelManager::unlockIndexForLevel(int level) {
    return level <= 40 ? level / 10 : (level - 40) / 15 + 4;
}

void LevelManager::managerLevel(int level) {
    computerExp();
    const int index = unlockIndexForLevel(level);
    RTPManager* pool = RTPManager::getInstance();
    if (level <= 8) {
        pool->adjustKucunBenchMark();
    }
    if (index <= DataCenter::kLevelCount - 1) {
        DataCenter* data = DataCenter::getInstance();
        // A level below 1 (never reached in play) has no machine to unlock.
        if (index >= 0 && static_cast<size_t>(index) < data->getLevelStatus().size()) {
            data->unlockLevel(index);
        } else {
            engine::log("managerLevel: no unlock flag for machine %d at level %d", index, level);
        }
        pool->adjustKucunAndBenchMark(0.8f);
    }
    if (level > 12) {
        pool->adjustKucunAndBenchMark(0.9f);
    }
}

int LevelManager::getUnlockLevelStars(int index) const {
    if (index <= 4) {
        return index * 10;
    }
    if (index <= 8) {
        return (index - 4) * 15 + 40;
    }
    return (index - 8) * 15 + 100;
}

int LevelManager::getUnlcokLevelGemes(int) const {
    return kUnlockGemPrice;
}

bool LevelManager::addExperience(float percent) {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& g = data->globalData();
    if (!(percent >= 0.0f) || std::isinf(percent)) {
        engine::log("addExperience: gain %f refused", static_cast<double>(percent));
        return g.progressValue >= 100.0f;
    }
    const float sum = g.progressValue + percent;
    if (sum <= 100.0f) {
        g.progressValue = sum;
    }
    data->saveYBData();
    return sum >= 100.0f;
}

void LevelManager::storeGain(float percent) {
    DataGlobal& g = DataCenter::getInstance()->globalData();
    if (!(percent >= 0.0f) || std::isinf(percent)) {
        engine::log("storeGain: gain %f refused", static_cast<double>(percent));
        return;
    }
    // Stored as a sum whenever it fits, so the figure is the one each gain always gave.
    const float sum = g.progressValue + percent;
    g.progressValue = sum > 100.0f ? 100.0f : sum;
}

bool LevelManager::levelUp() {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& g = data->globalData();
    if (g.starNum >= DataCenter::kMaxLevel) {
        return false;
    }
    // The new level, its bet, the machine it unlocks, the pool and the emptied bar are
    // stored together (GAME, Level and YB).
    SaveBatch batch;
    g.starNum += 1;
    data->refreshDataValue();
    if (data->getIsCasinoGame()) {
        // The casino plays the same ladder on a bet scale 100 times larger.
        g.totalBetNum = g.betNum * 10000;
    }
    // Saved after the bet moved, so the stored bet belongs to the stored level.
    data->saveGAMEData();
    managerLevel(g.starNum);
    g.progressValue = 0.0f;
    data->saveYBData();
    data->setIsLevelUpPlaying(true);
    rewardPending = true;
    // The reward is paid when the animation shows it; until then it is owed, and stored as
    // owed with the level, so a game that ends before the animation does not lose it.
    DataCenter::encodeSaveData(kOwedRewardKey,
                               "{\"reward\":" + std::to_string(data->getLevelUpReward()) + "}");
    return true;
}

namespace {

// Credits a level-up reward and clears what was owed, in one transaction.
void creditLevelUpReward(DataCenter* data, int reward) {
    SaveBatch batch;
    data->addCoins(static_cast<uint64_t>(reward));
    data->saveYBData();
    RTPManager::getInstance()->computeKucun(9, static_cast<unsigned long>(reward));
    DataCenter::encodeSaveData(LevelManager::kOwedRewardKey, std::string());
}

}  // namespace

int LevelManager::payLevelUpReward() {
    if (!rewardPending) {
        return 0;
    }
    rewardPending = false;
    DataCenter* data = DataCenter::getInstance();
    const int reward = data->getLevelUpReward();
    creditLevelUpReward(data, reward);
    return reward;
}

int LevelManager::payOwedLevelUpReward() {
    const std::string text = DataCenter::decodeData(kOwedRewardKey);
    if (text.empty() || rewardPending) {
        return 0;
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    const auto member = doc.IsObject() ? doc.FindMember("reward") : rapidjson::Value::MemberIterator();
    // No level-up pays more than the top of the bet ladder times 200: a larger owed reward
    // is damage, not a reward.
    const int largest = DataCenter::betParas[DataCenter::kBetCount - 1] * 200;
    if (doc.HasParseError() || !doc.IsObject() || member == doc.MemberEnd() || !member->value.IsInt() ||
        member->value.GetInt() < 0 || member->value.GetInt() > largest) {
        engine::log("Saved key %s is damaged; no level-up reward is paid from it", kOwedRewardKey);
        DataCenter::encodeSaveData(kOwedRewardKey, std::string());
        return 0;
    }
    const int reward = member->value.GetInt();
    engine::log("The reward of the last level-up (%d coins) was never paid; paid now", reward);
    creditLevelUpReward(DataCenter::getInstance(), reward);
    return reward;
}

void LevelManager::finishLevelUp() {
    DataCenter::getInstance()->setIsLevelUpPlaying(false);
}

int LevelManager::levelUpAndPay() {
    // The level-up and its reward are stored together.
    SaveBatch batch;
    if (!levelUp()) {
        return 0;
    }
    const int reward = payLevelUpReward();
    finishLevelUp();
    return reward;
}
