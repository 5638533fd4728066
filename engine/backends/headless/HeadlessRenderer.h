// A renderer that draws nothing and counts what it was asked to draw, per frame and in all.
#pragma once

#include <cstddef>

#include "engine/core/renderer/Renderer.h"

namespace engine {

class HeadlessRenderer : public Renderer {
  public:
    struct Counts {
        std::size_t quads = 0;
        std::size_t texturedTriangleDraws = 0;
        std::size_t polygons = 0;
        std::size_t segments = 0;
        std::size_t dots = 0;
        std::size_t texts = 0;
        std::size_t clipPushes = 0;
        std::size_t total() const {
            return quads + texturedTriangleDraws + polygons + segments + dots + texts;
        }
    };

    void beginFrame(const Size& designSize) override;
    void endFrame() override;
    void drawQuad(const QuadDraw& quad) override;
    void drawTexturedTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                               const AffineTransform& transform, const Color3B& color,
                               uint8_t opacity) override;
    void drawPolygon(const std::vector<Vec2>& worldPoints, const Color4F& fill, float borderWidth,
                     const Color4F& border) override;
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) override;
    void drawDot(const Vec2& center, float radius, const Color4F& color) override;
    void drawText(const std::string& fontFile, const std::string& text, const AffineTransform& transform,
                  const Color3B& color, uint8_t opacity) override;
    void drawText(const std::string& fontFile, const std::string& text, float fontSize,
                  const AffineTransform& transform, const Color3B& color, uint8_t opacity) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;

    // What the last finished frame drew.
    const Counts& lastFrame() const { return lastFrame_; }
    // Everything since construction or reset().
    const Counts& total() const { return total_; }
    std::size_t framesDrawn() const { return frames_; }
    // The clip in force (the intersection of the pushed rectangles); the design area
    // when none is pushed.
    const Rect& currentClip() const { return clip_; }
    // The size the last text was asked for (0: the default or none given).
    float lastTextFontSize() const { return lastTextFontSize_; }
    std::size_t clipDepth() const { return clipStack_.size(); }
    // Clip pushes without a pop by the end of a frame (a drawing bug).
    std::size_t unbalancedClipFrames() const { return unbalancedClipFrames_; }
    void reset();

  private:
    void count(std::size_t Counts::*field);

    Counts current_;
    Counts lastFrame_;
    Counts total_;
    std::size_t frames_ = 0;
    Rect designArea_;
    Rect clip_;
    std::vector<Rect> clipStack_;
    std::size_t unbalancedClipFrames_ = 0;
    float lastTextFontSize_ = 0.0f;
};

}  // namespace engine
