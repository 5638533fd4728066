// The engine's renderer on SDL_Renderer (accelerated or software). Design-space positions
// go through the director's view to window pixels; every picture, transformed quad and
// triangle goes through SDL_RenderGeometry, so rotation, scale, the card-turn squash,
// opacity and tint all draw the same way. Pictures are uploaded once per texture.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct _TTF_Font;

#include "engine/core/base/View.h"
#include "engine/core/renderer/Renderer.h"

namespace engine::sdl {

class SdlRenderer : public Renderer {
  public:
    // Neither the SDL renderer nor the view is owned; both must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, const View* view);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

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
    // A ".fnt" font draws its glyphs as quads; any other name is a plain text drawn with
    // the TrueType font below, `fontSize` design points high (kPlainTextSize when the call
    // gives no size).
    void drawText(const std::string& fontFile, const std::string& text, const AffineTransform& transform,
                  const Color3B& color, uint8_t opacity) override;
    void drawText(const std::string& fontFile, const std::string& text, float fontSize,
                  const AffineTransform& transform, const Color3B& color, uint8_t opacity) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;

    // The width of one line of plain text at a size, in design points, as drawPlainText
    // draws it (the estimate of the engine core when no TrueType font opens).
    float measurePlainText(const std::string& line, float fontSize);

    // The colour the window is cleared to before each frame.
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    // Draws the game inside `area` of the output (pixels) and fills the rest with `bars`.
    void setGameArea(const SDL_Rect& area, const SDL_Color& bars) {
        gameArea_ = area;
        barColor_ = bars;
    }
    // Whether endFrame shows the frame (benchmarks of drawing alone turn it off).
    void setPresentEnabled(bool enabled) { present_ = enabled; }

    // The pixels of the frame drawn so far, as an RGBA surface the caller frees; nullptr
    // with a log line when SDL cannot read them back.
    SDL_Surface* readPixels() const;
    // At the end of the next frame, before it is shown, writes it as a PNG and calls
    // `done` with whether that worked.
    void captureNextFrame(const std::string& path, std::function<void(bool)> done = {});
    bool isCapturePending() const { return !capturePath_.empty(); }

    // Geometry calls sent to SDL during the last finished frame.
    std::size_t lastFrameDrawCalls() const { return lastFrameDrawCalls_; }
    // Textures uploaded and still alive.
    std::size_t uploadedTextureCount() const { return uploads_.size(); }

    SDL_Renderer* sdlRenderer() const { return renderer_; }

    static constexpr float kPlainTextSize = 24.0f;
    static constexpr const char* kPlainTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Book-keeping of one uploaded texture; public only so its deleter can reach it.
    struct Upload;
    void forget(Upload* upload) { uploads_.erase(upload); }

  private:
    SDL_Texture* textureFor(const Texture2D* texture);
    // The TrueType font at a pixel size, opened once; nullptr (logged once) when it cannot be.
    _TTF_Font* plainFont(int pixelSize);
    void drawPlainText(const std::string& text, float fontSize, const AffineTransform& transform,
                       const Color3B& color, uint8_t opacity);
    SDL_FPoint toPixels(const Vec2& world) const;
    // Pixels per design point (the larger axis, for radii).
    float pixelScale() const;
    void geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                  const std::vector<int>& indices);
    // A convex outline as a triangle fan.
    void fillConvex(const std::vector<SDL_FPoint>& points, SDL_Color color);
    void applyClip();

    SDL_Renderer* renderer_;
    const View* view_;
    Color4B clearColor_{0, 0, 0, 255};
    bool present_ = true;
    std::vector<SDL_Rect> clipStack_;
    SDL_Rect gameArea_{0, 0, 0, 0};  // empty: the whole output
    SDL_Color barColor_{0, 0, 0, 255};
    bool clippedAway_ = false;
    std::size_t drawCalls_ = 0;
    std::size_t lastFrameDrawCalls_ = 0;
    std::string capturePath_;
    std::function<void(bool)> captureDone_;
    std::unordered_set<Upload*> uploads_;
    std::unordered_set<std::string> failedUploads_;
    // Plain texts rendered once per text and pixel size, white (tinted when drawn).
    struct PlainText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int ascent = 0;
    };
    std::map<std::pair<std::string, int>, PlainText> plainTexts_;
    std::map<int, _TTF_Font*> plainFonts_;
    bool ttfStarted_ = false;
    bool ttfFailed_ = false;
    // Scratch buffers reused by every draw.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_FPoint> points_;
};

}  // namespace engine::sdl
