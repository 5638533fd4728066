/*
 * Gives a scene a centred anchor that its position ignores, and the window size at init().
 */
#include "engine/core/scene/Scene.h"

#include "engine/core/base/Director.h"

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
