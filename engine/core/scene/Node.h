// The scene-graph node: transform (position, anchor, size, scale, rotation, the turn
// about the vertical axis used for card flips), z-order with stable insertion order,
// tag and name, visibility, opacity and colour with optional cascade, children, the
// enter/exit hooks, and per-node timers and actions.
//
// Ownership: a parent retains its children. A node's timers and actions pause while it
// is outside the running scene and stop when it is cleaned up (removed with cleanup).
// Coordinates follow the usual 2D convention: x to the right, y up, rotation in degrees
// clockwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/Ref.h"
#include "engine/core/base/Scheduler.h"
#include "engine/core/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scene;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    ENGINE_CREATE_FUNC(Node)
    virtual bool init() { return true; }

    Node();
    ~Node() override;

    // --- transform ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Normalised: (0, 0) bottom left, (0.5, 0.5) centre, (1, 1) top right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // Scenes and layers place their bottom-left corner at their position whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (the one scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // The turn about the vertical (y) axis in degrees, drawn as a horizontal squash by
    // cos(angle): 90 shows the edge, 180 the mirrored back. Card flips use it.
    virtual void setRotationY(float degrees);
    float getRotationY() const { return rotationY_; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    // --- order, identity ---
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Insertion stamp: among equal z-orders, earlier arrivals draw first (below).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained for as long as the node holds it.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_.get(); }

    // --- looks ---
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // The opacity drawn: own opacity times the parent's displayed one when the parent
    // cascades its opacity.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Leaves the parent and stops the node's timers and actions.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // Changes a child's z-order; it becomes the last among its equals.
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return parent_; }
    // Children in drawing order (z-order, then insertion order). Copy the vector before
    // changing the tree while walking it.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    // Direct children only; the first in drawing order.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // The scene this node is in, or nullptr.
    Scene* getScene() const;

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and of its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- timers ---
    // Per-frame update(dt) of this node.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // See Scheduler::schedule for interval, repeat (repeat + 1 calls in all) and delay.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pauses or resumes this node's timers and actions (not its children's).
    virtual void pause();
    virtual void resume();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- space conversion ---
    // Local space to the parent's space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The same, with local coordinates measured from the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- drawing ---
    // Draws this node and its visible subtree; `parentTransform` maps the parent to the
    // world. Draw code must not change the tree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws this node alone (no children) with its world transform and displayed looks.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color);

    // Monotonic insertion stamps shared by all nodes.
    static uint64_t nextOrderOfArrival();

    // --- touch dispatch (engine/core/ui) ---
    // Bits the touch dispatcher keeps on a node: it is a widget, or it has touch listeners.
    uint8_t getTouchFlags() const { return touchFlags_; }
    void setTouchFlags(uint8_t flags) { touchFlags_ = flags; }
    // Called from the destructor of a node whose touch flags are set, so that whatever the
    // dispatcher keeps for it goes with it. Installed by the touch dispatcher.
    using TouchDestroyedHook = void (*)(Node* node);
    static void setTouchDestroyedHook(TouchDestroyedHook hook);

  protected:
    void markTransformDirty() { transformDirty_ = true; }
    void sortChildrenIfNeeded() const;
    // Opacity and colour passed down to children under the cascade rules.
    uint8_t childOpacity(uint8_t displayed) const { return cascadeOpacity_ ? displayed : 255; }
    Color3B childColor(const Color3B& displayed) const { return cascadeColor_ ? displayed : Color3B::WHITE; }
    void visitChildren(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                       const Color3B& displayedColor);

    static Scheduler& scheduler();
    static ActionManager& actionManager();

  private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float rotationY_ = 0.0f;
    float skewX_ = 0.0f;
    float skewY_ = 0.0f;
    bool ignoreAnchorPointForPosition_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool reorderDirty_ = false;

    bool running_ = false;
    bool transitionFinished_ = false;
    uint8_t touchFlags_ = 0;
};

}  // namespace engine
