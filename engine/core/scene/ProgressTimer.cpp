/*
 * Shows a percentage of a sprite by cutting the unit square into triangles and drawing only those.
 * The setters store clamped state, visibleTriangles() turns it into a bar or a pie, and draw()
 * maps each point twice, to a position in the node and to a place in the texture. The two actions
 * at the end animate the result purely through setPercentage(), so a new value shows at the next
 * draw.
 */
#include "engine/core/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Where the ray from `m` in direction `dir` leaves the unit square.
Vec2 exitPoint(const Vec2& m, const Vec2& dir) {
    // Stands for no edge reached yet. A direction from sin and cos has at least one component well
    // beyond 1e-9, so one branch below replaces it. The threshold matters at a full turn, where
    // sin(2 pi) comes out as about -2.4e-16: with the midpoint on the left edge, taking that for a
    // real leftward move would give t = 0 and collapse the end point onto the midpoint.
    double t = 1e30;
    if (dir.x > 1e-9) {
        t = std::min(t, (1.0 - m.x) / dir.x);
    } else if (dir.x < -1e-9) {
        t = std::min(t, -static_cast<double>(m.x) / dir.x);
    }
    if (dir.y > 1e-9) {
        t = std::min(t, (1.0 - m.y) / dir.y);
    } else if (dir.y < -1e-9) {
        t = std::min(t, -static_cast<double>(m.y) / dir.y);
    }
    // The clamps absorb rounding, so the result never lies outside the square. From (0.5, 0.5)
    // straight up, t is 0.5 and the exit point is (0.5, 1).
    const float tf = static_cast<float>(std::max(t, 0.0));
    return Vec2(std::clamp(m.x + dir.x * tf, 0.0f, 1.0f), std::clamp(m.y + dir.y * tf, 0.0f, 1.0f));
}

// Clockwise angle from twelve o'clock of the direction from `m` to `p`, in [0, 2 pi).
double clockAngle(const Vec2& m, const Vec2& p) {
    // The arguments are x first, then y, which puts zero at the top and makes angles grow
    // clockwise. From the centre, corner (1, 0) gives 135 degrees; corner (0, 0) gives -135, which
    // becomes 225 below.
    double a = std::atan2(p.x - m.x, p.y - m.y);
    if (a < 0) {
        a += 2.0 * std::numbers::pi;
    }
    return a;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createWith<ProgressTimer>([&](ProgressTimer& p) { return p.initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    // Caught before the clamp because comparisons with NaN are false, so std::clamp would hand it
    // through to the geometry.
    if (std::isnan(percentage)) {
        log("ProgressTimer: percentage is not a number; taken as 0");
        percentage = 0.0f;
    }
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied at this moment, while draw() reads the sprite's texture and region
    // afresh. After the sprite changes size, call setSprite() again to bring this node's size into
    // line.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    // exitPoint() relies on the midpoint lying inside the unit square; outside it the distances to
    // the edges could turn negative.
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

std::vector<Vec2> ProgressTimer::visibleTriangles() const {
    // Zero is handled here for both shapes, so the code below can count on a percentage above 0.
    if (percentage_ <= 0.0f) {
        return {};
    }
    return type_ == Type::BAR ? barTriangles() : radialTriangles();
}

std::vector<Vec2> ProgressTimer::barTriangles() const {
    const float alpha = percentage_ / 100.0f;
    // Half the bar's extent on each axis: a rate of 1 follows the percentage, a rate of 0 keeps
    // the full side. At 40 percent with rate (1, 0) this is (0.2, 0.5). With the midpoint at (0,
    // 0.5) x runs from -0.2 to 0.2, and the shift below makes it 0 to 0.4: a bar filling from left
    // to right.
    const Vec2 half((1.0f - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
                    (1.0f - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f);
    Vec2 lo = midpoint_ - half;
    Vec2 hi = midpoint_ + half;
    // Pushed back inside the picture when the midpoint is near an edge.
    if (lo.x < 0.0f) {
        hi.x -= lo.x;
        lo.x = 0.0f;
    }
    // With rates from 0 to 1 the bar is at most 1 wide, so this shift cannot push the low side
    // below 0 again.
    if (hi.x > 1.0f) {
        lo.x -= hi.x - 1.0f;
        hi.x = 1.0f;
    }
    if (lo.y < 0.0f) {
        hi.y -= lo.y;
        lo.y = 0.0f;
    }
    if (hi.y > 1.0f) {
        lo.y -= hi.y - 1.0f;
        hi.y = 1.0f;
    }
    // Two triangles sharing the diagonal from lo to hi.
    return {lo, Vec2(hi.x, lo.y), hi, lo, hi, Vec2(lo.x, hi.y)};
}

std::vector<Vec2> ProgressTimer::radialTriangles() const {
    const double sweep = 2.0 * std::numbers::pi * percentage_ / 100.0;
    const double sign = reverseDirection_ ? -1.0 : 1.0;
    // Angles are measured along the sweep, whichever way it runs; the sign alone mirrors them left
    // to right.
    auto direction = [&](double angle) {
        return Vec2(static_cast<float>(std::sin(sign * angle)), static_cast<float>(std::cos(sign * angle)));
    };
    // Boundary points: the start, every square corner passed, the end.
    std::vector<std::pair<double, Vec2>> rim;
    rim.emplace_back(0.0, exitPoint(midpoint_, direction(0.0)));
    const Vec2 corners[] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    for (const Vec2& corner : corners) {
        double a = clockAngle(midpoint_, corner);
        if (reverseDirection_) {
            // Turns a clockwise angle into a counter-clockwise one: the top left corner, 315 from
            // the centre, becomes 45. Zero stays zero, otherwise a corner straight above the
            // midpoint would count as a full turn away.
            a = a == 0.0 ? 0.0 : 2.0 * std::numbers::pi - a;
        }
        // Strict on both sides because the start and end points are added separately; a corner on
        // either would only give an empty triangle.
        if (a > 0.0 && a < sweep) {
            rim.emplace_back(a, corner);
        }
    }
    rim.emplace_back(sweep, exitPoint(midpoint_, direction(sweep)));
    // A reverse sweep meets the corners in the opposite order to the table, and the fan below
    // needs neighbours side by side.
    std::sort(rim.begin(), rim.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Vec2> triangles;
    // A fan around the midpoint, one triangle per pair of neighbours. At 25 percent from the
    // centre the rim is (0.5, 1), (1, 1), (1, 0.5), giving two triangles.
    for (std::size_t i = 1; i < rim.size(); ++i) {
        triangles.push_back(midpoint_);
        triangles.push_back(rim[i - 1].second);
        triangles.push_back(rim[i].second);
    }
    return triangles;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                         const Color3B& color) {
    // The sprite is held as a source of picture and opacity, not added as a child, so its own
    // position, scale and colour play no part here.
    if (!sprite_ || !sprite_->getTexture()) {
        return;
    }
    const std::vector<Vec2> triangles = visibleTriangles();
    if (triangles.empty()) {
        return;
    }
    const Texture2D* texture = sprite_->getTexture();
    const Rect& rect = sprite_->getTextureRect();
    const Size size = getContentSize();
    // At least 1, since both are divisors below.
    const float texW = static_cast<float>(std::max(texture->getPixelsWide(), 1));
    const float texH = static_cast<float>(std::max(texture->getPixelsHigh(), 1));
    std::vector<TexturedVertex> vertices;
    vertices.reserve(triangles.size());
    for (const Vec2& p : triangles) {
        TexturedVertex v;
        v.position = Vec2(p.x * size.width, p.y * size.height);
        // The y is turned over because points run upwards and the texture region downwards. For a
        // 16 x 16 region at (32, 64) in a 128 x 128 texture, p = (0, 1) maps to (0.25, 0.5) and p
        // = (0, 0) to (0.25, 0.625).
        v.uv = Vec2((rect.origin.x + p.x * rect.size.width) / texW,
                    (rect.origin.y + (1.0f - p.y) * rect.size.height) / texH);
        vertices.push_back(v);
    }
    const uint8_t shownOpacity = static_cast<uint8_t>(opacity * sprite_->getOpacity() / 255);
    renderer.drawTexturedTriangles(texture, vertices, transform, color, shownOpacity);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return createWith<ProgressTo>([&](ProgressTo& a) { return a.initWithDuration(duration, percentage); });
}

bool ProgressTo::initWithDuration(float duration, float percentage) {
    ActionInterval::initWithDuration(duration);
    to_ = percentage;
    return true;
}

ProgressTo* ProgressTo::clone() const {
    // The start value is not carried over; startWithTarget() reads it from the timer each time.
    return ProgressTo::create(duration_, to_);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer) {
        log("Action: ProgressTo runs on a ProgressTimer only");
    }
    // Read at the start rather than at creation, so the action continues from whatever the timer
    // shows by then.
    from_ = timer ? timer->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) {
        // The end value is written exactly, free of rounding, and a t above 1 does not overshoot.
        // From 20 to 80, t = 0.25 gives 35.
        timer->setPercentage(t >= 1.0f ? to_ : from_ + (to_ - from_) * t);
    }
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createWith<ProgressFromTo>(
        [&](ProgressFromTo& a) { return a.initWithDuration(duration, fromPercentage, toPercentage); });
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    ActionInterval::initWithDuration(duration);
    from_ = fromPercentage;
    to_ = toPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return ProgressFromTo::create(duration_, from_, to_);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    // Possible without a target because both ends are fixed at creation.
    return ProgressFromTo::create(duration_, to_, from_);
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) {
        timer->setPercentage(t >= 1.0f ? to_ : from_ + (to_ - from_) * t);
    }
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A wrong target is only logged; update() repeats the cast and then does nothing.
    if (!dynamic_cast<ProgressTimer*>(target)) {
        log("Action: ProgressFromTo runs on a ProgressTimer only");
    }
}

}  // namespace engine
