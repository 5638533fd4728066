/*
 * Hangs one particle effect on the background and opens the bonus layer that chooseLayer picks for
 * the class name.
 */
#include "game/machine/SlotUIScene_taurus.h"

#include "game/bonus/BonusChoice.h"
#include "game/machine/ThemeEffects.h"

SlotUIScene_taurus* SlotUIScene_taurus::create() {
    return engine::createWith<SlotUIScene_taurus>([](SlotUIScene_taurus& scene) { return scene.init(); });
}

void SlotUIScene_taurus::launchBonusGame() {
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}

void SlotUIScene_taurus::decorateBackground(engine::ui::Widget* background) {
    theme_effects::addParticle(background, kParticle);
}

ScreenContent SlotUIScene_taurus::screenContent() {
    // An effect added to decorateBackground belongs in this list too.
    return {kClassName, {}, {kParticle}};
}
