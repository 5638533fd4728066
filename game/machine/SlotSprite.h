// One symbol on a reel: a sprite linked to the sprite directly above it.
#pragma once

#include "engine/core/scene/Sprite.h"
#include "game/data/Resource.h"

class SlotSprite : public engine::Sprite {
  public:
    ENGINE_CREATE_FUNC(SlotSprite)
    // A sprite showing symbol `symbolId` of `machine`: a frame of its symbol sheet or its own
    // picture file. An id the machine's symbol map lacks (a catalogue fault) gives a log line
    // and a sprite without picture that still carries the id, so play goes on.
    static SlotSprite* createForSymbol(const Resource& machine, int symbolId);

    virtual SlotSprite* getNext() const { return next; }
    virtual void setNext(SlotSprite* value) { next = value; }
    virtual int getSpriteId() const { return spriteId; }
    virtual void setSpriteId(int value) { spriteId = value; }

  private:
    // Not owned: the reel owns every sprite of its chain as a child.
    SlotSprite* next = nullptr;
    int spriteId = 0;
};
