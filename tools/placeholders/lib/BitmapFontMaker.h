// Bitmap fonts in the AngelCode BMFont text format, rendered from a TrueType font: one
// atlas page (a PNG beside the .fnt, named after it) holding printable ASCII with an
// outline, coloured by what the font's name says it shows (coins gold, gems green, ...).
#pragma once

#include <string>

#include "Canvas.h"

namespace placeholders {

struct FontStyle {
    int pixelSize = 30;
    Rgba top;     // the glyphs' colour at the top of a line
    Rgba bottom;  // and at the bottom
    Rgba outline;
    bool display = false;  // the display face (titles, balances, wins), else the reading face
};

// The size from the name's trailing number ("coinFont_30" -> 30; numbers below 8 are
// variants, not sizes) and the colours from its words.
FontStyle fontStyleFor(const std::string& fntName);

// The glyphs are rendered at twice the size into `atlas2x`, every glyph on even pixels, and
// `atlas` is that page halved; the .fnt measures the 1x page, so a window drawing from the 2x
// page ("name@2x.png") finds each glyph at twice its coordinates.
struct BitmapFontFiles {
    std::string fnt;  // the text of the .fnt file
    Canvas atlas{1, 1};
    Canvas atlas2x{1, 1};
};

// `pageFile` is the atlas's file name as the .fnt names it (relative to the .fnt).
bool makeBitmapFont(const FontStyle& style, const std::string& pageFile, FontBook& fonts,
                    BitmapFontFiles& out);

}  // namespace placeholders
