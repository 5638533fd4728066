// Named notifications between screens that do not know each other. Delivery is
// synchronous, in the order observers were added. An observer removed during a post is
// not called; one added during a post waits for the next post. Observers and the posted
// object are retained while a callback runs, so either may be destroyed from inside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Ref.h"

namespace engine {

class NotificationCenter {
  public:
    // Given the object passed to postNotification (the sender), or nullptr.
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // Observes `name` for `target`. With a non-null `sender` only posts from that sender
    // are delivered. A second registration of the same target and name is ignored.
    void addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many registrations were removed.
    int removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* sender = nullptr);

    bool isObserving(const Ref* target, const std::string& name) const;
    std::size_t observerCount() const;
    // Drops every observer (between tests and at shutdown).
    void purge();

  private:
    friend class Ref;
    struct Observer {
        Ref* target = nullptr;
        Callback callback;
        std::string name;
        Ref* sender = nullptr;
        bool removed = false;
    };

    // A Ref that was an observer or a sender filter is being destroyed.
    void forgetDestroyed(const Ref* object);
    void compact();

    std::vector<std::shared_ptr<Observer>> observers_;
    int postDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
