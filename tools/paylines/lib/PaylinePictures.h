// The paytable's payline pictures, drawn from the same payline tables the spin evaluates
// (SlotController::getSingleLineByID), so each picture lights exactly the cells its line
// reads. One sprite sheet per machine shape; 5 x 3 and 5 x 4 machines share the frame
// names "ui_paytable_5X3_line_N.jpg" with pictures of their own, and the paytable loads the
// sheet of the machine it explains (LayerPaytable).
#pragma once

#include <string>
#include <vector>

#include "lib/Canvas.h"

namespace paylines {

struct Shape {
    int reels;
    int rows;
    const char* sheet;   // the sprite sheet's file, below the resource root
    const char* prefix;  // the frame names' prefix, followed by the line number and ".jpg"
};

// 5 x 3 (30 lines), 5 x 4 (50 lines), 3 x 3 (25 lines).
const std::vector<Shape>& shapes();
// The sheet for a machine of that shape; nullptr for a shape without payline pictures.
const Shape* shapeOf(int reels, int rows);

constexpr int kCell = 28;
constexpr int kGap = 4;
constexpr int kMargin = 6;

// The picture of one line of a shape.
placeholders::Canvas linePicture(const Shape& shape, int line);
// The colours of a lit and of an unlit cell.
placeholders::Rgba litCell();
placeholders::Rgba unlitCell();
// Top-left corner of a cell (reel and row from 0, row 0 the top) in a line picture.
placeholders::Point cellOrigin(int reel, int row);

// Writes every shape's sheet (its ".plist" frame list and its ".png" atlas) below outDir;
// the files written, relative to outDir, or nothing with a message in `error`.
std::vector<std::string> writeSheets(const std::string& outDir, std::string& error);

}  // namespace paylines
