// Bitmap fonts (".fnt" text files: "info", "common", "page", "char" and "kerning" lines of
// key=value pairs) and the cache that loads each file once. Text is laid out from the
// glyphs' advances, offsets and kerning, so a label's size follows its text.
//
// Plain texts (no bitmap font) are measured by an estimate: no font rasteriser runs here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/Types.h"

namespace engine::ui {

struct BitmapGlyph {
    uint32_t id = 0;
    Rect rect;  // in the page picture, pixels, y down
    float xOffset = 0.0f;
    float yOffset = 0.0f;  // from the line's top down to the glyph's top
    float xAdvance = 0.0f;
    int page = 0;
};

struct BitmapFont {
    std::string file;
    float lineHeight = 0.0f;
    float base = 0.0f;
    std::vector<std::string> pages;  // picture files, beside the font file
    std::unordered_map<uint32_t, BitmapGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning;

    const BitmapGlyph* glyph(uint32_t id) const;
    float kerningBetween(uint32_t first, uint32_t second) const;

    // Parses the text of a ".fnt" file; problems (bad lines, a missing "common" line) go
    // into `problems`, one per line, and parsing goes on. False when no glyph was read.
    static bool parse(const std::string& text, const std::string& file, BitmapFont& out,
                      std::vector<std::string>& problems);
};

// One laid-out glyph: where it lands in the label (y up from the label's bottom).
struct PlacedGlyph {
    const BitmapGlyph* glyph = nullptr;
    Rect local;
};

struct TextLayout {
    Size size;
    std::vector<PlacedGlyph> glyphs;
};

// Lays `utf8` out in the font: lines split at '\n', each line left-aligned, the first line
// at the top. Characters without a glyph are skipped (listed in `missing` once each).
TextLayout layoutBitmapText(const BitmapFont& font, const std::string& utf8, std::vector<uint32_t>* missing);

// The estimated size of a plain text: each character advances half the font size, each
// line is 1.25 font sizes high.
Size estimatePlainTextSize(const std::string& utf8, float fontSize);

// The code points of UTF-8 text; malformed bytes count as one replacement character each.
std::vector<uint32_t> decodeUtf8(const std::string& utf8);

class BitmapFontCache {
  public:
    // The font of that file, loaded on first use through FileUtils; nullptr, with one log
    // line per file, when it is missing or holds no glyph. Labels share the font; purging
    // the cache leaves the labels' fonts alive.
    static std::shared_ptr<const BitmapFont> get(const std::string& file);
    static void purge();
};

}  // namespace engine::ui
