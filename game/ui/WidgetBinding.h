// What every screen does with its layout: load a popup's layout centred on the visible
// area, find a widget by name path (with a log line naming the screen and the layout when
// it is missing), and act on touch-ended.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/Node.h"
#include "engine/core/ui/widgets/Widget.h"

namespace widget_binding {

// Loads the layout, anchors its root at its centre in the middle of the visible area and
// adds it to parent. nullptr (the reader has logged why) when it cannot be read.
engine::ui::Widget* loadCentred(engine::Node* parent, const std::string& file);

// The widget at the name path below root (a plain name is found anywhere below it).
// nullptr, with the line "<owner>: "<file>" has no widget "<path>"", when it is missing.
engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& owner,
                         const std::string& file);

// Makes the widget touchable and runs handler when a touch ends on it (the game's button
// handlers act on touch-ended). Nothing for nullptr.
void onTouchEnded(engine::ui::Widget* widget, std::function<void()> handler);

}  // namespace widget_binding
