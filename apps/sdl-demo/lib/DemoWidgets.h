// The UI widgets of the SDL demo: a clipping panel holding one of each widget kind, and a
// full-screen layout of many small widgets for the frame-time benchmark.
#pragma once

#include "engine/core/base/Types.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace sdldemo {

// Where the widget panel sits in the showcase (design space).
inline constexpr engine::Rect kWidgetPanel{640, 170, 490, 250};
inline constexpr const char* kButtonPicture = "common/lobby/btn_ok.png";
inline constexpr const char* kButtonPressedPicture = "common/lobby/btn_ok_pressed.png";
inline constexpr const char* kButtonDisabledPicture = "common/lobby/btn_ok_disable.png";
inline constexpr const char* kCoinFont = "common/newfonts/coinFont_30.fnt";
inline constexpr const char* kIconSheet = "common/slots_icon.plist";

// Panel (colour, clipping), image view, buttons in their three looks, bitmap-font and
// plain text, loading bar, check box, scroll view, list view, a sprite from a sheet frame.
void addWidgetPanel(engine::Node* parent);

// A full-screen panel laid out with `count` widgets: image views, bitmap-font labels,
// buttons and loading bars in cells.
engine::Scene* createWidgetGridScene(int count);

}  // namespace sdldemo
