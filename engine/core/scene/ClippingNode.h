// Shows its children only inside a clip area: the box around a stencil node (drawn by
// nothing itself), or a rectangle in the clipping node's own space. Renderers clip to
// rectangles, so a turned stencil clips to its upright bounding box in world space.
#pragma once

#include "engine/core/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
  public:
    ENGINE_CREATE_FUNC(ClippingNode)
    static ClippingNode* create(Node* stencil);
    bool initWithStencil(Node* stencil);

    // The stencil is placed in this node's space; it takes part in enter/exit and may run
    // actions, but is never drawn.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // A clip rectangle in this node's space, used when there is no stencil.
    void setClippingRect(const Rect& rect);
    const Rect& getClippingRect() const { return clippingRect_; }
    // Clip to this node's own content rectangle (no stencil, no explicit rectangle).
    void setClippingToContent(bool enabled) { clipToContent_ = enabled; }
    bool isClippingToContent() const { return clipToContent_; }
    // Kept for callers; inverted clipping is not drawn (the children show unclipped).
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The clip area in world space for a node-to-world transform.
    Rect clipRectInWorld(const AffineTransform& world) const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;

  private:
    RefPtr<Node> stencil_;
    Rect clippingRect_;
    bool hasClippingRect_ = false;
    bool clipToContent_ = false;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace engine
