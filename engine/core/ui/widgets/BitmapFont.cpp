/*
 * Loads bitmap fonts and measures and places text with them. BitmapFontCache::get reads a file
 * once, hands its text to BitmapFont::parse and keeps the result in a process-wide map, while
 * files that failed go into a second set, so neither kind is read again before purge. parse splits
 * the text into lines, pairsOf splits a line into key=value pairs, and number turns single values
 * into floats within bounds. On the drawing side, decodeUtf8 produces the code points that
 * layoutBitmapText looks up in the font and places, and that estimatePlainTextSize merely counts
 * when no font is at hand.
 */
#include "engine/core/ui/widgets/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine::ui {

namespace {
constexpr uint32_t kReplacement = 0xFFFD;

// The key=value pairs of one line after its first word; values may be quoted.
std::unordered_map<std::string, std::string> pairsOf(const std::string& line, std::size_t start) {
    // Values stay text here, and a key given twice keeps its last value. For ` id=65 file="a
    // b.png"` the result is id → `65` and file → `a b.png`: quotes are what lets a value hold
    // spaces.
    std::unordered_map<std::string, std::string> pairs;
    std::size_t i = start;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without '=' is dropped. The key scan has already moved past it, so the outer loop
        // still advances.
        if (i >= n || line[i] != '=') {
            continue;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line as its value.
            const std::size_t end = close == std::string::npos ? n : close;
            value = line.substr(i + 1, end - i - 1);
            i = end == n ? n : end + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                ++i;
            }
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) {
            pairs[key] = value;
        }
    }
    return pairs;
}

// Below 2^24 (16777216) a float holds each whole number exactly, so ids read through number()
// under this bound survive the trip through float unchanged.
constexpr double kLargestNumber = 1e7;

// Page ids a font may use; a page line beyond them is refused rather than growing the list.
constexpr float kMostPages = 255.0f;

// A character code (a Unicode code point): glyph and kerning ids beyond it are damage, and
// converting them to an id would not even be defined.
bool isCharacterId(float id) {
    return id >= 0.0f && id <= 1114111.0f;
}

// Reads one value, and leaves `out` untouched when it returns false. parse relies on that:
// optional fields keep the default set beforehand when their key is absent or bad. The whole value
// must be numeric, so `12px` is refused.
bool number(const std::unordered_map<std::string, std::string>& pairs, const char* key, float& out) {
    auto it = pairs.find(key);
    if (it == pairs.end() || it->second.empty()) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    // NaN, infinities and numbers beyond any measure or character code (ten million) are
    // damage; within it, a text's widths add up to finite sizes.
    if (end != it->second.c_str() + it->second.size() || !std::isfinite(v) || std::fabs(v) > kLargestNumber) {
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// Keeps the trailing slash, so a page name can be appended directly: `fonts/big.fnt` gives
// `fonts/`. A bare file name gives an empty folder.
std::string folderOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The map is allocated once and never deleted, so no destructor runs on it at exit and code that
// runs late in shutdown can still use it.
std::unordered_map<std::string, std::shared_ptr<const BitmapFont>>& fonts() {
    static auto* map = new std::unordered_map<std::string, std::shared_ptr<const BitmapFont>>();
    return *map;
}

// Files that could not be read or held no glyph. get() checks this set to stay silent and skip the
// disk on repeated requests.
std::set<std::string>& reported() {
    static auto* set = new std::set<std::string>();
    return *set;
}
}  // namespace

// The pointer refers into this font's own map, so it is valid only while the font lives and its
// glyphs are not replaced.
const BitmapGlyph* BitmapFont::glyph(uint32_t id) const {
    auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The pair is ordered: the kerning of (A, V) says nothing about (V, A). Pairs the font does not
// list count as 0.
float BitmapFont::kerningBetween(uint32_t first, uint32_t second) const {
    if (kerning.empty()) {
        return 0.0f;
    }
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0.0f : it->second;
}

bool BitmapFont::parse(const std::string& text, const std::string& file, BitmapFont& out,
                       std::vector<std::string>& problems) {
    // Starts from an empty font, so nothing of an earlier parse into the same object survives, and
    // glyph pointers taken from it become invalid.
    out = BitmapFont();
    out.file = file;
    bool sawCommon = false;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::size_t wordEnd = line.find_first_of(" \t\r");
        const std::string word = line.substr(0, wordEnd);
        const std::size_t rest = wordEnd == std::string::npos ? line.size() : wordEnd;
        if (word == "common") {
            const auto p = pairsOf(line, rest);
            // A refused line height leaves the font's own (0), never the bad value.
            float lineHeight = 0.0f;
            if (!number(p, "lineHeight", lineHeight) || lineHeight < 0.0f) {
                problems.push_back("line " + std::to_string(lineNumber) + ": no valid lineHeight");
            } else {
                out.lineHeight = lineHeight;
            }
            number(p, "base", out.base);
            sawCommon = true;
        } else if (word == "page") {
            const auto p = pairsOf(line, rest);
            float id = 0.0f;
            auto fileIt = p.find("file");
            // number() must come first in this chain: it fills `id`, which the range checks then
            // read. The upper bound also keeps the resize below at 256 entries or fewer.
            if (!number(p, "id", id) || id < 0.0f || id > kMostPages || fileIt == p.end()) {
                problems.push_back("line " + std::to_string(lineNumber) + ": bad page line");
                continue;
            }
            const auto index = static_cast<std::size_t>(id);
            // Page lines may come in any order. If id 2 comes first, the list grows to three
            // entries and 0 and 1 stay empty strings until their own lines arrive.
            if (out.pages.size() <= index) {
                out.pages.resize(index + 1);
            }
            out.pages[index] = folderOf(file) + fileIt->second;
        } else if (word == "char") {
            const auto p = pairsOf(line, rest);
            // The first five have no initial value, because the check below leaves this line
            // unless each of them was read. The last four are optional and default to 0.
            float id, x, y, w, h, xo = 0.0f, yo = 0.0f, xa = 0.0f, page = 0.0f;
            if (!number(p, "id", id) || !number(p, "x", x) || !number(p, "y", y) || !number(p, "width", w) ||
                !number(p, "height", h) || !isCharacterId(id) || w < 0.0f || h < 0.0f) {
                problems.push_back("line " + std::to_string(lineNumber) + ": bad char line");
                continue;
            }
            number(p, "xoffset", xo);
            number(p, "yoffset", yo);
            number(p, "xadvance", xa);
            number(p, "page", page);
            BitmapGlyph g;
            g.id = static_cast<uint32_t>(id);
            g.rect = Rect(x, y, w, h);
            g.xOffset = xo;
            g.yOffset = yo;
            g.xAdvance = xa;
            // An out-of-range page falls back to page 0 instead of rejecting the glyph, so its
            // size and advance still count in the layout.
            g.page = page >= 0.0f && page <= kMostPages ? static_cast<int>(page) : 0;
            out.glyphs[g.id] = g;
        } else if (word == "kerning") {
            const auto p = pairsOf(line, rest);
            float first, second, amount;
            if (number(p, "first", first) && number(p, "second", second) && number(p, "amount", amount) &&
                isCharacterId(first) && isCharacterId(second)) {
                out.kerning[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] = amount;
            } else {
                problems.push_back("line " + std::to_string(lineNumber) + ": bad kerning line");
            }
        }
    }
    if (!sawCommon) {
        problems.push_back("no \"common\" line (line height unknown)");
    }
    // Also reached when the file gives a line height of 0. Each glyph counts down to its lower
    // edge: 20 high with an offset of 4 gives 24.
    if (out.lineHeight <= 0.0f) {
        // Without a line height, the tallest glyph stands in.
        for (const auto& [id, g] : out.glyphs) {
            out.lineHeight = std::max(out.lineHeight, g.rect.size.height + g.yOffset);
        }
    }
    return !out.glyphs.empty();
}

std::vector<uint32_t> decodeUtf8(const std::string& utf8) {
    std::vector<uint32_t> out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        // The lead byte's high bits tell how many continuation bytes follow, and its remaining low
        // bits start the code point.
        std::size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Checked before the continuation bytes are read, so the loop below stays inside the text.
        if (i + extra >= n) {
            out.push_back(kReplacement);  // a sequence cut short by the end of the text
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits. E2 82 AC runs 0x02, 0x82, 0x20AC, the euro
                // sign.
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Step over the lead byte only, so a valid character right behind it is still decoded:
            // C3 41 gives a replacement character and then `A`.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The glyph pointers in the result belong to `font`, which must outlive the layout. `missing` may
// be null, and is added to without being cleared.
TextLayout layoutBitmapText(const BitmapFont& font, const std::string& utf8, std::vector<uint32_t>* missing) {
    TextLayout layout;
    const std::vector<uint32_t> codes = decodeUtf8(utf8);
    // First pass: line widths; glyph positions are measured from the top of the text.
    struct Pending {
        const BitmapGlyph* glyph;
        float x;
        int line;
    };
    std::vector<Pending> pending;
    pending.reserve(codes.size());
    int line = 0;
    float x = 0.0f;
    float width = 0.0f;
    uint32_t previous = 0;
    for (uint32_t code : codes) {
        if (code == '\n') {
            width = std::max(width, x);
            x = 0.0f;
            ++line;
            // Kerning must not reach across a line break.
            previous = 0;
            continue;
        }
        const BitmapGlyph* g = font.glyph(code);
        if (!g) {
            if (missing && std::find(missing->begin(), missing->end(), code) == missing->end()) {
                missing->push_back(code);
            }
            // A skipped character leaves both the pen and `previous` alone, so its neighbours are
            // kerned as if they were adjacent.
            continue;
        }
        x += font.kerningBetween(previous, code);
        pending.push_back(Pending{g, x, line});
        x += g->xAdvance;
        previous = code;
    }
    width = std::max(width, x);
    // A trailing newline opens one more, empty line: `A\n` is two lines high. Empty text has no
    // height.
    const int lines = codes.empty() ? 0 : line + 1;
    layout.size = Size(width, font.lineHeight * static_cast<float>(lines));
    layout.glyphs.reserve(pending.size());
    for (const Pending& p : pending) {
        // With a line height of 20 and two lines, the tops are at 40 and 20. A glyph 12 high with
        // offset 3 on the first line has its bottom at 40 - 3 - 12 = 25.
        const float top = layout.size.height - font.lineHeight * static_cast<float>(p.line);
        const Rect local(p.x + p.glyph->xOffset, top - p.glyph->yOffset - p.glyph->rect.size.height,
                         p.glyph->rect.size.width, p.glyph->rect.size.height);
        layout.glyphs.push_back(PlacedGlyph{p.glyph, local});
    }
    return layout;
}

Size estimatePlainTextSize(const std::string& utf8, float fontSize) {
    if (utf8.empty()) {
        return Size::ZERO;
    }
    const std::vector<uint32_t> codes = decodeUtf8(utf8);
    std::size_t longest = 0;
    std::size_t current = 0;
    std::size_t lines = 1;
    for (uint32_t code : codes) {
        if (code == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else {
            ++current;
        }
    }
    // The last line has no newline to close it, so it is compared here. `Hi\nyou` at size 20 gives
    // 3 * 10 = 30 wide and 2 * 25 = 50 high.
    longest = std::max(longest, current);
    return Size(static_cast<float>(longest) * fontSize * 0.5f, static_cast<float>(lines) * fontSize * 1.25f);
}

std::shared_ptr<const BitmapFont> BitmapFontCache::get(const std::string& file) {
    auto& map = fonts();
    auto it = map.find(file);
    if (it != map.end()) {
        return it->second;
    }
    if (reported().count(file)) {
        return nullptr;
    }
    const std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(file);
    if (!text) {
        log("TextBMFont: cannot read bitmap font \"%s\"", file.c_str());
        reported().insert(file);
        return nullptr;
    }
    auto font = std::make_shared<BitmapFont>();
    std::vector<std::string> problems;
    const bool ok = BitmapFont::parse(*text, file, *font, problems);
    // Problems are logged even when the font is usable, since one bad line costs only that line.
    for (const std::string& problem : problems) {
        log("TextBMFont: \"%s\": %s", file.c_str(), problem.c_str());
    }
    if (!ok) {
        log("TextBMFont: \"%s\" holds no glyph", file.c_str());
        reported().insert(file);
        return nullptr;
    }
    map.emplace(file, font);
    return font;
}

// Forgetting the failures as well lets a file that was missing be tried again.
void BitmapFontCache::purge() {
    fonts().clear();
    reported().clear();
}

}  // namespace engine::ui
