/*
 * Draws a small grid picture for each payline of three machine shapes and packs the pictures of a
 * shape into one PNG atlas with a text sheet listing the frames. writeSheets drives the work: it
 * walks shapes(), asks SlotController how many lines the shape has, and has linePicture draw them
 * one by one. The cell constants from the header fix the picture size and the cell positions
 * together, so both change when one of them is edited.
 */
#include "PaylinePictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/slot/SlotController.h"
#include "lib/Generator.h"

namespace paylines {

namespace {

placeholders::Rgba rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return placeholders::Rgba{r, g, b, a};
}

// Gaps lie only between cells, so there is one fewer than there are reels: 5 reels give 2 * 6 + 5
// * 28 + 4 * 4 = 168 px.
int pictureWidth(const Shape& s) {
    return 2 * kMargin + s.reels * kCell + (s.reels - 1) * kGap;
}

int pictureHeight(const Shape& s) {
    return 2 * kMargin + s.rows * kCell + (s.rows - 1) * kGap;
}

}  // namespace

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {5, 3, "common/paytable/paytable_lines_5x3.plist", "ui_paytable_5X3_line_"},
        {5, 4, "common/paytable/paytable_lines_5x4.plist", "ui_paytable_5X3_line_"},
        {3, 3, "common/paytable/paytable_lines_3x3.plist", "ui_paytable_3X3_line_"},
    };
    return all;
}

// The pointer leads into the static table behind shapes(), so it stays valid for the rest of the
// run and the caller must not free it.
const Shape* shapeOf(int reels, int rows) {
    for (const Shape& s : shapes()) {
        if (s.reels == reels && s.rows == rows) {
            return &s;
        }
    }
    return nullptr;
}

placeholders::Rgba litCell() {
    return rgba(255, 204, 40);
}

placeholders::Rgba unlitCell() {
    return rgba(46, 58, 104);
}

// Cells repeat every 32 px after the margin: reel 1, row 2 starts at (38, 70).
placeholders::Point cellOrigin(int reel, int row) {
    return placeholders::Point{static_cast<float>(kMargin + reel * (kCell + kGap)),
                               static_cast<float>(kMargin + row * (kCell + kGap))};
}

placeholders::Canvas linePicture(const Shape& shape, int line) {
    placeholders::Canvas canvas(pictureWidth(shape), pictureHeight(shape));
    canvas.roundedRect(0, 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()), 8,
                       rgba(16, 22, 48));
    const PaylineRow path = SlotController::getSingleLineByID(line, shape.reels, shape.rows);
    std::vector<placeholders::Point> centres;
    for (int reel = 0; reel < shape.reels; ++reel) {
        for (int row = 0; row < shape.rows; ++row) {
            // The path counts reels and rows from 1 while the loops count from 0, hence both
            // additions; a 2 at path[1] lights the middle cell of the first reel in a 5 x 3
            // picture.
            const bool lit = path[static_cast<size_t>(reel) + 1] == row + 1;
            const placeholders::Point o = cellOrigin(reel, row);
            canvas.roundedRect(o.x, o.y, kCell, kCell, 5, lit ? litCell() : unlitCell());
            if (lit) {
                centres.push_back({o.x + kCell / 2.0f, o.y + kCell / 2.0f});
            }
        }
    }
    // The line itself, joining the lit cells' centres (thin, so the cells' corners keep
    // their colour).
    for (size_t i = 0; i + 1 < centres.size(); ++i) {
        const placeholders::Point a = centres[i];
        const placeholders::Point b = centres[i + 1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
        // (nx, ny) is perpendicular to the segment and 1.6 px long, which makes the band 3.2 px
        // thick. For a level step dx = 32 and dy = 0 give ny = 1.6.
        const float nx = -dy / length * 1.6f;
        const float ny = dx / length * 1.6f;
        canvas.convexPolygon(
            {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
            rgba(220, 30, 40));
    }
    for (const placeholders::Point& c : centres) {
        canvas.circle(c.x, c.y, 4, rgba(220, 30, 40));
    }
    return canvas;
}

// On failure the result is empty and `error` is set, but sheets already written for earlier shapes
// stay on disk.
std::vector<std::string> writeSheets(const std::string& outDir, std::string& error) {
    std::vector<std::string> written;
    namespace fs = std::filesystem;
    for (const Shape& shape : shapes()) {
        const int lines = SlotController::getLineTableSize(shape.reels, shape.rows);
        const int w = pictureWidth(shape);
        const int h = pictureHeight(shape);
        constexpr int kColumns = 10;
        // Rounds up so that a part-filled last row gets its space: 25 lines need (25 + 9) / 10 = 3
        // rows.
        const int rowsOfPictures = (lines + kColumns - 1) / kColumns;
        placeholders::Canvas atlas(kColumns * w, rowsOfPictures * h);
        std::vector<placeholders::Frame> frames;
        std::vector<std::pair<int, int>> origins;
        for (int n = 1; n <= lines; ++n) {
            const int x = ((n - 1) % kColumns) * w;
            const int y = ((n - 1) / kColumns) * h;
            const placeholders::Canvas picture = linePicture(shape, n);
            for (int py = 0; py < h; ++py) {
                for (int px = 0; px < w; ++px) {
                    const placeholders::Rgba c = picture.at(px, py);
                    atlas.blend(x + px, y + py, c, c.a / 255.0f);
                }
            }
            placeholders::Frame frame;
            frame.name = shape.prefix + std::to_string(n) + ".jpg";
            frame.width = w;
            frame.height = h;
            frames.push_back(frame);
            // Must stay in step with frames, since the two lists are handed to sheetJson side by
            // side.
            origins.emplace_back(x, y);
        }
        const fs::path sheet = fs::path(outDir) / shape.sheet;
        fs::path page = sheet;
        page.replace_extension(".png");
        std::error_code ec;
        // The error code only keeps this call from throwing; a folder that could not be made shows
        // up as a failed save just below.
        fs::create_directories(sheet.parent_path(), ec);
        if (!atlas.savePng(page.string())) {
            error = "cannot write " + page.string();
            return {};
        }
        std::ofstream out(sheet, std::ios::binary | std::ios::trunc);
        out << placeholders::sheetJson(frames, origins, page.filename().string());
        if (!out) {
            error = "cannot write " + sheet.string();
            return {};
        }
        written.push_back(shape.sheet);
        written.push_back(fs::path(shape.sheet).replace_extension(".png").string());
    }
    return written;
}

}  // namespace paylines
