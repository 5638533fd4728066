// One reel on screen: a vertical chain of symbol sprites inside one node. The reel layer
// moves the node down and asks the reel to step one row at a time; the bottom sprite leaves
// the chain at each step (removed while the previously visible symbols run out, recycled to
// the top afterwards). The reel also shows the win frame and the symbol animation on a cell
// and labels every gem with the experience it is worth.
#pragma once

#include <string>
#include <vector>

#include "engine/core/base/Types.h"
#include "engine/core/scene/Node.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/armature/Armature.h"
#include "game/data/Resource.h"
#include "game/machine/SlotSprite.h"

class SlotLine : public engine::Node {
  public:
    // Child tag of the gem label on a gem sprite.
    static constexpr int kGemLabelTag = 8888;

    // A reel of the current machine (DataCenter::getResource()).
    ENGINE_CREATE_FUNC(SlotLine)
    bool init() override;
    ~SlotLine() override;

    // While the reel runs at speed its symbols are drawn with two fading copies trailing
    // above them, `pixels` apart: a blur of the motion. 0 draws them sharp. Drawing only.
    void setMotionBlur(float pixels) { motionBlur = pixels; }
    float getMotionBlur() const { return motionBlur; }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
               uint8_t parentOpacity, const engine::Color3B& parentColor) override;

    virtual int getSpriteCount() const { return spriteCount; }
    virtual void setSpriteCount(int value) { spriteCount = value; }
    virtual int getAimStep() const { return aimStep; }
    virtual void setAimStep(int value) { aimStep = value; }
    virtual int getCurrentStep() const { return currentStep; }
    virtual void setCurrentStep(int value) { currentStep = value; }
    virtual int getStaticStep() const { return staticStep; }
    virtual void setStaticStep(int value) { staticStep = value; }
    virtual int getLineID() const { return lineID; }
    virtual void setLineID(int value) { lineID = value; }
    virtual SlotSprite* getHead() const { return head; }
    virtual SlotSprite* getTail() const { return tail; }

    // Appends one sprite per symbol above the top of the chain; a symbol id not below the
    // machine's symbol count is skipped with "Error:out of sprite count!".
    void replaceSprite(const std::vector<int>& symbols);
    // Performs `steps` steps; the caller has already raised currentStep.
    void updatePosition(int steps);
    // After the reel stopped: removes every sprite above the window.
    void cleanOld();
    // The sprite k-th from the top of the window (k = 1 top row, k = rowCount the head).
    SlotSprite* getPos(int k) const;
    // The symbol animation of cell k (kinds 0 to 4 of the machine's symbol map).
    void playAM(int k);
    // The win frame on cell k (only red, green and blue of the colour are used), then playAM(k).
    void showWinFrame(int k, const engine::Color4B& color);
    // Hides both win frames.
    void stopAnimation();
    // Sets or creates the gem label of a sprite.
    void markGEM(SlotSprite* sprite, int value);
    // Relabels every gem of gemSprites with the current experience of a gem.
    void refreshDiamandExp();
    // Diagnostic dump of the chain to standard output.
    void printSprite() const;

    // Read access for the reel layer, the scene and tests.
    int getRowCount() const { return rowCount; }
    float getSpriteHeight() const { return spriteHeight; }
    float getSpriteWidth() const { return spriteWidth; }
    const std::vector<SlotSprite*>& getGemSprites() const { return gemSprites; }
    engine::Sprite* getImageFrame() const { return imageFrame; }
    engine::Armature* getArmatureFrame() const { return armatureFrame; }
    // At rest: moves the reel's origin back to where it was built (node y and staticStep to
    // 0, every child down by the same distance), so that positions stay exact in floats over
    // a long session. Nothing moves on screen.
    void rebase();
    // Steps after which the reel layer rebases a reel at rest (about 1,300 spins).
    static constexpr int kRebaseSteps = 1 << 16;
    // Sprites of the chain from head (bottom) to tail (top).
    std::vector<SlotSprite*> chain() const;

  private:
    // A kind-4 symbol animation on screen: the armature shown in place of its hidden sprite.
    struct SymbolAnimation {
        SlotSprite* sprite = nullptr;
        engine::RefPtr<engine::Armature> armature;
    };

    void initDisplay();
    SlotSprite* makeSprite(int symbol);
    // Takes the symbol animation of a sprite off the reel and shows the sprite again.
    void releaseAnimation(SlotSprite* sprite);
    void forgetGem(SlotSprite* sprite);

    int spriteCount = 0;
    int aimStep = 0;
    int currentStep = 0;
    int staticStep = 0;
    int lineID = 0;
    SlotSprite* head = nullptr;
    SlotSprite* tail = nullptr;
    engine::Sprite* imageFrame = nullptr;
    engine::Armature* armatureFrame = nullptr;
    int rowCount = 0;
    float spriteHeight = 0.0f;
    float spriteWidth = 0.0f;
    std::vector<SlotSprite*> gemSprites;
    // The machine this reel shows (a copy: the reel may outlive a catalogue reload).
    Resource machine;
    // Kind-4 animations still shown; a sprite that leaves the reel takes its armature along.
    std::vector<SymbolAnimation> animations;
    float motionBlur = 0.0f;
};
