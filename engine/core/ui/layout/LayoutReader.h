// The layout reader: builds a widget tree from a ".json" layout file (schema in
// docs/layout.md). Files are read through FileUtils, so the resource unscrambling hook
// applies. Problems (an unknown type, a value of the wrong kind, an unknown key) give one log
// line naming the file and the widget's path, and the rest of the layout loads: an unknown
// type becomes a plain widget that still holds its children, a bad value keeps its default.
#pragma once

#include <string>

#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {

class LayoutReader {
  public:
    static LayoutReader* getInstance();
    // Releases the reader (screens do it when they leave); the next getInstance makes a new one.
    static void destroyInstance();

    // The root widget of the layout (autoreleased), or nullptr, with a log line, when the
    // file is missing, is not JSON or holds no root widget.
    Widget* widgetFromJsonFile(const std::string& file);
    // The same from text already read; `origin` names it in log lines.
    Widget* widgetFromJsonString(const std::string& json, const std::string& origin);

    // Problems logged while reading the last layout.
    std::size_t lastProblemCount() const { return problems_; }

  private:
    LayoutReader() = default;
    std::size_t problems_ = 0;
};

}  // namespace engine::ui
