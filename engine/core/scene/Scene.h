// The root of a screen's node tree, sized to the visible area.
#pragma once

#include "engine/core/scene/Node.h"

namespace engine {

class Scene : public Node {
  public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;
    // Scene-building code written for a physics-enabled scene calls this one; physics is
    // not simulated, so it is the plain scene.
    static Scene* createWithPhysics() { return create(); }
    bool initWithPhysics() { return init(); }

    Scene();
};

}  // namespace engine
