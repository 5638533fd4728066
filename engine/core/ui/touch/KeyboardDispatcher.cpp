#include "engine/core/ui/touch/KeyboardDispatcher.h"

#include <algorithm>

#include "engine/core/base/Director.h"
#include "engine/core/base/Ref.h"
#include "engine/core/scene/Node.h"
#include "engine/core/scene/Scene.h"

namespace engine {

KeyboardDispatcher* KeyboardDispatcher::getInstance() {
    // Per thread, like the engine's other singletons.
    thread_local KeyboardDispatcher instance;
    return &instance;
}

int KeyboardDispatcher::addKeyReleasedListener(Node* owner, Callback callback) {
    if (!owner || !callback) {
        return 0;
    }
    const int id = nextId_++;
    listeners_.push_back({id, owner, std::move(callback)});
    return id;
}

void KeyboardDispatcher::removeListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void KeyboardDispatcher::removeListenersForTarget(const Node* owner) {
    std::erase_if(listeners_, [owner](const Listener& l) { return l.owner == owner; });
}

void KeyboardDispatcher::dispatchKeyReleased(KeyCode key) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) {
        return;
    }
    // A copy, latest first: callbacks may change the list; removed listeners are skipped.
    std::vector<Listener> order(listeners_.rbegin(), listeners_.rend());
    for (const Listener& listener : order) {
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [&](const Listener& l) { return l.id == listener.id; });
        if (!stillThere || !listener.owner->isRunning() || listener.owner->getScene() != running) {
            continue;
        }
        // The node stays alive while its callback runs, even if the callback removes it.
        RefPtr<Node> guard(listener.owner);
        listener.callback(key);
    }
}

}  // namespace engine
