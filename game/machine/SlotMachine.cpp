/*
 * Decides a spin's outcome before anything moves, plays it out on the reels and settles it when
 * the last reel rests. spin() loads each reel with filler and outcome symbols; headMove, bodyMove,
 * tailMove and stopMove then follow one another through callbacks, while updateLine turns the
 * distance travelled into row steps. pendingResult, set once per spin, steers the stop sounds, the
 * drum effects and the settlement, and movingReels counts down to that settlement. The win
 * presentation runs afterwards from the result kept in DataCenter, so it has to be stopped before
 * the reels move again; spin() does that first.
 */
#include "game/machine/SlotMachine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "game/data/DataCenter.h"
#include "game/slot/SlotController.h"
#include "game/slot/SpinTiming.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"

const std::array<engine::Color4B, SlotMachine::kLineColorCount> SlotMachine::LINE_COLORS = {{
    {242, 200, 88, 255},
    {88, 250, 254, 255},
    {120, 250, 139, 255},
    {254, 240, 69, 255},
    {255, 125, 125, 255},
    {105, 176, 248, 255},
    {255, 209, 147, 255},
    {249, 153, 184, 255},
    {177, 248, 71, 255},
}};

thread_local int SlotMachine::drumRollSoundId = 0;

namespace {

const char* const kUpdateLineKey = "updateLine";
const char* const kShowWinFrameKey = "showWinFrameAction";
const char* const kDrumArmatureFile = "drummode.ExportJson";
const char* const kExpParticleFile = "common/newparticle/exp_fly.plist";

// The values go through C varargs, so a std::string has to be passed as c_str(). Text longer than
// 255 characters is cut instead of running past the buffer.
std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Returns the id of the sound it started; stopMove keeps that id for the drum roll so that it can
// stop it later.
int playEffect(const std::string& name) {
    return AudioManager::getInstance()->playEffectMusic(name);
}

}  // namespace

ScreenContent SlotMachine::screenContent() {
    return {"SlotMachine",
            {},
            {kDrumArmatureFile, "drummode_frame_1.png", "drummode_frame_2.png", "drummode_glow_frame_1.png",
             "drummode_glow_frame_2.png", kExpParticleFile, "icon_exp.png"}};
}

bool SlotMachine::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    try {
        // getResource throws std::out_of_range for a machine the catalogue lacks; init then fails
        // instead of building a layer without reels.
        machine = DataCenter::getInstance()->getResource();
    } catch (const std::out_of_range&) {
        engine::log("SlotMachine: no machine %d in the catalogue", DataCenter::getInstance()->getLevelID());
        return false;
    }
    resource = &machine;
    // Set before the loop below, because getLinePos divides this width among the reels.
    frameSize = engine::Size(static_cast<float>(machine.getFrameWidth()),
                             static_cast<float>(machine.getFrameHeight()));
    for (int i = 0; i < machine.getLineCount(); ++i) {
        SlotLine* reel = SlotLine::create();
        if (!reel) {
            return false;
        }
        reel->setPosition(getLinePos(i));
        // The id equals the reel's index in `reels`. stopMove and stopMoveMusic use it as a column
        // number, so the two must stay in step.
        reel->setLineID(i);
        addChild(reel);
        reels.push_back(reel);
    }
    // Loaded here because startDrumMode creates the effect by its armature name in the middle of a
    // spin.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kDrumArmatureFile);
    lineDrawer = engine::DrawNode::create();
    // Order 10 puts the payline segments above the reels, which were added with the default order.
    addChild(lineDrawer, 10);
    lineDrawer->clear();
    return true;
}

SlotMachine::~SlotMachine() {
    drumEffects.clear();
}

// --- the spin ---

void SlotMachine::spin() {
    if (isSpinning) {
        return;
    }
    // Unscheduling ends the repeated presentation and clears its frames; stopping the layer's
    // actions drops the delays and per-line steps already queued. Without both, a frame of the
    // last win could appear on moving symbols. The reels' own movements run on the reel nodes and
    // are not touched by this.
    stopWinFrameAction();
    stopAllActions();

    DataCenter* data = DataCenter::getInstance();
    if (data->getSpinMode() == 2) {
        // The scene lowers the count before it calls spin(), so the text gives the spins left
        // after this one: the first of 10 shows 9.
        setRemindText(format("Free Spin Left: %d", data->getFreeSpinNum()));
    } else {
        setRemindText(format("Playing %d lines- Good luck!", data->globalData().lineNum));
    }
    isSpinning = true;

    spinMatrix = drawMatrix();
    // The result is complete before the reels start, which lets the scene store it while they
    // still turn. spinMatrix keeps strip order for replaceSprite, which appends upwards; the
    // evaluation gets the reverted copy.
    pendingResult = SlotController::getSpinResult(revertVector(spinMatrix), machine.getLineCount(),
                                                  machine.getLineDisplayCount(), machine.getLevelLineCount());

    const int rows = machine.getLineDisplayCount();
    const int symbols = machine.getSpriteCount();
    if (symbols <= 0) {
        // Nothing to draw filler from (and no draw modulo 0): the reels run empty and the spin
        // still settles, so the scene's flow goes on.
        engine::log("SlotMachine: machine %d has no symbols to show", machine.getLevelID());
    }
    const int drumColumn = pendingResult.drumColumn;
    for (std::size_t index = 0; index < reels.size(); ++index) {
        const int i = static_cast<int>(index);
        SlotLine* reel = reels[index];
        const int filler = spin_timing::fillerSymbols(i, drumColumn);
        std::vector<int> list;
        list.reserve(static_cast<std::size_t>(filler + rows));
        for (int f = 0; symbols > 0 && f < filler; ++f) {
            list.push_back(static_cast<int>(engine::lrand48() % symbols));
        }
        if (index < spinMatrix.size()) {
            // The outcome goes in after the filler and so ends up highest in the chain. With 12
            // filler symbols and 3 rows the reel takes 15 steps: the 3 old symbols and the 12
            // filler ones pass below the window, and the last 3 appended stay in it.
            list.insert(list.end(), spinMatrix[index].begin(), spinMatrix[index].end());
        }
        reel->replaceSprite(list);
        // currentStep counts the rows of this spin and restarts at 0. staticStep is left alone,
        // because it matches the node's distance from its origin, which goes on growing from spin
        // to spin.
        reel->setCurrentStep(0);
        reel->setAimStep(filler + rows);
        headMove(reel);
        // One count per reel set in motion; stopMove takes it back, and the spin settles when the
        // count returns to 0.
        movingReels += 1;
    }
    schedule([this](float dt) { updateLine(dt); }, kUpdateLineKey);
}

SymbolMatrix SlotMachine::drawMatrix() {
    return SlotController::spin();
}

void SlotMachine::updateLine(float) {
    // Converts the reel's distance from its origin into whole rows not yet taken. With h = 100,
    // staticStep 4 and y = -730, 500 is less than 730, so g = (730 - 400) / 100 = 3 rows are taken
    // and staticStep becomes 7; the remaining 30 wait for a later frame. A long frame can
    // therefore take several rows at once.
    const double h = machine.getSpriteHeight();
    if (h <= 0.0) {
        return;
    }
    for (SlotLine* reel : reels) {
        const double d = std::fabs(static_cast<double>(reel->getPositionY()));
        const double s = reel->getStaticStep();
        if ((s + 1.0) * h < d) {
            const int g = static_cast<int>((d - s * h) / h);
            // staticStep follows the position and currentStep the progress towards aimStep. Both
            // rise by the same amount, and before updatePosition, which expects currentStep to be
            // raised already.
            reel->setStaticStep(reel->getStaticStep() + g);
            reel->setCurrentStep(reel->getCurrentStep() + g);
            reel->updatePosition(g);
        }
    }
}

// First phase: a short lift against the direction of the spin, slow at first and then faster. Its
// callback starts the fall from the raised position, so bodyMove has to include the lift in its
// distance.
void SlotMachine::headMove(SlotLine* reel) {
    const float h = machine.getSpriteHeight();
    const engine::Vec2 to(reel->getPositionX(), reel->getPositionY() + spin_timing::kHeadRise * h);
    reel->runAction(engine::Sequence::create(
        engine::EaseIn::create(engine::MoveTo::create(spin_timing::headSeconds(h), to), 2.0f),
        engine::CallFunc::create([this, reel] { bodyMove(reel); })));
}

// Second phase: the fall. Measured from the raised position it covers the aimed rows, the lift and
// an overshoot, so a reel that began at y = 0 with 15 rows of height 100 ends at -1500 less the
// overshoot. The overshoot carries it beyond the last row, which lets updateLine take that row
// too.
void SlotMachine::bodyMove(SlotLine* reel) {
    const float h = machine.getSpriteHeight();
    const float a = static_cast<float>(reel->getAimStep());
    const bool fast = DataCenter::getInstance()->globalData().fastSpinOn == 1;
    const float speed = fast ? spin_timing::kSpeedFast : spin_timing::kSpeedNormal;
    const engine::Vec2 to(reel->getPositionX(), reel->getPositionY() - a * h - spin_timing::kHeadRise * h -
                                                    spin_timing::kOvershoot * h);
    // Half a frame's travel at 60 frames a second between the blur's copies, at most a
    // fifth of a symbol.
    reel->setMotionBlur(std::min(speed / 120.0f, 0.2f * h));
    reel->runAction(engine::Sequence::create(
        engine::MoveTo::create(spin_timing::bodySeconds(reel->getAimStep(), h, fast), to),
        engine::CallFunc::create([this, reel] { tailMove(reel); })));
}

// Third phase. The stop sound plays and the blur ends at the lowest point, before the reel settles
// upwards. Rising by exactly the overshoot leaves the reel aimStep rows below the place where the
// spin began.
void SlotMachine::tailMove(SlotLine* reel) {
    stopMoveMusic(reel);
    reel->setMotionBlur(0.0f);
    const float h = machine.getSpriteHeight();
    const engine::Vec2 to(reel->getPositionX(), reel->getPositionY() + spin_timing::kOvershoot * h);
    // Back up to the rest with a short bounce a little past it, in the same time.
    reel->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::MoveTo::create(spin_timing::tailSeconds(h), to)),
        engine::CallFunc::create([this, reel] { stopMove(reel); })));
}

void SlotMachine::stopMoveMusic(SlotLine* reel) {
    const std::size_t k = static_cast<std::size_t>(reel->getLineID());
    // A reel id outside drumReels gets the ordinary stop sound.
    const bool drum = k < pendingResult.drumReels.size() && pendingResult.drumReels[k];
    playEffect(drum ? "reel_stop_bonus" : "reel_stop");
}

void SlotMachine::stopMove(SlotLine* reel) {
    // The frame that ends the body move may come after the reel has already turned back up
    // (a long frame), and the strict comparison of the step conversion never takes the last
    // row at exact rest: finish the steps here so the window always shows the settled symbols.
    if (reel->getCurrentStep() < reel->getAimStep()) {
        const int missing = reel->getAimStep() - reel->getCurrentStep();
        reel->setStaticStep(reel->getStaticStep() + missing);
        reel->setCurrentStep(reel->getAimStep());
        reel->updatePosition(missing);
    }

    const int k = reel->getLineID();
    const int last = static_cast<int>(reels.size()) - 1;
    // Counted down before the drum handling and the trimming, but looked at only after both, so
    // the settlement finds this reel finished.
    movingReels -= 1;
    const int drumColumn = pendingResult.drumColumn;
    if (drumColumn > 0) {
        // Sound ids are positive; 0 (none yet) and -1 (stopped) have nothing to stop.
        if (drumRollSoundId > 0) {
            AudioManager::getInstance()->stopEffectMusic(static_cast<unsigned>(drumRollSoundId));
        }
        if (drumRollSoundId != 0) {
            drumRollSoundId = -1;
        }
        // From drumColumn on, each stop except the last puts an effect over the next reel and
        // starts the roll again. With 5 reels and drumColumn 2, the stop of reel 2 marks reel 3
        // and the stop of reel 3 marks reel 4; the last reel has none after it.
        if (k >= drumColumn && k != last) {
            startDrumMode(k);
            drumRollSoundId = playEffect("reel_stop_drum_roll");
        }
        // A reel beyond drumColumn was given its effect by the stop before it, so its own stop
        // takes that effect away. This relies on the reels stopping from left to right.
        if (k > drumColumn) {
            stopDrumMode(k);
        }
    }
    // Trimmed before the settlement (the listener may start the next spin on this reel).
    reel->cleanOld();
    if (reel->getStaticStep() >= SlotLine::kRebaseSteps) {
        reel->rebase();
    }
    if (movingReels == 0) {
        // The flag and the schedule are cleared before the settlement, because its listener may
        // start the next spin from inside showResult. A flag still set would make that spin be
        // ignored, and unscheduling afterwards would remove the new spin's updateLine.
        isSpinning = false;
        unschedule(kUpdateLineKey);
        showResult();
    }
}

void SlotMachine::showResult() {
    // A copy, so that a spin started during the settlement can overwrite pendingResult without
    // changing the result being settled.
    SpinResult result = pendingResult;
    SlotController::compute(result);
}

// --- drum mode ---

void SlotMachine::startDrumMode(int reel) {
    engine::Armature* effect = engine::Armature::create("drummode");
    addChild(effect);
    effect->getAnimation()->play(machine.getLineCount() == 3 ? "effect1" : "effect2");
    // `reel` is the one that has just stopped; the effect belongs over its right neighbour, which
    // is still turning.
    effect->setPosition(getDrumAMPos(reel + 1));
    drumEffects.emplace_back(effect);
}

void SlotMachine::stopDrumMode(int reel) {
    // startDrumMode adds one entry per stop from drumColumn on, so the effect over reel r has
    // index r - drumColumn - 1: with drumColumn 2, reel 3 finds entry 0 and reel 4 entry 1.
    const int index = reel - pendingResult.drumColumn - 1;
    if (index < 0 || index >= static_cast<int>(drumEffects.size())) {
        throw std::out_of_range("SlotMachine::stopDrumMode: no drum effect for reel " + std::to_string(reel));
    }
    // The entry keeps its place so the later reels find theirs at the same index.
    drumEffects[static_cast<std::size_t>(index)]->removeFromParent();
    // The last reel empties the list, so the next spin's effects start at index 0 again.
    if (reel == static_cast<int>(reels.size()) - 1) {
        drumEffects.clear();
    }
}

// --- the win presentation ---

void SlotMachine::startWinFrameAction(int mode) {
    const SpinResult result = DataCenter::getInstance()->getSpinResult();
    // Without a win, manual play gets a hint and a series its remaining count; automatic play
    // keeps the text it has.
    if (result.totalWin == 0) {
        if (mode == 0) {
            setRemindText("Hold the 'SPIN' button for auto play!");
        } else if (mode == 2) {
            setRemindText(format("Free Spin Left: %d", DataCenter::getInstance()->getFreeSpinNum()));
        }
    }
    // The delay runs as an action of this layer, so the stopAllActions in spin() also cancels a
    // presentation that has not begun.
    runAction(engine::Sequence::create(engine::DelayTime::create(spin_timing::kWinFrameDelay),
                                       engine::CallFunc::create([this, mode] { startWinFrameAm(mode); })));
}

void SlotMachine::startWinFrameAm(int mode) {
    winFrameMode = mode;
    SpinResult result = DataCenter::getInstance()->getSpinResult();
    if (result.totalWin > 0) {
        setRemindText(format("Game pays %ld", static_cast<long>(result.totalWin)));
    }
    bool anyGem = false;
    for (const Pos& cell : result.gemPos) {
        // A gem position outside the reels, or one without a sprite below, is passed over and does
        // not bring the gem sound.
        if (cell.col < 0 || cell.col >= static_cast<int>(reels.size())) {
            continue;
        }
        SlotLine* reel = reels[static_cast<std::size_t>(cell.col)];
        // Result rows count from 0 at the top, getPos from 1, hence the + 1.
        SlotSprite* sprite = reel->getPos(cell.row + 1);
        if (!sprite) {
            continue;
        }
        anyGem = true;
        // 1800 degrees in one second is five full turns, so the symbol ends upright.
        sprite->runAction(engine::RotateBy::create(1.0f, 1800.0f));
        engine::ParticleSystem* particle = engine::ParticleSystem::create(kExpParticleFile);
        particle->setAutoRemoveOnFinish(true);
        particle->setPosition(sprite->getPosition());
        // Added to the reel rather than to this layer, so the sprite's position can be used as it
        // is; one order lower keeps the particles behind the gem.
        reel->addChild(particle, sprite->getLocalZOrder() - 1);
    }
    if (anyGem) {
        playEffect("exp_diamond");
    }
    if (!result.lineResults.empty()) {
        const auto show = [this](float dt) { showWinFrameAction(dt); };
        if (mode == 0) {
            // The repeat interval is one full pass over the lines plus a pause: 3 lines take 3 *
            // kLineSeconds and then kWinFrameDelay. A shorter interval would start a second pass
            // while the first still frames its lines.
            const float interval = spin_timing::kLineSeconds * static_cast<float>(result.lineResults.size()) +
                                   spin_timing::kWinFrameDelay;
            schedule(show, interval, 1000, 0.01f, kShowWinFrameKey);
        } else {
            schedule(show, 0.0f, 0, 0.01f, kShowWinFrameKey);
        }
        playMatchLineEffect(result);
    } else if (mode == 1 || mode == 2) {
        // No line is shown, so nothing else would reach the finish callback: without this delay
        // automatic play and a free-spin series would stand still after a spin without a line win.
        runAction(
            engine::Sequence::create(engine::DelayTime::create(spin_timing::kNoLineSeconds),
                                     engine::CallFunc::create([this] { showWinFrameFinishCallback(); })));
    }
}

void SlotMachine::showWinFrameAction(float) {
    const SpinResult result = DataCenter::getInstance()->getSpinResult();
    // Builds one flat sequence: frame a line, hold it, clear it, go to the next, and finally
    // report the end. Each callback holds its own copy of the line, because `result` is gone by
    // the time the sequence runs.
    std::vector<engine::FiniteTimeAction*> steps;
    for (const LineResult& line : result.lineResults) {
        steps.push_back(engine::CallFunc::create([this, line] { showWinFrame(line); }));
        steps.push_back(engine::DelayTime::create(spin_timing::kLineSeconds));
        steps.push_back(engine::CallFunc::create([this] { stopWinFrame(); }));
    }
    steps.push_back(engine::CallFunc::create([this] { showWinFrameFinishCallback(); }));
    runAction(engine::Sequence::create(steps));
}

void SlotMachine::showWinFrame(const LineResult& line) {
    const int reelCount = static_cast<int>(reels.size());
    const int rows = machine.getLineDisplayCount();
    PaylineRow payline{};
    try {
        payline = SlotController::getSingleLineByID(line.lineId, reelCount, rows);
    } catch (const std::out_of_range&) {
        engine::log("SlotMachine: no payline %d on a %d x %d machine", line.lineId, reelCount, rows);
        return;
    }
    // A symbol missing from the catalogue leaves the name empty; the text, the frames and the line
    // are still shown.
    std::string name;
    try {
        name = machine.getSpriteByID(line.symbol).name;
    } catch (const std::out_of_range&) {
        engine::log("SlotMachine: machine %d has no symbol %d", machine.getLevelID(), line.symbol);
    }
    setRemindText(format("%d X %s pays %s", line.count, name.c_str(),
                         Tools::numberFormat(static_cast<unsigned long>(std::max(line.win, 0))).c_str()));
    const engine::Color4B color =
        LINE_COLORS[static_cast<std::size_t>(std::abs(line.lineId) % kLineColorCount)];
    // Entry 0 of a payline is its number; entry i + 1 the row of reel i (1 = top).
    for (int i = 0; i < line.count && i < reelCount; ++i) {
        // Frames cover only the first line.count reels, those the win counts, while the segments
        // below join the row of every reel.
        reels[static_cast<std::size_t>(i)]->showWinFrame(payline[static_cast<std::size_t>(i + 1)], color);
    }
    const engine::Color4F segment(color);
    engine::Vec2 previous;
    for (int i = 0; i < reelCount; ++i) {
        // Payline rows count from 1 and getSpritePos from 0, hence the - 1.
        const engine::Vec2 point = getSpritePos(i, payline[static_cast<std::size_t>(i + 1)] - 1);
        if (i > 0 && !(previous.x == 0.0f && previous.y == 0.0f)) {
            lineDrawer->drawSegment(previous, point, 4.0f, segment);
        }
        previous = point;
    }
}

void SlotMachine::stopWinFrame() {
    for (SlotLine* reel : reels) {
        reel->stopAnimation();
    }
    lineDrawer->clear();
}

void SlotMachine::stopWinFrameAction() {
    unschedule(kShowWinFrameKey);
    stopWinFrame();
}

void SlotMachine::showWinFrameFinishCallback() {
    // The mode is read again here instead of using the one the presentation began with. Automatic
    // play switched off while the lines were shown therefore posts nothing, and switched on during
    // the repeated presentation it begins at the end of a pass.
    winFrameMode = DataCenter::getInstance()->getSpinMode();
    if (winFrameMode == 1 || winFrameMode == 2) {
        engine::NotificationCenter::getInstance()->postNotification(kAutoSpinNotification);
    }
}

void SlotMachine::playMatchLineEffect(SpinResult& result) {
    char name[32];
    // The large wins are tested first, so the number of lines matters only for the others: 5 lines
    // pick one of 7 short sounds, 6 lines one of 5 middle ones.
    if (result.isBigWin || result.isFiveOfKind || result.isMegaWin) {
        std::snprintf(name, sizeof name, "win_long_%ld", engine::lrand48() % 3);
    } else if (result.lineResults.size() < 6) {
        std::snprintf(name, sizeof name, "win_short_%ld", engine::lrand48() % 7);
    } else {
        std::snprintf(name, sizeof name, "win_mid_%ld", engine::lrand48() % 5);
    }
    playEffect(name);
}

void SlotMachine::showBonusAM() {
    const SpinResult result = DataCenter::getInstance()->getSpinResult();
    // Points into `result`, a local copy that lives until the loop below is done. A spin with both
    // a bonus and free spins animates just the bonus cells.
    const std::vector<Pos>* cells = nullptr;
    if (result.isBonus) {
        cells = &result.bonusPos;
    } else if (result.freeSpinCount > 2) {
        cells = &result.freeSpinPos;
    }
    if (!cells) {
        return;
    }
    for (const Pos& cell : *cells) {
        if (cell.col >= 0 && cell.col < static_cast<int>(reels.size())) {
            reels[static_cast<std::size_t>(cell.col)]->playAM(cell.row + 1);
        }
    }
}

void SlotMachine::setRemindText(const std::string& text) {
    remindText = text;
    if (remindTarget) {
        remindTarget(text);
    }
}

void SlotMachine::refreshAllDiamandExp() {
    for (SlotLine* reel : reels) {
        reel->refreshDiamandExp();
    }
}

// --- positions ---

engine::Vec2 SlotMachine::getLinePos(int reel) const {
    const float border = static_cast<float>(machine.getBorderWidth());
    const float reelCount = static_cast<float>(std::max(machine.getLineCount(), 1));
    // The width between the borders is shared equally. With width 500, border 10 and 5 reels each
    // share is 96, so reel 2 stands at 10 + 2 * 96 = 202. The minimum of one reel above avoids a
    // division by zero.
    return engine::Vec2(border + (frameSize.width - 2.0f * border) / reelCount * static_cast<float>(reel),
                        0.0f);
}

// Rows count downwards while y grows upwards. With 3 rows of height 100, row 0 lies at y = 200,
// row 1 at 100 and row 2 at 0.
engine::Vec2 SlotMachine::getSpritePos(int reel, int row) const {
    const float rows = static_cast<float>(machine.getLineDisplayCount());
    return engine::Vec2(getLinePos(reel).x,
                        machine.getSpriteHeight() * (rows - static_cast<float>(row) - 1.0f));
}

engine::Vec2 SlotMachine::getSpriteWorldPos(int reel, int row) const {
    return convertToWorldSpace(getSpritePos(reel, row));
}

engine::Vec2 SlotMachine::getDrumAMPos(int reel) const {
    // With three rows, one symbol height is the centre of the middle row.
    const float y = machine.getLineDisplayCount() == 3 ? machine.getSpriteHeight() : 168.0f;
    return engine::Vec2(getLinePos(reel).x, y);
}
