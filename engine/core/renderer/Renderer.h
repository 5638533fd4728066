// Where nodes' draw calls go during a scene visit. Every position handed to a renderer is
// in world (design-resolution) space; the backend maps design space to its frame. The
// headless renderer draws nothing and counts calls; the SDL renderer draws pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Types.h"

namespace engine {

class Texture2D;

// One textured vertex: a local position (carried by the draw's transform) and a texture
// coordinate in [0, 1], v = 0 at the top of the picture.
struct TexturedVertex {
    Vec2 position;
    Vec2 uv;
};

struct QuadDraw {
    const Texture2D* texture = nullptr;  // nullptr: a missing picture (draw nothing or a placeholder)
    std::string textureName;
    Rect sourceRect;             // the part of the picture, in pixels, y down from its top
    bool sourceRotated = false;  // the source region is stored turned 90 degrees clockwise
    Rect localRect;              // where it lands in the node's local space
    AffineTransform transform;   // local space to world
    Color3B color;
    uint8_t opacity = 255;
    bool flippedX = false;
    bool flippedY = false;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    // Called by the director around each frame's visit, with the design size drawn.
    virtual void beginFrame(const Size& designSize) { (void)designSize; }
    virtual void endFrame() {}

    virtual void drawQuad(const QuadDraw& quad) = 0;
    // Triangles (three vertices each) cut from a picture: progress timers' pie and bar.
    virtual void drawTexturedTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                                       const AffineTransform& transform, const Color3B& color,
                                       uint8_t opacity) = 0;
    // A filled convex polygon in world space with an optional border.
    virtual void drawPolygon(const std::vector<Vec2>& worldPoints, const Color4F& fill, float borderWidth,
                             const Color4F& border) = 0;
    // A segment with round ends, `radius` half its thickness, in world space.
    virtual void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) = 0;
    virtual void drawDot(const Vec2& center, float radius, const Color4F& color) = 0;
    // Text in a bitmap font, its first line's baseline-left at the transform's origin.
    // Labels that lay out their own glyphs use drawQuad instead.
    virtual void drawText(const std::string& fontFile, const std::string& text,
                          const AffineTransform& transform, const Color3B& color, uint8_t opacity) {
        (void)fontFile, (void)text, (void)transform, (void)color, (void)opacity;
    }
    // The same at a size in design points: a plain (TrueType) text is drawn `fontSize` high;
    // a bitmap font keeps the size its glyphs were made at (scale the node to change it).
    // A size of 0 or less is the backend's default. Backends that know no sizes draw as above.
    virtual void drawText(const std::string& fontFile, const std::string& text, float fontSize,
                          const AffineTransform& transform, const Color3B& color, uint8_t opacity) {
        (void)fontSize;
        drawText(fontFile, text, transform, color, opacity);
    }
    // Clipping: everything drawn until the matching pop is limited to the rectangle
    // (world space), intersected with the clip already in force.
    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void popClipRect() = 0;
};

// Draws nothing; the director uses it when no backend installed a renderer.
class NullRenderer : public Renderer {
  public:
    void drawQuad(const QuadDraw&) override {}
    void drawTexturedTriangles(const Texture2D*, const std::vector<TexturedVertex>&, const AffineTransform&,
                               const Color3B&, uint8_t) override {}
    void drawPolygon(const std::vector<Vec2>&, const Color4F&, float, const Color4F&) override {}
    void drawSegment(const Vec2&, const Vec2&, float, const Color4F&) override {}
    void drawDot(const Vec2&, float, const Color4F&) override {}
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
};

}  // namespace engine
