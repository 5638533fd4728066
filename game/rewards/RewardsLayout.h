// What the reward screens share beyond the common widget binding: finding widgets with a
// log line naming the screen, sounds, the money-rain particles and the lobby's HUD.
#pragma once

#include <string>

#include "engine/core/base/Types.h"
#include "engine/core/scene/Node.h"
#include "engine/core/ui/widgets/Widget.h"

namespace rewards_layout {

// The particle files of the coin and gem rains.
inline constexpr const char* kCoinRain = "common/newparticle/luckywheel_money_rain_wheel_coin.plist";
inline constexpr const char* kGemRain = "common/newparticle/luckywheel_money_rain_wheel_gem.plist";
inline constexpr const char* kSpecialCoinRain = "common/newparticle/luckywheel_money_rain_special_coin.plist";
inline constexpr const char* kSpecialGemRain = "common/newparticle/luckywheel_money_rain_special_gem.plist";
inline constexpr const char* kRefreshNotification = "REFRESH_COIN_GEM_NOTIFY";

engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& owner,
                         const std::string& file);
void playEffect(const std::string& name);
// Starts a particle system of `file` in parent at position (grouped, so it moves with it).
void startParticles(engine::Node* parent, const char* file, const engine::Vec2& position, int zOrder);
// The screens showing balances (the lobby) show those of the player record.
void refreshLobbyBalances();
// The whole thing: "%d" and the like, with one value.
std::string format(const char* pattern, long value);

}  // namespace rewards_layout
