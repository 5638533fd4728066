// Shapes drawn in the node's own space: segments with round ends, dots, polygons and
// rectangles. They stay until clear().
#pragma once

#include <vector>

#include "engine/core/scene/Node.h"

namespace engine {

class DrawNode : public Node {
  public:
    ENGINE_CREATE_FUNC(DrawNode)

    struct Segment {
        Vec2 from;
        Vec2 to;
        float radius = 0.5f;
        Color4F color;
    };
    struct Dot {
        Vec2 center;
        float radius = 1.0f;
        Color4F color;
    };
    struct Polygon {
        std::vector<Vec2> points;
        Color4F fill;
        float borderWidth = 0.0f;
        Color4F border;
    };

    // `radius` is half the line's thickness.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    // A convex polygon; fewer than three points are refused with a log line.
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    // The outline of the rectangle between two corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear();

    const std::vector<Segment>& getSegments() const { return segments_; }
    const std::vector<Dot>& getDots() const { return dots_; }
    const std::vector<Polygon>& getPolygons() const { return polygons_; }
    bool isEmpty() const { return segments_.empty() && dots_.empty() && polygons_.empty(); }
    // The box around everything drawn, in the node's space (zero when empty).
    Rect getDrawnBounds() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

  private:
    std::vector<Segment> segments_;
    std::vector<Dot> dots_;
    std::vector<Polygon> polygons_;
};

}  // namespace engine
