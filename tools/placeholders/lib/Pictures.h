// Placeholder pictures that say what they are: the kind is read from the file name's
// words (symbol, button, icon, card, background, thumbnail, frame, bar, panel), each kind
// has its own look and default size, colours come from a hash of the name, and a label
// names the thing (a symbol's catalogue name, else words of the file name).
#pragma once

#include <cstdint>
#include <string>

#include "Canvas.h"

namespace placeholders {

enum class PictureKind { Symbol, Button, Icon, Card, Background, Thumb, Frame, Bar, Panel, Generic };

// FNV-1a of the bytes: the one source of per-name variety, stable across runs.
uint32_t nameHash(const std::string& name);

PictureKind pictureKindOf(const std::string& name);
void defaultSize(PictureKind kind, const std::string& name, int& width, int& height);
// "btn_spin_pressed.png" -> "Spin Pressed": the words a person reads on the picture.
std::string labelFromName(const std::string& name);

struct PictureRequest {
    std::string name;   // the file name; its words pick the kind and colour
    std::string label;  // empty: labelFromName
    int width = 0;      // 0: the kind's default
    int height = 0;
    int symbolId = -1;
};

Canvas paintPicture(const PictureRequest& request, FontBook& fonts);

}  // namespace placeholders
