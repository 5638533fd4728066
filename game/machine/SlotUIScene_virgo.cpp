/*
 * Creates the machine's scene and opens the bonus layer that chooseLayer picks for its class name.
 */
#include "game/machine/SlotUIScene_virgo.h"

#include "game/bonus/BonusChoice.h"

SlotUIScene_virgo* SlotUIScene_virgo::create() {
    return engine::createWith<SlotUIScene_virgo>([](SlotUIScene_virgo& scene) { return scene.init(); });
}

void SlotUIScene_virgo::launchBonusGame() {
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}
