// What the three store popups share beyond the common widget binding: finding widgets
// with a log line naming the store, removing a popup after a delay, the click.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/Node.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/ui/WidgetBinding.h"

namespace store_layout {

// The widget at the name path below root; nullptr with a log line naming the file.
engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& file);

// Removes node from its parent after delay seconds (in the next frame for 0).
void removeAfter(engine::Node* node, float delay);

// The parts of an offer popup: the full-screen "Panel_popup" (a tap on it closes), the
// offer's board below it with its entrance, and "Button_close".
widget_binding::PopupParts offerPopup(const std::string& file, const std::string& board,
                                      std::function<void()> close);

// Plays the buttons' click sound.
void playClick();

}  // namespace store_layout
