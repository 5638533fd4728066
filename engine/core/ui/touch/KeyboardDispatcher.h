// Key events for screens: a backend feeds the keys the game reacts to (the Android back
// button; Escape and Backspace on the desktop) and the dispatcher hands each release to
// the key listeners of the nodes that are in the running scene, the latest added first.
//
// Listeners do not own their node and the node does not own them: a node removes its
// listeners when it leaves (onExit or its destructor), so none outlives its node.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class Node;

enum class KeyCode { KEY_BACK, KEY_ESCAPE, KEY_BACKSPACE };

class KeyboardDispatcher {
  public:
    using Callback = std::function<void(KeyCode key)>;

    static KeyboardDispatcher* getInstance();

    // Registers a key-released listener for `owner`; the id removes it again.
    int addKeyReleasedListener(Node* owner, Callback callback);
    void removeListener(int id);
    void removeListenersForTarget(const Node* owner);
    std::size_t listenerCount() const { return listeners_.size(); }

    // From a backend: a key was released. Listeners whose node is not in the running
    // scene hear nothing; a listener may add or remove listeners while it runs.
    void dispatchKeyReleased(KeyCode key);

    // Forgets every listener (tests, backend restart).
    void reset() { listeners_.clear(); }

  private:
    KeyboardDispatcher() = default;

    struct Listener {
        int id = 0;
        Node* owner = nullptr;
        Callback callback;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
