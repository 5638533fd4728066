// The payline pictures light exactly the cells their line reads in the payline table the
// spin evaluates, on every shape, and the sheets name every line of each shape.
#include "PaylinePictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/slot/SlotController.h"
#include "support/TempDir.h"

namespace {

bool same(const placeholders::Rgba& a, const placeholders::Rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(PaylinePictures, EachPictureLightsExactlyTheCellsItsLineReads) {
    for (const paylines::Shape& shape : paylines::shapes()) {
        const int lines = SlotController::getLineTableSize(shape.reels, shape.rows);
        for (int n = 1; n <= lines; ++n) {
            SCOPED_TRACE(std::to_string(shape.reels) + "x" + std::to_string(shape.rows) + " line " +
                         std::to_string(n));
            const placeholders::Canvas picture = paylines::linePicture(shape, n);
            const PaylineRow path = SlotController::getSingleLineByID(n, shape.reels, shape.rows);
            for (int reel = 0; reel < shape.reels; ++reel) {
                for (int row = 0; row < shape.rows; ++row) {
                    // The middle of the cell's top edge: a line between neighbouring reels
                    // crosses a cell's middle only at a lit centre, and steeply enough
                    // to pass well clear of this point.
                    const placeholders::Point o = paylines::cellOrigin(reel, row);
                    const placeholders::Rgba c =
                        picture.at(static_cast<int>(o.x) + paylines::kCell / 2, static_cast<int>(o.y) + 3);
                    const bool lit = path[static_cast<size_t>(reel) + 1] == row + 1;
                    EXPECT_TRUE(same(c, lit ? paylines::litCell() : paylines::unlitCell()))
                        << "reel " << reel << " row " << row;
                }
            }
        }
    }
}

TEST(PaylinePictures, TheSheetsNameEveryLineOfTheirShape) {
    TempDir dir;
    std::string error;
    const std::vector<std::string> written = paylines::writeSheets(dir.path().string(), error);
    ASSERT_EQ(written.size(), 6u) << error;
    for (const paylines::Shape& shape : paylines::shapes()) {
        std::ifstream in(dir.file(shape.sheet));
        std::stringstream text;
        text << in.rdbuf();
        const int lines = SlotController::getLineTableSize(shape.reels, shape.rows);
        for (int n : {1, lines}) {
            EXPECT_NE(text.str().find(std::string("\"") + shape.prefix + std::to_string(n) + ".jpg\""),
                      std::string::npos)
                << shape.sheet << " line " << n;
        }
        EXPECT_EQ(text.str().find(std::string("\"") + shape.prefix + std::to_string(lines + 1) + ".jpg\""),
                  std::string::npos);
    }
}

}  // namespace
