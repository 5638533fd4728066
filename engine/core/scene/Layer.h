// Layers: a full-screen container (Layer) and a filled rectangle (LayerColor).
#pragma once

#include "engine/core/scene/Node.h"

namespace engine {

class Layer : public Node {
  public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;

    Layer();
};

class LayerColor : public Layer {
  public:
    ENGINE_CREATE_FUNC(LayerColor)
    // A window-sized layer of that colour; its alpha becomes the opacity.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
};

}  // namespace engine
