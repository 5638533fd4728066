/*
 * Defines the shared constants and the geometry kept out of line: distances, rectangle tests and
 * combinations, and carrying rectangles through an affine transform or undoing one. Rectangles are
 * handled through their minimum and maximum edges, then rebuilt as origin plus size, so the
 * results assume sizes that are not negative. The inverse and its test apply the same determinant
 * limit, so they agree on which transforms can be undone.
 */
#include "engine/core/base/Types.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Each initializer is a constant expression, so these values are set before any dynamic
// initialization, and static objects elsewhere can read them.
const Vec2 Vec2::ZERO{0.0f, 0.0f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
const Size Size::ZERO{0.0f, 0.0f};
const Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const AffineTransform AffineTransform::IDENTITY{};

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(const Vec2& o) const {
    return (*this - o).length();
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    // Touching edges count as intersecting, though intersection() gives such a pair a zero size:
    // spans 0..10 and 10..20 return true here.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

Rect Rect::intersection(const Rect& o) const {
    const float x0 = std::max(getMinX(), o.getMinX());
    const float y0 = std::max(getMinY(), o.getMinY());
    const float x1 = std::min(getMaxX(), o.getMaxX());
    const float y1 = std::min(getMaxY(), o.getMaxY());
    if (x1 <= x0 || y1 <= y0) {
        return Rect(x0, y0, 0.0f, 0.0f);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWithRect(const Rect& o) const {
    // An empty rectangle still contributes its origin: joining (0, 0, 0, 0) with (10, 10, 5, 5)
    // gives (0, 0, 15, 15).
    const float x0 = std::min(getMinX(), o.getMinX());
    const float y0 = std::min(getMinY(), o.getMinY());
    const float x1 = std::max(getMaxX(), o.getMaxX());
    const float y1 = std::max(getMaxY(), o.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect AffineTransform::apply(const Rect& r) const {
    // A rotation can make any corner the extreme one, so all four are carried over. With a=0, b=1,
    // c=-1, d=0, the rectangle (0, 0, 2, 1) becomes (-1, 0, 1, 2).
    const Vec2 p0 = apply(Vec2(r.getMinX(), r.getMinY()));
    const Vec2 p1 = apply(Vec2(r.getMaxX(), r.getMinY()));
    const Vec2 p2 = apply(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 p3 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool AffineTransform::isInvertible() const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

AffineTransform AffineTransform::inverse() const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12) {
        return IDENTITY;
    }
    const double inv = 1.0 / det;
    AffineTransform r;
    r.a = static_cast<float>(d * inv);
    r.b = static_cast<float>(-b * inv);
    r.c = static_cast<float>(-c * inv);
    r.d = static_cast<float>(a * inv);
    // The translation is undone through the inverted matrix. For a uniform scale of 2 and tx = 10,
    // r.a is 0.5 and r.tx is -5, so 14 maps back to 2.
    r.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * inv);
    r.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * inv);
    return r;
}

}  // namespace engine
