/*
 * Runs the timed actions: some change a property of the target node, others run child actions
 * inside their own time. An action reads the node's state in startWithTarget, applies progress in
 * update(t) and lets go of the target in stop, so one object can be started again from a new
 * state. Sequence, Spawn and Repeat turn progress back into seconds and give each child its own
 * progress, while RepeatForever passes on raw frame time. A child's callback may stop its
 * container in the middle of a call, so containers compare target_ with the pointer they began
 * with before touching the child again.
 */
#include "engine/core/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/scene/Node.h"

namespace engine {

namespace {
// Returns the end value itself at t >= 1, because from + (to - from) may round to something else.
// This also cuts off progress beyond 1, so an overshooting ease does not show in actions that use
// it.
float lerp(float from, float to, float t) {
    return t >= 1.0f ? to : from + (to - from) * t;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    if (t >= 1.0f) {
        return to;
    }
    // Rounds to the nearest value, halves away from zero: 255 to 0 at t = 0.5 is 127.5 and gives
    // 128. The clamp guards the cast when t is below 0, and its long literals match the type
    // lround returns.
    const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Stops at the ends of the byte instead of wrapping round: 200 plus 100 gives 255, not 44.
uint8_t addClamped(uint8_t base, float delta) {
    return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(base) + delta), 0L, 255L));
}

// Copies of the children for clone() and reverse().
template <typename Fn>
std::vector<FiniteTimeAction*> mapActions(const std::vector<RefPtr<FiniteTimeAction>>& actions, Fn fn) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (const auto& action : actions) {
        // A null result keeps its place in the list, so that anyNull can find it.
        out.push_back(fn(*action));
    }
    return out;
}

// Must be asked before building a reversed container: initWithActions skips null children, so the
// reverse would otherwise lose a step and still look complete.
bool anyNull(const std::vector<FiniteTimeAction*>& actions) {
    return std::any_of(actions.begin(), actions.end(),
                       [](const FiniteTimeAction* a) { return a == nullptr; });
}
}  // namespace

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createWith<MoveBy>([&](MoveBy& a) { return a.initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    delta_ = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ starts equal to start_, so the first update sees no outside movement.
    start_ = previous_ = target->getPosition();
}

// Lets several movements on one node add up. With a delta of 100, t = 0.25 puts the node at 25; if
// something else then pushes it to 30, the next update shifts start_ by 5, and t = 0.5 gives 55
// instead of 50.
void MoveBy::update(float t) {
    if (!target_) {
        return;
    }
    // Whatever else moved the node since our last step moves our path with it.
    start_ += target_->getPosition() - previous_;
    // The end (exactly 1) lands exactly; an ease with a bounce may pass beyond it before.
    const Vec2 p = t == 1.0f ? start_ + delta_ : start_ + delta_ * t;
    // The position written here is remembered as previous_, the reference from which the next
    // update measures outside movement.
    target_->setPosition(p);
    previous_ = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWith<MoveTo>([&](MoveTo& a) { return a.initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    end_ = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    // Copies the absolute end, not delta_, which belongs to the last start; the clone works out
    // its own when it starts.
    return MoveTo::create(duration_, end_);
}

MoveTo* MoveTo::reverse() const {
    log("Action: MoveTo has no reverse");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The offset can only be known now: a node at 40 with the end at 100 gets a delta of 60.
    // Starting again from another place computes it afresh.
    delta_ = end_ - target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) {
        return;
    }
    // The last step goes to the requested point whatever else moved the node on the way. The test
    // is for exactly 1, so overshooting progress still goes through MoveBy and may pass the end.
    if (t == 1.0f) {
        target_->setPosition(end_);
        previous_ = end_;
        return;
    }
    MoveBy::update(t);
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWith<ScaleTo>([&](ScaleTo& a) { return a.initWithDuration(duration, scaleX, scaleY); });
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) {
        target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
    }
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createWith<ScaleBy>([&](ScaleBy& a) {
        a.factorX_ = factorX;
        a.factorY_ = factorY;
        // Only the duration goes to the base: the absolute ends of ScaleTo are not known until the
        // action starts.
        return a.ActionInterval::initWithDuration(duration);
    });
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
    // Reversing divides by both factors, and a scale of 0 cannot be multiplied back to what it
    // was.
    if (factorX_ == 0.0f || factorY_ == 0.0f) {
        log("Action: ScaleBy by 0 has no reverse");
        return nullptr;
    }
    return ScaleBy::create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end is relative to the scale at this start, so repeated rounds compound: a factor of 1.5
    // takes 2 to 3, and the next round takes 3 to 4.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// --- RotateTo / RotateBy ---

RotateTo* RotateTo::create(float duration, float angle) {
    return createWith<RotateTo>([&](RotateTo& a) { return a.initWithDuration(duration, angle); });
}

bool RotateTo::initWithDuration(float duration, float angle) {
    ActionInterval::initWithDuration(duration);
    end_ = angle;
    return true;
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The same visual angle as the current one, within half a turn of the end angle, so
    // the turn takes the shorter way and still ends exactly on the requested angle.
    double start = target->getRotation();
    // std::remainder gives a signed difference of at most 180. From 350 to 10 the raw difference
    // is -340, which becomes 20; the start is then rewritten as -10, and the node turns 20 degrees
    // forward instead of 340 back.
    const double diff = std::remainder(static_cast<double>(end_) - start, 360.0);
    start = static_cast<double>(end_) - diff;
    start_ = static_cast<float>(start);
}

void RotateTo::update(float t) {
    if (target_) {
        target_->setRotation(lerp(start_, end_, t));
    }
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createWith<RotateBy>([&](RotateBy& a) { return a.initWithDuration(duration, deltaAngle); });
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    ActionInterval::initWithDuration(duration);
    delta_ = deltaAngle;
    return true;
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration_, delta_);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(duration_, -delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) {
        // The angle is not wrapped here, so a delta of 720 makes two full turns. Progress beyond 1
        // is held at the end angle.
        target_->setRotation(t >= 1.0f ? start_ + delta_ : start_ + delta_ * t);
    }
}

// --- fades ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWith<FadeTo>([&](FadeTo& a) { return a.initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    to_ = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, to_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) {
        target_->setOpacity(lerpByte(from_, to_, t));
    }
}

FadeIn* FadeIn::create(float duration) {
    // The fade begins at the opacity the node has when the action starts, not at 0, so a node
    // already at 255 shows no change.
    return createWith<FadeIn>([&](FadeIn& a) { return a.initWithDuration(duration, 255); });
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

FadeTo* FadeIn::reverse() const {
    // Both fades aim at a fixed opacity, so the reverse needs nothing but the duration. It leads
    // to 0, not to the opacity the node had before the fade in.
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createWith<FadeOut>([&](FadeOut& a) { return a.initWithDuration(duration, 0); });
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// --- tints ---

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createWith<TintTo>([&](TintTo& a) { return a.initWithDuration(duration, color); });
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    ActionInterval::initWithDuration(duration);
    to_ = color;
    return true;
}

TintTo* TintTo::clone() const {
    return TintTo::create(duration_, to_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_) {
        target_->setColor(
            Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
    }
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createWith<TintBy>(
        [&](TintBy& a) { return a.initWithDuration(duration, deltaRed, deltaGreen, deltaBlue); });
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    ActionInterval::initWithDuration(duration);
    deltaR_ = deltaRed;
    deltaG_ = deltaGreen;
    deltaB_ = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const {
    return TintBy::create(duration_, deltaR_, deltaG_, deltaB_);
}

TintBy* TintBy::reverse() const {
    // Negating an int16_t gives an int, hence the casts. What clamping cut off is not remembered:
    // red 200 plus 100 stops at 255, and the reverse then ends at 155.
    return TintBy::create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                          static_cast<int16_t>(-deltaB_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (target_) {
        // Holds overshooting progress at the full delta. The sums start from from_ and not from
        // the current colour, so neither rounding nor clamping builds up from frame to frame.
        const float k = std::min(t, 1.0f);
        target_->setColor(Color3B(addClamped(from_.r, deltaR_ * k), addClamped(from_.g, deltaG_ * k),
                                  addClamped(from_.b, deltaB_ * k)));
    }
}

// --- Blink ---

Blink* Blink::create(float duration, int times) {
    return createWith<Blink>([&](Blink& a) { return a.initWithDuration(duration, times); });
}

bool Blink::initWithDuration(float duration, int times) {
    ActionInterval::initWithDuration(duration);
    // Keeps times_ at 1 or more, because update divides by it.
    if (times < 1) {
        log("Action: Blink %d times taken as once", times);
        times = 1;
    }
    times_ = times;
    return true;
}

Blink* Blink::clone() const {
    return Blink::create(duration_, times_);
}

Blink* Blink::reverse() const {
    // A blink ends with the visibility it began with, so played backwards it is the same action.
    return Blink::create(duration_, times_);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Puts the visibility back when the blink is cut short in a hidden half. Without a target
    // there is nothing to restore, and this must come before the base stop, which clears the
    // target.
    if (target_) {
        target_->setVisible(originalVisible_);
    }
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) {
        return;
    }
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink: hidden in its first half, shown in its second.
    const double slice = 1.0 / times_;
    // m is the position inside the current blink. With two blinks a slice is 0.5: t = 0.6 gives m
    // = 0.1, below 0.25, so hidden; t = 0.8 gives 0.3, so shown.
    const double m = std::fmod(static_cast<double>(t), slice);
    target_->setVisible(m >= slice * 0.5);
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    // The duration is all a delay carries; in a Sequence it pushes the start of the later steps
    // back.
    return createWith<DelayTime>([&](DelayTime& a) { return a.initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return DelayTime::create(duration_);
}

// --- Bezier ---

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createWith<BezierBy>([&](BezierBy& a) { return a.initWithDuration(duration, config); });
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    config_ = config;
    return true;
}

BezierBy* BezierBy::clone() const {
    return BezierBy::create(duration_, config_);
}

BezierBy* BezierBy::reverse() const {
    // The points are offsets from the start of the curve, and the reversed curve starts at the old
    // end. So the old end is subtracted from each control point and the two change places: end
    // (100, 0) with controls (20, 50) and (80, 50) becomes end (-100, 0) with (-20, 50) and (-80,
    // 50).
    BezierConfig r;
    r.endPosition = -config_.endPosition;
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    return BezierBy::create(duration_, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

Vec2 BezierBy::pointAt(float t) const {
    if (t >= 1.0f) {
        return config_.endPosition;
    }
    // The cubic Bezier weights. The start point is the origin, so its term (1 - t)^3 drops out. At
    // t = 0.5 the two control points weigh 0.375 each and the end 0.125.
    const float u = 1.0f - t;
    const float b1 = 3.0f * t * u * u;
    const float b2 = 3.0f * t * t * u;
    const float b3 = t * t * t;
    return config_.controlPoint_1 * b1 + config_.controlPoint_2 * b2 + config_.endPosition * b3;
}

void BezierBy::update(float t) {
    if (!target_) {
        return;
    }
    // Takes in movement from outside in the same way as MoveBy, so the whole curve shifts with the
    // node.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = start_ + pointAt(t);
    target_->setPosition(p);
    previous_ = p;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createWith<BezierTo>([&](BezierTo& a) { return a.initWithDuration(duration, config); });
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    absolute_ = config;
    return true;
}

BezierTo* BezierTo::clone() const {
    // absolute_ holds the points as given; config_ is rewritten as offsets at each start and would
    // be wrong for a node elsewhere.
    return BezierTo::create(duration_, absolute_);
}

BezierTo* BezierTo::reverse() const {
    log("Action: BezierTo has no reverse");
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // BezierBy works with offsets, so the node's position is taken off all three points. absolute_
    // stays unchanged, which lets the action start again from another place.
    const Vec2 s = target->getPosition();
    config_.controlPoint_1 = absolute_.controlPoint_1 - s;
    config_.controlPoint_2 = absolute_.controlPoint_2 - s;
    config_.endPosition = absolute_.endPosition - s;
}

void BezierTo::update(float t) {
    if (!target_) {
        return;
    }
    // Ends on the requested point even when something else moved the node, which the offset path
    // of BezierBy would carry along.
    if (t >= 1.0f) {
        target_->setPosition(absolute_.endPosition);
        previous_ = absolute_.endPosition;
        return;
    }
    BezierBy::update(t);
}

// --- OrbitCamera ---

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    return createWith<OrbitCamera>([&](OrbitCamera& a) {
        return a.initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

bool OrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                   float deltaAngleZ, float angleX, float deltaAngleX) {
    ActionInterval::initWithDuration(duration);
    radius_ = radius;
    deltaRadius_ = deltaRadius;
    angleZ_ = angleZ;
    deltaAngleZ_ = deltaAngleZ;
    angleX_ = angleX;
    deltaAngleX_ = deltaAngleX;
    return true;
}

OrbitCamera* OrbitCamera::clone() const {
    return OrbitCamera::create(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_,
                               deltaAngleX_);
}

OrbitCamera* OrbitCamera::reverse() const {
    // Begins at the final values and negates the changes: an angle of 0 with a change of 90
    // becomes 90 with a change of -90.
    return OrbitCamera::create(duration_, radius_ + deltaRadius_, -deltaRadius_, angleZ_ + deltaAngleZ_,
                               -deltaAngleZ_, angleX_ + deltaAngleX_, -deltaAngleX_);
}

void OrbitCamera::update(float t) {
    if (target_) {
        // The angle is absolute: it replaces the node's Y rotation and does not add to what the
        // node had at the start.
        target_->setRotationY(t >= 1.0f ? angleZ_ + deltaAngleZ_ : angleZ_ + deltaAngleZ_ * t);
    }
}

// --- ActionFloat ---

ActionFloat* ActionFloat::create(float duration, float from, float to, Callback callback) {
    return createWith<ActionFloat>(
        [&](ActionFloat& a) { return a.initWithDuration(duration, from, to, std::move(callback)); });
}

bool ActionFloat::initWithDuration(float duration, float from, float to, Callback callback) {
    ActionInterval::initWithDuration(duration);
    from_ = from;
    to_ = to;
    callback_ = std::move(callback);
    return true;
}

ActionFloat* ActionFloat::clone() const {
    return ActionFloat::create(duration_, from_, to_, callback_);
}

ActionFloat* ActionFloat::reverse() const {
    return ActionFloat::create(duration_, to_, from_, callback_);
}

void ActionFloat::update(float t) {
    // An empty callback is allowed and makes the action a plain wait. Otherwise the call at the
    // end receives exactly to_.
    if (callback_) {
        callback_(lerp(from_, to_, t));
    }
}

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Sequence>([&](Sequence& a) { return a.initWithActions(actions); });
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    // Summed in double so that many short steps do not gather float error. starts_ runs parallel
    // to actions_: durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
    double total = 0.0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        FiniteTimeAction* action = actions[i];
        if (!action) {
            // A null in the last place, such as a missing second action in createWithTwoActions,
            // passes without a log line. Skipped entries go into neither list, which keeps the
            // indexes matched.
            if (i + 1 != actions.size()) {
                log("Action: Sequence skips an empty action");
            }
            continue;
        }
        actions_.emplace_back(action);
        starts_.push_back(total);
        total += action->getDuration();
    }
    ActionInterval::initWithDuration(static_cast<float>(total));
    return true;
}

Sequence* Sequence::clone() const {
    return Sequence::create(mapActions(actions_, [](const FiniteTimeAction& a) { return a.clone(); }));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed =
        mapActions(actions_, [](const FiniteTimeAction& a) { return a.reverse(); });
    // One step without a reverse makes the whole sequence irreversible.
    if (anyNull(reversed)) {
        log("Action: Sequence has no reverse (a step has none)");
        return nullptr;
    }
    std::reverse(reversed.begin(), reversed.end());
    return Sequence::create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here. Each starts in update when its turn comes, so a relative or
    // absolute move reads the position that the steps before it left behind.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the running child needs stopping: earlier ones were stopped as they finished, and later
    // ones were never started.
    if (current_ < actions_.size() && currentStarted_) {
        actions_[current_]->stop();
    }
    // An index past the end keeps update from running another step until the next start.
    current_ = actions_.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double time = t >= 1.0f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    // A callback inside a step may stop this sequence (stopAllActions): the target is
    // then cleared and nothing more runs.
    Node* const target = target_;
    // One call may pass through several steps, so a long frame skips none. With durations 1, 0 and
    // 2 and a time of 1.5, the first step ends, the instant one starts and ends, and the third
    // gets (1.5 - 1) / 2 = 0.25. Steps only go forward: if an ease lowers t again, finished ones
    // are not run back.
    while (target_ == target && target_ && current_ < actions_.size()) {
        FiniteTimeAction& action = *actions_[current_];
        const double start = starts_[current_];
        const double end = start + action.getDuration();
        if (!currentStarted_) {
            if (t < 1.0f && time + kActionTimeEpsilon < start) {
                break;
            }
            currentStarted_ = true;
            action.startWithTarget(target_);
        }
        // t >= 1 ends every remaining step without looking at the times, since duration_ is the
        // float form of a double sum and may fall just short of the last end.
        if (t >= 1.0f || time + kActionTimeEpsilon >= end) {
            action.update(1.0f);
            // Being stopped from inside the child has already stopped that child and moved
            // current_ to the end, so going on would stop it twice and push the index too far.
            if (target_ != target) {
                return;
            }
            action.stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // A step of no length has already ended above once it is due, so this does not divide by
        // 0.
        action.update(static_cast<float>((time - start) / action.getDuration()));
        break;
    }
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Spawn>([&](Spawn& a) { return a.initWithActions(actions); });
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            continue;
        }
        actions_.emplace_back(action);
        // The longest child sets the duration; shorter ones end at their own time within it.
        longest = std::max(longest, action->getDuration());
    }
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    return Spawn::create(mapActions(actions_, [](const FiniteTimeAction& a) { return a.clone(); }));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed =
        mapActions(actions_, [](const FiniteTimeAction& a) { return a.reverse(); });
    // As in Sequence, a missing part would otherwise be dropped from the result.
    if (anyNull(reversed)) {
        log("Action: Spawn has no reverse (a part has none)");
        return nullptr;
    }
    return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sized before the children start, because update indexes it for each child without a check.
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // The size check covers a stop before the first start, when finished_ may still be empty.
        // The flag is set before the call, so a stop that leads back here does not reach the same
        // child again.
        if (i < finished_.size() && !finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double time = t >= 1.0f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    Node* const target = target_;
    for (std::size_t i = 0; i < actions_.size() && target_ == target && target_; ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction& action = *actions_[i];
        // For children of 1 and 2 seconds, t = 0.75 is a time of 1.5: the first is ended with
        // update(1) and the second gets 0.75. A child of no length ends on its first update,
        // before the division below could see a 0.
        if (t >= 1.0f || time + kActionTimeEpsilon >= action.getDuration()) {
            action.update(1.0f);
            // In that case Spawn::stop has already stopped this child, whose flag was not yet set.
            if (target_ != target) {
                return;
            }
            finished_[i] = true;
            action.stop();
        } else {
            action.update(static_cast<float>(time / action.getDuration()));
        }
    }
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createWith<Repeat>([&](Repeat& a) { return a.initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Action: Repeat of no action");
        return false;
    }
    inner_ = action;
    times_ = times;
    // Multiplied in double and then narrowed. Zero times gives a duration of 0, and the inner
    // action is never started.
    ActionInterval::initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return true;
}

Repeat* Repeat::clone() const {
    return Repeat::create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = inner_->reverse();
    if (!reversed) {
        return nullptr;
    }
    return Repeat::create(reversed, times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    // Zero times, or rounds that are all complete, leave nothing running, and the inner action
    // must then not be stopped again.
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const double innerDuration = inner_->getDuration();
    const double time = t >= 1.0f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    Node* const target = target_;
    // Closes as many rounds as the time covers. With an inner duration of 0.5 and a time of 1.2,
    // the rounds ending at 0.5 and 1.0 are finished in this call, and the third gets (1.2 - 1.0) /
    // 0.5 = 0.4.
    while (target_ == target && target_ && completed_ < times_) {
        const double roundEnd = innerDuration * (completed_ + 1);
        // An inner action of no length has all its rounds end at time 0, so they all run in one
        // update and the division below is not reached.
        if (!(t >= 1.0f || time + kActionTimeEpsilon >= roundEnd)) {
            inner_->update(static_cast<float>((time - innerDuration * completed_) / innerDuration));
            return;
        }
        // This round is over: end it exactly, then start the next one at once.
        inner_->update(1.0f);
        if (target_ != target) {
            return;
        }
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        if (completed_ < times_) {
            // A fresh start lets the inner action read the node again, so a repeated MoveBy goes
            // on from where the last round ended.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createWith<RepeatForever>([&](RepeatForever& a) { return a.initWithAction(action); });
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        log("Action: RepeatForever of no action");
        return false;
    }
    // duration_ keeps its default of 0, because step below does not use it. A Sequence holding
    // this action would therefore count it as taking no time.
    inner_ = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    if (!reversed) {
        return nullptr;
    }
    return RepeatForever::create(reversed);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // Without a target the inner action is not running, for example when it was stopped before.
    if (inner_->getTarget()) {
        inner_->stop();
    }
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    Node* const target = target_;
    if (!target) {
        return;
    }
    // The inner action keeps its own time here, so it gets the frame's dt and not a progress.
    inner_->step(dt);
    if (target_ != target) {
        return;
    }
    if (inner_->getDuration() <= 0.0f) {
        // An instant round: once per frame, never a busy loop.
        if (inner_->isDone()) {
            inner_->stop();
            inner_->startWithTarget(target);
        }
        return;
    }
    while (inner_->isDone()) {
        // Taken before the restart, while the elapsed time still belongs to the finished round.
        // Carrying it over keeps the rhythm independent of the frame rate: a 0.5 second round that
        // reaches 0.7 gives 0.2 to the next one.
        const double overshoot = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        // A leftover within the time slack is dropped, and the new round starts cleanly on the
        // next frame.
        if (overshoot <= kActionTimeEpsilon) {
            break;
        }
        // The leftover may be longer than a whole round, in which case the loop goes round again:
        // 1.3 seconds in a 0.5 second action leaves 0.8, then 0.3.
        inner_->step(static_cast<float>(overshoot));
        if (target_ != target) {
            return;
        }
    }
}

}  // namespace engine
