/*
 * Dresses a machine in rain and lets the music follow its bonus. launchBonusGame swaps to a
 * looping bonus track and then opens the layer; stopBonusGame silences that track and, after a
 * pause, has playBgMusic start the rain track. A layer that fails to open takes the same way back.
 */
#include "game/machine/SlotUIScene_cancer.h"

#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/audio/AudioEngine.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "game/bonus/BonusChoice.h"
#include "game/machine/ThemeEffects.h"
#include "game/ui/AudioManager.h"

SlotUIScene_cancer* SlotUIScene_cancer::create() {
    return engine::createWith<SlotUIScene_cancer>([](SlotUIScene_cancer& scene) { return scene.init(); });
}

void SlotUIScene_cancer::decorateBackground(engine::ui::Widget* background) {
    theme_effects::addParticle(background, kRainCircle);
    // Only this effect is moved from its default position; the check covers a null background, for
    // which addParticle returns null.
    if (engine::ParticleSystem* rain = theme_effects::addParticle(background, kRain)) {
        rain->setPosition(500.0f, 700.0f);
    }
    theme_effects::addParticle(background, kRainCircleBlack);
}

void SlotUIScene_cancer::launchBonusGame() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    AudioManager::getInstance()->playbgMusic(kBonusMusic, true);
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
    // A bonus game that could not open ends at once: the rain comes back as after a bonus,
    // instead of the forest playing on under the reels.
    if (!getBonusLayer()) {
        stopBonusGame();
    }
}

void SlotUIScene_cancer::stopBonusGame() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    // The wait runs as an action of this scene, so stopBonusGame itself returns at once.
    runAction(engine::Sequence::create(engine::DelayTime::create(kRainMusicDelay),
                                       engine::CallFunc::create([this] { playBgMusic(); })));
}

void SlotUIScene_cancer::playBgMusic() {
    AudioManager::getInstance()->playbgMusic(kRainMusic, true);
}

ScreenContent SlotUIScene_cancer::screenContent() {
    // These are the files decorateBackground loads; an effect added there belongs in this list
    // too.
    return {kClassName, {}, {kRainCircle, kRain, kRainCircleBlack}};
}
