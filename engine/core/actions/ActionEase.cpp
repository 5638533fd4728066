/*
 * Bends the progress of a wrapped interval action with a curve before that action sees it. The
 * wrapper keeps the time: it takes over the inner duration at init, and its update hands ease(t)
 * to the inner update, so nothing here calls the inner step. Start and stop are passed on so that
 * both hold the same target while running. Clones and reverses wrap a new copy of the inner
 * action, and a reverse exists only when the inner action has one.
 */
#include "engine/core/actions/ActionEase.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2.0);
constexpr float kPi = static_cast<float>(std::numbers::pi);

// Serves both init shapes: args is empty for the sine and back curves and holds the rate for the
// power curves.
template <typename T, typename... Args>
T* makeEase(ActionInterval* action, Args... args) {
    return createWith<T>([&](T& a) { return a.initWithAction(action, args...); });
}
}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("Action: easing of no action");
        return false;
    }
    inner_ = action;
    ActionInterval::initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner target is set only between start and stop, so an inner action that has already
    // ended is not stopped twice.
    if (inner_->getTarget()) {
        inner_->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends skip the curve, so its rounding cannot disturb them: MoveBy and MoveTo land exactly
    // only when t == 1.0f.
    if (t <= 0.0f) {
        inner_->update(0.0f);
    } else if (t >= 1.0f) {
        inner_->update(1.0f);
    } else {
        inner_->update(ease(t));
    }
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return makeEase<EaseIn>(action, rate);
}

EaseIn* EaseIn::clone() const {
    return EaseIn::create(inner_->clone(), rate_);
}

EaseIn* EaseIn::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    // The reciprocal rate turns t^2 into t^0.5, so the reversed action starts fast and ends
    // slowly.
    return reversed ? EaseIn::create(reversed, 1.0f / rate_) : nullptr;
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return makeEase<EaseOut>(action, rate);
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(inner_->clone(), rate_);
}

EaseOut* EaseOut::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? EaseOut::create(reversed, 1.0f / rate_) : nullptr;
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return makeEase<EaseInOut>(action, rate);
}

EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(inner_->clone(), rate_);
}

EaseInOut* EaseInOut::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    // The curve is symmetric about its middle, so the rate stays as it is.
    return reversed ? EaseInOut::create(reversed, rate_) : nullptr;
}

float EaseInOut::ease(float t) const {
    t *= 2.0f;
    if (t < 1.0f) {
        return 0.5f * std::pow(t, rate_);
    }
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return makeEase<EaseSineIn>(action);
}

EaseSineIn* EaseSineIn::clone() const {
    return EaseSineIn::create(inner_->clone());
}

ActionEase* EaseSineIn::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    // Sine out is the exact time mirror of sine in: 1 - easeIn(1 - t) = sin(t * pi / 2).
    return reversed ? static_cast<ActionEase*>(EaseSineOut::create(reversed)) : nullptr;
}

float EaseSineIn::ease(float t) const {
    return 1.0f - std::cos(t * kHalfPi);
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return makeEase<EaseSineOut>(action);
}

EaseSineOut* EaseSineOut::clone() const {
    return EaseSineOut::create(inner_->clone());
}

ActionEase* EaseSineOut::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? static_cast<ActionEase*>(EaseSineIn::create(reversed)) : nullptr;
}

float EaseSineOut::ease(float t) const {
    return std::sin(t * kHalfPi);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return makeEase<EaseBackOut>(action);
}

EaseBackOut* EaseBackOut::clone() const {
    return EaseBackOut::create(inner_->clone());
}

ActionEase* EaseBackOut::reverse() const {
    // Played backwards the bounce comes first: a sine start is the plain reverse's look.
    ActionInterval* reversed = inner_->reverse();
    return reversed ? static_cast<ActionEase*>(EaseSineIn::create(reversed)) : nullptr;
}

float EaseBackOut::ease(float t) const {
    // The usual overshoot constant: a peak about 10% past the end.
    constexpr float s = 1.70158f;
    // u runs from -1 to 0, which makes the cubic 0 at the start and 1 at the end. At t = 0.5 it is
    // already about 1.088, past the end.
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return makeEase<EaseSineInOut>(action);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return EaseSineInOut::create(inner_->clone());
}

EaseSineInOut* EaseSineInOut::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? EaseSineInOut::create(reversed) : nullptr;
}

float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

}  // namespace engine
