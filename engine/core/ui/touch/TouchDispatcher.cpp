/*
 * Turns touches into calls on the widgets and listeners under them. A touch that begins walks the
 * running scene into a flat list in drawing order, reads it backwards so that the topmost node
 * hears first, and records each taker as a claim under the touch id. Later phases go through
 * deliver to those claims without a new search of the scene. Flag bits on the nodes tell the walk
 * which ones matter and have to agree with the listener table. Callbacks may change the scene and
 * the listeners, so the code works on copies and retained pointers.
 */
#include "engine/core/ui/touch/TouchDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/ClippingNode.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine {

namespace {
Rect intersect(const Rect& a, const Rect& b) {
    return a.intersection(b);
}

// The clip area a plain clipping node imposes on its children, if any.
bool clippingNodeClip(const Node* node, const AffineTransform& world, Rect& clip) {
    auto* clipping = dynamic_cast<const ClippingNode*>(node);
    // An inverted clip shows what lies outside its shape, which a single Rect cannot express, so
    // it sets no limit here.
    if (!clipping || clipping->isInverted()) {
        return false;
    }
    // With no stencil, no clipping to content and a zero-sized rectangle, the node has nothing to
    // clip by; its children stay reachable.
    if (!clipping->getStencil() && !clipping->isClippingToContent() &&
        clipping->getClippingRect().size == Size::ZERO) {
        return false;
    }
    clip = clipping->clipRectInWorld(world);
    return true;
}

// The node has no touch listeners any more; its other flags stay.
void clearListenersFlag(Node* node) {
    // The cast brings the inverted mask back to 8 bits: flags 3 (widget and listeners) & 0xFD
    // leaves 1 (widget).
    node->setTouchFlags(node->getTouchFlags() & static_cast<uint8_t>(~TouchDispatcher::kFlagListeners));
}
}  // namespace

TouchDispatcher* TouchDispatcher::getInstance() {
    // Created once and not deleted, so nodes destroyed late in shutdown can still reach it through
    // nodeDestroyed.
    static TouchDispatcher* instance = new TouchDispatcher();
    return instance;
}

TouchDispatcher::TouchDispatcher() {
    // The listener table is keyed by raw node pointers that it does not retain; this hook drops a
    // node's entry when the node goes.
    Node::setTouchDestroyedHook(&TouchDispatcher::nodeDestroyed);
}

// The flag is what permits the static_cast from Node to Widget elsewhere in the dispatcher, so it
// may be set only on real widgets.
void TouchDispatcher::markWidget(ui::Widget* widget) {
    getInstance();  // installs the destroyed hook
    widget->setTouchFlags(widget->getTouchFlags() | kFlagWidget);
}

void TouchDispatcher::nodeDestroyed(Node* node) {
    if (!(node->getTouchFlags() & kFlagListeners)) {
        return;
    }
    TouchDispatcher* self = getInstance();
    auto it = self->listeners_.find(node);
    if (it == self->listeners_.end()) {
        return;
    }
    // The list is moved out and its entry erased before any listener is released, so code run by a
    // listener's destruction finds the table already updated.
    std::vector<RefPtr<EventListenerTouchOneByOne>> dropped = std::move(it->second);
    self->listeners_.erase(it);
    for (const auto& listener : dropped) {
        listener->target_ = nullptr;
    }
}

// --- listeners ---

void TouchDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener,
                                                             Node* node) {
    if (!listener || !node) {
        log("TouchDispatcher: a touch listener needs a listener and a node; ignored");
        return;
    }
    if (listener->target_) {
        log("TouchDispatcher: the touch listener is already attached to a node; ignored");
        return;
    }
    listener->target_ = node;
    // The table retains the listener, while target_ is a plain pointer back. Both are set together
    // with the flag, without which the walk could pass the node by.
    listeners_[node].emplace_back(listener);
    node->setTouchFlags(node->getTouchFlags() | kFlagListeners);
}

void TouchDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    if (!listener || !listener->target_) {
        return;
    }
    Node* node = listener->target_;
    // Keeps the listener alive while its entry is erased, and is the value std::remove compares
    // with.
    RefPtr<EventListenerTouchOneByOne> keep(listener);
    listener->target_ = nullptr;
    auto it = listeners_.find(node);
    if (it == listeners_.end()) {
        return;
    }
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    // The flag stands for "has at least one listener", so it is cleared only with the last one.
    if (list.empty()) {
        listeners_.erase(it);
        clearListenersFlag(node);
    }
}

void TouchDispatcher::removeEventListenersForTarget(Node* node) {
    auto it = listeners_.find(node);
    if (it == listeners_.end()) {
        return;
    }
    std::vector<RefPtr<EventListenerTouchOneByOne>> dropped = std::move(it->second);
    listeners_.erase(it);
    clearListenersFlag(node);
    for (const auto& listener : dropped) {
        listener->target_ = nullptr;
    }
}

std::size_t TouchDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (const auto& [node, list] : listeners_) {
        n += list.size();
    }
    return n;
}

// --- input ---

void TouchDispatcher::handleTouchBegan(int id, const Vec2& framePoint) {
    touchBegan(id, Director::getInstance()->getView()->frameToDesign(framePoint));
}

void TouchDispatcher::handleTouchMoved(int id, const Vec2& framePoint) {
    touchMoved(id, Director::getInstance()->getView()->frameToDesign(framePoint));
}

void TouchDispatcher::handleTouchEnded(int id, const Vec2& framePoint) {
    touchEnded(id, Director::getInstance()->getView()->frameToDesign(framePoint));
}

void TouchDispatcher::handleTouchCancelled(int id, const Vec2& framePoint) {
    touchCancelled(id, Director::getInstance()->getView()->frameToDesign(framePoint));
}

void TouchDispatcher::collectCandidates(Node* node, const AffineTransform& parentWorld, const Rect& clip,
                                        bool clipped, std::vector<Candidate>& out) const {
    if (!node->isVisible()) {
        return;
    }
    const AffineTransform world = node->getNodeToParentTransform().then(parentWorld);
    const std::vector<Node*>& children = node->getChildren();

    Rect childClip = clip;
    bool childClipped = clipped;
    if (!children.empty()) {
        Rect own;
        bool clips = false;
        // A widget reports its own clip area; other nodes are tested for being a ClippingNode.
        if (node->getTouchFlags() & kFlagWidget) {
            clips = static_cast<const ui::Widget*>(node)->clipsChildren(world, own);
        } else {
            clips = clippingNodeClip(node, world, own);
        }
        if (clips) {
            // Nested clips narrow each other. Without an outer clip, the passed Rect means nothing
            // and is not intersected.
            childClip = clipped ? intersect(clip, own) : own;
            childClipped = true;
        }
    }

    // Both loops rely on children being sorted by local z-order. Children at -1, 0 and 2 give the
    // list: child -1, this node, child 0, child 2. Read backwards, that is 2, 0, the node, -1.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectCandidates(children[i], world, childClip, childClipped, out);
    }
    // Nodes without flags are left out, though their children are still walked. The node gets the
    // clip of its ancestors, not its own, which limits only its children.
    if (node->getTouchFlags() != 0) {
        out.push_back(Candidate{node, world, clip, clipped});
    }
    for (; i < children.size(); ++i) {
        collectCandidates(children[i], world, childClip, childClipped, out);
    }
}

std::vector<ui::Widget*> TouchDispatcher::widgetsAt(const Vec2& designPoint) const {
    std::vector<ui::Widget*> reached;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return reached;
    }
    std::vector<Candidate> candidates;
    collectCandidates(scene, AffineTransform::IDENTITY, Rect(), false, candidates);
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        if (!(c->node->getTouchFlags() & kFlagWidget)) {
            continue;
        }
        auto* widget = static_cast<ui::Widget*>(c->node);
        // A widget that fails one of these tests is passed over before its swallow setting is
        // read, so it does not hide the widgets below.
        if (!widget->isTouchEnabled() || !widget->isEnabled() ||
            (c->clipped && !c->clip.containsPoint(designPoint)) ||
            !widget->hitTestWithTransform(designPoint, c->world)) {
            continue;
        }
        reached.push_back(widget);
        if (widget->isSwallowTouches()) {
            break;
        }
    }
    return reached;
}

void TouchDispatcher::touchBegan(int id, const Vec2& designPoint) {
    if (!enabled_) {
        return;
    }
    if (active_.count(id)) {
        // A new touch with the id of one still down: the old one never saw its end.
        touchCancelled(id, active_[id].touch->getLocation());
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return;
    }

    RefPtr<Touch> touch(createWith<Touch>([](Touch&) { return true; }));
    touch->start(id, designPoint);

    // Walk the tree first, then call out: callbacks may change the tree.
    std::vector<Candidate> candidates;
    candidates.reserve(lastCandidateCount_);
    collectCandidates(scene, AffineTransform::IDENTITY, Rect(), false, candidates);
    lastCandidateCount_ = candidates.size();
    // Kept alive while callbacks run: a callback may free nodes further down the list.
    std::vector<RefPtr<Node>> kept(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        kept[i] = candidates[i].node;
    }

    ActiveTouch entry;
    entry.touch = touch;
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        Node* node = c->node;
        if (!node->isRunning()) {
            continue;  // removed by an earlier callback
        }
        bool swallowed = false;
        if (node->getTouchFlags() & kFlagWidget) {
            auto* widget = static_cast<ui::Widget*>(node);
            if ((!c->clipped || c->clip.containsPoint(designPoint)) &&
                widget->dispatchTouchBegan(touch.get(), c->world)) {
                entry.claims.push_back(Claim{RefPtr<Node>(node), nullptr});
                swallowed = widget->isSwallowTouches();
            }
        }
        // On a node that is both, the widget's own handling comes first, and its listeners hear
        // the touch only if the widget did not swallow it.
        if (!swallowed && (node->getTouchFlags() & kFlagListeners)) {
            auto it = listeners_.find(node);
            if (it != listeners_.end()) {
                // A copy, because a callback may add or remove listeners of this node. One added
                // now waits for the next touch; one removed is caught by the target_ test below.
                const std::vector<RefPtr<EventListenerTouchOneByOne>> list = it->second;
                for (const auto& listener : list) {
                    if (listener->target_ != node || !listener->isEnabled() || !listener->onTouchBegan) {
                        continue;
                    }
                    Event event(node);
                    // Copied so that the function outlives its own call even if it replaces
                    // onTouchBegan.
                    auto began = listener->onTouchBegan;
                    if (began(touch.get(), &event)) {
                        entry.claims.push_back(Claim{RefPtr<Node>(node), listener});
                        if (listener->isSwallowTouches() || event.isStopped()) {
                            swallowed = true;
                            break;
                        }
                    } else if (event.isStopped()) {
                        swallowed = true;
                        break;
                    }
                }
            }
        }
        if (swallowed) {
            break;
        }
    }
    // A touch nobody took is not recorded, and deliver then ignores its moves and its end.
    if (!entry.claims.empty()) {
        active_[id] = std::move(entry);
    }
}

void TouchDispatcher::touchMoved(int id, const Vec2& designPoint) {
    deliver(id, designPoint, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, const Vec2& designPoint) {
    deliver(id, designPoint, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& designPoint) {
    deliver(id, designPoint, Phase::Cancelled);
}

// Serves all phases after the first. An unknown id is ignored: the touch was not taken, or has
// already ended.
void TouchDispatcher::deliver(int id, const Vec2& designPoint, Phase phase) {
    auto it = active_.find(id);
    if (it == active_.end()) {
        return;
    }
    ActiveTouch current;
    if (phase == Phase::Moved) {
        current = it->second;  // copies: the claims stay for the next phase
    } else {
        // Erased before the callbacks run, so they see the touch as no longer active and cannot
        // end it a second time.
        current = std::move(it->second);
        active_.erase(it);
    }
    Touch* touch = current.touch.get();
    // Moved once, before the loop, so every claimant sees the same position. The Touch is shared
    // with the stored entry, so the next phase carries on from here.
    touch->moveTo(designPoint);
    for (const Claim& claim : current.claims) {
        Node* node = claim.node.get();
        if (!node->isRunning()) {
            continue;  // it left the scene: the rest of the touch is dropped for it
        }
        if (!claim.listener) {
            auto* widget = static_cast<ui::Widget*>(node);
            switch (phase) {
                case Phase::Moved:
                    widget->dispatchTouchMoved(touch);
                    break;
                case Phase::Ended:
                    widget->dispatchTouchEnded(touch);
                    break;
                case Phase::Cancelled:
                    widget->dispatchTouchCancelled(touch);
                    break;
            }
            continue;
        }
        EventListenerTouchOneByOne* listener = claim.listener.get();
        if (listener->target_ != node) {
            continue;  // removed meanwhile
        }
        Event event(node);
        // Copied for the same reason as in touchBegan. The listener's enabled state is not asked
        // here, since it matters only when a touch begins.
        std::function<void(Touch*, Event*)> callback = phase == Phase::Moved   ? listener->onTouchMoved
                                                       : phase == Phase::Ended ? listener->onTouchEnded
                                                                               : listener->onTouchCancelled;
        if (callback) {
            callback(touch, &event);
        }
    }
}

// A node is listed once per claim: a widget that took the touch itself and has a listener that
// took it too appears twice. The pointers are not retained for the caller.
std::vector<Node*> TouchDispatcher::claimantsOf(int id) const {
    std::vector<Node*> nodes;
    auto it = active_.find(id);
    if (it != active_.end()) {
        for (const Claim& claim : it->second.claims) {
            nodes.push_back(claim.node.get());
        }
    }
    return nodes;
}

void TouchDispatcher::cancelAllTouches() {
    // Ids and positions are copied first because each cancel erases from active_. Sorting by id
    // gives a fixed order, which the hash map does not.
    std::vector<std::pair<int, Vec2>> touches;
    for (const auto& [id, entry] : active_) {
        touches.emplace_back(id, entry.touch->getLocation());
    }
    std::sort(touches.begin(), touches.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, location] : touches) {
        touchCancelled(id, location);
    }
}

void TouchDispatcher::setEnabled(bool enabled) {
    if (!enabled) {
        // Only touchBegan tests enabled_. Cancelled touches are gone from active_, so their later
        // moves and ends find nothing.
        cancelAllTouches();
    }
    enabled_ = enabled;
}

void TouchDispatcher::reset() {
    // Drops the touches without any callback. It comes before the loop because releasing the
    // claims may destroy nodes, and nodeDestroyed would then erase from listeners_ while it is
    // being walked.
    active_.clear();
    for (auto& [node, list] : listeners_) {
        clearListenersFlag(node);
        for (const auto& listener : list) {
            listener->target_ = nullptr;
        }
    }
    listeners_.clear();
    lastCandidateCount_ = 0;
    enabled_ = true;
}

}  // namespace engine
