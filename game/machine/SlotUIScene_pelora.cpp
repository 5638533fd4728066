/*
 * Creates the machine's scene and opens the bonus layer that chooseLayer picks for its class name.
 */
#include "game/machine/SlotUIScene_pelora.h"

#include "game/bonus/BonusChoice.h"

SlotUIScene_pelora* SlotUIScene_pelora::create() {
    return engine::createWith<SlotUIScene_pelora>([](SlotUIScene_pelora& scene) { return scene.init(); });
}

void SlotUIScene_pelora::launchBonusGame() {
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}
