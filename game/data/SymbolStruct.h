// One symbol of a machine and the enumerations of the level catalogue.
#pragma once

#include <string>

enum SymbolFileType { SYMBOL_FILE_SINGLE = 0, SYMBOL_FILE_SHEET = 1 };
enum WinFrameType { WIN_FRAME_IMAGE = 1, WIN_FRAME_ARMATURE = 2 };

struct SymbolStruct {
    int id = 0;
    std::string name;
    std::string img;
    SymbolFileType fileType = SYMBOL_FILE_SINGLE;
    int animat = 0;  // 0 none, 1 to 4 as the reel view plays them
    std::string animatName;
};
