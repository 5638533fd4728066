/*
 * Runs one-shot effects on a node: calling a function, switching visibility, removing the node or
 * placing it. The work sits in update(), which ignores its progress argument, so each call to it
 * repeats the effect. The node effects do nothing without a target. Each clone() goes back through
 * create() with the stored settings, and reverse() gives either the opposite effect or, where
 * there is none to give, another copy.
 */
#include "engine/core/actions/ActionInstant.h"

#include "engine/core/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createWith<CallFunc>([&](CallFunc& a) { return a.initWithFunction(std::move(function)); });
}

bool CallFunc::initWithFunction(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

CallFunc* CallFunc::clone() const {
    return CallFunc::create(function_);
}

// A call can't be undone, so a reversed sequence makes the same call at its mirrored place.
CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    if (function_) {
        // A copy: the call may stop the action and free the stored function.
        std::function<void()> call = function_;
        call();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createWith<CallFuncN>([&](CallFuncN& a) { return a.initWithFunction(std::move(function)); });
}

bool CallFuncN::initWithFunction(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(function_);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    if (function_) {
        // Copied for the same reason as in CallFunc: the callable must outlive its own call even
        // if that call drops this action.
        std::function<void(Node*)> call = function_;
        call(target_);
    }
}

Show* Show::create() {
    return createAutoreleased<Show>();
}

Show* Show::clone() const {
    return Show::create();
}

// The opposite effect, not a restore: a node that was already visible before Show ends up hidden
// after the reverse.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (target_) {
        target_->setVisible(true);
    }
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

Hide* Hide::clone() const {
    return Hide::create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (target_) {
        target_->setVisible(false);
    }
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}

// A flip is its own inverse: true becomes false, and a second flip makes it true again.
ToggleVisibility* ToggleVisibility::reverse() const {
    return clone();
}

void ToggleVisibility::update(float) {
    if (target_) {
        target_->setVisible(!target_->isVisible());
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(cleanup_);
}

RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}

void RemoveSelf::update(float) {
    if (target_) {
        target_->removeFromParentAndCleanup(cleanup_);
    }
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

Place* Place::clone() const {
    return Place::create(position_);
}

void Place::update(float) {
    if (target_) {
        target_->setPosition(position_);
    }
}

}  // namespace engine
