/*
 * Records shapes in three lists and replays them to the renderer on each draw, so a shape is added
 * once and stays until the lists are cleared. Coordinates and widths are stored untransformed;
 * draw() maps the points to world space, scales the widths to match and mixes in the node's
 * opacity and colour. The same lists give the drawn bounds, which ClippingNode uses when a
 * DrawNode is its stencil.
 */
#include "engine/core/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/renderer/Renderer.h"

namespace engine {

namespace {
// Node opacity and colour applied to a shape colour.
Color4F shade(const Color4F& c, uint8_t opacity, const Color3B& tint) {
    // The tint and opacity are bytes while the shape colour is in floats, hence the division by
    // 255: alpha 0.5 at opacity 51 becomes 0.1.
    return Color4F(c.r * tint.r / 255.0f, c.g * tint.g / 255.0f, c.b * tint.b / 255.0f,
                   c.a * opacity / 255.0f);
}

// How much the transform scales lengths (the square root of its area scale).
float lengthScale(const AffineTransform& t) {
    // Under uneven scaling this is an average: 2 across and 8 up gives sqrt(16) = 4 for every
    // width. The absolute value keeps a mirrored node, whose determinant is negative, from
    // yielding NaN.
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}
}  // namespace

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    segments_.push_back({from, to, radius, color});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    drawSegment(from, to, 0.5f, color);
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    dots_.push_back({center, radius, color});
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (points.size() < 3) {
        log("DrawNode: a polygon needs at least 3 points, got %zu", points.size());
        return;
    }
    polygons_.push_back({points, fill, borderWidth, border});
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    // Checked before the vector is built, because a null pointer or negative count would make an
    // invalid range. Counts of 0 to 2 pass here and are refused by the vector overload.
    if (!points || count < 0) {
        log("DrawNode: drawPolygon without points");
        return;
    }
    drawPolygon(std::vector<Vec2>(points, points + count), fill, borderWidth, border);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 a = origin;
    const Vec2 b(destination.x, origin.y);
    const Vec2 c = destination;
    const Vec2 d(origin.x, destination.y);
    drawLine(a, b, color);
    drawLine(b, c, color);
    drawLine(c, d, color);
    drawLine(d, a, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    drawPolygon({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color,
                0.0f, Color4F(0, 0, 0, 0));
}

void DrawNode::clear() {
    segments_.clear();
    dots_.clear();
    polygons_.clear();
}

Rect DrawNode::getDrawnBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto include = [&](const Vec2& p, float pad) {
        // The first point sets the box instead of widening it; otherwise shapes far from the
        // origin would get a box stretched to (0, 0).
        if (!any) {
            minX = p.x - pad, maxX = p.x + pad, minY = p.y - pad, maxY = p.y + pad;
            any = true;
            return;
        }
        minX = std::min(minX, p.x - pad);
        maxX = std::max(maxX, p.x + pad);
        minY = std::min(minY, p.y - pad);
        maxY = std::max(maxY, p.y + pad);
    };
    for (const Segment& s : segments_) {
        // Padding both ends by the radius covers the round caps: (10, 10) to (30, 10) with radius
        // 2 gives x 8 to 32 and y 8 to 12.
        include(s.from, s.radius);
        include(s.to, s.radius);
    }
    for (const Dot& d : dots_) {
        include(d.center, d.radius);
    }
    for (const Polygon& p : polygons_) {
        for (const Vec2& v : p.points) {
            include(v, p.borderWidth);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                    const Color3B& color) {
    if (isEmpty()) {
        return;
    }
    const float scale = lengthScale(transform);
    // Polygons go first, then segments, then dots, whatever order they were added in. Shapes of
    // different kinds that must overlap in another order need separate nodes.
    for (const Polygon& p : polygons_) {
        std::vector<Vec2> world;
        world.reserve(p.points.size());
        for (const Vec2& v : p.points) {
            world.push_back(transform.apply(v));
        }
        renderer.drawPolygon(world, shade(p.fill, opacity, color), p.borderWidth * scale,
                             shade(p.border, opacity, color));
    }
    for (const Segment& s : segments_) {
        renderer.drawSegment(transform.apply(s.from), transform.apply(s.to), s.radius * scale,
                             shade(s.color, opacity, color));
    }
    for (const Dot& d : dots_) {
        renderer.drawDot(transform.apply(d.center), d.radius * scale, shade(d.color, opacity, color));
    }
}

}  // namespace engine
