// One symbol on a reel: a sprite linked to the sprite directly above it.
#pragma once

#include "engine/core/scene/Sprite.h"

class SlotSprite : public engine::Sprite {
  public:
    ENGINE_CREATE_FUNC(SlotSprite)
    // A sprite showing symbol `symbolId` of the current machine: a frame of its symbol sheet
    // or its own picture file, with the gem label when the symbol is the gem.
    static SlotSprite* createForSymbol(int symbolId);

    virtual SlotSprite* getNext() const { return next; }
    virtual void setNext(SlotSprite* value) { next = value; }
    virtual int getSpriteId() const { return spriteId; }
    virtual void setSpriteId(int value) { spriteId = value; }

  private:
    // Not owned: the reel owns every sprite of its chain as a child.
    SlotSprite* next = nullptr;
    int spriteId = 0;
};
