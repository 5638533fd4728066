// A message box with a title, a message and an OK button, shown over the running scene.
// It swallows every touch until OK is pressed; the line "MessageBox <title>: <message>" is
// logged either way, so a run without a scene (or a test reading the log) still sees it.
#pragma once

#include <string>

namespace engine::ui {

class MessageBox {
  public:
    static constexpr const char* kName = "MessageBox";
    static constexpr const char* kOkButton = "Button_ok";
    static constexpr const char* kTitle = "Text_title";
    static constexpr const char* kMessage = "Text_message";
    static constexpr int kZOrder = 100000;

    static void show(const std::string& message, const std::string& title);
};

}  // namespace engine::ui
