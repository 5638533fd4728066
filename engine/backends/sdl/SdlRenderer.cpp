/*
 * Draws the engine's quads, triangles, polygons, segments, dots and text through an SDL_Renderer.
 * World points pass through the view into pixels, and each shape then becomes a blit, a rectangle
 * fill or triangles handed to geometry(). Drawing belongs between beginFrame(), which resets the
 * clip stack and viewport, and endFrame(), which takes a requested picture and presents. The
 * point, vertex and index lists are scratch buffers shared by the draw methods, so their contents
 * last only until the next shape. Pictures are uploaded at first use and plain texts are rendered
 * once per size, both then kept for later frames.
 */
#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/backends/sdl/SdlImage.h"
#include "engine/core/Log.h"
#include "engine/core/renderer/TextureCache.h"
#include "engine/core/ui/widgets/BitmapFont.h"

namespace engine::sdl {

// An uploaded texture lives as long as the engine texture holds it (its backendData) or
// until the renderer goes, whichever is first; each side tells the other.
struct SdlRenderer::Upload {
    // Null once the renderer has gone; it has then destroyed the texture itself, and the
    // destructor below has nothing left to do.
    SdlRenderer* owner = nullptr;
    SDL_Texture* texture = nullptr;
    ~Upload() {
        if (owner) {
            // The renderer holds a plain pointer to this object, so it must drop it here or its
            // destructor would later reach freed memory.
            owner->forget(this);
            SDL_DestroyTexture(texture);
        }
    }
};

namespace {

uint8_t toByte(float component) {
    return static_cast<uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(const Color4F& c) {
    return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// The grey that stands in for a picture whose pixels could not be decoded.
constexpr SDL_Color kNoPixels{128, 128, 128, 255};

}  // namespace

// Neither pointer is owned. The SDL renderer must still exist when this object is destroyed,
// because the destructor destroys textures made from it. The blend mode set here is for rectangle
// fills; textures get their own when they are made.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const View* view) : renderer_(renderer), view_(view) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    // The engine textures may outlive this renderer: drop their SDL textures now.
    for (Upload* upload : uploads_) {
        SDL_DestroyTexture(upload->texture);
        upload->texture = nullptr;
        // With no owner, an Upload that an engine texture still holds does nothing when it is
        // freed later, so the SDL texture is not destroyed twice.
        upload->owner = nullptr;
    }
    uploads_.clear();
    for (auto& [key, text] : plainTexts_) {
        SDL_DestroyTexture(text.texture);
    }
    // Fonts have to be closed before TTF_Quit, which runs only if this renderer's own TTF_Init
    // succeeded.
    for (auto& [size, font] : plainFonts_) {
        TTF_CloseFont(font);
    }
    if (ttfStarted_) {
        TTF_Quit();
    }
}

// Puts back whatever the last frame left in SDL's state. Without the viewport reset, the game area
// of the frame before would still offset the drawing when the area has since become empty, which
// means the whole window is used.
void SdlRenderer::beginFrame(const Size&) {
    drawCalls_ = 0;
    clipStack_.clear();
    clippedAway_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    if (SDL_RectEmpty(&gameArea_)) {
        SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        SDL_RenderClear(renderer_);
        return;
    }
    // The bars, then the game's own background inside its area; drawing (and clipping) is
    // then relative to the area.
    SDL_SetRenderDrawColor(renderer_, barColor_.r, barColor_.g, barColor_.b, barColor_.a);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &gameArea_);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    // SDL_RenderClear ignores the viewport and would paint over the bars, so the game's background
    // is a fill, which stays inside the area.
    SDL_RenderFillRect(renderer_, nullptr);
}

// Closes the frame: clips left pushed are dropped with a log line, a requested capture is taken
// and the frame is presented. The capture has to come before SDL_RenderPresent, after which the
// back buffer's contents are no longer defined.
void SdlRenderer::endFrame() {
    if (!clipStack_.empty()) {
        log("SdlRenderer: %zu clip rectangles still pushed at the end of a frame", clipStack_.size());
        clipStack_.clear();
        clippedAway_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    lastFrameDrawCalls_ = drawCalls_;
    if (!capturePath_.empty()) {
        // Both are taken out before the work starts, so one request gives one picture, and the
        // callback may ask for another capture, which then waits for the next endFrame().
        const std::string path = std::exchange(capturePath_, {});
        auto done = std::exchange(captureDone_, {});
        SDL_Surface* pixels = readPixels();
        const bool ok = pixels && savePng(pixels, path);
        SDL_FreeSurface(pixels);
        if (ok) {
            log("SdlRenderer: screenshot written to \"%s\"", path.c_str());
        }
        // Called on failure too, with false, whether reading the pixels or writing the file
        // failed.
        if (done) {
            done(ok);
        }
    }
    // With presenting switched off the frame is still drawn and can still be captured; it just
    // isn't shown.
    if (present_) {
        SDL_RenderPresent(renderer_);
    }
}

// Returns a new RGBA surface the size of the renderer's output, which the caller must free, or
// nullptr after a log line. Viewport and clip are put back before the result of the read is
// checked, so a failed read leaves the drawing state as it was.
SDL_Surface* SdlRenderer::readPixels() const {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        log("SdlRenderer: no output to read: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("SdlRenderer: cannot make a %d x %d picture: %s", w, h, SDL_GetError());
        return nullptr;
    }
    // Reading back ignores the clip rectangle only when none is set.
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The whole window, bars included: reading goes by the viewport.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderSetViewport(renderer_, nullptr);
    const int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    // Without a game area the viewport is already the whole output, so the null set above is left
    // in place.
    if (!SDL_RectEmpty(&gameArea_)) {
        SDL_RenderSetViewport(renderer_, &viewport);
    }
    // SDL reports an empty rectangle when no clip is set; clipping then stays off.
    if (!SDL_RectEmpty(&clip)) {
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (rc != 0) {
        log("SdlRenderer: cannot read the frame back: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

// Only notes the request; the next endFrame() carries it out, so a call made in the middle of a
// frame captures that same frame. A second call before then replaces both the path and the
// callback.
void SdlRenderer::captureNextFrame(const std::string& path, std::function<void(bool)> done) {
    capturePath_ = path;
    captureDone_ = std::move(done);
}

// The result is relative to the viewport, so with a game area (0, 0) is the corner of that area
// and not of the window.
SDL_FPoint SdlRenderer::toPixels(const Vec2& world) const {
    const Vec2 p = view_->designToFrame(world);
    return SDL_FPoint{p.x, p.y};
}

// One factor for lengths that have no direction, such as radii and font sizes. When the axes scale
// differently the larger wins: with 1.5 across and 2 down, a radius of 3 becomes 6 pixels.
float SdlRenderer::pixelScale() const {
    return std::max(view_->getScaleX(), view_->getScaleY());
}

// Finds the SDL texture for a picture, uploading it at first use. Returns nullptr when there are
// no pixels or the upload fails, and callers then draw the grey. The upload is kept in the
// texture's backendData, which is why a const texture is written to.
SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    if (!texture || !texture->hasPixels()) {
        return nullptr;
    }
    auto* mutableTexture = const_cast<Texture2D*>(texture);
    // The stored data counts only if this renderer made it. An Upload left by an earlier renderer
    // has a null texture and is not in uploads_, so the picture is uploaded again and the old
    // entry replaced.
    if (auto* upload = static_cast<Upload*>(mutableTexture->backendData.get());
        upload && uploads_.count(upload)) {
        return upload->texture;
    }
    const int w = texture->getStoredWide();
    const int h = texture->getStoredHigh();
    // Through a surface, so SDL stores the texture in the renderer's preferred format and a
    // software blit needs no conversion per frame.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(texture->getPixels().data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* sdlTexture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    // The surface only borrows the engine texture's pixels, so freeing it leaves them untouched;
    // SDL has copied them into its own texture by now.
    SDL_FreeSurface(surface);
    if (!sdlTexture) {
        // One line per picture, not one per frame; it then draws as the no-pixels grey.
        if (failedUploads_.insert(texture->getName()).second) {
            log("SdlRenderer: cannot upload \"%s\" (%d x %d): %s", texture->getName().c_str(), w, h,
                SDL_GetError());
        }
        // Nothing is stored for a failure, so the next draw tries the upload again; only the log
        // line is held back.
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    auto upload = std::make_shared<Upload>();
    upload->owner = this;
    upload->texture = sdlTexture;
    // The set keeps a plain pointer while backendData holds the owning one, so the upload ends
    // with the engine texture.
    uploads_.insert(upload.get());
    mutableTexture->backendData = upload;
    return sdlTexture;
}

// Where triangles reach SDL, and where clipping and counting happen for them. A null texture gives
// plain coloured triangles; empty indices make SDL take the vertices three at a time, in order.
void SdlRenderer::geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                           const std::vector<int>& indices) {
    if (clippedAway_ || vertices.empty()) {
        return;
    }
    ++drawCalls_;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

namespace {

// The rectangle of four corners that form an upright rectangle in pixels (in order round
// it); false for anything turned or sheared.
bool uprightRect(const SDL_FPoint* p, std::size_t count, SDL_FRect& out) {
    if (count != 4) {
        return false;
    }
    // A hundredth of a pixel takes up the rounding left by the transforms without letting a
    // visible slant through.
    constexpr float kEpsilon = 0.01f;
    auto same = [](float a, float b) { return std::abs(a - b) < kEpsilon; };
    // Corners given in order round a rectangle start along either a horizontal or a vertical side:
    // (0,0) (10,0) (10,5) (0,5) passes this test, (0,0) (0,5) (10,5) (10,0) the next one.
    const bool horizontalFirst =
        same(p[0].y, p[1].y) && same(p[1].x, p[2].x) && same(p[2].y, p[3].y) && same(p[3].x, p[0].x);
    const bool verticalFirst =
        same(p[0].x, p[1].x) && same(p[1].y, p[2].y) && same(p[2].x, p[3].x) && same(p[3].y, p[0].y);
    if (!horizontalFirst && !verticalFirst) {
        return false;
    }
    // Taking the extremes makes the result independent of the starting corner and the direction
    // round, so width and height are never negative.
    const float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    out = SDL_FRect{x0, y0, std::max({p[0].x, p[1].x, p[2].x, p[3].x}) - x0,
                    std::max({p[0].y, p[1].y, p[2].y, p[3].y}) - y0};
    return true;
}

}  // namespace

// Fills an outline given in pixels. The points must run in order round a convex shape, since the
// triangle fan below covers only such shapes correctly.
void SdlRenderer::fillConvex(const std::vector<SDL_FPoint>& points, SDL_Color color) {
    if (points.size() < 3 || color.a == 0) {
        return;
    }
    // Upright rectangles (layers, panels) fill much faster than two triangles in software.
    SDL_FRect rect;
    if (uprightRect(points.data(), points.size(), rect)) {
        // This path does not go through geometry(), so it has to test the clip and count the draw
        // itself.
        if (!clippedAway_) {
            ++drawCalls_;
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer_, &rect);
        }
        return;
    }
    vertices_.clear();
    indices_.clear();
    for (const SDL_FPoint& p : points) {
        vertices_.push_back(SDL_Vertex{p, color, SDL_FPoint{0, 0}});
    }
    // A fan from the first point: five points give (0,1,2), (0,2,3) and (0,3,4), always two
    // triangles fewer than there are points.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices_.insert(indices_.end(), {0, i, i + 1});
    }
    geometry(nullptr, vertices_, indices_);
}

// Pairs the four local corners with four texture corners, flips by exchanging the texture corners,
// then transforms the local ones to pixels. What comes out is either a blit or two textured
// triangles.
void SdlRenderer::drawQuad(const QuadDraw& quad) {
    if (!quad.texture || quad.opacity == 0) {
        return;
    }
    const Rect& r = quad.localRect;
    // Corners in the order bottom-left, bottom-right, top-right, top-left (local y up).
    const Vec2 local[4] = {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
                           Vec2(r.getMaxX(), r.getMaxY()), Vec2(r.getMinX(), r.getMaxY())};
    // Without a texture the quad's tint is ignored and only its opacity kept, and the grey takes
    // the triangle path at the end.
    SDL_Texture* texture = textureFor(quad.texture);
    const SDL_Color color = texture ? SDL_Color{quad.color.r, quad.color.g, quad.color.b, quad.opacity}
                                    : SDL_Color{kNoPixels.r, kNoPixels.g, kNoPixels.b, quad.opacity};

    // Texture corners of the same four points, in pixels y down. A region stored turned
    // 90 degrees clockwise has the picture's top row as its right-hand column.
    const Rect& s = quad.sourceRect;
    Vec2 uv[4];
    // The source size is that of the picture before turning. A 30 x 20 picture stored at (100, 50)
    // fills x 100 to 120 and y 50 to 80; its top-left corner is at (120, 50) and its top-right at
    // (120, 80).
    if (quad.sourceRotated) {
        const float x = s.getMinX();
        const float y = s.getMinY();
        uv[0] = Vec2(x, y);                                 // bottom-left
        uv[1] = Vec2(x, y + s.size.width);                  // bottom-right
        uv[2] = Vec2(x + s.size.height, y + s.size.width);  // top-right
        uv[3] = Vec2(x + s.size.height, y);                 // top-left
    } else {
        uv[0] = Vec2(s.getMinX(), s.getMaxY());
        uv[1] = Vec2(s.getMaxX(), s.getMaxY());
        uv[2] = Vec2(s.getMaxX(), s.getMinY());
        uv[3] = Vec2(s.getMinX(), s.getMinY());
    }
    // The texture corners are exchanged and not the quad's, so the shape on screen stays where it
    // is. As they are indexed by the picture's own corners, this works for turned regions too.
    if (quad.flippedX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (quad.flippedY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    SDL_FPoint corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = toPixels(quad.transform.apply(local[i]));
    }
    // An upright picture (no turn, no shear, not stored turned) is a plain blit: far cheaper
    // than textured triangles on the software renderer. Mirroring by flags or by a negative
    // scale becomes a blit flip.
    SDL_FRect dst;
    if (texture && !quad.sourceRotated && uprightRect(corners, 4, dst)) {
        if (clippedAway_ || dst.w <= 0.0f || dst.h <= 0.0f) {
            return;
        }
        // The texture corners that landed at the top-left and bottom-right pixels.
        int topLeft = 0;
        // In an upright rectangle the top-left corner has the smallest x + y: for (10, 20) to (50,
        // 60) the sums are 30, 70, 110 and 70.
        for (int i = 1; i < 4; ++i) {
            if (corners[i].x + corners[i].y < corners[topLeft].x + corners[topLeft].y) {
                topLeft = i;
            }
        }
        const Vec2 tl = uv[topLeft];
        // The corners run in order round the quad, so the opposite one is two steps on. For a
        // picture mirrored by a negative x scale, corner 2 lands at the top left and corner 0
        // opposite; tl.x is then greater than br.x and the blit is flipped horizontally.
        const Vec2 br = uv[(topLeft + 2) % 4];
        int flip = SDL_FLIP_NONE;
        if (tl.x > br.x) {
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if (tl.y > br.y) {
            flip |= SDL_FLIP_VERTICAL;
        }
        // Frame rectangles are in 1x pixels; a 2x picture holds twice as many.
        const float k = static_cast<float>(quad.texture->getStoredScale());
        // The flip carries the mirroring, so the source rectangle is built from minimum and
        // absolute values. With a stored scale of 2, x 10 and width 32 become 20 and 64.
        const SDL_Rect src{static_cast<int>(std::lround(std::min(tl.x, br.x) * k)),
                           static_cast<int>(std::lround(std::min(tl.y, br.y) * k)),
                           static_cast<int>(std::lround(std::abs(br.x - tl.x) * k)),
                           static_cast<int>(std::lround(std::abs(br.y - tl.y) * k))};
        ++drawCalls_;
        // SDL keeps these values on the texture, which many quads may share, so they are set
        // before each blit. The triangle path needs no reset because SDL_RenderGeometry takes its
        // colour from the vertices.
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // SDL wants texture coordinates from 0 to 1: x 32 in a picture 128 wide gives 0.25. This
    // divides by the 1x size, like the source rectangle, so the stored scale plays no part. The
    // minimum of 1 avoids dividing by zero.
    const float tw = static_cast<float>(std::max(1, quad.texture->getPixelsWide()));
    const float th = static_cast<float>(std::max(1, quad.texture->getPixelsHigh()));
    vertices_.clear();
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(SDL_Vertex{corners[i], color, SDL_FPoint{uv[i].x / tw, uv[i].y / th}});
    }
    indices_.assign({0, 1, 2, 0, 2, 3});
    geometry(texture, vertices_, indices_);
}

// The vertices are triples of local points whose uv is passed on unchanged, so it must already be
// in the 0 to 1 range.
void SdlRenderer::drawTexturedTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                                        const AffineTransform& transform, const Color3B& color,
                                        uint8_t opacity) {
    if (!texture || opacity == 0 || vertices.size() < 3) {
        return;
    }
    SDL_Texture* sdlTexture = textureFor(texture);
    const SDL_Color shade = sdlTexture ? SDL_Color{color.r, color.g, color.b, opacity}
                                       : SDL_Color{kNoPixels.r, kNoPixels.g, kNoPixels.b, opacity};
    vertices_.clear();
    // Leftover vertices that make no full triangle are dropped: 7 vertices draw as 6.
    const std::size_t whole = vertices.size() - vertices.size() % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        const TexturedVertex& v = vertices[i];
        vertices_.push_back(
            SDL_Vertex{toPixels(transform.apply(v.position)), shade, SDL_FPoint{v.uv.x, v.uv.y}});
    }
    // Must be empty, or geometry() would use the indices of an earlier shape instead of taking the
    // vertices in threes.
    indices_.clear();
    geometry(sdlTexture, vertices_, indices_);
}

// Fills the polygon, which must be convex as fillConvex() requires, then lays the border over it
// as one rounded segment per edge, the last one leading back to the first point.
void SdlRenderer::drawPolygon(const std::vector<Vec2>& worldPoints, const Color4F& fill, float borderWidth,
                              const Color4F& border) {
    if (worldPoints.size() < 3) {
        return;
    }
    points_.clear();
    for (const Vec2& p : worldPoints) {
        points_.push_back(toPixels(p));
    }
    fillConvex(points_, toSdl(fill));
    if (borderWidth > 0.0f && border.a > 0.0f) {
        // Goes over the world points and not points_, because drawSegment() overwrites that
        // buffer. Half the width is passed as the radius, so a border of 4 reaches 2 units to each
        // side of the edge.
        for (std::size_t i = 0; i < worldPoints.size(); ++i) {
            drawSegment(worldPoints[i], worldPoints[(i + 1) % worldPoints.size()], borderWidth * 0.5f,
                        border);
        }
    }
}

namespace {

// Points of a circle's arc in pixels, from angle `from` over `sweep` radians.
void appendArc(std::vector<SDL_FPoint>& out, SDL_FPoint centre, float radius, float from, float sweep) {
    // About one step per three pixels of arc, within 4 to 48: a half circle of radius 30 is 94
    // pixels long and gets 31 steps, one of radius 1 gets the minimum of 4. Both ends are added,
    // so there is one point more than steps.
    const int steps = std::clamp(static_cast<int>(radius * std::abs(sweep) / 3.0f), 4, 48);
    for (int i = 0; i <= steps; ++i) {
        const float a = from + sweep * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back(SDL_FPoint{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

}  // namespace

void SdlRenderer::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const SDL_Color c = toSdl(color);
    if (c.a == 0) {
        return;
    }
    const SDL_FPoint a = toPixels(from);
    const SDL_FPoint b = toPixels(to);
    // Thinner than a pixel would vanish; keep hairlines visible.
    const float r = std::max(radius * pixelScale(), 0.5f);
    // When both ends coincide atan2(0, 0) gives 0, and the two half circles make a full dot.
    const float angle = std::atan2(b.y - a.y, b.x - a.x);
    constexpr float kHalfTurn = std::numbers::pi_v<float>;
    // One convex outline: a half circle round each end joined by the sides.
    points_.clear();
    // For a segment running right, this arc goes from above b round its right side to below it,
    // and the next from below a round its left side to above it. Keeping that order makes the
    // outline close without crossing itself.
    appendArc(points_, b, r, angle - kHalfTurn / 2, kHalfTurn);
    appendArc(points_, a, r, angle + kHalfTurn / 2, kHalfTurn);
    fillConvex(points_, c);
}

void SdlRenderer::drawDot(const Vec2& center, float radius, const Color4F& color) {
    const SDL_Color c = toSdl(color);
    // Written as a negated test so that a NaN radius is refused as well as zero or less. Unlike a
    // segment, a dot of radius zero draws nothing.
    if (c.a == 0 || !(radius > 0.0f)) {
        return;
    }
    points_.clear();
    const float r = std::max(radius * pixelScale(), 0.5f);
    appendArc(points_, toPixels(center), r, 0.0f, 2.0f * std::numbers::pi_v<float>);
    points_.pop_back();  // the closing point repeats the first
    fillConvex(points_, c);
}

void SdlRenderer::drawText(const std::string& fontFile, const std::string& text,
                           const AffineTransform& transform, const Color3B& color, uint8_t opacity) {
    drawText(fontFile, text, 0.0f, transform, color, opacity);
}

// A name ending in ".fnt" is drawn glyph by glyph from its bitmap font, and the font size is
// ignored. Any other name uses the one plain font, at the given size or at the default when the
// size is zero or less.
void SdlRenderer::drawText(const std::string& fontFile, const std::string& text, float fontSize,
                           const AffineTransform& transform, const Color3B& color, uint8_t opacity) {
    if (text.empty() || opacity == 0) {
        return;
    }
    const bool bitmapFont = fontFile.size() > 4 && fontFile.compare(fontFile.size() - 4, 4, ".fnt") == 0;
    if (!bitmapFont) {
        drawPlainText(text, fontSize > 0.0f ? fontSize : kPlainTextSize, transform, color, opacity);
        return;
    }
    const std::shared_ptr<const ui::BitmapFont> font = ui::BitmapFontCache::get(fontFile);
    if (!font) {
        return;  // the cache logged the missing font
    }
    const ui::TextLayout layout = ui::layoutBitmapText(*font, text, nullptr);
    // The layout stands on its bottom; the origin is the first line's baseline.
    const Vec2 shift(0.0f, -(layout.size.height - font->base));
    for (const ui::PlacedGlyph& placed : layout.glyphs) {
        const ui::BitmapGlyph& g = *placed.glyph;
        // Glyphs without a picture, such as a space, only take up room in the layout.
        if (g.rect.size.width <= 0.0f || g.rect.size.height <= 0.0f) {
            continue;
        }
        QuadDraw quad;
        quad.textureName = g.page >= 0 && static_cast<std::size_t>(g.page) < font->pages.size()
                               ? font->pages[static_cast<std::size_t>(g.page)]
                               : std::string();
        quad.texture = TextureCache::getInstance()->addImage(quad.textureName);
        quad.sourceRect = g.rect;
        quad.localRect = Rect(placed.local.origin + shift, placed.local.size);
        quad.transform = transform;
        quad.color = color;
        quad.opacity = opacity;
        drawQuad(quad);
    }
}

// Opens each pixel size once and keeps it until the renderer goes. The first failure, in starting
// SDL_ttf or opening the font, is remembered for good, so later calls return nullptr without
// another try or log line.
TTF_Font* SdlRenderer::plainFont(int pixelSize) {
    if (ttfFailed_) {
        return nullptr;
    }
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            log("SdlRenderer: no TrueType text (%s); plain texts are not drawn", TTF_GetError());
            ttfFailed_ = true;
            return nullptr;
        }
        ttfStarted_ = true;
    }
    // The lookup adds a null entry for a new size. It is erased again if opening fails, so the
    // destructor finds only open fonts.
    TTF_Font*& font = plainFonts_[pixelSize];
    if (!font) {
        font = TTF_OpenFont(kPlainTextFont, pixelSize);
        if (!font) {
            log("SdlRenderer: cannot open %s: %s; plain texts are not drawn", kPlainTextFont, TTF_GetError());
            plainFonts_.erase(pixelSize);
            ttfFailed_ = true;
            return nullptr;
        }
    }
    return font;
}

float SdlRenderer::measurePlainText(const std::string& line, float fontSize) {
    // Measured at one large size and scaled: widths grow in proportion to the size, and one
    // font serves every size asked for.
    constexpr int kMeasurePixels = 64;
    int width = 0;
    TTF_Font* font = line.empty() ? nullptr : plainFont(kMeasurePixels);
    // An empty line, a missing font or a failed measurement falls back to the estimate, so layout
    // still gets a width.
    if (!font || TTF_SizeUTF8(font, line.c_str(), &width, nullptr) != 0) {
        return ui::estimatePlainTextSize(line, fontSize).width;
    }
    return static_cast<float>(width) * fontSize / static_cast<float>(kMeasurePixels);
}

// Renders a text in white at its size on screen, keeps the texture and draws it as a tinted quad.
// The colour is therefore not part of the cache key, and a text that changes colour is not
// rendered again.
void SdlRenderer::drawPlainText(const std::string& text, float fontSize, const AffineTransform& transform,
                                const Color3B& color, uint8_t opacity) {
    const float scale = pixelScale();
    // Size 24 at a scale of 1.5 is rendered at 36 pixels. The transform's own scale is not counted
    // here; it stretches the finished texture.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 6, 256);
    const auto key = std::make_pair(text, pixelSize);
    auto it = plainTexts_.find(key);
    if (it == plainTexts_.end()) {
        TTF_Font* font = plainFont(pixelSize);
        if (!font) {
            return;
        }
        // A bounded cache: texts that change every frame (counters) must not pile up.
        if (plainTexts_.size() >= 512) {
            for (auto& [k, t] : plainTexts_) {
                SDL_DestroyTexture(t.texture);
            }
            plainTexts_.clear();
        }
        PlainText rendered;
        if (SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            rendered.width = surface->w;
            rendered.height = surface->h;
            SDL_FreeSurface(surface);
        }
        rendered.ascent = TTF_FontAscent(font);
        if (rendered.texture) {
            SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        }
        // A text that failed to render is stored too, with a null texture, so it isn't tried again
        // on each frame.
        it = plainTexts_.emplace(key, rendered).first;
    }
    const PlainText& t = it->second;
    if (!t.texture) {
        return;
    }
    // Local design units: the baseline at y = 0, the text's top at the font's ascent.
    const float w = static_cast<float>(t.width) / scale;
    const float h = static_cast<float>(t.height) / scale;
    const float top = static_cast<float>(t.ascent) / scale;
    const Vec2 corners[4] = {Vec2(0, top - h), Vec2(w, top - h), Vec2(w, top), Vec2(0, top)};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const SDL_Color shade{color.r, color.g, color.b, opacity};
    vertices_.clear();
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(SDL_Vertex{toPixels(transform.apply(corners[i])), shade, uv[i]});
    }
    indices_.assign({0, 1, 2, 0, 2, 3});
    geometry(t.texture, vertices_, indices_);
}

// Rounds outwards to whole pixels, so 10.4 to 20.2 becomes 10 to 21 and no partly covered pixel is
// lost. The minimum and maximum are needed because the two corners may change order on their way
// to pixels.
void SdlRenderer::pushClipRect(const Rect& worldRect) {
    const SDL_FPoint a = toPixels(worldRect.origin);
    const SDL_FPoint b = toPixels(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x)));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x)));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clipStack_.empty()) {
        SDL_Rect overlap;
        // A nested clip can only shrink the one around it. When they don't meet, an empty
        // rectangle is pushed all the same, so that each push still has its pop.
        if (!SDL_IntersectRect(&clipStack_.back(), &rect, &overlap)) {
            overlap = SDL_Rect{0, 0, 0, 0};
        }
        rect = overlap;
    }
    clipStack_.push_back(rect);
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (clipStack_.empty()) {
        log("SdlRenderer: popClipRect without a pushed clip rectangle");
        return;
    }
    clipStack_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clipStack_.empty()) {
        clippedAway_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect& top = clipStack_.back();
    // SDL takes an empty rectangle as "no clipping", so an empty clip skips drawing instead.
    clippedAway_ = top.w <= 0 || top.h <= 0;
    // For an empty clip SDL keeps its former rectangle, which doesn't matter because the drawing
    // paths test clippedAway_ before they reach SDL.
    if (!clippedAway_) {
        SDL_RenderSetClipRect(renderer_, &top);
    }
}

}  // namespace engine::sdl
