/*
 * Thin helpers that let reward screens reach widget lookup, sound, particles and the balance
 * notification without dealing with each service themselves. They keep no state between calls.
 */
#include "game/rewards/RewardsLayout.h"

#include <cstdio>

#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "game/ui/AudioManager.h"
#include "game/ui/WidgetBinding.h"

namespace rewards_layout {

engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& owner,
                         const std::string& file) {
    return widget_binding::seek(root, path, owner, file);
}

void playEffect(const std::string& name) {
    AudioManager::getInstance()->playEffectMusic(name);
}

void startParticles(engine::Node* parent, const char* file, const engine::Vec2& position, int zOrder) {
    if (!parent) {
        return;
    }
    engine::ParticleSystem* rain = engine::ParticleSystem::create(file);
    if (!rain) {
        return;
    }
    rain->setPosition(position);
    rain->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
    // The system removes itself when it finishes, so callers get no pointer and have nothing to
    // clean up.
    rain->setAutoRemoveOnFinish(true);
    parent->addChild(rain, zOrder);
}

void refreshLobbyBalances() {
    // The lobby (and any screen showing balances) listens for this.
    engine::NotificationCenter::getInstance()->postNotification(kRefreshNotification);
}

std::string format(const char* pattern, long value) {
    // Holds 159 characters and the terminator; snprintf() cuts longer text short. The pattern may
    // consume only one value: "Image_roller_%d" with 2 gives "Image_roller_2".
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace rewards_layout
