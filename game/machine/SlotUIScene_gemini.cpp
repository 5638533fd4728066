#include "game/machine/SlotUIScene_gemini.h"

#include "engine/core/base/Director.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "game/bonus/BonusChoice.h"
#include "game/machine/ThemeEffects.h"

SlotUIScene_gemini* SlotUIScene_gemini::create() {
    return engine::createWith<SlotUIScene_gemini>([](SlotUIScene_gemini& scene) { return scene.init(); });
}

void SlotUIScene_gemini::launchBonusGame() {
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}

void SlotUIScene_gemini::decorateBackground(engine::ui::Widget* background) {
    // The snow falls from a line at half the visible width above the bottom: on the wide
    // screen that is near the top edge.
    if (engine::ParticleSystem* snow = theme_effects::addParticle(background, kParticle)) {
        snow->setPositionY(engine::Director::getInstance()->getVisibleSize().width * 0.5f);
    }
}

ScreenContent SlotUIScene_gemini::screenContent() {
    return {kClassName, {}, {kParticle}};
}
