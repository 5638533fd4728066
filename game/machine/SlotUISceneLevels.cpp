#include "game/machine/SlotUISceneLevels.h"

#include "game/bonus/BonusChoice.h"

SlotUISceneLevels* SlotUISceneLevels::create() {
    return engine::createWith<SlotUISceneLevels>([](SlotUISceneLevels& scene) { return scene.init(); });
}

void SlotUISceneLevels::launchBonusGame() {
    // Two bonus games started within the same second open the same layer.
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}
