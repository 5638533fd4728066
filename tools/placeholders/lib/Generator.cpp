/*
 * Turns a list of entries into files below one output folder and reports what was written, kept or
 * failed. generate opens the fonts once, then handles entries in order: each is skipped if it may
 * be kept, otherwise rendered in memory by the code for its kind and saved. A failed entry adds an
 * error and the run goes on. A TtfSession has to be alive around the call, because the FontBook
 * inside generate opens and closes its fonts through SDL_ttf.
 */
#include "Generator.h"

#include <SDL_ttf.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BitmapFontMaker.h"
#include "Canvas.h"
#include "Pictures.h"
#include "SoundMaker.h"

namespace fs = std::filesystem;

namespace placeholders {

TtfSession::TtfSession() : ok_(TTF_Init() == 0) {
    if (!ok_) {
        std::fprintf(stderr, "slots-placeholders: SDL_ttf cannot start: %s\n", TTF_GetError());
    }
}

// Balances a successful TTF_Init alone. Fonts must be closed by then; generate ensures that for
// its own, since its FontBook ends with the call.
TtfSession::~TtfSession() {
    if (ok_) {
        TTF_Quit();
    }
}

namespace {

// The result includes the dot: "A/B.PNG" gives ".png", and a name without a dot gives an empty
// string.
std::string lowerExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The sibling file with another extension: "a/b.fnt" -> "a/b.png".
std::string withExtension(const std::string& name, const std::string& ext) {
    const std::size_t dot = name.find_last_of('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// If the file cannot be opened, the stream is already in a failed state, the write does nothing
// and the result is false.
bool writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Names ending in neither .jpg nor .jpeg get PNG data, whatever their extension says.
bool savePicture(const Canvas& canvas, const fs::path& path) {
    const std::string ext = lowerExtension(path.string());
    return ext == ".jpg" || ext == ".jpeg" ? canvas.saveJpg(path.string()) : canvas.savePng(path.string());
}

}  // namespace

// `origins` runs parallel to `frames`: entry i is the top left corner of frame i on the page, so
// it needs at least as many entries.
std::string sheetJson(const std::vector<Frame>& frames, const std::vector<std::pair<int, int>>& origins,
                      const std::string& textureFile) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartObject();
    w.Key("texture");
    w.String(textureFile.c_str());
    w.Key("frames");
    w.StartArray();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        w.StartObject();
        w.Key("name");
        w.String(f.name.c_str());
        w.Key("rect");
        w.StartArray();
        for (int v : {origins[i].first, origins[i].second, f.width, f.height}) {
            w.Int(v);
        }
        w.EndArray();
        // Frames are placed upright and untrimmed, hence no rotation, a zero offset and an
        // original size equal to the one in "rect".
        w.Key("rotated");
        w.Bool(false);
        w.Key("offset");
        w.StartArray();
        w.Int(0);
        w.Int(0);
        w.EndArray();
        w.Key("originalSize");
        w.StartArray();
        w.Int(f.width);
        w.Int(f.height);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

GeneratorReport generate(const std::vector<Entry>& entries, const GeneratorOptions& options) {
    GeneratorReport report;
    FontBook fonts(options.regularFont, options.boldFont);
    fonts.setDisplayPath(options.displayFont);
    // The one failure that ends the run early, before any folder or file is made.
    if (!fonts.ok()) {
        report.errors.push_back("the TrueType fonts " + options.regularFont + " and " + options.boldFont +
                                " are needed (Debian package fonts-dejavu-core)");
        return report;
    }
    const fs::path root(options.outputDir);
    // Creates the parent folders as a side effect. An error is not reported here, as the write
    // that follows fails too and `done` records it.
    auto target = [&](const std::string& rel) -> fs::path {
        fs::path p = root / rel;
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        return p;
    };
    // False whenever `keepExisting` is off, so existing files are then overwritten.
    auto exists = [&](const std::string& rel) {
        std::error_code ec;
        return options.keepExisting && fs::exists(root / rel, ec);
    };
    auto done = [&](const std::string& rel, bool ok) {
        if (ok) {
            report.written.push_back(rel);
        } else {
            report.errors.push_back("cannot write " + (root / rel).string());
        }
    };

    for (const Entry& e : entries) {
        // Tests the entry's own file and not its pages: an existing .fnt or .plist keeps the whole
        // entry, while a missing one has its PNG pages written again even if they exist.
        if (exists(e.name)) {
            report.kept.push_back(e.name);
            continue;
        }
        switch (e.kind) {
            case EntryKind::Picture: {
                PictureRequest request{e.name, e.label, e.width, e.height, e.symbolId};
                done(e.name, savePicture(paintPicture(request, fonts), target(e.name)));
                report.pictures.push_back(e.name);
                break;
            }
            case EntryKind::Font: {
                BitmapFontFiles files;
                const std::string page = withExtension(e.name, ".png");
                // The page goes in by its bare file name, because the .fnt lies in the same
                // folder. On failure the break leaves the switch, and the next entry follows.
                if (!makeBitmapFont(fontStyleFor(e.name), fileNameOf(page), fonts, files)) {
                    report.errors.push_back(e.origin + ": cannot render the font " + e.name);
                    break;
                }
                done(page, files.atlas.savePng(target(page).string()));
                const std::string page2x = withExtension(e.name, "@2x.png");
                done(page2x, files.atlas2x.savePng(target(page2x).string()));
                done(e.name, writeBytes(target(e.name), files.fnt));
                break;
            }
            case EntryKind::Sound: {
                const SoundKind kind = soundKindOf(e.name, e.music);
                // The name's hash is passed along, so a sound depends on its entry and not on its
                // place in the list.
                done(e.name, writeBytes(target(e.name), wavFile(synthesize(kind, nameHash(e.name)))));
                break;
            }
            case EntryKind::Sheet: {
                // Frames side by side in rows of at most 2048 px, 2 px apart.
                std::vector<std::pair<int, int>> origins;
                int x = 0, y = 0, rowH = 0, atlasW = 0;
                // A copy, since missing sizes are filled in below and the packing, the painting
                // and the JSON must all see the same numbers.
                std::vector<Frame> frames = e.frames;
                for (Frame& f : frames) {
                    // One missing dimension replaces both.
                    if (f.width <= 0 || f.height <= 0) {
                        defaultSize(pictureKindOf(f.name), f.name, f.width, f.height);
                    }
                    // Frames 1000 px wide land at x = 0 and 1002; the third would end at 3004, so
                    // it opens a new row 2 px below the tallest frame of this one. The test x > 0
                    // lets a frame wider than 2048 have a row to itself without leaving an empty
                    // one.
                    if (x > 0 && x + f.width > 2048) {
                        x = 0;
                        y += rowH + 2;
                        rowH = 0;
                    }
                    origins.emplace_back(x, y);
                    x += f.width + 2;
                    // x already includes the gap after this frame, which the page does not need at
                    // its right edge.
                    atlasW = std::max(atlasW, x - 2);
                    rowH = std::max(rowH, f.height);
                }
                const int atlasH = y + rowH;
                // An entry without frames gives 0 x 0 here, which Canvas raises to a single pixel.
                Canvas atlas(atlasW, atlasH);
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    const Frame& f = frames[i];
                    const Canvas picture =
                        paintPicture({f.name, f.label, f.width, f.height, f.symbolId}, fonts);
                    for (int py = 0; py < picture.height(); ++py) {
                        for (int px = 0; px < picture.width(); ++px) {
                            // The page starts out transparent and frames do not overlap, so
                            // blending carries colour and alpha over unchanged.
                            atlas.blend(origins[i].first + px, origins[i].second + py, picture.at(px, py));
                        }
                    }
                }
                const std::string page = withExtension(e.name, ".png");
                done(page, atlas.savePng(target(page).string()));
                report.pictures.push_back(page);
                // Uses the filled-in `frames`, not `e.frames`, so the rects match what was
                // painted.
                done(e.name, writeBytes(target(e.name), sheetJson(frames, origins, fileNameOf(page))));
                break;
            }
        }
    }
    return report;
}

}  // namespace placeholders
