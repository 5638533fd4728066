/*
 * Plays rounds of a two-key choice behind a door, with the door's frame events moving the game
 * from one step to the next. randKey shows two keys and opens the choice a second later; a tap
 * accepted by the rules opens the door on a treasure room or an empty one. When the door is open,
 * showResult marks a row of the win table or ends the bonus, and closeDoor leads back to randKey.
 * Each door movement has a timer to stand in for it, so the cycle goes on without the armature.
 */
#include "game/bonus/LayerBonusSleepingTreasure.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusChoice.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::Button;
using engine::ui::ImageView;

namespace {

constexpr const char* kButtons[2] = {"Panel_layout/Button_select_left", "Panel_layout/Button_select_right"};
constexpr const char* kWall = "Panel_layout/Panel_wall/Image_wall";
constexpr const char* kDoor = "Panel_layout/Panel_wall/Image_door";
constexpr const char* kBehindDoor = "Panel_layout/Panel_wall/Image_bechind_door";

// The chosen picture is passed twice, so the button's two states besides the normal one look the
// same.
void showKey(Button* button, const Treasure_Key& key) {
    if (button) {
        button->loadTextures(key.picture, key.chosenPicture, key.chosenPicture);
    }
}

}  // namespace

// The rules come first because initLayout reads the row values from them and deals the first keys.
void LayerBonusSleepingTreasure::initGame() {
    initBonusValue();
    initLayout();
    schedule([this](float dt) { buttonBlink(dt); }, 1.0f, "buttonBlink");
}

void LayerBonusSleepingTreasure::initBonusValue() {
    rules = std::make_unique<SleepingTreasureGame>(readTotalBet());
}

// The layout is loaded by then (BonusLayer::init).
void LayerBonusSleepingTreasure::initLayout() {
    addBackgroundEffect(kSnow, engine::Vec2(0.5f, 1.0f), 0);
    wall = find<ImageView>(kWall);
    door = find<ImageView>(kDoor);
    behindDoor = find<ImageView>(kBehindDoor);
    bindWinTable(rows, SleepingTreasureGame::kRows, [this](int row) { return rules->rowValue(row); });
    for (int side = 0; side < 2; ++side) {
        buttons[side] = find<Button>(kButtons[side]);
        widget_binding::onTouchEnded(buttons[side], [this, side] { buttonCallback(side); });
    }
    // The armature file is registered here, before doorArmature first creates an armature from it.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    randKey();
}

void LayerBonusSleepingTreasure::setGameStatus(Game_Treasure_Status status) {
    rules->setStatus(status);
}

// The status becomes TREASURE_WAITING one second after the new keys are dealt, and the blinking
// holds off until then. This runs at the start and after each closing of the door.
void LayerBonusSleepingTreasure::randKey() {
    scheduleOnce([this](float) { setGameStatus(TREASURE_WAITING); }, 1.0f, "keysReady");
    rules->randKey();
    showKey(buttons[0], rules->leftKey());
    showKey(buttons[1], rules->rightKey());
}

void LayerBonusSleepingTreasure::buttonBlink(float) {
    using namespace engine;
    if (rules->status() != TREASURE_WAITING) {
        return;
    }
    pulse(buttons[blinkTurn]);
    // Alternates between 0 and 1, so the two buttons pulse in turn. It does not advance outside
    // the waiting status.
    blinkTurn = 1 - blinkTurn;
}

void LayerBonusSleepingTreasure::buttonCallback(int side) {
    if (!rules->choose(side)) {
        return;
    }
    playEffect("gemini_button_click");
    openDoor();
}

// Creates an armature on first use and keeps it in the member passed as slot, so later rounds
// reuse it with its callback. It takes over the door picture's parent, position and z-order, and
// the still picture is hidden for good. Without a door the slot stays null, and the callers fall
// back to doorWithoutMovement.
engine::Armature* LayerBonusSleepingTreasure::doorArmature(engine::Armature*& slot, const char* name) {
    using namespace engine;
    if (!slot && door) {
        slot = Armature::create(kArmature);
        slot->setName(name);
        slot->setPosition(door->getPosition());
        door->getParent()->addChild(slot, door->getLocalZOrder());
        door->setVisible(false);
        slot->getAnimation()->setFrameEventCallFunc(
            [this](Bone*, const std::string& event, int, int) { doorOpenOrCloseComplete(event); });
    }
    return slot;
}

void LayerBonusSleepingTreasure::openDoor() {
    using namespace engine;
    playEffect("gemini_open_door");
    const bool right = rules->chosenRight();
    if (behindDoor) {
        // Clears the effects of the round before, such as twinkle and money rain, which would
        // otherwise pile up behind the door.
        behindDoor->removeAllChildren();
        behindDoor->loadTexture(right ? kTreasureRoom : kEmptyRoom);
        auto* effect = ParticleSystem::create(right ? kTwinkle : kSmoke);
        effect->setPosition(
            Vec2(behindDoor->getContentSize().width / 2, behindDoor->getContentSize().height / 2));
        behindDoor->addChild(effect);
    }
    if (Armature* open = doorArmature(opening, "door_open");
        open && open->getAnimation()->hasMovement("open")) {
        open->setVisible(true);
        // The opening and closing doors are two armatures in the same spot, so one is hidden
        // whenever the other plays.
        if (closing) {
            closing->setVisible(false);
        }
        open->getAnimation()->play("open");
    } else {
        doorWithoutMovement("open", "doorOpenCompleted");
    }
    // The sight behind the door is chosen here, but the table and the end of the game wait for the
    // door's event in showResult. The rain starts a second later, when the door has had time to
    // move.
    if (right) {
        scheduleOnce([this](float) { moneyrain(); }, 1.0f, "moneyrain");
    } else {
        ghost();
    }
}

void LayerBonusSleepingTreasure::ghost() {
    playEffect("gemini_ghost");
}

void LayerBonusSleepingTreasure::moneyrain() {
    if (behindDoor) {
        auto* rain = engine::ParticleSystem::create(kMoneyRain);
        // Placed at the middle of the top edge so the coins fall through the whole room; as a
        // child of the room picture, the rain goes with the next openDoor.
        rain->setPosition(
            engine::Vec2(behindDoor->getContentSize().width / 2, behindDoor->getContentSize().height));
        behindDoor->addChild(rain);
    }
    playEffect("coin_add");
}

void LayerBonusSleepingTreasure::doorWithoutMovement(const char* movement, const std::string& event) {
    // Without the door's movement (its file or the door missing) the door's end comes on
    // the next frame, as its frame event would have: the game goes on.
    engine::log("LayerBonusSleepingTreasure: the door has no movement \"%s\"; the game goes on without it",
                movement);
    scheduleOnce([this, event](float) { doorOpenOrCloseComplete(event); }, 0.0f,
                 std::string("LayerBonusSleepingTreasure::") + movement);
}

void LayerBonusSleepingTreasure::doorOpenOrCloseComplete(const std::string& event) {
    if (event == "doorOpenCompleted") {
        showResult();
    } else {
        randKey();
    }
}

void LayerBonusSleepingTreasure::showResult() {
    // A false result ends the bonus without marking a row.
    if (!rules->showResult()) {
        showGameOver();
        return;
    }
    // The count of right keys starts at 1 here while the rows start at 0: the third right key
    // marks rows[2]. The row is marked before the check for the end, so the last one lights up as
    // well.
    if (ImageView* row = rows[rules->rightKeys() - 1]) {
        row->loadTexture(kRowChosen);
    }
    if (rules->over()) {
        showGameOver();
        return;
    }
    // Leaves the open room in view for two seconds; the closing door's event then deals the next
    // keys.
    scheduleOnce([this](float) { closeDoor(); }, 2.0f, "closeDoor");
}

void LayerBonusSleepingTreasure::closeDoor() {
    playEffect("gemini_close_door");
    if (engine::Armature* close = doorArmature(closing, "door_close");
        close && close->getAnimation()->hasMovement("close")) {
        close->setVisible(true);
        if (opening) {
            opening->setVisible(false);
        }
        close->getAnimation()->play("close");
    } else {
        doorWithoutMovement("close", "doorCloseCompleted");
    }
}

void LayerBonusSleepingTreasure::showGameOver() {
    endBonus(rules->win());
}

ScreenContent LayerBonusSleepingTreasure::screenContent() {
    ScreenContent content = contentOf(
        kScreen,
        {{"Panel_layout", "Panel"},
         {kWall, "ImageView"},
         {kDoor, "ImageView"},
         {kBehindDoor, "ImageView"},
         {kButtons[0], "Button"},
         {kButtons[1], "Button"}},
        {kArmatureFile, kSnow, kTwinkle, kSmoke, kMoneyRain, kTreasureRoom, kEmptyRoom, kRowChosen});
    addWinTableWidgets(content, SleepingTreasureGame::kRows);
    // The key pictures come from the rules' own table, so a key added there is listed here without
    // further changes.
    for (const Treasure_Key& key : SleepingTreasureGame::kKeys) {
        content.files.push_back(key.picture);
        content.files.push_back(key.chosenPicture);
    }
    return content;
}
