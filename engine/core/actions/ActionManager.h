// Steps every running action once per frame, target by target in the order the targets
// got their first action, and each target's actions in the order they were run.
// An action run during a frame starts counting from the next frame, so an action of
// duration d started at frame time T ends exactly at the frame at T + d. Removing actions
// or targets from inside an action's callback is safe: the running action and its target
// are retained until the step returns, and removed entries are freed after the tick.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/actions/Action.h"

namespace engine {

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target. A paused target's actions wait.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

  private:
    struct Slot {
        Action* action = nullptr;  // retained; nullptr once removed
        uint64_t startTick = 0;
    };
    struct Element {
        Node* target = nullptr;
        std::vector<Slot> actions;
        std::size_t live = 0;
        bool paused = false;
        bool removed = false;
    };

    Element* find(const Node* target) const;
    void removeSlot(Element& element, std::size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    uint64_t tick_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
