/*
 * Keeps, for each target node, an element holding a list of retained actions, with a hash index
 * from node to element for lookup and a vector of elements for run order. Adding starts an action
 * at once, and update() later steps it until it is done or removed. Removal goes through
 * removeSlot(), which only empties the slot, so indices stay valid while a tick walks the lists.
 * compact() then erases empty slots and elements once no update is running.
 */
#include "engine/core/actions/ActionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

// Slots hold raw pointers, so the retain taken in addAction() is balanced only by removeSlot();
// dropping the vectors alone would leak the actions.
ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction needs an action and a target");
        return;
    }
    if (action->getTarget()) {
        // One action object runs on one node at a time; clone() it for another.
        log("ActionManager: the action already runs on a node; run a clone instead");
        return;
    }
    Element* element = find(target);
    if (!element) {
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        element = fresh.get();
        index_[target] = element;
        // Elements are held by unique_ptr, so the pointers in index_ and in a running update()
        // stay valid when this vector grows.
        elements_.push_back(std::move(fresh));
    } else if (element->live == 0) {
        // An element kept only until compaction: it takes the caller's pause state.
        element->paused = paused;
    }
    action->retain();
    // tick_ is at least 1 during an update, so 0 never matches it. An action added during tick 7
    // is stamped 7, skipped for the rest of that tick and first stepped in tick 8; one added
    // between ticks is stepped in the next.
    element->actions.push_back({action, updating_ ? tick_ : 0});
    ++element->live;
    // Comes last, so the slot and the live count are already in place if starting the action calls
    // back into the manager.
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& element, std::size_t index) {
    Action* action = element.actions[index].action;
    if (!action) {
        return;
    }
    // The slot is emptied and the count lowered before stop(), so a nested removal of the same
    // slot returns early instead of stopping and releasing the action twice.
    element.actions[index].action = nullptr;
    --element.live;
    needsCompact_ = true;
    action->stop();
    // Gives back the reference taken in addAction(). This may destroy the action, so nothing
    // touches it afterwards.
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    Element* element = find(action->getOriginalTarget());
    if (!element) {
        return;
    }
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action == action) {
            removeSlot(*element, i);
            break;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) {
        return;
    }
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i].action;
        if (action && action->getTag() == tag) {
            // Only the earliest-run match is removed; later actions with the same tag keep
            // running.
            removeSlot(*element, i);
            break;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) {
        return;
    }
    // The size is read again on each pass, so an action with this tag that a stop() adds to the
    // target is removed too.
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i].action;
        if (action && action->getTag() == tag) {
            removeSlot(*element, i);
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) {
        return;
    }
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        removeSlot(*element, i);
    }
}

void ActionManager::removeAllActions() {
    // By index: an action stopped here may start another, and elements_ may grow meanwhile.
    for (std::size_t e = 0; e < elements_.size(); ++e) {  // NOLINT(modernize-loop-convert)
        Element& element = *elements_[e];
        for (std::size_t i = 0; i < element.actions.size(); ++i) {
            removeSlot(element, i);
        }
    }
    // Does nothing when called from inside an update; that update compacts when it ends.
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) {
        return nullptr;
    }
    const Element* element = find(target);
    if (!element) {
        return nullptr;
    }
    for (const Slot& slot : element->actions) {
        if (slot.action && slot.action->getTag() == tag) {
            // The pointer is not retained for the caller, so it is good only while the action
            // stays alive.
            return slot.action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element ? element->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& element : elements_) {
        // Counts actions on paused targets too, but not emptied slots awaiting compaction.
        count += element->live;
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    // A target without an element is ignored and the pause is not remembered; a later addAction()
    // goes by its own paused argument.
    if (Element* element = find(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update called from inside an update; ignored");
        return;
    }
    updating_ = true;
    ++tick_;
    // Elements added during the tick land past this count and wait for the next one.
    const std::size_t elementCount = elements_.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        Element* element = elements_[e].get();
        // An emptied element can outlast its target, so it must be skipped before the guard below
        // retains the node.
        if (element->paused || element->live == 0) {
            continue;
        }
        // Keeps the target alive while its actions run, whatever their callbacks remove.
        RefPtr<Node> targetGuard(element->target);
        const std::size_t actionCount = element->actions.size();
        // Checking paused on each pass lets an action that pauses its own target hold back the
        // target's remaining actions in this same tick.
        for (std::size_t i = 0; i < actionCount && !element->paused; ++i) {
            Action* action = element->actions[i].action;
            if (!action || element->actions[i].startTick == tick_) {
                continue;
            }
            // Keeps the action valid for the isDone() call even if its own step removed it.
            RefPtr<Action> actionGuard(action);
            action->step(dt);
            // The step may have removed the action (stopAllActions in a callback).
            if (element->actions[i].action == action && action->isDone()) {
                removeSlot(*element, i);
            }
        }
        // Releasing the guard may destroy the target, whose destructor removes what is
        // left of its actions; the element itself is only freed by compact().
    }
    // Must be cleared first, because compact() returns at once while it is set.
    updating_ = false;
    compact();
}

// Emptied slots and elements are swept after a tick (and by removeAllActions), not at each
// removal, so that freeing a large tree costs no more than its size.
void ActionManager::compact() {
    if (updating_ || !needsCompact_) {
        return;
    }
    for (auto& element : elements_) {
        if (element->live == 0) {
            element->removed = true;
        } else {
            auto& slots = element->actions;
            // remove_if keeps the order of the remaining slots, so the actions still run in the
            // order they were added.
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }),
                        slots.end());
        }
    }
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [this](const std::unique_ptr<Element>& element) {
                                       if (element->removed) {
                                           // The target serves only as a key here and is not
                                           // dereferenced, as the node may already be gone.
                                           index_.erase(element->target);
                                           return true;
                                       }
                                       return false;
                                   }),
                    elements_.end());
    needsCompact_ = false;
}

}  // namespace engine
