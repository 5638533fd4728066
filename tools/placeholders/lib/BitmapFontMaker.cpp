/*
 * Turns a font file's name into a look (size, gradient, outline, face) and draws the printable
 * ASCII characters in that look as a bitmap font. fontStyleFor works from the name alone;
 * makeBitmapFont takes the resulting style and fills the output with a double-size page, a 1x page
 * and the text that describes the glyphs. Everything is drawn once at double size and then halved,
 * so widths, offsets, advances and page positions are kept even until the text is written. The
 * text holds 1x numbers only, and doubling them gives the place on the 2x page.
 */
#include "BitmapFontMaker.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace placeholders {

namespace {

// The folder is cut before the extension, so a dot in a folder name does no harm:
// "Fonts/Coin_24.FNT" gives "coin_24". The unsigned char parameter matters, since std::tolower is
// undefined for negative values.
std::string lowerBase(const std::string& name) {
    std::string base =
        name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    if (const std::size_t dot = base.find_last_of('.'); dot != std::string::npos) {
        base.erase(dot);
    }
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return std::tolower(c); });
    return base;
}

}  // namespace

// The size comes from the digits that end the name, the colours from the first matching word in
// the chain below. A name that matches nothing gets white to grey with a black outline.
FontStyle fontStyleFor(const std::string& fntName) {
    const std::string base = lowerBase(fntName);
    FontStyle style;
    std::size_t end = base.size();
    std::size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(base[start - 1]))) {
        --start;
    }
    // More than three digits count as no size, which also keeps std::stoi from overflowing.
    // "coin_24" gives 24, "pop_200" gives 200 and is capped at 128 below, and "level_3" falls
    // under 8, so its size stays at the style's default.
    const int number = start < end && end - start <= 3 ? std::stoi(base.substr(start)) : 0;
    if (number >= 8) {
        style.pixelSize = std::min(number, 128);
    } else if (base.find("big") != std::string::npos) {
        style.pixelSize = 48;
    }
    auto is = [&](const char* word) { return base.find(word) != std::string::npos; };
    // Balances, wins, popups, the big level and the roller's figures in the display face; the
    // small reading lines (reminders, rows, the lobby's captions, cards) in the reading face.
    style.display = is("coin") || is("gem") || is("pop") || is("big") || is("cool") || is("gold") ||
                    is("snow") || base == "lobbyfont_28";
    style.outline = Rgba{40, 20, 0, 255};
    // The order decides when a name holds several words: "blackgold" takes the gold colours, and
    // "popred" those of "pop". Branches that set no outline keep the brown one above.
    if (is("coin") || is("gold")) {
        style.top = Rgba{255, 240, 150, 255}, style.bottom = Rgba{240, 150, 20, 255};
    } else if (is("gem")) {
        style.top = Rgba{190, 255, 210, 255}, style.bottom = Rgba{30, 180, 90, 255};
        style.outline = Rgba{0, 40, 20, 255};
    } else if (is("level")) {
        style.top = Rgba{200, 230, 255, 255}, style.bottom = Rgba{60, 130, 240, 255};
        style.outline = Rgba{0, 20, 60, 255};
    } else if (is("snow")) {
        style.top = Rgba{255, 255, 255, 255}, style.bottom = Rgba{170, 220, 255, 255};
        style.outline = Rgba{20, 50, 100, 255};
    } else if (is("pop")) {
        style.top = Rgba{255, 220, 120, 255}, style.bottom = Rgba{250, 90, 30, 255};
    } else if (is("red")) {
        style.top = Rgba{240, 60, 60, 255}, style.bottom = Rgba{180, 10, 20, 255};
        style.outline = Rgba{255, 255, 255, 255};
    } else if (is("black")) {
        style.top = Rgba{40, 40, 40, 255}, style.bottom = Rgba{0, 0, 0, 255};
        style.outline = Rgba{255, 255, 255, 255};
    } else if (is("cool")) {
        style.top = Rgba{200, 255, 255, 255}, style.bottom = Rgba{200, 80, 255, 255};
        style.outline = Rgba{30, 0, 50, 255};
    } else {
        style.top = Rgba{255, 255, 255, 255}, style.bottom = Rgba{210, 210, 210, 255};
        style.outline = Rgba{0, 0, 0, 255};
    }
    return style;
}

namespace {

// Measures are in 2x pixels and even; they are halved only when the text is written.
struct Glyph {
    int id = 0;
    Canvas pixels{1, 1};
    int offsetX = 0;  // where the trimmed picture starts in its cell
    int offsetY = 0;
    int width = 0;  // 0 for a blank glyph (space)
    int height = 0;
    int advance = 0;
    int atlasX = 0;
    int atlasY = 0;
};

// The box around the non-transparent pixels; false when there are none.
bool opaqueBounds(const Canvas& c, int& x0, int& y0, int& x1, int& y1) {
    // The box starts inside out, so a canvas without a visible pixel leaves x1 at -1.
    x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (c.at(x, y).a > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    return x1 >= 0;
}

}  // namespace

namespace {

// 7 becomes 8, and 8 stays 8.
int roundUpEven(int v) {
    return v + (v & 1);
}

// Each 1x pixel the average of its four 2x pixels, weighted by their alpha so edges keep
// their colour.
Canvas halve(const Canvas& big) {
    Canvas small(big.width() / 2, big.height() / 2);
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            // Dividing by the summed alpha restores the colour: one opaque red pixel beside three
            // clear ones gives full red at alpha 64, not a dark red.
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < 4; ++k) {
                const Rgba p = big.at(2 * x + (k & 1), 2 * y + (k >> 1));
                const float w = p.a / 255.0f;
                r += p.r * w, g += p.g * w, b += p.b * w, a += w;
            }
            if (a > 0) {
                const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v)); };
                small.blend(x, y, Rgba{channel(r / a), channel(g / a), channel(b / a), channel(a / 4 * 255)});
            }
        }
    }
    return small;
}

}  // namespace

// Both failures return before `out` is touched, so it then keeps its earlier contents. The font
// belongs to the FontBook and is not closed here.
bool makeBitmapFont(const FontStyle& style, const std::string& pageFile, FontBook& fonts,
                    BitmapFontFiles& out) {
    // halve and roundUpEven are built for a factor of two, so this cannot be changed alone.
    constexpr int kScale = 2;
    const int pixelSize = style.pixelSize * kScale;
    TTF_Font* font = style.display ? fonts.display(pixelSize) : fonts.font(pixelSize, true);
    if (!font) {
        return false;
    }
    // The thickness is chosen at 1x and then doubled, so it is even: size 28 gives 1, drawn as 2;
    // size 48 gives 3, drawn as 6.
    const int outline = std::max(1, style.pixelSize / 15) * kScale;
    const int lineSkip = TTF_FontLineSkip(font);
    const int ascent = TTF_FontAscent(font);
    const int cellH = lineSkip + 2 * outline;

    std::vector<Glyph> glyphs;
    for (int ch = 32; ch < 127; ++ch) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &advance) != 0) {
            continue;
        }
        Glyph g;
        g.id = ch;
        g.advance = roundUpEven(advance + outline);
        SDL_Surface* fill =
            TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
        TTF_SetFontOutline(font, outline);
        SDL_Surface* border =
            TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
        // Back to no outline, or the next character's fill would be drawn with one.
        TTF_SetFontOutline(font, 0);
        if (fill && border) {
            // The cell is the whole line's height, so offsets are measured from the line's top.
            Canvas cell(border->w + 1, std::max(cellH, border->h) + 1);
            cell.stamp(border, 0, 0, style.outline);
            Canvas colour(fill->w, fill->h);
            for (int y = 0; y < fill->h; ++y) {
                // The gradient runs over the line height, not the glyph's own, so the same row has
                // the same colour in each glyph. With a line skip of 60, row 15 is a quarter of
                // the way from top to bottom.
                const float t = static_cast<float>(y) / static_cast<float>(std::max(1, lineSkip));
                const Rgba c = mix(style.top, style.bottom, std::clamp(t, 0.0f, 1.0f));
                for (int x = 0; x < fill->w; ++x) {
                    colour.blend(x, y, c);
                }
            }
            // Tint the fill glyph row by row: stamp through a one-row clip each time.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(fill, SDL_PIXELFORMAT_ARGB8888, 0);
            for (int y = 0; argb && y < argb->h; ++y) {
                // The pitch is in bytes and may exceed the row's pixels, hence the byte arithmetic
                // before the cast.
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    const uint8_t a = static_cast<uint8_t>(row[x] >> 24);
                    if (a) {
                        // The outlined picture is larger by the outline on each side, so the fill
                        // is shifted by that much to sit in its middle.
                        cell.blend(x + outline, y + outline, colour.at(x, y), a / 255.0f);
                    }
                }
            }
            SDL_FreeSurface(argb);
            int x0, y0, x1, y1;
            if (ch != ' ' && opaqueBounds(cell, x0, y0, x1, y1)) {
                // On even pixels, so the 1x page holds the same glyph at half the numbers.
                x0 &= ~1;
                y0 &= ~1;
                g.offsetX = x0;
                g.offsetY = y0;
                // Columns 5 to 12 start at 4 and need 9, rounded to 10, which reads column 13, one
                // past the box. The cell's extra column and row leave room for that.
                g.width = roundUpEven(x1 - x0 + 1);
                g.height = roundUpEven(y1 - y0 + 1);
                g.pixels = Canvas(g.width, g.height);
                for (int y = 0; y < g.height; ++y) {
                    for (int x = 0; x < g.width; ++x) {
                        g.pixels.blend(x, y, cell.at(x0 + x, y0 + y));
                    }
                }
            }
        }
        SDL_FreeSurface(fill);
        SDL_FreeSurface(border);
        // A space, or a character that failed to render, is kept with width 0, so its advance
        // still reaches the text.
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        std::fprintf(stderr, "slots-placeholders: the font has no printable glyphs\n");
        return false;
    }

    // Shelf packing into a power-of-two page, 2 px apart (1 px on the 1x page).
    int pageW = 256;
    int pageH = 0;
    // Each round places the glyphs afresh, overwriting earlier positions, and doubles the width
    // until they fit in a page no higher than wide.
    for (;;) {
        int x = 2, y = 2, shelf = 0;
        bool fits = true;
        for (Glyph& g : glyphs) {
            if (g.width == 0) {
                continue;
            }
            if (g.width + 4 > pageW) {
                fits = false;
                break;
            }
            // On a 256 page, widths 100, 100 and 60 start at 2 and 104; the third would need 206 +
            // 60 + 2 = 268, so it opens a new shelf below the tallest glyph so far.
            if (x + g.width + 2 > pageW) {
                x = 2;
                y += shelf + 2;
                shelf = 0;
            }
            g.atlasX = x;
            g.atlasY = y;
            x += g.width + 2;
            shelf = std::max(shelf, g.height);
        }
        const int used = y + shelf + 2;
        if (fits && used <= pageW) {
            // The height is the smallest power of two that holds the shelves: 130 used rows give
            // 256.
            pageH = 1;
            while (pageH < used) {
                pageH *= 2;
            }
            break;
        }
        pageW *= 2;
    }
    out.atlas2x = Canvas(pageW, pageH);
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                out.atlas2x.blend(g.atlasX + x, g.atlasY + y, g.pixels.at(x, y));
            }
        }
    }
    out.atlas = halve(out.atlas2x);
    const int k = kScale;

    char line[256];
    std::string& fnt = out.fnt;
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 "
                  "aa=1 padding=0,0,0,0 spacing=1,1 outline=%d\n",
                  TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : "", style.pixelSize,
                  outline / k);
    fnt = line;
    // Line height and base may be odd at 2x, so adding 1 rounds them up: 67 gives 34.
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  (cellH + 1) / k, (ascent + outline + 1) / k, pageW / k, pageH / k);
    fnt += line;
    fnt += "page id=0 file=\"" + pageFile + "\"\n";
    std::snprintf(line, sizeof line, "chars count=%zu\n", glyphs.size());
    fnt += line;
    for (const Glyph& g : glyphs) {
        // These divisions lose nothing, as the glyph's numbers are even. Blank glyphs get position
        // 0,0 and size 0, and only move the pen on.
        std::snprintf(
            line, sizeof line,
            "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
            g.id, g.width ? g.atlasX / k : 0, g.width ? g.atlasY / k : 0, g.width / k, g.height / k,
            g.offsetX / k, g.offsetY / k, g.advance / k);
        fnt += line;
    }
    return true;
}

}  // namespace placeholders
