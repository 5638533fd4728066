/*
 * Creates a particle system from a file and makes it a child of the background; callers use the
 * returned pointer to position it, not to free it.
 */
#include "game/machine/ThemeEffects.h"

#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/widgets/Widget.h"

namespace theme_effects {

engine::ParticleSystem* addParticle(engine::ui::Widget* background, const std::string& file) {
    if (!background) {
        return nullptr;
    }
    engine::ParticleSystem* particle = engine::ParticleSystem::create(file);
    background->addChild(particle);
    return particle;
}

}  // namespace theme_effects
