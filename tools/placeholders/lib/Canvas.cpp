/*
 * Holds pictures as rows of four-byte RGBA pixels with plain (not premultiplied) alpha and draws
 * on them in software. Except for fill, the drawing methods end in blend, which ignores pixels off
 * the canvas and mixes by coverage. Curved shapes get that coverage from a signed distance,
 * polygons from counting sample points, and text from the alpha of surfaces rendered by SDL_ttf.
 * Text first picks a size with fit, which asks FontBook for one font after another; FontBook keeps
 * what it opened, so repeated searches are cheap. SDL_ttf must stay initialised as long as a
 * FontBook lives.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace placeholders {

// Wraps the hue twice so that negative degrees work too: -30 becomes 330, which is h = 5.5 and
// lands in the last sixth of the wheel. In each sixth one channel holds the full chroma c, another
// the ramp x, and the third stays 0.
Rgba hsv(float hue, float saturation, float value, uint8_t alpha) {
    const float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    // Lifts all three channels equally, so the largest equals `value`; with saturation 0, c is 0
    // and the result is a plain grey.
    const float m = value - c;
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Rgba{byte(r + m), byte(g + m), byte(b + m), alpha};
}

// Linear from a (t = 0) to b (t = 1), alpha included: 200 towards 100 at t = 0.25 gives 175. Keep
// t within that range, because the result goes into a byte without a clamp.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    auto lerp = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return Rgba{lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// Up to 1 the factor scales towards black; above 1 the part beyond 1 is the share of the way to
// white. A channel of 100 gives 60 at 0.6 and 100 + 155 * 0.4 = 162 at 1.4; a factor of 2 is pure
// white. Alpha is kept.
Rgba shade(const Rgba& c, float factor) {
    auto scale = [factor](uint8_t v) {
        const float s = factor <= 1.0f ? v * factor : v + (255.0f - v) * (factor - 1.0f);
        return static_cast<uint8_t>(std::lround(std::clamp(s, 0.0f, 255.0f)));
    };
    return Rgba{scale(c.r), scale(c.g), scale(c.b), c.a};
}

FontBook::FontBook(std::string regularPath, std::string boldPath)
    : regular_(std::move(regularPath)), bold_(std::move(boldPath)) {}

// Both maps can hold null for fonts that failed to open, hence the checks. This has to run before
// TTF_Quit, as closing a font needs the library.
FontBook::~FontBook() {
    for (auto& [key, font] : open_) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    for (auto& [key, font] : openDisplay_) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
}

TTF_Font* FontBook::display(int pixelSize) {
    // The fallback font is stored in `open_` alone and never in `openDisplay_`, so the destructor
    // closes it once.
    if (display_.empty()) {
        return font(pixelSize, true);
    }
    // A stored null counts as found, which is why a missing file is reported once per size and not
    // at each call.
    if (auto it = openDisplay_.find(pixelSize); it != openDisplay_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont(display_.c_str(), pixelSize);
    if (!f) {
        std::fprintf(stderr, "slots-placeholders: cannot open font %s: %s\n", display_.c_str(),
                     TTF_GetError());
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    openDisplay_[pixelSize] = f;
    return f;
}

TTF_Font* FontBook::font(int pixelSize, bool bold) {
    // Size and weight together form the key, so regular and bold at the same size stay two
    // separate fonts.
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = open_.find(key); it != open_.end()) {
        return it->second;
    }
    const std::string& path = bold ? bold_ : regular_;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        std::fprintf(stderr, "slots-placeholders: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    // Stored even when null, so the next request for this size and weight skips the open and its
    // message.
    open_[key] = f;
    return f;
}

// Tries both reading faces at one size and leaves them open for later use. The display face is not
// tested here.
bool FontBook::ok() {
    return font(16, false) != nullptr && font(16, true) != nullptr;
}

// Sizes below 1 become 1, so the buffer holds at least one pixel. `pixels_` is sized from the
// corrected members, which works because they are declared before it; the casts keep the product
// out of int.
Canvas::Canvas(int width, int height, Rgba fillColor)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    fill(fillColor);
}

// Reading outside the picture gives full transparency instead of an error.
Rgba Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

// Source-over blending for plain alpha: colours are weighted by alpha and divided by the resulting
// alpha. Opaque white at coverage 0.5 on an empty pixel gives sa = 0.5, oa = 0.5, channel 255 *
// 0.5 / 0.5 = 255 and alpha 128, so soft edges keep their colour and do not darken.
void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) {
        return;
    }
    uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float sa = (c.a / 255.0f) * std::min(coverage, 1.0f);
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Nothing visible on either side; returning here also avoids the division by zero below.
    if (oa <= 0.0f) {
        return;
    }
    auto channel = [&](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>(std::lround((s * sa + d * da * (1.0f - sa)) / oa));
    };
    p[0] = channel(c.r, p[0]);
    p[1] = channel(c.g, p[1]);
    p[2] = channel(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}

// Overwrites pixels without blending, so it can also make a drawn area transparent again.
void Canvas::fill(const Rgba& c) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

// Signed distance to the outline, negative inside. The half sizes shrink by r to an inner box, and
// r is taken off the distance to that box, which rounds the corners. For a 10 x 10 box at the
// origin with radius 2, point (5, 0) gives qx = -3, qy = 2 and 2 + 0 - 2 = 0, the edge itself; the
// centre gives -5.
float Canvas::roundedRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
    // A radius beyond half the shorter side is cut to that half, which turns the shape into a
    // pill.
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    const float qx = std::fabs(px - (x + w * 0.5f)) - (w * 0.5f - r);
    const float qy = std::fabs(py - (y + h * 0.5f)) - (h * 0.5f - r);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void Canvas::verticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom,
                              float radius) {
    // The loops cover just the part of the shape's bounding box that lies on the canvas.
    const int y0 = std::max(0, static_cast<int>(std::floor(y)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(y + h)));
    const int x0 = std::max(0, static_cast<int>(std::floor(x)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(x + w)));
    for (int py = y0; py < y1; ++py) {
        // Taken at the middle of the pixel row: a height of 4 from y = 0 gives 0.125, 0.375, 0.625
        // and 0.875. Heights up to 1 use the top colour, which avoids dividing by zero.
        const float t = h > 1.0f ? (static_cast<float>(py) + 0.5f - y) / h : 0.0f;
        const Rgba c = mix(top, bottom, std::clamp(t, 0.0f, 1.0f));
        for (int px = x0; px < x1; ++px) {
            const float d = roundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius);
            blend(px, py, c, coverageFromDistance(d));
        }
    }
}

// With equal colours at both ends, the gradient is flat.
void Canvas::roundedRect(float x, float y, float w, float h, float radius, const Rgba& c) {
    verticalGradient(x, y, w, h, c, c, radius);
}

void Canvas::roundedFrame(float x, float y, float w, float h, float radius, float thickness, const Rgba& c) {
    const int y0 = std::max(0, static_cast<int>(std::floor(y)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(y + h)));
    const int x0 = std::max(0, static_cast<int>(std::floor(x)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(x + w)));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            // Adding the thickness to d moves the edge inwards by that much. With thickness 3, d =
            // -1 is fully covered, while d = -5 lies past the inner edge and gets 0.
            const float d = roundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius);
            // Inside the outer edge and outside the inner one.
            const float cover = std::min(coverageFromDistance(d), 1.0f - coverageFromDistance(d + thickness));
            blend(px, py, c, cover);
        }
    }
}

// A ring too thick to have a hole: the lowest distance is -radius, and adding 2 * radius + 1
// leaves at least radius + 1, where the inner coverage is 0.
void Canvas::circle(float cx, float cy, float radius, const Rgba& c) {
    ring(cx, cy, radius, radius * 2.0f + 1.0f, c);
}

void Canvas::ring(float cx, float cy, float radius, float thickness, const Rgba& c) {
    // One pixel more on each side leaves room for the soft edge.
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius - 1)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(cy + radius + 1)));
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - radius - 1)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(cx + radius + 1)));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const float dx = px + 0.5f - cx;
            const float dy = py + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy) - radius;
            const float cover = std::min(coverageFromDistance(d), 1.0f - coverageFromDistance(d + thickness));
            blend(px, py, c, cover);
        }
    }
}

// Corners may run in either direction, but the outline must be convex: a point counts as inside
// when it lies on the inner side of each edge, so a dent would cut away far more than itself.
// Split other shapes into convex parts, as star does.
void Canvas::convexPolygon(const std::vector<Point>& points, const Rgba& c) {
    if (points.size() < 3) {
        return;
    }
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
        // Sums up to twice the signed area, of which just the sign matters. The square (0,0),
        // (2,0), (2,2), (0,2) gives 8; reversed it gives -8, and `orientation` then flips the edge
        // test.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    const float orientation = area >= 0 ? 1.0f : -1.0f;
    auto inside = [&](float x, float y) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // Exactly on an edge the product is 0 and the point counts as inside.
            if (orientation * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) < 0.0f) {
                return false;
            }
        }
        return true;
    };
    constexpr int kSamples = 4;  // 4 x 4 samples a pixel smooth the edges
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(maxY)) + 1);
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(maxX)) + 1);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
                    // directions; 8 hits of 16 give coverage 0.5.
                    hits += inside(px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples) ? 1 : 0;
                }
            }
            blend(px, py, c, static_cast<float>(hits) / (kSamples * kSamples));
        }
    }
}

// px + py is constant along a diagonal. With spacing 48 and width 16, sums 0 to 15 are painted, 16
// to 47 skipped, and so on; the edges are hard.
void Canvas::diagonalStripes(float spacing, float width, const Rgba& c) {
    for (int py = 0; py < height_; ++py) {
        for (int px = 0; px < width_; ++px) {
            const float t = std::fmod(static_cast<float>(px + py), spacing);
            if (t < width) {
                blend(px, py, c);
            }
        }
    }
}

// Ignores the surface's own colour. The caller still owns `glyphs`; the converted copy is freed
// here.
void Canvas::stamp(SDL_Surface* glyphs, int x, int y, const Rgba& color) {
    if (!glyphs) {
        return;
    }
    // Converting to one known format puts alpha in the top byte of each 32-bit pixel, whatever
    // SDL_ttf returned.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        return;
    }
    for (int gy = 0; gy < argb->h; ++gy) {
        // Rows are found by pitch, since a surface may pad them beyond 4 bytes a pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<std::ptrdiff_t>(gy) * argb->pitch);
        for (int gx = 0; gx < argb->w; ++gx) {
            const uint8_t alpha = static_cast<uint8_t>(row[gx] >> 24);
            if (alpha) {
                blend(x + gx, y + gy, color, alpha / 255.0f);
            }
        }
    }
    SDL_FreeSurface(argb);
}

namespace {

// A size of 0 means no font could be opened, and text then draws nothing.
struct Layout {
    std::vector<std::string> lines;
    int size = 0;
    int lineHeight = 0;
    int width = 0;
};

int lineWidth(TTF_Font* font, const std::string& line) {
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, line.c_str(), &w, &h);
    return w;
}

// The biggest size at which the text fits on one line, or on two split at a space.
Layout fit(FontBook& fonts, const std::string& text, float maxWidth, float maxHeight, bool bold,
           int maxSize) {
    Layout best;
    std::vector<std::vector<std::string>> choices = {{text}};
    std::size_t split = std::string::npos;
    // Picks the space nearest the middle; on a tie the earlier one stays. "PLAY NOW FREE" has its
    // half at 6 and spaces at 4 and 8, so it splits into "PLAY" and "NOW FREE".
    for (std::size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1)) {
        if (split == std::string::npos ||
            std::abs(static_cast<long>(i) - static_cast<long>(text.size() / 2)) <
                std::abs(static_cast<long>(split) - static_cast<long>(text.size() / 2))) {
            split = i;
        }
    }
    if (split != std::string::npos) {
        choices.push_back({text.substr(0, split), text.substr(split + 1)});
    }
    // Steps shrink with the size (64, 56, 49, 43, 38, ...) and are 1 below 16, so 8 is tried in
    // the end. A `maxSize` under 8 is raised to 8.
    for (int size = std::max(8, maxSize); size >= 8; size -= std::max(1, size / 8)) {
        TTF_Font* font = fonts.font(size, bold);
        if (!font) {
            return best;
        }
        const int lineHeight = TTF_FontLineSkip(font);
        // At each size the single line is tried first, yet two lines at a bigger size win over one
        // line at a smaller.
        for (const auto& lines : choices) {
            int w = 0;
            for (const std::string& line : lines) {
                w = std::max(w, lineWidth(font, line));
            }
            if (w <= maxWidth && lineHeight * static_cast<int>(lines.size()) <= maxHeight) {
                return Layout{lines, size, lineHeight, w};
            }
        }
        // Remembered in case nothing fits: the split form when there is one, at the last size
        // tried.
        best = Layout{choices.back(), size, lineHeight, 0};
    }
    return best;  // too small a space: the smallest size, clipped by the picture
}

}  // namespace

void Canvas::text(FontBook& fonts, const std::string& utf8, float cx, float cy, float maxWidth,
                  float maxHeight, const Rgba& color, bool bold, int maxPixelSize) {
    if (utf8.empty()) {
        return;
    }
    const Layout layout = fit(fonts, utf8, maxWidth, maxHeight, bold, maxPixelSize);
    // fit has already opened this size, so this is a lookup in the FontBook.
    TTF_Font* font = layout.size > 0 ? fonts.font(layout.size, bold) : nullptr;
    if (!font) {
        return;
    }
    const int outline = std::max(1, layout.size / 12);
    // Light text gets a dark outline, dark text a light one: {150, 90, 0} averages 80, below 110,
    // and so is outlined in near-white.
    const Rgba outlineColor =
        (color.r + color.g + color.b) / 3 > 110 ? Rgba{20, 20, 30, 230} : Rgba{250, 250, 250, 230};
    const float top = cy - layout.lineHeight * static_cast<float>(layout.lines.size()) * 0.5f;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        const int w = lineWidth(font, line);
        const int x = static_cast<int>(std::lround(cx - w * 0.5f));
        const int y = static_cast<int>(std::lround(top + layout.lineHeight * static_cast<float>(i)));
        // The outline is a setting of the shared font, so it must return to 0 before the glyphs
        // are rendered and before lineWidth measures with this font again.
        TTF_SetFontOutline(font, outline);
        SDL_Surface* border = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_SetFontOutline(font, 0);
        // An outlined rendering is larger by `outline` on each side; moving it back by that amount
        // lines it up with the glyphs stamped over it.
        stamp(border, x - outline, y - outline, outlineColor);
        SDL_FreeSurface(border);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        stamp(glyphs, x, y, color);
        SDL_FreeSurface(glyphs);
    }
}

// The RGBA32 format matches the canvas's byte order on any processor. Rows are copied one by one
// because the surface's pitch may exceed width * 4.
SDL_Surface* Canvas::toSurface() const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return nullptr;
    }
    for (int y = 0; y < height_; ++y) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    &pixels_[static_cast<std::size_t>(y) * width_ * 4], static_cast<std::size_t>(width_) * 4);
    }
    return surface;
}

bool Canvas::savePng(const std::string& path) const {
    SDL_Surface* surface = toSurface();
    const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// JPEG stores no alpha, so transparency is lost here; 90 is the quality.
bool Canvas::saveJpg(const std::string& path) const {
    SDL_Surface* surface = toSurface();
    const bool ok = surface && IMG_SaveJPG(surface, path.c_str(), 90) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace placeholders
