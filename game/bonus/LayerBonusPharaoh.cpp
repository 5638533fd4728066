/*
 * Runs a pick-a-box game in which the rules settle the outcome at the tap and the armature's
 * events then tell the screen when to show it. A tap asks PharaohGame for the result, plays the
 * matching movement over the box, and the frame event rolls the win label or plays the snake's
 * sound. The end of the movement either resets the boxes for the next level or ends the bonus. The
 * opening flag spans the whole sequence, so one box is handled at a time.
 */
#include "game/bonus/LayerBonusPharaoh.h"

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusChoice.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::Widget;

namespace {

constexpr const char* kWinLabel = "Panel_layout/Panel_title/BitmapLabel_win_num";
constexpr const char* kLevelPanel = "Panel_layout/Panel_level";
// These names serve the content list only; initLevel binds the boxes by their order in the panel,
// so both orders have to agree.
constexpr const char* kBoxNames[PharaohGame::kBoxes] = {"box_0", "box_1", "box_2"};

// The closed-box picture: the box's first child.
engine::Node* closedPicture(Widget* box) {
    return box && !box->getChildren().empty() ? box->getChildren().front() : nullptr;
}

// A box with the treasure (the game goes on), not the snake (it ends).
bool treasureMovement(const std::string& movement) {
    // Works on the names movementFor builds: "left_open_treasure" contains the mark,
    // "left_open_snake" does not. Renaming the movements there means changing this test too, or a
    // treasure would end the game.
    return movement.find("_treasure") != std::string::npos;
}

}  // namespace

// The layout is loaded by then (BonusLayer::init).
void LayerBonusPharaoh::initialLayer() {
    winLabel = find<engine::ui::TextBMFont>(kWinLabel);
    // Replaces the rules made with a bet of 0, and has to come before refreshWinNum, which shows
    // their win.
    rules = PharaohGame(readTotalBet());
    initLevel();
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    refreshWinNum();
}

void LayerBonusPharaoh::initLevel() {
    Widget* panel = find(kLevelPanel);
    if (!panel) {
        return;
    }
    // The boxes are the panel's three children, left to right.
    int box = 0;
    // Children that are not widgets are skipped without using up an index, and widgets after the
    // third are ignored. The handler captures box by value, so each one keeps its own index while
    // the counter moves on.
    for (engine::Node* child : panel->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget || box >= PharaohGame::kBoxes) {
            continue;
        }
        boxes[box] = widget;
        widget_binding::onTouchEnded(widget, [this, box] { btnClickBoxCallback(box); });
        ++box;
    }
}

void LayerBonusPharaoh::refreshWinNum() {
    if (winLabel) {
        ToolsFont::showFontNum(winLabel, static_cast<uint32_t>(rules.win()), NUM_TYPE_BONUS_PRIZE);
    }
}

std::string LayerBonusPharaoh::movementFor(int box, bool treasure) {
    static const char* const sides[PharaohGame::kBoxes] = {"left", "center", "right"};
    return std::string(sides[box]) + (treasure ? "_open_treasure" : "_open_snake");
}

// Taps are ignored while a box is opening. The flag is set here and cleared in refreshNewLevel, so
// after a snake it stays set and the boxes remain closed to taps.
void LayerBonusPharaoh::btnClickBoxCallback(int box) {
    if (opening || rules.over() || box < 0 || box >= PharaohGame::kBoxes) {
        return;
    }
    opening = true;
    playEffect("open_box");
    // openBox() is not told which box was tapped: the choice decides where the animation plays and
    // which side's movement is used, not the outcome. The win is up to date from here on, while
    // the label waits for the frame event.
    const bool treasure = rules.openBox();
    createOpenBoxAnim(box, treasure);
}

void LayerBonusPharaoh::createOpenBoxAnim(int box, bool treasure) {
    using namespace engine;
    Widget* target = boxes[box];
    armature = Armature::create(kArmature);
    armature->setName("OpenBoxAnim");
    // The box and the armature have different parents, so the box's anchor point goes through
    // world space into this layer's coordinates.
    const Vec2 world = target ? target->convertToWorldSpaceAR(Vec2()) : Vec2();
    armature->setPosition(convertToNodeSpace(world));
    addChild(armature, 10);
    if (Node* closed = closedPicture(target)) {
        closed->setVisible(false);
    }
    // Both callbacks are set before play(), so that no event of the movement can be missed.
    armature->getAnimation()->setFrameEventCallFunc(
        [this](Bone* bone, const std::string& event, int origin, int current) {
            OpenBoxAnimFrameEventCallback(bone, event, origin, current);
        });
    armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* played, MovementEventType type, const std::string& movement) {
            OpenBoxAnimEventCallback(played, type, movement);
        });
    const std::string movement = movementFor(box, treasure);
    if (!armature->getAnimation()->hasMovement(movement)) {
        // Without the movement (its file missing) the box opens at once, on the next frame,
        // with what the movement's events and end would have done: the game goes on.
        engine::log("LayerBonusPharaoh: the armature \"%s\" has no movement \"%s\"; the box opens without it",
                    kArmature, movement.c_str());
        // The armature is captured as a local pointer because the end callback compares it with
        // the member before clearing that.
        Armature* played = armature;
        scheduleOnce(
            [this, played, movement](float) {
                OpenBoxAnimFrameEventCallback(
                    nullptr, treasureMovement(movement) ? "showWinNum" : "snake_game_over", 0, 0);
                OpenBoxAnimEventCallback(played, MovementEventType::COMPLETE, movement);
            },
            0.0f, "LayerBonusPharaoh::openWithoutMovement");
        return;
    }
    armature->getAnimation()->play(movement);
}

// The label rolls from the win before this box to the present one: with 300 before and 500 now it
// counts from 300 to 500. Events with other names are ignored.
void LayerBonusPharaoh::OpenBoxAnimFrameEventCallback(engine::Bone*, const std::string& event, int, int) {
    if (event == "showWinNum") {
        playEffect("coin_drop");
        displayWinNum(rules.previousWin());
    } else if (event == "snake_game_over") {
        playEffect("snake_failed");
    }
}

void LayerBonusPharaoh::OpenBoxAnimEventCallback(engine::Armature* played, engine::MovementEventType type,
                                                 const std::string& movement) {
    // Other movement events, such as the start, must not move the game on; just the completed
    // movement does.
    if (type != engine::MovementEventType::COMPLETE) {
        return;
    }
    if (treasureMovement(movement)) {
        played->setVisible(false);
        // This runs inside the armature's own event, so it is hidden at once and its removal is
        // left to an action. The member is cleared so that it does not point to a removed node.
        played->runAction(engine::RemoveSelf::create());
        if (played == armature) {
            armature = nullptr;
        }
        refreshNewLevel();
    } else {
        gameOver();
    }
}

void LayerBonusPharaoh::displayWinNum(int from) {
    if (winLabel) {
        ToolsFont::addFontNum(winLabel, static_cast<uint32_t>(from), static_cast<uint32_t>(rules.win()), 0.2f,
                              NUM_TYPE_BONUS_PRIZE);
    }
}

// All three closed pictures come back, though only one was hidden, so the box opened last need not
// be remembered. Taps are admitted again as the last step, when the rules stand on the new level.
void LayerBonusPharaoh::refreshNewLevel() {
    rules.nextLevel();
    for (Widget* box : boxes) {
        if (engine::Node* closed = closedPicture(box)) {
            closed->setVisible(true);
        }
    }
    opening = false;
}

void LayerBonusPharaoh::gameOver() {
    engine::log("Game Over");
    endBonus(rules.win());
}

ScreenContent LayerBonusPharaoh::screenContent() {
    ScreenContent content =
        contentOf(kScreen, {{"Panel_layout", "Panel"}, {kWinLabel, "TextBMFont"}, {kLevelPanel, "Panel"}},
                  {kArmatureFile});
    // Builds the full paths, for example "Panel_layout/Panel_level/box_0", and adds them to the
    // first layout of the content.
    for (const char* box : kBoxNames) {
        content.layouts[0].widgets.push_back({std::string(kLevelPanel) + "/" + box, ""});
    }
    return content;
}
