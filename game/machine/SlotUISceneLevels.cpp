#include "game/machine/SlotUISceneLevels.h"

#include "engine/core/Random.h"

SlotUISceneLevels* SlotUISceneLevels::create() {
    return engine::createWith<SlotUISceneLevels>([](SlotUISceneLevels& scene) { return scene.init(); });
}

const char* SlotUISceneLevels::chooseBonusLayer() {
    // Two bonus games started within the same second open the same layer.
    engine::reseedFromClock();
    return kBonusLayers[static_cast<size_t>(engine::lrand48() % static_cast<long>(kBonusLayers.size()))];
}

void SlotUISceneLevels::launchBonusGame() {
    openBonusLayer(chooseBonusLayer());
}
