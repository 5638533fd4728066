// What the three store popups share: loading their layout centred on the visible area,
// finding widgets with a log line naming the store when one is missing, label texts
// and removing a popup after a delay.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/Node.h"
#include "engine/core/ui/widgets/Widget.h"

namespace store_layout {

// Loads the layout, anchors its root at its centre in the middle of the visible area and
// adds it to parent. nullptr (the reader has logged why) when it cannot be read.
engine::ui::Widget* loadCentred(engine::Node* parent, const std::string& file);

// The widget at the name path below root; nullptr with a log line naming the file.
engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& file);

// Sets the text of a bitmap-font or plain text widget; nothing for other widgets.
void setText(engine::ui::Widget* label, const std::string& text);

// Removes node from its parent after delay seconds (in the next frame for 0).
void removeAfter(engine::Node* node, float delay);

// Plays the buttons' click sound.
void playClick();

}  // namespace store_layout
