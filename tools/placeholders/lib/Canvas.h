// An RGBA picture in memory with the few drawing operations placeholder art needs:
// anti-aliased rounded rectangles, circles and convex polygons, vertical gradients and
// outlined text from a TrueType font. Everything is integer-stable, so the same calls
// give the same bytes on every run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace placeholders {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A colour from hue (degrees), saturation and value in [0, 1].
Rgba hsv(float hue, float saturation, float value, uint8_t alpha = 255);
Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba shade(const Rgba& c, float factor);  // < 1 darker, > 1 lighter

struct Point {
    float x = 0, y = 0;
};

// Opens TrueType fonts by size once and closes them at the end.
class FontBook {
  public:
    FontBook(std::string regularPath, std::string boldPath);
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    // nullptr (after one message on standard error) when the font file cannot be opened.
    _TTF_Font* font(int pixelSize, bool bold);
    // The display face of titles and big numbers (kept apart from the reading face); the
    // bold reading face when none is set.
    void setDisplayPath(std::string path) { display_ = std::move(path); }
    _TTF_Font* display(int pixelSize);
    bool ok();

  private:
    std::string regular_;
    std::string bold_;
    std::string display_;
    std::map<std::pair<int, bool>, _TTF_Font*> open_;
    std::map<int, _TTF_Font*> openDisplay_;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const;
    const std::vector<uint8_t>& bytes() const { return pixels_; }

    // `coverage` in [0, 1] of `c` over the pixel.
    void blend(int x, int y, const Rgba& c, float coverage = 1.0f);

    void fill(const Rgba& c);
    void verticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom,
                          float radius = 0);
    void roundedRect(float x, float y, float w, float h, float radius, const Rgba& c);
    // An outline of `thickness` inside the rounded rectangle.
    void roundedFrame(float x, float y, float w, float h, float radius, float thickness, const Rgba& c);
    void circle(float cx, float cy, float radius, const Rgba& c);
    void ring(float cx, float cy, float radius, float thickness, const Rgba& c);
    void convexPolygon(const std::vector<Point>& points, const Rgba& c);
    void diagonalStripes(float spacing, float width, const Rgba& c);

    // Text centred on (cx, cy), shrunk (down to 8 px) or split over two lines to fit
    // `maxWidth` x `maxHeight`, with a dark outline so it reads on any colour.
    void text(FontBook& fonts, const std::string& utf8, float cx, float cy, float maxWidth, float maxHeight,
              const Rgba& color, bool bold = true, int maxPixelSize = 64);
    // Copies a TTF-rendered surface's alpha as `color` at (x, y).
    void stamp(SDL_Surface* glyphs, int x, int y, const Rgba& color);

    // An SDL surface sharing nothing with the canvas; the caller frees it.
    SDL_Surface* toSurface() const;
    bool savePng(const std::string& path) const;
    bool saveJpg(const std::string& path) const;

  private:
    // Coverage of a pixel by a shape given by its signed distance (negative inside).
    static float coverageFromDistance(float d) { return d <= -0.5f ? 1.0f : (d >= 0.5f ? 0.0f : 0.5f - d); }
    static float roundedRectDistance(float px, float py, float x, float y, float w, float h, float radius);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace placeholders
