/*
 * Limits the drawing of a subtree to a world-space rectangle by pushing a clip rectangle on the
 * renderer before the normal node visit and popping it afterwards. The rectangle is worked out
 * anew for each clipped visit: from the stencil if there is one, else from the explicit rectangle,
 * else from the content size. The stencil is held outside the child list, so Node's own walks do
 * not reach it; the lifecycle hooks pass the calls on by hand.
 */
#include "engine/core/scene/ClippingNode.h"

#include "engine/core/Log.h"
#include "engine/core/renderer/Renderer.h"
#include "engine/core/scene/DrawNode.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    return createWith<ClippingNode>([&](ClippingNode& c) { return c.initWithStencil(stencil); });
}

bool ClippingNode::initWithStencil(Node* stencil) {
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ == stencil) {
        return;
    }
    if (stencil && stencil->getParent()) {
        log("ClippingNode: a stencil with a parent is refused");
        return;
    }
    // While the node runs, the old stencil must exit before it is let go, or its timers and
    // actions would not be paused.
    if (stencil_ && isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setClippingRect(const Rect& rect) {
    clippingRect_ = rect;
    hasClippingRect_ = true;
}

Rect ClippingNode::clipRectInWorld(const AffineTransform& world) const {
    if (stencil_) {
        Rect local(Vec2::ZERO, stencil_->getContentSize());
        // Shapes do not set a DrawNode's content size, so its box comes from the shapes
        // themselves.
        if (const auto* shape = dynamic_cast<const DrawNode*>(stencil_.get())) {
            local = shape->getDrawnBounds();
        }
        return stencil_->getNodeToParentTransform().then(world).apply(local);
    }
    if (hasClippingRect_) {
        return world.apply(clippingRect_);
    }
    return world.apply(Rect(Vec2::ZERO, getContentSize()));
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) {
        stencil_->onEnter();
    }
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) {
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) {
        stencil_->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) {
        stencil_->onExit();
    }
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) {
        stencil_->cleanup();
    }
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!isVisible()) {
        return;
    }
    const bool clips = !inverted_ && (stencil_ || hasClippingRect_ || clipToContent_);
    if (!clips) {
        Node::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    const AffineTransform world = getNodeToParentTransform().then(parentTransform);
    renderer.pushClipRect(clipRectInWorld(world));
    // Node::visit applies this node's own transform, so it gets parentTransform; handing it world
    // would apply that transform twice.
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popClipRect();
}

}  // namespace engine
