// The slot scene's experience side: what a spin and a gem add, the flying icons and the
// star, the displayed bar that catches up with the stored value, and the level-up.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/ProgressTimer.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/machine/SlotMachine.h"
#include "game/machine/SlotUIScene.h"
#include "game/services/AdManager.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ToolsEffect.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

constexpr int kExpIcons = 6;
// Divisor for the shares of a gain. It also sets how many parts expGainPending counts, so it has
// to match the seven steps that showExpGain queues.
constexpr float kExpParts = 7.0f;
constexpr float kGemExpDelay = 0.5f;

DataGlobal& player() {
    return DataCenter::getInstance()->globalData();
}

// The levels whose level-up announces a newly unlocked machine, and that machine.
int announcedMachineForLevel(int level) {
    // Levels 10 to 40 give machines 1 to 4. From 55 on the spacing is 15 levels: 55 gives 15 / 15
    // + 4 = 5, 70 gives 6, 85 gives 7 and 100 gives 8. Any other level gives -1, which
    // finishLevelUp takes as nothing to announce.
    switch (level) {
        case 10:
        case 20:
        case 30:
        case 40:
            return level / 10;
        case 55:
        case 70:
        case 85:
        case 100:
            return (level - 40) / 15 + 4;
        default:
            return -1;
    }
}

// The point is in the node's own space, measured from its corner, so half the content size is the
// centre whatever the node's anchor.
Vec2 centreInWorld(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

}  // namespace

// Without a bar the stored value stands in, so animAddProgress still notices a full level and the
// level-up does not depend on the layout holding the widget.
float SlotUIScene::getDisplayedProgress() const {
    return expBar ? expBar->getPercentage() : player().progressValue;
}

void SlotUIScene::setDisplayedProgress(float percent) {
    if (expBar) {
        expBar->setPercentage(percent);
    }
}

// The stored value takes the whole gain at once (LevelManager::storeGain: a gain that would
// pass 100 leaves a full bar, the level-up due) and the displayed bar catches up.
static void storeExperience(float gain) {
    LevelManager::getInstance()->storeGain(gain);
    DataCenter::getInstance()->saveYBData();
}

void SlotUIScene::addProgress(int kind, bool stored) {
    const float step = LevelManager::getInstance()->getExpRatio(kind);
    // Written as a negated comparison so that NaN is refused along with negative steps; a zero
    // step passes.
    if (!(step >= 0.0f)) {
        engine::log("SlotUIScene: an experience step of %f is refused", static_cast<double>(step));
        return;
    }
    if (!stored) {
        storeExperience(step);
    }
    // The new number must be taken before animGemEffect is called, because the icons capture it at
    // launch and compare it on landing.
    expStepSerial += 1;
    expStepStart = getDisplayedProgress();
    expStep = step;
    expStepShown = 0.0f;
    expLevelUps = 0;
    if (spinButton) {
        animGemEffect(centreInWorld(spinButton), step / kExpParts);
    }
}

void SlotUIScene::animGemEffect(const Vec2& worldFrom, float perIcon) {
    if (!expBarBg) {
        return;
    }
    // The frames must be in the cache before the loop creates sprites by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ToolsEffect::kIconSheet);
    // Both ends are converted to the scene's own space because the icons are added as its
    // children.
    const Vec2 start = convertToNodeSpace(worldFrom);
    const Vec2 target = convertToNodeSpace(centreInWorld(expBarBg));
    const Vec2 delta = target - start;
    // Captured by value: if a level-up happens while these icons fly, their number is no longer
    // above expLevelUpSerial and they leave the emptied bar alone.
    const int serial = expStepSerial;
    for (int k = 0; k < kExpIcons; ++k) {
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(kExpIcon);
        icon->setPosition(start);
        icon->setScale(0.0f);
        addChild(icon, kPopupZOrder - 2);
        engine::BezierConfig path;
        // BezierBy takes offsets from the start, not positions, hence delta as the end. The random
        // 0 to 299 added to the second control point spreads the icons over different curves.
        path.controlPoint_1 = Vec2(0.0f, -180.0f);
        path.controlPoint_2 = Vec2(delta.x + static_cast<float>(engine::lrand48() % 300), 200.0f);
        path.endPosition = delta;
        const bool first = k == 0;
        // Icons leave 0.05 s apart, grow for 0.05 s and fly for 1 s, so the first lands at 1.05 s
        // and the sixth at 1.30 s. Each removes itself after landing.
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.05f * static_cast<float>(k)), engine::ScaleTo::create(0.05f, 1.0f),
            engine::BezierBy::create(1.0f, path), engine::CallFunc::create([this, perIcon, serial, first] {
                if (perIcon > 0.0f && serial > expLevelUpSerial) {
                    expStepShown += perIcon;
                    animAddProgress(perIcon);
                }
                if (first) {
                    expAmInnerPanelStar();
                }
            }),
            engine::RemoveSelf::create()));
    }
}

void SlotUIScene::animAddProgress(float amount) {
    setDisplayedProgress(getDisplayedProgress() + amount);
    if (getDisplayedProgress() >= 100.0f) {
        upgradeStars();
    }
}

void SlotUIScene::expAmInnerPanelStar() {
    Widget* star = seek("Image_exp_bg/Image_exp_star");
    Widget* from = seek("Image_exp_bg/Image_exp_start");
    Widget* to = seek("Image_exp_bg/Image_exp_end");
    if (!star || !from || !to) {
        return;
    }
    // Several flights can land close together; stopping the running actions and resetting
    // position, rotation and opacity lets the star start afresh each time.
    star->stopAllActions();
    star->setPosition(from->getPosition());
    star->setRotation(0.0f);
    star->setOpacity(255);
    star->setVisible(true);
    // The fade grows with the stored progress: 25 gives 0.25 s, 100 gives 1 s. The floor of 0.01
    // keeps the duration above zero for an empty bar. Hide waits for the longest of the three
    // spawned actions.
    const float fade = std::max(player().progressValue * 0.5f / 50.0f, 0.01f);
    star->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.5f, to->getPosition()),
                              engine::RotateTo::create(0.5f, 3600.0f), engine::FadeOut::create(fade)),
        engine::Hide::create()));
}

void SlotUIScene::showExpDiamondAnim() {
    if (!slotMachine) {
        return;
    }
    const SpinResult result = DataCenter::getInstance()->getSpinResult();
    for (const Pos& cell : result.gemPos) {
        // A share of 0 makes these icons pure decoration; the bar moves only through showExpGain
        // below.
        animGemEffect(slotMachine->getSpriteWorldPos(cell.col, cell.row), 0.0f);
    }
    // The settlement stored the gems' experience with the spin's coins
    // (SlotController::creditResult); the bar shows it after the icons' flight.
    const float gain = SlotController::gemExpOf(result);
    if (gain > 0.0f) {
        // Counted as pending before the delay starts, so that expUnshown already covers the gain
        // while the icons are in the air.
        expGainPending(gain);
        runAction(engine::Sequence::create(engine::DelayTime::create(kGemExpDelay),
                                           engine::CallFunc::create([this, gain] { showExpGain(gain); })));
    }
}

void SlotUIScene::addExp(float amount) {
    if (!(amount > 0.0f)) {
        return;
    }
    storeExperience(amount);
    expGainPending(amount);
    showExpGain(amount);
}

// Overlapping gains add up here: two at once leave 14 parts, and each part shown takes one off.
void SlotUIScene::expGainPending(float amount) {
    expUnshown += amount;
    expPartsUnshown += static_cast<int>(kExpParts);
}

void SlotUIScene::showExpGain(float amount) {
    if (!(amount > 0.0f)) {
        return;
    }
    // A gain gets its own number like a spin's step, so parts still queued when the level rises
    // can be told from those of later gains.
    expStepSerial += 1;
    const int serial = expStepSerial;
    // A gain of 14 moves the bar by 2 every 0.05 s and is fully shown after 0.35 s.
    const float part = amount / kExpParts;
    // Seven updates 0.05 s apart, on actions so that several gains may run side by side.
    std::vector<engine::FiniteTimeAction*> steps;
    for (int k = 0; k < 7; ++k) {
        steps.push_back(engine::DelayTime::create(0.05f));
        steps.push_back(engine::CallFunc::create([this, part, serial] {
            // A level-up sets the count to 0 while parts may still be queued, so the check keeps
            // it from going negative. The last part writes exactly 0 instead of subtracting, which
            // drops any rounding left over.
            if (expPartsUnshown > 0) {
                expPartsUnshown -= 1;
                expUnshown = expPartsUnshown > 0 ? expUnshown - part : 0.0f;
            }
            if (serial > expLevelUpSerial) {
                animAddExp(part);
            }
        }));
    }
    runAction(engine::Sequence::create(steps));
}

void SlotUIScene::animAddExp(float amount) {
    animAddProgress(amount);
}

void SlotUIScene::showAddExpAnim(engine::Ref*) {
    const float gain = LevelManager::getInstance()->getExpRatio(1) *
                       static_cast<float>(DataCenter::getInstance()->getAddExpNum());
    if (gain > 0.0f) {
        // Counted as about to show from now (the home button keeps it), stored and shown
        // after the delay: once each, not again through addExp.
        expGainPending(gain);
        runAction(engine::Sequence::create(engine::DelayTime::create(kGemExpDelay),
                                           engine::CallFunc::create([this, gain] {
                                               storeExperience(gain);
                                               showExpGain(gain);
                                           })));
    }
}

void SlotUIScene::upgradeStars() {
    DataCenter* data = DataCenter::getInstance();
    DataGlobal& g = player();
    // At the top level a full bar stays full.
    if (!LevelManager::getInstance()->levelUp()) {
        return;
    }
    // The level-up resets the line count to 30 for every machine; this machine keeps its own
    // (25 or 50 lines show as such in "Playing %d lines").
    g.lineNum = g.maxLineNum = data->getResource().getLevelLineCount();
    data->saveGAMEData();
    refreshUIDataAfterUpgrade();
    setDisplayedProgress(0.0f);
    // What was still to show is the excess the level-up does not carry.
    expUnshown = 0.0f;
    expPartsUnshown = 0;
    expLevelUps += 1;
    expLevelUpSerial = expStepSerial;
    emit(SlotSceneEvent::LevelUp, g.starNum);
    playPopup("LevelUp_Anim");
    // A burst of sparks from behind the popup's board.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    addParticles("common/newparticle/level_up_burst.plist",
                 engine::Director::getInstance()->getVisibleOrigin() +
                     engine::Vec2(visible.width * 0.5f, visible.height * 0.5f),
                 kPopupZOrder + 1);
    playEffect("new_level_up");
    playEffectAfter("coin_add", 0.5f);
    playEffectAfter("coin_add", 2.0f);
}

void SlotUIScene::finishLevelUp() {
    DataCenter* data = DataCenter::getInstance();
    // A popup file without its event still pays the reward once.
    const int reward = LevelManager::getInstance()->payLevelUpReward();
    if (reward > 0) {
        coinsShown += static_cast<uint32_t>(reward);
        refreshCoin();
        emit(SlotSceneEvent::LevelUpReward, reward);
    }
    LevelManager::getInstance()->finishLevelUp();
    const int level = player().starNum;
    const int parked = data->getPopupAnimID();
    if (parked < 1) {
        if (level > 1) {
            spinCounter = 0;
            AdManager::showAd();
        }
        // A level-up that began during a win popup cut it short, and with it the popup's
        // end, which starts the bonus or series the spin won: it starts here instead.
        if (!startPendingAnnouncement()) {
            enableBottomBtn(true);
            setSpinButtonEnabled(true);
        }
    } else {
        data->setPopupAnimID(0);
        switch (parked) {
            case 1:
                showMegaWinAnim();
                break;
            case 2:
                showBigWinAnim();
                break;
            case 3:
                showFiveofkindAnim();
                break;
            case 4:
            case 5:
                // The series or bonus the settlement parked (its flag is set): under the
                // double-up, if the player opened it meanwhile, it waits until it closes.
                if (!startPendingAnnouncement()) {
                    enableBottomBtn(true);
                    setSpinButtonEnabled(true);
                }
                break;
            default:
                engine::log("SlotUIScene: no popup %d to play after the level-up", parked);
                break;
        }
    }
    const int machine = announcedMachineForLevel(level);
    if (machine >= 0 && static_cast<size_t>(machine) < data->getLevelStatus().size()) {
        data->unlockLevel(machine);
        showNextSlot(machine);
    }
}

void SlotUIScene::endLevelUpInFlight() {
    DataCenter* data = DataCenter::getInstance();
    if (!data->getIsLevelUpPlaying()) {
        return;
    }
    // The reward is owed until the popup shows it; a scene that goes first pays it now. A
    // popup it parked cannot play any more: a win was credited with its spin, a series or
    // bonus game stays in the interrupted-play record for the machine's next visit.
    const int reward = LevelManager::getInstance()->payLevelUpReward();
    if (reward > 0) {
        emit(SlotSceneEvent::LevelUpReward, reward);
    }
    LevelManager::getInstance()->finishLevelUp();
    data->setPopupAnimID(0);
}
