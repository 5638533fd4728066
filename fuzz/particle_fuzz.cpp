// Feeds arbitrary bytes to the particle file reader, then lets the system run a few frames
// (so the values it accepted are used: rates, lives, sizes, colours). Whatever the bytes,
// it must not crash nor keep more particles than it allows.
#include <algorithm>

#include "FuzzSupport.h"
#include "engine/core/ui/particles/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzing::quietEngine();
    engine::RefPtr<engine::ParticleSystem> system(engine::ParticleSystem::create());
    system->initWithJson(fuzzing::text(bytes, size), "fuzz.plist");
    for (int frame = 0; frame < 8; ++frame) {
        system->update(1.0f / 60.0f);
    }
    system->update(2.0f);
    if (system->getParticleCount() > static_cast<size_t>(std::max(0, system->getTotalParticles()))) {
        __builtin_trap();
    }
    system = nullptr;
    fuzzing::drain();
    return 0;
}
