/*
 * Supplies the default behaviour and timing that concrete actions build on. startWithTarget comes
 * before stepping, because it resets the elapsed time or the done flag; each step then ends in
 * update, which derived classes override to do their work. The reverse defaults log and return
 * null.
 */
#include "engine/core/actions/Action.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Action* Action::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

// originalTarget_ is kept, so it can still be read after the action has stopped.
void Action::stop() {
    target_ = nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    // Written as a negated test so that NaN, which fails every comparison, is also taken as 0.
    if (!(duration >= 0.0f)) {
        log("Action: negative or invalid duration %f taken as 0", static_cast<double>(duration));
        duration = 0.0f;
    }
    duration_ = duration;
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

// Uses the same end test as isDone, so the step that finishes the action is also the one that
// applies 1. With duration 1, an elapsed 0.999995 already counts as the end. A zero duration
// returns before the division.
float ActionInterval::progressAt(double elapsed) const {
    if (duration_ <= 0.0f || elapsed + kActionTimeEpsilon >= duration_) {
        return 1.0f;
    }
    return static_cast<float>(std::clamp(elapsed / duration_, 0.0, 1.0));
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(progressAt(elapsed_));
}

bool ActionInterval::isDone() const {
    return duration_ <= 0.0f || elapsed_ + kActionTimeEpsilon >= duration_;
}

ActionInterval* ActionInterval::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const {
    log("Action: this action has no reverse");
    return nullptr;
}

}  // namespace engine
