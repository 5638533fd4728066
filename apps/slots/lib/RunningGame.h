// The QA script's view of the game on the headless backend: widgets found by name path in
// the running scene and touched through the scene-test driver (frame point, touch
// dispatcher, hit test, swallowing and z-order, as a finger), and the scene tree written out.
#pragma once

#include <string>

#include "QaScript.h"

namespace engine {
class Node;
namespace testing {
class SceneDriver;
}
}  // namespace engine

namespace slots {

// The class name of a node ("LoadGameScene", "Panel", ...): a widget's own type name,
// else its C++ class.
std::string nodeTypeName(const engine::Node& node);
// One line per node, indented two spaces a level: type, "name", hidden when not visible,
// text="..." for texts and button titles.
std::string dumpNodeTree(const engine::Node& root);

class RunningGame : public ScriptTarget {
  public:
    explicit RunningGame(engine::testing::SceneDriver& driver) : driver_(driver) {}

    void advance(double seconds) override;
    std::string tap(const std::string& path, double holdSeconds) override;
    std::optional<std::string> textOf(const std::string& path) override;
    std::optional<bool> isShown(const std::string& path) override;
    std::string runningSceneName() override;
    std::string dumpTree() override;

  private:
    engine::testing::SceneDriver& driver_;
};

}  // namespace slots
