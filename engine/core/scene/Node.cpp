/*
 * Implements the scene tree: placement, child ownership and order, lifecycle hooks, timers,
 * actions and the drawing walk. A parent holds one reference to each child, and the child points
 * back without owning. Entering and exiting spread down the tree and switch timers and actions,
 * which live in the Director's scheduler and action manager keyed by node, between running and
 * paused. Transforms and child order are refreshed lazily, when they are read after a change.
 * Drawing goes from the root down, handing each child its parent's world transform, opacity and
 * colour.
 */
#include "engine/core/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/actions/Action.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"

namespace engine {

namespace {
uint64_t arrivalCounter = 0;
Node::TouchDestroyedHook touchDestroyedHook = nullptr;

float radians(float degrees) {
    return degrees * static_cast<float>(std::numbers::pi / 180.0);
}

uint8_t modulate(uint8_t own, uint8_t parent) {
    // Adding 127 before dividing rounds to the nearest value, and 255 leaves the other factor
    // unchanged. For 128 and 128: (16384 + 127) / 255 = 64.
    return static_cast<uint8_t>((static_cast<unsigned>(own) * parent + 127) / 255);
}

Color3B modulate(const Color3B& own, const Color3B& parent) {
    return Color3B(modulate(own.r, parent.r), modulate(own.g, parent.g), modulate(own.b, parent.b));
}

// Children retained for a walk that may change the tree (enter/exit hooks, cleanup).
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

uint64_t Node::nextOrderOfArrival() {
    // One counter serves all nodes, so a later number means a later arrival in any parent. It
    // breaks ties between equal z orders.
    return ++arrivalCounter;
}

void Node::setTouchDestroyedHook(TouchDestroyedHook hook) {
    touchDestroyedHook = hook;
}

Scheduler& Node::scheduler() {
    return *Director::getInstance()->getScheduler();
}

ActionManager& Node::actionManager() {
    return *Director::getInstance()->getActionManager();
}

Node::Node() : orderOfArrival_(nextOrderOfArrival()) {}

Node::~Node() {
    // The hook gets a node that is already being destroyed, so it can use the pointer to forget
    // the node but not to reach subclass behaviour.
    if (touchFlags_ != 0 && touchDestroyedHook) {
        touchDestroyedHook(this);
    }
    // Actions and timers are filed under this raw pointer and must go before the memory does. This
    // needs the Director and both of its managers to be still alive.
    actionManager().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    for (Node* child : children_) {
        // A child that someone else still holds outlives this node, so its back pointer is cleared
        // before the reference is dropped.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// --- transform ---

void Node::setPosition(const Vec2& position) {
    // The setters that feed the transform mark it stale on a real change, so setting the same
    // value again costs no rebuild. A new setter of this kind must do the same, or the cached
    // matrix stays out of date.
    if (position_ != position) {
        position_ = position;
        markTransformDirty();
    }
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchorPoint_ != anchor) {
        anchorPoint_ = anchor;
        markTransformDirty();
    }
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchorPointForPosition_ != ignore) {
        ignoreAnchorPointForPosition_ = ignore;
        markTransformDirty();
    }
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ != size) {
        // The anchor is a fraction of the size, so a new size shifts the node's content even when
        // position and anchor stay the same.
        contentSize_ = size;
        markTransformDirty();
    }
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (scaleX_ != scaleX) {
        scaleX_ = scaleX;
        markTransformDirty();
    }
}

void Node::setScaleY(float scaleY) {
    if (scaleY_ != scaleY) {
        scaleY_ = scaleY;
        markTransformDirty();
    }
}

void Node::setRotation(float degrees) {
    if (rotation_ != degrees) {
        rotation_ = degrees;
        markTransformDirty();
    }
}

void Node::setRotationY(float degrees) {
    if (rotationY_ != degrees) {
        rotationY_ = degrees;
        markTransformDirty();
    }
}

void Node::setSkewX(float degrees) {
    if (skewX_ != degrees) {
        skewX_ = degrees;
        markTransformDirty();
    }
}

void Node::setSkewY(float degrees) {
    if (skewY_ != degrees) {
        skewY_ = degrees;
        markTransformDirty();
    }
}

// Rebuilds the cached matrix when it is stale, and returns a reference to that cache, whose
// contents a later call may change. Example: size 100 by 50, anchor (0.5, 0.5), scale 2 and
// position (10, 20) take the local point (0, 0) to (-50, -25), then (-100, -50), then (-90, -30).
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) {
        return transform_;
    }
    // Local point -> minus anchor -> scale (x squashed by the vertical-axis turn) -> skew
    // -> clockwise rotation -> position.
    const Vec2 anchor = getAnchorPointInPoints();
    AffineTransform t;
    t.tx = -anchor.x;
    t.ty = -anchor.y;

    float sx = scaleX_;
    if (rotationY_ != 0.0f) {
        // The vertical-axis turn is imitated by narrowing: 60 degrees halves the width, and 180
        // degrees mirrors it.
        sx *= std::cos(radians(rotationY_));
    }
    AffineTransform scale;
    scale.a = sx;
    scale.d = scaleY_;
    t = t.then(scale);

    if (skewX_ != 0.0f || skewY_ != 0.0f) {
        AffineTransform skew;
        skew.b = std::tan(radians(skewY_));
        skew.c = std::tan(radians(skewX_));
        t = t.then(skew);
    }
    if (rotation_ != 0.0f) {
        const float r = radians(rotation_);
        AffineTransform rotate;
        rotate.a = std::cos(r);
        rotate.b = -std::sin(r);
        rotate.c = std::sin(r);
        rotate.d = std::cos(r);
        t = t.then(rotate);
    }
    // Added after the other steps, so the position is itself neither scaled nor turned.
    t.tx += position_.x;
    t.ty += position_.y;
    if (ignoreAnchorPointForPosition_) {
        // Gives back the anchor offset taken off at the start, after scaling and rotation have
        // used it as their pivot. Unscaled and unturned, the two cancel and the local origin lands
        // on the position.
        t.tx += anchor.x;
        t.ty += anchor.y;
    }
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Goes up to the root on each call, as world transforms are not cached; the cost grows with
    // depth.
    for (const Node* p = parent_; p; p = p->parent_) {
        t = t.then(p->getNodeToParentTransform());
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The point is measured from the anchor, so (0, 0) gives the anchor's place in the world.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers the node's own content size; children that
    // stick out are not counted.
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height));
}

// --- order, identity, looks ---

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) {
        return;
    }
    if (parent_) {
        // The parent has to know, since its list needs a new sort. Without a parent the value is
        // just stored, and addChild(child) picks it up later.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) {
        log("Node: reorderChild of a node that is not a child");
        return;
    }
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child last among those of equal z, even when its z has not
    // changed.
    child->orderOfArrival_ = nextOrderOfArrival();
    reorderDirty_ = true;
}

void Node::setUserObject(Ref* object) {
    userObject_ = object;
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) {
        // Climbs as long as each parent cascades. The drawing walk does not use this; visit()
        // carries the values down instead.
        return modulate(opacity_, parent_->getDisplayedOpacity());
    }
    return opacity_;
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        return modulate(color_, parent_->getDisplayedColor());
    }
    return color_;
}

// --- tree ---

void Node::addChild(Node* child) {
    // A null child passes through with z 0 so that insertChild can log it.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        // Set before insertion, because insertChild may run onEnter at once and that code may look
        // at the tag.
        child->tag_ = tag;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->name_ = name;
    }
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node: addChild with no child ignored");
        return;
    }
    if (child->parent_) {
        log("Node: addChild of a node that already has a parent ignored");
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // each later walk up the parents endless.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("Node: addChild would make a node its own ancestor; ignored");
            return;
        }
    }
    // This reference belongs to the tree and is dropped in detachChild,
    // removeAllChildrenWithCleanup or the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    // The newest arrival belongs at the end unless the last child has a higher z. After z orders 0
    // and 5, adding another 5 needs no sort, while adding 3 does.
    if (!children_.empty() && children_.back()->localZOrder_ > localZOrder) {
        reorderDirty_ = true;
    }
    children_.push_back(child);
    // A child joining a running parent catches up on the hooks it missed. The second waits for the
    // parent's own transition to finish, and is skipped if onEnter moved the child elsewhere.
    if (running_) {
        child->onEnter();
        if (transitionFinished_ && child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::sortChildrenIfNeeded() const {
    if (!reorderDirty_) {
        return;
    }
    // std::sort does not keep the order of equal items, so arrival numbers decide between equal z
    // orders.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        return l->localZOrder_ != r->localZOrder_ ? l->localZOrder_ < r->localZOrder_
                                                  : l->orderOfArrival_ < r->orderOfArrival_;
    });
    reorderDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    // This is the live list, not a copy: adding or removing children while looping over it
    // invalidates the loop.
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) {
        return nullptr;
    }
    // With duplicate tags the first in sorted order wins, which is the one with the lowest z, then
    // the earliest arrival.
    for (Node* child : getChildren()) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (Node* child : getChildren()) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    // Gives null when the topmost node is not a Scene, as in a tree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::detachChild(Node* child, std::size_t, bool cleanup) {
    // Holds the child through the hooks and past the release below, either of which could
    // otherwise drop the last reference.
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, timers and actions stay registered but paused by onExit, so adding the
    // child to a running parent again resumes them.
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have changed the tree: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A hook that removed the child has already released the tree's reference; going on would
    // release it twice.
    if (it == children_.end() || child->parent_ != this) {
        return;
    }
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    // Reached when a hook removes a child during removeAllChildrenWithCleanup: the parent is still
    // set, but the list has been emptied.
    if (it == children_.end()) {
        return;
    }
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node: removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    } else {
        log("Node: removeChildByName: no child named \"%s\"", name.c_str());
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> leaving;
    // Taking the list away first means hooks cannot disturb this loop. Children they add land in
    // the fresh list and stay.
    leaving.swap(children_);
    reorderDirty_ = false;
    for (Node* child : leaving) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->parent_ = nullptr;
    }
    // Released after all the hooks have run, so no child loses the tree's reference while a
    // sibling's hook may still use it.
    for (Node* child : leaving) {
        child->release();
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        // The parent may hold the last reference, so this node may be gone when the call returns.
        parent_->removeChild(this, cleanup);
    }
}

// --- lifecycle ---

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are walked, so that a child added by a hook is entered by
    // insertChild. The running_ test below then avoids entering a child twice if it was removed
    // and added back meanwhile.
    running_ = true;
    resume();
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that children added by the hooks below get this call from insertChild.
    transitionFinished_ = true;
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // Pauses rather than removes, so a later onEnter can carry on where the node stopped. Dropping
    // the work for good is left to cleanup().
    pause();
    running_ = false;
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    // Clears the work of the whole subtree but leaves the children attached.
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this) {
            child->cleanup();
        }
    }
}

// --- timers ---

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // A node that is not running registers its timer paused, and resume() in onEnter starts it.
    // The callback captures a raw pointer, which is why the destructor must unschedule.
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_, this);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(callback, this, interval, repeat, delay, !running_, key, this);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // Interval and repeat count are both 0, which leaves the delay as the one timing value.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, this);
}

void Node::pause() {
    // Affects this node alone; onEnter and onExit reach the children by calling their hooks. As
    // onEnter resumes without condition, a manual pause does not outlast leaving and re-entering.
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node: runAction with no action ignored");
        return nullptr;
    }
    // Added paused when the node is not running, so an action given to a node before it enters
    // waits for onEnter.
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Returning here hides the whole subtree, since children are drawn from this method.
    if (!visible_) {
        return;
    }
    const AffineTransform world = getNodeToParentTransform().then(parentTransform);
    const uint8_t opacity = modulate(opacity_, parentOpacity);
    const Color3B color = modulate(color_, parentColor);
    sortChildrenIfNeeded();
    std::size_t i = 0;
    const uint8_t passOpacity = childOpacity(opacity);
    const Color3B passColor = childColor(color);
    // Children with negative z go behind the node's own drawing, and the index carries over to the
    // second loop. With z orders -1, 0 and 2 the order is -1, the node itself, 0, 2. The loops
    // read the live list, so drawing code must not add or remove children.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, world, passOpacity, passColor);
    }
    draw(renderer, world, opacity, color);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, world, passOpacity, passColor);
    }
}

void Node::visitChildren(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                         const Color3B& displayedColor) {
    // Takes the node's own world transform, already combined, and visits the children in sorted
    // order without drawing the node itself.
    sortChildrenIfNeeded();
    const uint8_t passOpacity = childOpacity(displayedOpacity);
    const Color3B passColor = childColor(displayedColor);
    for (Node* child : children_) {
        child->visit(renderer, world, passOpacity, passColor);
    }
}

// A plain node draws nothing and serves as a container; visible subclasses override this.
void Node::draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) {}

}  // namespace engine
