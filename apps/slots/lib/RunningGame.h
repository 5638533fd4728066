// The QA script's view of the running game: widgets found by name path in the running
// scene, fingers put down through the touch dispatcher (so hit testing, swallowing and
// z-order apply as for a player), and the scene tree written out.
#pragma once

#include <string>

#include "GameBackend.h"
#include "QaScript.h"

namespace engine {
class Node;
}

namespace slots {

// The class name of a node ("LoadGameScene", "Panel", ...): a widget's own type name,
// else its C++ class.
std::string nodeTypeName(const engine::Node& node);
// One line per node, indented two spaces a level: type, "name", hidden when not visible,
// text="..." for texts and button titles.
std::string dumpNodeTree(const engine::Node& root);

class RunningGame : public ScriptTarget {
  public:
    explicit RunningGame(GameBackend& backend) : backend_(backend) {}

    void advance(double seconds) override;
    std::string tap(const std::string& path, double holdSeconds) override;
    std::optional<std::string> textOf(const std::string& path) override;
    std::optional<bool> isShown(const std::string& path) override;
    std::string runningSceneName() override;
    std::string dumpTree() override;

  private:
    GameBackend& backend_;
};

}  // namespace slots
