/*
 * Counts draw calls and tracks clipping without drawing. Each draw adds to the current frame and
 * to the running total; endFrame() publishes the frame's counts, so lastFrame() does not change
 * while a frame is being drawn. beginFrame() starts each frame with the design area as its clip.
 */
#include "engine/backends/headless/HeadlessRenderer.h"

#include "engine/core/Log.h"

namespace engine {

// The member pointer picks the counter, so one call keeps both sets in step.
void HeadlessRenderer::count(std::size_t Counts::*field) {
    ++(current_.*field);
    ++(total_.*field);
}

void HeadlessRenderer::beginFrame(const Size& designSize) {
    current_ = Counts{};
    designArea_ = Rect(Vec2::ZERO, designSize);
    clip_ = designArea_;
    clipStack_.clear();
}

void HeadlessRenderer::endFrame() {
    if (!clipStack_.empty()) {
        log("HeadlessRenderer: %zu clip rectangles still pushed at the end of a frame", clipStack_.size());
        ++unbalancedClipFrames_;
        clipStack_.clear();
    }
    lastFrame_ = current_;
    ++frames_;
}

void HeadlessRenderer::drawQuad(const QuadDraw&) {
    count(&Counts::quads);
}

void HeadlessRenderer::drawTexturedTriangles(const Texture2D*, const std::vector<TexturedVertex>&,
                                             const AffineTransform&, const Color3B&, uint8_t) {
    count(&Counts::texturedTriangleDraws);
}

void HeadlessRenderer::drawPolygon(const std::vector<Vec2>&, const Color4F&, float, const Color4F&) {
    count(&Counts::polygons);
}

void HeadlessRenderer::drawSegment(const Vec2&, const Vec2&, float, const Color4F&) {
    count(&Counts::segments);
}

void HeadlessRenderer::drawDot(const Vec2&, float, const Color4F&) {
    count(&Counts::dots);
}

void HeadlessRenderer::drawText(const std::string&, const std::string&, const AffineTransform&,
                                const Color3B&, uint8_t) {
    // Cleared so that a size from an earlier sized text does not linger.
    lastTextFontSize_ = 0.0f;
    count(&Counts::texts);
}

void HeadlessRenderer::drawText(const std::string&, const std::string&, float fontSize,
                                const AffineTransform&, const Color3B&, uint8_t) {
    lastTextFontSize_ = fontSize > 0.0f ? fontSize : 0.0f;
    count(&Counts::texts);
}

void HeadlessRenderer::pushClipRect(const Rect& worldRect) {
    count(&Counts::clipPushes);
    // The stack holds the clip to go back to, not the rectangle pushed, because an intersection
    // cannot be undone. Pushing x 0..100 and then 50..200 leaves 50..100, and one pop gives back
    // 0..100.
    clipStack_.push_back(clip_);
    clip_ = clip_.intersection(worldRect);
}

void HeadlessRenderer::popClipRect() {
    if (clipStack_.empty()) {
        log("HeadlessRenderer: popClipRect without a push");
        return;
    }
    clip_ = clipStack_.back();
    clipStack_.pop_back();
}

// Also drops the clip state, so currentClip() is a default Rect until the next beginFrame().
void HeadlessRenderer::reset() {
    *this = HeadlessRenderer();
}

}  // namespace engine
