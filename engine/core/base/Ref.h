// Intrusive reference counting and the per-frame release pool.
//
// A new Ref starts with one reference owned by whoever made it. `T::create(...)` hands the
// object to the release pool at once (autorelease), so it dies at the end of the frame
// unless something retained it: adding a node to a parent, running an action, a RefPtr.
// Raw pointers never own. Callbacks (actions, timers, touches, notifications) retain
// their target while they run, so a node may remove itself, or its parent, from inside
// its own callback and still be alive until the callback returns.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when the last one goes.
    void release();
    // Hands one reference to the current release pool, dropped at the end of the frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // Live Ref objects of this thread; tests use it to prove that nothing leaked.
    static std::size_t liveCount();

  private:
    friend class NotificationCenter;
    unsigned refCount_ = 1;
    // Set once the object has been an observer or a sender filter in the notification
    // centre, so that its destruction drops those entries.
    bool inNotificationCenter_ = false;
};

// The per-frame release pool: the director drains it at the end of every frame.
class ReleasePool {
  public:
    static ReleasePool& current();

    void add(Ref* object) { pending_.push_back(object); }
    // Releases everything added so far, including objects added while draining
    // (a destructor that autoreleases something).
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return pending_.size(); }

  private:
    std::vector<Ref*> pending_;
    bool clearing_ = false;
};

// An owning pointer for holders outside the node tree: retains on copy, releases on drop.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : ptr_(p) {
        if (ptr_) {
            ptr_->retain();
        }
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    // Copy and swap, so assigning a pointer to itself is safe (the check cannot see it in a template).
    RefPtr& operator=(const RefPtr& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(ptr_, nullptr)) {
            p->release();
        }
    }
    void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }
    bool operator==(const T* p) const { return ptr_ == p; }

  private:
    T* ptr_ = nullptr;
};

// new T, init(), autorelease: the shape of every `create()`. A failed init destroys
// the object and gives nullptr.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same with any initialiser: `createWith<T>([&](T& t) { return t.initWithX(...); })`.
template <typename T, typename Init>
T* createWith(Init&& initialise) {
    T* object = new (std::nothrow) T();
    if (object && initialise(*object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

// Declares `static T* create()` running T::init().
#define ENGINE_CREATE_FUNC(T)                     \
    static T* create() {                          \
        return ::engine::createAutoreleased<T>(); \
    }
