// Feeds arbitrary bytes to the bitmap font reader (a ".fnt" file), then lays out a text
// in the font it read: a fixed sample and the input's own first line, so glyph ids from
// the file meet the text. Whatever the bytes, nothing may crash and a layout's size must
// be a real, non-negative size.
#include <cmath>

#include "FuzzSupport.h"
#include "engine/core/ui/widgets/BitmapFont.h"

namespace {

void checkLayout(const engine::ui::BitmapFont& font, const std::string& utf8) {
    std::vector<uint32_t> missing;
    const engine::ui::TextLayout layout = engine::ui::layoutBitmapText(font, utf8, &missing);
    if (std::isnan(layout.size.width) || std::isnan(layout.size.height) || layout.size.width < 0.0f ||
        layout.size.height < 0.0f) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzing::quietEngine();
    const std::string input = fuzzing::text(bytes, size);
    engine::ui::BitmapFont font;
    std::vector<std::string> problems;
    if (engine::ui::BitmapFont::parse(input, "fuzz.fnt", font, problems)) {
        checkLayout(font, "20,000,000\nLEVEL 160");
        checkLayout(font, input.substr(0, std::min<size_t>(input.find('\n'), 64)));
    }
    return 0;
}
