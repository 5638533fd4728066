// A burst of coin or gem icons that fly one after another along a curved path from one
// point to another, turning a little, and vanish on arrival.
#pragma once

#include "engine/core/base/Types.h"

namespace engine {
class Node;
}

class ToolsEffect {
  public:
    // The sprite sheet holding "icon_coin.png" and "icon_gem.png".
    static constexpr const char* kIconSheet = "common/slots_icon.plist";

    // Launches `count` icons from origin to target (in the parent's space), one every
    // totalTime / count seconds, on the parent's actions.
    static void playRollerCoin(engine::Node* parent, const engine::Vec2& origin, const engine::Vec2& target,
                               float totalTime, int count, bool isCoin);
    // Launches one icon; it turns for rotateTime seconds while it flies for one second.
    static void playParticle(engine::Node* parent, const engine::Vec2& origin, const engine::Vec2& target,
                             float rotateTime, bool isCoin);

  private:
    // Set once the icon sheet is in the sprite-frame cache.
    static bool iconSheetAdded;
};
