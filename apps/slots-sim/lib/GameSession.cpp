#include "GameSession.h"

#include <algorithm>
#include <utility>

#include "engine/core/Random.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/Resource.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"

namespace sim {

namespace {

void destroySingletons() {
    // The pool manager saves through the data center on its way out, so it goes first.
    LevelManager::destroyInstance();
    RTPManager::destroyInstance();
    DataCenter::Destory();
}

}  // namespace

GameSession::GameSession(const MachineConfig& config) : config_(config) {
    destroySingletons();
    engine::setClock(&clock_);
    engine::setUserDefault(&store_);
    // The draws are reseeded from the clock before every use; a fixed start state makes even
    // a draw before the first reseed repeatable.
    engine::rand48().setState(0);

    data_ = DataCenter::getInstance();
    DataGlobal& g = data_->globalData();
    g.starNum = config.level;
    data_->refreshDataValue();
    data_->getBetNum(config.betIndex);
    g.totalBetNum = g.betNum * (config.casino ? 10000 : 100);
    data_->setIsCasinoGame(config.casino);
    g.coinNum = config.coins;
    data_->setReelsNum(config.reels);
    if (config.catalogue) {
        // The whole catalogue, as the game's data center holds it after loading.
        for (const auto& [id, machine] : *config.catalogue) {
            data_->addResource(machine);
        }
    } else {
        Resource machine;
        machine.setLevelID(config.levelId);
        machine.setLineCount(config.reels);
        machine.setLineDisplayCount(config.rows);
        machine.setLevelLineCount(config.lines);
        data_->addResource(machine);
    }
    data_->setLevelID(config.levelId);
    g.lineNum = config.lines;
    g.maxLineNum = config.lines;
    data_->setSpinMode(0);
    data_->setFreeSpinNum(0);
    data_->saveGAMEData();
    data_->saveYBData();
    // The slot scene sets the experience scale when it opens: the casino's bets are 100 times
    // larger, so it earns at a hundredth of the rate.
    LevelManager::getInstance()->computerExp(config.casino ? 0 : 1);
}

GameSession::~GameSession() {
    destroySingletons();
    engine::setUserDefault(nullptr);
    engine::setClock(nullptr);
}

uint32_t GameSession::coins() const {
    return data_->globalData().coinNum;
}

uint32_t GameSession::stake() const {
    return static_cast<uint32_t>(data_->globalData().totalBetNum);
}

void GameSession::topUp() {
    // At least one stake: a level-up (or a small --coins) can raise the stake past the
    // starting balance, and a top-up that does not cover the spin would let it be played
    // on coins the player does not have.
    data_->globalData().coinNum = std::max(config_.coins, stake());
    data_->saveYBData();
}

RTPManager& GameSession::rtp() const {
    return *RTPManager::getInstance();
}

const int* GameSession::lastColResult() const {
    return rtp().getLastColResult();
}

SpinResult GameSession::lastResult() const {
    return data_->getSpinResult();
}

SpinOutcome GameSession::playOne(int64_t time) {
    clock_.set(static_cast<double>(time));
    lastMatrix_ = revertVector(SlotController::spin());
    SlotController::compute(
        SlotController::getSpinResult(lastMatrix_, config_.reels, config_.rows, config_.lines));
    const SpinResult settled = data_->getSpinResult();
    SpinOutcome outcome;
    outcome.time = time;
    outcome.tableId = rtp().getLastTableId();
    outcome.totalWin = settled.totalWin;
    outcome.isBigWin = settled.isBigWin;
    outcome.isMegaWin = settled.isMegaWin;
    outcome.isFiveOfKind = settled.isFiveOfKind;
    outcome.isBonus = settled.isBonus;
    outcome.gems = static_cast<int>(settled.gemPos.size());
    outcome.paidLines = static_cast<int>(settled.lineResults.size());
    outcome.drumColumn = settled.drumColumn;
    return outcome;
}

SpinOutcome GameSession::paidSpin(int64_t time) {
    DataGlobal& g = data_->globalData();
    RTPManager& pool = rtp();
    // The scene's cosumeCoin: take the stake (down to 0 at most), save, report it.
    const uint32_t stakeNow = stake();
    g.coinNum = stakeNow < g.coinNum ? g.coinNum - stakeNow : 0;
    data_->saveYBData();
    pool.computeKucun(7, stakeNow);
    g.curWinNum = 0;
    data_->addTimesToMissionTable(0);
    data_->setIsShowFspAnim(false);
    if (config_.autoPlay) {
        data_->setSpinMode(1);
    }
    SpinOutcome outcome = playOne(time);
    data_->setSpinMode(0);
    // The settlement raises the free-spin announcement exactly when the spin won free spins.
    if (data_->getIsShowFspAnim()) {
        outcome.freeSpinsWon = data_->getFreeSpinNum();
    }
    // The scene's showSpinResult reports the win of a normal spin; its showAutoSpin does not.
    SlotController::reportSpinWin(config_.autoPlay ? 1 : 0, g.curWinNum);
    // The bonus game is the spin loop's to play (playTriggeredBonus); the announcement goes.
    data_->setIsShowBonusAnim(false);
    return outcome;
}

int GameSession::pendingFreeSpins() const {
    return data_->getFreeSpinNum();
}

int64_t GameSession::playFreeSpins(const std::function<int64_t()>& nextTime,
                                   const std::function<void(const SpinOutcome&)>& onSpin) {
    DataGlobal& g = data_->globalData();
    // The announcement starts the series: the win counter restarts and the mode turns to 2.
    data_->setIsShowFspAnim(false);
    g.curWinNum = 0;
    int winNum = 0;
    data_->setSpinMode(2);
    while (data_->getFreeSpinNum() > 0) {
        data_->setFreeSpinNum(data_->getFreeSpinNum() - 1);
        const SpinOutcome outcome = playOne(nextTime());
        // The scene's showFreeSpin keeps the running total of the series.
        winNum = SlotController::addToSeriesTotal(winNum, g.curWinNum);
        data_->setFspWinNum(winNum);
        g.curWinNum = winNum;
        if (onSpin) {
            onSpin(outcome);
        }
    }
    // The end announcement reports the series total once.
    rtp().computeKucun(6, static_cast<unsigned long>(std::max(data_->getFspWinNum(), 0)));
    data_->setSpinMode(0);
    data_->setIsShowBonusAnim(false);
    return winNum;
}

void GameSession::clearFreeSpinState() {
    data_->setFreeSpinNum(0);
    data_->setFspTotalbet(0);
    data_->setFspWinNum(0);
    data_->setIsShowFspAnim(false);
    data_->setIsShowBonusAnim(false);
}

int GameSession::level() const {
    return data_->globalData().starNum;
}

float GameSession::progress() const {
    return data_->globalData().progressValue;
}

ExperienceStep GameSession::addExperience(const SpinOutcome& spin) {
    LevelManager* levels = LevelManager::getInstance();
    ExperienceStep step;
    const auto add = [&](float percent) {
        step.gained += percent;
        if (!levels->addExperience(percent)) {
            return;
        }
        const int before = level();
        const int reward = levels->levelUpAndPay();
        if (level() > before) {
            step.rewards.push_back(reward);
        }
    };
    add(levels->getExpRatio(0));
    // The gems fly to the bar after the spin's own share has landed: after a level-up they
    // count at the new level's rate.
    if (spin.gems > 0) {
        add(levels->getExpRatio(1) * static_cast<float>(spin.gems));
    }
    return step;
}

}  // namespace sim
