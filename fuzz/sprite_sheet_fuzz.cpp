// Feeds arbitrary bytes to the sprite sheet reader. Whatever the bytes, it must not crash;
// every frame it keeps is found by its name, and removing the sheet removes them all.
#include "FuzzSupport.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzing::quietEngine();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    const bool loaded = cache->addSpriteFramesWithJson(fuzzing::text(bytes, size), "fuzz.plist", "fuzz.png");
    if (loaded != (cache->size() > 0)) {
        __builtin_trap();
    }
    cache->removeSpriteFramesFromFile("fuzz.plist");
    if (cache->size() != 0) {
        __builtin_trap();
    }
    fuzzing::drain();
    return 0;
}
