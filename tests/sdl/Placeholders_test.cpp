// The placeholder generator: every listed file is written (pictures at their sizes, fonts
// the engine's reader parses, sheets the sprite-frame cache loads, WAV sounds), the output
// is the same bytes on every run, bad list lines are refused, and the built resource
// folder holds every file the content names.
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backends/sdl/SdlImage.h"
#include "engine/core/FileUtils.h"
#include "engine/core/base/Ref.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/BitmapFont.h"
#include "lib/Generator.h"
#include "lib/PlaceholderList.h"
#include "sdl/SdlTestSupport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so the byte comparisons and header checks below see the exact file content. A
// file that cannot be opened gives an empty string, not an error, so callers need a check that an
// empty result would fail.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Nine entries that become 14 files: four pictures, two sounds, a sheet with its plist and
// picture, and two fonts with three files each. The tests rely on these exact names, sizes and
// frame order, so a change here changes the expected numbers below.
const char* kList = R"(# one of each kind
ui/btn_spin.png
ui/btn_spin_pressed.png 180x70 "Spin!"
ui/lobby_bg.jpg 320x180
icons/icon_gem.png
common/newfonts/coinFont_30.fnt
common/newfonts/poker_red.fnt
common/music/btn_click.mp3
common/music/select/theme.mp3 music
sheets/icons.plist 48x48 icon_coin.png icon_exp.png:32x40
)";

// Holds the font library session open for the whole of each test, since generating draws text. The
// tests that only parse lists do without this fixture.
class PlaceholderTest : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so no test generates without a
    // working font session.
    void SetUp() override { ASSERT_TRUE(ttf_.ok()); }

    // Parse errors are checked with EXPECT because the fatal ASSERT macros cannot be used in a
    // function that returns a value. Generation therefore still runs on whatever entries were
    // parsed.
    placeholders::GeneratorReport generateInto(const fs::path& dir, const std::string& list) {
        const placeholders::EntryList entries = placeholders::parseList(list, "test");
        EXPECT_TRUE(entries.errors.empty());
        placeholders::GeneratorOptions options;
        options.outputDir = dir.string();
        return placeholders::generate(entries.entries, options);
    }

    // A missing or undecodable picture gives 0 x 0, which callers catch by asking for a width
    // above zero.
    static SDL_Point pictureSize(const fs::path& file) {
        SDL_Surface* s = IMG_Load(file.c_str());
        if (!s) {
            return {0, 0};
        }
        // The size is copied out before the surface is freed.
        const SDL_Point size{s->w, s->h};
        SDL_FreeSurface(s);
        return size;
    }

    placeholders::TtfSession ttf_;
};

TEST_F(PlaceholderTest, WritesEveryListedFileAtItsSize) {
    TempDir dir;
    const placeholders::GeneratorReport report = generateInto(dir.path(), kList);
    EXPECT_TRUE(report.errors.empty());
    struct Picture {
        const char* file;
        int w, h;
    };
    // A width of 0 means the picture must only load. The sheet is 82 x 48: its frames of 48 and 32
    // pixels stand side by side with a 2 pixel gap, and the taller one sets the height.
    const Picture pictures[] = {
        {"ui/btn_spin.png", 200, 80},  // a button's default size
        {"ui/btn_spin_pressed.png", 180, 70},
        {"ui/lobby_bg.jpg", 320, 180},
        {"icons/icon_gem.png", 64, 64},
        {"common/newfonts/coinFont_30.png", 0, 0},  // the font's page; size checked below
        {"sheets/icons.png", 48 + 2 + 32, 48},
    };
    for (const Picture& p : pictures) {
        const SDL_Point size = pictureSize(dir.path() / p.file);
        EXPECT_GT(size.x, 0) << p.file;
        if (p.w) {
            EXPECT_EQ(size.x, p.w) << p.file;
            EXPECT_EQ(size.y, p.h) << p.file;
        }
    }
    for (const char* sound : {"common/music/btn_click.mp3", "common/music/select/theme.mp3"}) {
        // The sounds carry .mp3 names but hold WAV data. A plain WAV header takes 44 bytes, so a
        // longer file has samples too. Bytes 4 to 7 are the RIFF size field, which is why the
        // format tag is looked for at 8.
        const std::string wav = readAll(dir.path() / sound);
        ASSERT_GT(wav.size(), 44u) << sound;
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << sound;
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ") << sound;
    }
    // A music loop runs for seconds; a click is short.
    EXPECT_GT(fs::file_size(dir.path() / "common/music/select/theme.mp3"),
              20 * fs::file_size(dir.path() / "common/music/btn_click.mp3"));
    // 4 pictures + 2 sounds + 2 sheet files + 2 fonts x 3 files (.fnt, page, @2x page) = 14.
    EXPECT_EQ(report.written.size(), 14u) << "each font with its 1x and 2x pages";
}

TEST_F(PlaceholderTest, SameListGivesTheSameBytes) {
    TempDir first;
    TempDir second;
    const auto a = generateInto(first.path(), kList);
    const auto b = generateInto(second.path(), kList);
    // Fatal because the loop walks only the first run's names. Two different folders are used, so
    // an output path leaking into a file would also show up as a difference.
    ASSERT_EQ(a.written, b.written);
    for (const std::string& file : a.written) {
        EXPECT_EQ(readAll(first.path() / file), readAll(second.path() / file)) << file;
    }
}

TEST_F(PlaceholderTest, FontParsesWithEveryPrintableGlyph) {
    TempDir dir;
    generateInto(dir.path(), kList);
    const std::string text = readAll(dir.path() / "common/newfonts/coinFont_30.fnt");
    engine::ui::BitmapFont font;
    std::vector<std::string> problems;
    ASSERT_TRUE(engine::ui::BitmapFont::parse(text, "coinFont_30.fnt", font, problems));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Balances are in the display face, card numbers in the reading face.
    EXPECT_NE(text.find("info face=\"Bebas Neue\" size=30"), std::string::npos) << "size from the name";
    EXPECT_NE(readAll(dir.path() / "common/newfonts/poker_red.fnt").find("info face=\"DejaVu Sans\""),
              std::string::npos);
    // Must stop here on failure, as pages[0] is read next.
    ASSERT_EQ(font.pages.size(), 1u);
    EXPECT_NE(font.pages[0].find("coinFont_30.png"), std::string::npos);
    EXPECT_GT(font.lineHeight, 30.0f);
    const SDL_Point page = pictureSize(dir.path() / "common/newfonts/coinFont_30.png");
    // The 2x page holds the same glyphs at twice the coordinates.
    const SDL_Point page2x = pictureSize(dir.path() / "common/newfonts/coinFont_30@2x.png");
    EXPECT_EQ(page2x.x, 2 * page.x);
    EXPECT_EQ(page2x.y, 2 * page.y);
    // Codes 33 to 126 are the printable ASCII characters except the space, which is checked apart
    // for its advance alone because it has nothing to draw. The right and bottom edges are held
    // against the 1x page, the one the .fnt names.
    for (uint32_t c = 33; c < 127; ++c) {
        const engine::ui::BitmapGlyph* g = font.glyph(c);
        ASSERT_NE(g, nullptr) << "glyph " << c;
        EXPECT_GT(g->rect.size.width, 0.0f) << c;
        EXPECT_LE(g->rect.getMaxX(), static_cast<float>(page.x)) << c;
        EXPECT_LE(g->rect.getMaxY(), static_cast<float>(page.y)) << c;
        EXPECT_GT(g->xAdvance, 0.0f) << c;
    }
    ASSERT_NE(font.glyph(' '), nullptr);
    EXPECT_GT(font.glyph(' ')->xAdvance, 0.0f);
    // The same font's layout gives a sensibly sized line.
    const engine::ui::TextLayout line = engine::ui::layoutBitmapText(font, "1,234,567", nullptr);
    // Nine characters between 100 and 250 pixels means roughly 11 to 28 pixels each, plausible for
    // a size 30 font without pinning exact metrics.
    EXPECT_GT(line.size.width, 100.0f);
    EXPECT_LT(line.size.width, 250.0f);
}

TEST_F(PlaceholderTest, SheetLoadsIntoTheSpriteFrameCache) {
    TempDir dir;
    generateInto(dir.path(), kList);
    // The cache is shared by the whole process, so the frames loaded here are removed again at the
    // end, under the same sheet name they were added with.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(
        cache->addSpriteFramesWithJson(readAll(dir.path() / "sheets/icons.plist"), "sheets/icons.plist"));
    engine::SpriteFrame* coin = cache->findSpriteFrame("icon_coin.png");
    engine::SpriteFrame* exp = cache->findSpriteFrame("icon_exp.png");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(exp, nullptr);
    EXPECT_EQ(coin->getRect(), engine::Rect(0, 0, 48, 48));
    // x is 50 because the first frame's 48 pixels and the 2 pixel gap come before it.
    EXPECT_EQ(exp->getRect(), engine::Rect(50, 0, 32, 40));
    EXPECT_EQ(coin->getTextureName(), "icons.png");
    cache->removeSpriteFramesFromFile("sheets/icons.plist");
    engine::ReleasePool::current().clear();  // no frame loop drains it here
}

TEST(PlaceholderList, BadLinesAreRefusedWithTheirLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // "a/../../b.png" starts inside the folder but climbs out of it, so looking only at the start
    // of a path is not enough. "0x30" has the form of a size but no width.
    const Case cases[] = {
        {"../outside.png", "not a relative path"},  {"/etc/absolute.png", "not a relative path"},
        {"a/../../b.png", "not a relative path"},   {"picture.png 20y30", "neither a size"},
        {"picture.png 0x30", "neither a size"},     {"sheet.plist 40x40", "names no frames"},
        {"sheet.plist a.png:4x", "bad frame size"}, {"notes.doc", "no kind"},
        {"label.png \"unclosed", "unclosed quote"},
    };
    for (const Case& c : cases) {
        const placeholders::EntryList parsed =
            placeholders::parseList(std::string("ok.png\n") + c.line, "list");
        ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
        EXPECT_NE(parsed.errors[0].find("list:2"), std::string::npos) << parsed.errors[0];
        EXPECT_NE(parsed.errors[0].find(c.error), std::string::npos) << parsed.errors[0];
        EXPECT_EQ(parsed.entries.size(), 1u) << "good lines still count: " << c.line;
    }
}

TEST(PlaceholderList, CatalogueGivesSymbolsWithTheirNames) {
    const std::string catalogue = readAll(fs::path(SLOTS_CONTENT_DIR) / "resources.txt");
    const placeholders::EntryList list = placeholders::readCatalogue(catalogue, "resources.txt");
    EXPECT_TRUE(list.errors.empty());
    // These point into list.entries, so the list must stay unchanged while they are used.
    const placeholders::Entry* sheet = nullptr;
    const placeholders::Entry* loose = nullptr;
    for (const placeholders::Entry& e : list.entries) {
        if (e.name == "slot_0/symbols.plist") {
            sheet = &e;
        }
        if (e.name == "slot_1/symbol_00.png") {
            loose = &e;
        }
    }
    ASSERT_NE(sheet, nullptr);
    // Fatal because frames[0] is read straight after.
    ASSERT_EQ(sheet->frames.size(), 13u);
    EXPECT_EQ(sheet->frames[0].name, "slot_0_symbol_00.png");
    EXPECT_EQ(sheet->frames[0].label, "Fairy Bonus");
    EXPECT_EQ(sheet->frames[0].width, 160);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->symbolId, 0);
    EXPECT_FALSE(loose->label.empty());

    // Readable JSON of the wrong shape, a number under "levels", must be reported as an error.
    const placeholders::EntryList broken = placeholders::readCatalogue("{\"levels\": 3}", "bad.txt");
    EXPECT_EQ(broken.errors.size(), 1u);
}

// The resource folder the build made holds every file the content names, scrambled where
// it ships scrambled, and the pictures decode through the file layer's hook.
TEST(ResourceFolder, HoldsEveryNamedFile) {
    sdltest::useHeadlessDrivers();
    sdldemo::useResources(SLOTS_RESOURCES_DIR);
    // The expected names come from two sources, the placeholder list and the content catalogue,
    // merged into one list.
    placeholders::EntryList all =
        placeholders::parseList(readAll(SLOTS_PLACEHOLDER_LIST), "placeholders.txt");
    placeholders::merge(all, placeholders::readCatalogue(
                                 readAll(fs::path(SLOTS_CONTENT_DIR) / "resources.txt"), "resources.txt"));
    ASSERT_TRUE(all.errors.empty());
    // Guards the loop below: an unreadable list would come back as empty text, and with no entries
    // the loop would pass without checking anything.
    ASSERT_GT(all.entries.size(), 100u);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const placeholders::Entry& e : all.entries) {
        EXPECT_TRUE(fs::exists(fs::path(SLOTS_RESOURCES_DIR) / e.name)) << e.name << " (" << e.origin << ")";
    }
    EXPECT_FALSE(fs::exists(fs::path(SLOTS_RESOURCES_DIR) / "placeholders.txt")) << "the list does not ship";
    // Shipped scrambled, read back plain.
    const std::string raw = readAll(fs::path(SLOTS_RESOURCES_DIR) / "slot_1/symbol_04.png");
    // A plain PNG has the letters "PNG" at bytes 1 to 3, so their absence shows that the file on
    // disk is scrambled.
    EXPECT_NE(raw.substr(1, 3), "PNG");
    // The same file read through the engine's file layer instead of straight from disk, which is
    // where the unscrambling is expected to happen.
    const std::optional<std::string> plain = files->getDataFromFile("slot_1/symbol_04.png");
    ASSERT_TRUE(plain.has_value());
    engine::TextureCache::DecodedImage decoded;
    ASSERT_TRUE(engine::sdl::decodeImage("slot_1/symbol_04.png", *plain, decoded));
    EXPECT_EQ(decoded.width, 160);
    EXPECT_EQ(decoded.height, 140);
}

}  // namespace
