#include "game/machine/SlotLine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/ui/ToolsFont.h"

namespace {

// The gems' own green: a gem's experience is no coin amount, so not the coins' gold.
constexpr int kGemFontKind = NUM_TYPE_GEM;

// A symbol's full turn about the vertical axis that never shows it mirrored: a picture has no
// back, so after each quarter turn edge-on it comes round again with its front (a plain 360
// degree turn showed captions and pictures back to front for half of it).
engine::FiniteTimeAction* frontTurn(float duration) {
    return engine::Sequence::create(engine::OrbitCamera::create(duration / 4, 1, 0, 0, 90, 0, 0),
                                    engine::OrbitCamera::create(duration / 2, 1, 0, -90, 180, 0, 0),
                                    engine::OrbitCamera::create(duration / 4, 1, 0, -90, 90, 0, 0));
}

// A winning symbol's cheer: two beats a little larger, as the pulse, while it rocks a few
// degrees either way, so every win moves inside its frame; it never turns its back, so its
// picture and caption are never seen mirrored. Half a second, as the turn it replaces.
engine::FiniteTimeAction* cheer() {
    engine::ScaleBy* beat = engine::ScaleBy::create(0.125f, 1.1f);
    engine::FiniteTimeAction* beats =
        engine::Sequence::create(beat, beat->reverse(), beat->clone(), beat->reverse());
    engine::FiniteTimeAction* rock = engine::Sequence::create(engine::RotateBy::create(0.125f, 6.0f),
                                                              engine::RotateBy::create(0.25f, -12.0f),
                                                              engine::RotateBy::create(0.125f, 6.0f));
    return engine::Spawn::create(beats, rock);
}

int gemExperience() {
    return static_cast<int>(LevelManager::getInstance()->getDiamondExp());
}

}  // namespace

bool SlotLine::init() {
    if (!engine::Node::init()) {
        return false;
    }
    try {
        machine = DataCenter::getInstance()->getResource();
    } catch (const std::out_of_range&) {
        engine::log("SlotLine: no machine %d in the catalogue", DataCenter::getInstance()->getLevelID());
        return false;
    }
    // The blur's copies fade the symbols through the reel's own opacity.
    setCascadeOpacityEnabled(true);
    initDisplay();
    return true;
}

SlotLine::~SlotLine() {
    head = nullptr;
    tail = nullptr;
    if (imageFrame) {
        imageFrame->removeFromParent();
        imageFrame = nullptr;
    }
    if (armatureFrame) {
        armatureFrame->removeFromParent();
        armatureFrame = nullptr;
    }
    gemSprites.clear();
    animations.clear();
}

// Builds the reel at rest: with 3 rows of height 100 the random symbols sit at y 0, 100 and 200,
// the head lowest. One win frame, armature or image, is created hidden; the other pointer stays
// null, which later code tests for.
void SlotLine::initDisplay() {
    if (machine.getSymbolFileType() == SYMBOL_FILE_SHEET) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(machine.getSymbolFileName());
    }
    rowCount = machine.getLineDisplayCount();
    spriteHeight = machine.getSpriteHeight();
    spriteWidth = machine.getSpriteWidth();
    gemSprites.clear();

    // A machine without symbols has nothing to draw from (and no draw modulo 0 is taken):
    // its reel stays empty and every operation below copes with an empty chain.
    const int symbols = machine.getSpriteCount();
    if (symbols <= 0) {
        engine::log("SlotLine: machine %d has no symbols; reel %d stays empty", machine.getLevelID(), lineID);
    }
    SlotSprite* previous = nullptr;
    for (int i = 0; symbols > 0 && i < rowCount; ++i) {
        const int symbol = static_cast<int>(engine::lrand48() % symbols);
        SlotSprite* sprite = makeSprite(symbol);
        if (previous) {
            previous->setNext(sprite);
        } else {
            head = sprite;
        }
        previous = sprite;
        sprite->setPosition(0.0f, static_cast<float>(i) * spriteHeight);
        addChild(sprite);
    }
    tail = previous;
    if (tail) {
        tail->setNext(nullptr);
    }

    if (machine.getWinFrameType() == WIN_FRAME_ARMATURE) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(machine.getWinFrame());
        armatureFrame = engine::Armature::create(machine.getWinFrameName());
        if (armatureFrame) {
            armatureFrame->setVisible(false);
            addChild(armatureFrame);
        }
    } else {
        imageFrame = engine::Sprite::create(machine.getWinFrame());
        if (imageFrame) {
            imageFrame->setVisible(false);
            addChild(imageFrame);
        }
    }

    if (!machine.getSymbolAnimatFileName().empty()) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(machine.getSymbolAnimatFileName());
    }
}

// Leaves the sprite outside both chain and node: the caller links it, positions it and adds it as
// a child. A gem is labelled at once and enters gemSprites, so forgetGem must run before that
// sprite is removed.
SlotSprite* SlotLine::makeSprite(int symbol) {
    SlotSprite* sprite = SlotSprite::createForSymbol(machine, symbol);
    if (symbol == SYMBOL_GEM) {
        markGEM(sprite, gemExperience());
        gemSprites.push_back(sprite);
    }
    return sprite;
}

// Stacks the symbols in list order, the first entry lowest: with the tail at y 200 and a row
// height of 100 they land at 300, 400 and so on. A rejected id takes up no row, so the chain has
// no gap but grows by less than the list.
void SlotLine::replaceSprite(const std::vector<int>& symbols) {
    gemSprites.clear();
    const float x = tail ? tail->getPositionX() : 0.0f;
    // An empty chain (a machine without symbols) continues from the top row of the window.
    float y = tail ? tail->getPositionY() : static_cast<float>(staticStep + rowCount - 1) * spriteHeight;
    for (const int symbol : symbols) {
        if (symbol < 0 || symbol >= machine.getSpriteCount()) {
            engine::log("Error:out of sprite count!");
            continue;
        }
        SlotSprite* sprite = makeSprite(symbol);
        if (tail) {
            tail->setNext(sprite);
        } else {
            head = sprite;
        }
        tail = sprite;
        sprite->setNext(nullptr);
        y += spriteHeight;
        sprite->setPosition(x, y);
        addChild(sprite);
    }
}

// The first rowCount steps of a spin drop the symbols that were visible before it; later steps
// move the bottom sprite above the tail for reuse. currentStep is the total after the whole batch,
// so a batch that passes rowCount recycles old symbols too. The head still advances one sprite per
// step, and cleanOld drops the surplus.
void SlotLine::updatePosition(int steps) {
    for (int i = 0; i < steps && head; ++i) {
        SlotSprite* bottom = head;
        // Needed before either branch: the armature is a separate child of the reel and would stay
        // behind when its sprite is moved or removed.
        releaseAnimation(bottom);
        if (currentStep <= rowCount) {
            head = bottom->getNext();
            if (!head) {
                tail = nullptr;
            }
            forgetGem(bottom);
            bottom->stopAllActions();
            removeChild(bottom, true);
        } else if (bottom != tail) {
            // A lone sprite is head and tail at once and stays put, since linking it behind itself
            // would close the chain into a loop. The new head is read before setNext(nullptr) cuts
            // the link to it.
            bottom->setPosition(bottom->getPositionX(), tail->getPositionY() + spriteHeight);
            head = bottom->getNext();
            tail->setNext(bottom);
            tail = bottom;
            bottom->setNext(nullptr);
        }
    }
}

// Walks rowCount - 1 links up from the head, makes that sprite the tail and removes what lies
// above. With 3 rows and a chain of 13, sprites 4 to 13 go; a chain no longer than the window
// loses nothing.
void SlotLine::cleanOld() {
    SlotSprite* top = head;
    for (int i = 0; i < rowCount - 1 && top && top->getNext(); ++i) {
        top = top->getNext();
    }
    if (!top) {
        return;
    }
    SlotSprite* above = top->getNext();
    top->setNext(nullptr);
    tail = top;
    while (above) {
        SlotSprite* next = above->getNext();
        releaseAnimation(above);
        forgetGem(above);
        removeChild(above, true);
        above = next;
    }
}

// The chain runs from the bottom, so the walk takes rowCount - k links: with 3 rows, k = 1 follows
// two links and k = 3 returns the head. A chain that is too short gives null, and a k above
// rowCount gives the head.
SlotSprite* SlotLine::getPos(int k) const {
    SlotSprite* sprite = head;
    for (int i = 0; i < rowCount - k && sprite; ++i) {
        sprite = sprite->getNext();
    }
    return sprite;
}

void SlotLine::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
                     uint8_t parentOpacity, const engine::Color3B& parentColor) {
    if (motionBlur > 0.0f && isVisible()) {
        // The farther copy first, fainter, so the sharp pass lands on top.
        for (const auto& [steps, share] : {std::pair{2.0f, 0.2f}, std::pair{1.0f, 0.4f}}) {
            engine::AffineTransform trail = parentTransform;
            trail.ty += motionBlur * steps;
            Node::visit(renderer, trail, static_cast<uint8_t>(static_cast<float>(parentOpacity) * share),
                        parentColor);
        }
    }
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
}

void SlotLine::playAM(int k) {
    SlotSprite* node = getPos(k);
    if (!node) {
        return;
    }
    SymbolStruct symbol;
    try {
        symbol = machine.getSpriteByID(node->getSpriteId());
    } catch (const std::out_of_range&) {
        engine::log("SlotLine: machine %d has no symbol %d to animate", machine.getLevelID(),
                    node->getSpriteId());
        return;
    }
    engine::FiniteTimeAction* action = nullptr;
    switch (symbol.animat) {
        case 1: {
            // Two beats that grow the symbol a little and stay inside its win frame.
            engine::ScaleBy* pulse = engine::ScaleBy::create(0.125f, 1.12f);
            action = engine::Sequence::create(pulse, pulse->reverse(), pulse->clone(), pulse->reverse());
            break;
        }
        case 3:
            action = engine::Blink::create(0.5f, 3);
            break;
        case 4: {
            releaseAnimation(node);
            engine::FiniteTimeAction* turn = frontTurn(0.5f);
            engine::Armature* armature = engine::Armature::create(machine.getSymbolAnimatName());
            if (!armature->getArmatureData() || !armature->getArmatureData()->movement(symbol.animatName)) {
                // A catalogue naming an animation its files lack: the symbol stays in view
                // (the engine has logged what is missing) and only turns.
                action = turn;
                break;
            }
            node->setVisible(false);
            armature->setPosition(node->getPosition());
            node->getParent()->addChild(armature, node->getLocalZOrder());
            armature->getAnimation()->play(symbol.animatName);
            animations.push_back({node, armature});
            if (node->getSpriteId() == SYMBOL_BONUS || node->getSpriteId() == SYMBOL_FREE_SPIN) {
                // Bonus and free-spin symbols keep their armature until the reel spins them away.
                action = turn;
            } else {
                action = engine::Sequence::create(
                    turn, engine::CallFunc::create([this, node] { releaseAnimation(node); }));
            }
            break;
        }
        default:  // 0 and 2: a cheer, in the turn's half second
            action = cheer();
            break;
    }
    node->runAction(action);
}

void SlotLine::releaseAnimation(SlotSprite* sprite) {
    auto found = std::find_if(animations.begin(), animations.end(),
                              [sprite](const SymbolAnimation& a) { return a.sprite == sprite; });
    if (found == animations.end()) {
        return;
    }
    found->armature->removeFromParent();
    animations.erase(found);
    sprite->setVisible(true);
}

void SlotLine::forgetGem(SlotSprite* sprite) {
    gemSprites.erase(std::remove(gemSprites.begin(), gemSprites.end(), sprite), gemSprites.end());
}

void SlotLine::showWinFrame(int k, const engine::Color4B& color) {
    SlotSprite* node = getPos(k);
    if (!node) {
        return;
    }
    if (machine.getWinFrameType() == WIN_FRAME_ARMATURE) {
        if (armatureFrame) {
            // Without this, a Hide still pending from the previous call would blank the frame
            // early, because the reel reuses one frame for all its cells.
            armatureFrame->stopAllActions();
            armatureFrame->setPosition(node->getPosition());
            armatureFrame->setVisible(true);
            armatureFrame->getAnimation()->playWithIndex(0);
            reorderChild(armatureFrame, node->getLocalZOrder() + 1);
            armatureFrame->runAction(
                engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Hide::create()));
        }
    } else if (imageFrame) {
        imageFrame->stopAllActions();
        imageFrame->setPosition(node->getPosition());
        imageFrame->setVisible(true);
        // Tinting out and back twice, 0.25 seconds a leg, fills one second. The image then stays
        // visible until stopAnimation, whereas the armature frame hides itself.
        engine::TintBy* tint = engine::TintBy::create(0.25f, color.r, color.g, color.b);
        imageFrame->runAction(
            engine::Sequence::create(tint, tint->reverse(), tint->clone(), tint->reverse()));
        reorderChild(imageFrame, node->getLocalZOrder() + 1);
    }
    playAM(k);
}

// Symbol animations are not touched: a kind-4 armature stays until releaseAnimation takes it off.
void SlotLine::stopAnimation() {
    if (imageFrame) {
        imageFrame->setVisible(false);
    }
    if (armatureFrame) {
        armatureFrame->setVisible(false);
    }
}

// The label is found by its tag, so a repeated call updates it instead of stacking another. A
// negative value is shown as 0.
void SlotLine::markGEM(SlotSprite* sprite, int value) {
    if (!sprite) {
        return;
    }
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(sprite->getChildByTag(kGemLabelTag));
    if (!label) {
        label = engine::ui::TextBMFont::create(
            "", ToolsFont::fontForValue(kGemFontKind, static_cast<uint32_t>(value)));
        const engine::Rect box = sprite->getBoundingBox();
        label->setPosition(box.size.width / 2, box.size.height / 2);
        sprite->addChild(label, 0, kGemLabelTag);
    }
    const uint32_t shown = static_cast<uint32_t>(std::max(value, 0));
    ToolsFont::showFontNum(label, shown, kGemFontKind);
    // The number kind also serves balance figures, which it never shows above the coins owned;
    // a gem's experience is no balance, so a player short of coins still sees it.
    const std::string text = ToolsFont::textForValue(kGemFontKind, shown);
    if (label->getString() != text) {
        label->setString(text);
    }
}

void SlotLine::refreshDiamandExp() {
    const int value = gemExperience();
    for (SlotSprite* sprite : gemSprites) {
        markGEM(sprite, value);
    }
}

void SlotLine::printSprite() const {
    std::printf("-----------------------\n");
    for (SlotSprite* sprite = head; sprite; sprite = sprite->getNext()) {
        std::printf(" %d ", sprite->getSpriteId());
        if (sprite == tail) {
            std::printf("XX");
        }
    }
    std::printf("\n-----------------------\n");
    std::fflush(stdout);
}

void SlotLine::rebase() {
    const float shift = static_cast<float>(staticStep) * spriteHeight;
    setPositionY(getPositionY() + shift);
    for (engine::Node* child : std::vector<engine::Node*>(getChildren())) {
        child->setPositionY(child->getPositionY() - shift);
    }
    staticStep = 0;
}

std::vector<SlotSprite*> SlotLine::chain() const {
    std::vector<SlotSprite*> sprites;
    for (SlotSprite* sprite = head; sprite; sprite = sprite->getNext()) {
        sprites.push_back(sprite);
    }
    return sprites;
}
