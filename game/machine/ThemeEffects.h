// Small pieces the themed slot scenes share: a particle effect on the background.
#pragma once

#include <string>

namespace engine {
class ParticleSystem;
namespace ui {
class Widget;
}
}  // namespace engine

namespace theme_effects {

// The particle system of `file` added to `background` at its default position; none without
// a background (the engine's loader decides what a missing file gives).
engine::ParticleSystem* addParticle(engine::ui::Widget* background, const std::string& file);

}  // namespace theme_effects
