/*
 * Builds the sprite for one reel symbol from the machine's symbol data, as a sheet frame or as its
 * own picture file, and gives a plain sprite when neither works.
 */
#include "game/machine/SlotSprite.h"

#include <stdexcept>

#include "engine/core/Log.h"

SlotSprite* SlotSprite::createForSymbol(const Resource& machine, int symbolId) {
    SlotSprite* sprite = nullptr;
    try {
        const SymbolStruct symbol = machine.getSpriteByID(symbolId);
        if (machine.getSymbolFileType() == SYMBOL_FILE_SHEET) {
            sprite = engine::createWith<SlotSprite>([&](SlotSprite& s) {
                s.setSpriteFrame(symbol.img);
                return true;
            });
        } else {
            sprite =
                engine::createWith<SlotSprite>([&](SlotSprite& s) { return s.initWithFile(symbol.img); });
        }
    } catch (const std::out_of_range&) {
        engine::log("SlotSprite: machine %d has no symbol %d", machine.getLevelID(), symbolId);
    }
    // Covers the unknown id caught above as well as a creation that gave no sprite.
    if (!sprite) {
        sprite = SlotSprite::create();
    }
    if (sprite) {
        sprite->setSpriteId(symbolId);
    }
    return sprite;
}
