// What the three store popups share beyond the common widget binding: finding widgets
// with a log line naming the store, label texts, removing a popup after a delay, the click.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/Node.h"
#include "engine/core/ui/widgets/Widget.h"

namespace store_layout {

// The widget at the name path below root; nullptr with a log line naming the file.
engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& file);

// Sets the text of a bitmap-font or plain text widget; nothing for other widgets.
void setText(engine::ui::Widget* label, const std::string& text);

// Removes node from its parent after delay seconds (in the next frame for 0).
void removeAfter(engine::Node* node, float delay);

// Plays the buttons' click sound.
void playClick();

}  // namespace store_layout
